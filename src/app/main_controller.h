// MainController: the application controller, the one object that knows this radio family.
//
// It knows the image size and model code, the model types and their groups, which default
// image belongs to a model type and where it is, which images are refused, how an image is
// adopted (the model follows the image, the factory values are merged in, the channel sheets
// follow the plans the image enables), which channel sheets the tree offers, the hidden maker
// mode and how a cell's help context is found. It owns the default image of the model type and
// the maker's compare reference; it works on the working and baseline images of the document
// attached to it (the Document owns them).
//
// What the window, the tree and the sheets do for it goes through the interfaces of
// app/controller_hosts.h; without them the controller still keeps its images and model and
// simply leaves the tree and the window alone. It reads and changes the settings it shares
// with the rest of the program (model type, usable-channels view, maker access word) in the
// ProgramSettings it is given.
//
// Events: the controller subscribes to the event manager for its life and acts on 27
// (rebuild the channel sheets of the tree) and 28 (re-open the channel sheet, second argument
// non-zero: toggle the usable-channels view first).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/controller_hosts.h"
#include "app/factory_merge.h"
#include "base/event_codes.h"
#include "base/event_manager.h"
#include "base/services.h"
#include "debug/maker_access.h"
#include "radio/eeprom_image.h"
#include "radio/model_types.h"

class CellRecord;
class ProgramSettings;

// Colours of the maker panel in the status bar (0x00BBGGRR): white text on maroon.
inline constexpr uint32_t kMakerPanelBackground = 0x000080;
inline constexpr uint32_t kMakerPanelText = 0xFFFFFF;

class MainController {
 public:
  static constexpr const char* kOverlayBaseName = "PST58A_T312";
  // The radio family's model code (radio/model_types.h), under the names the document
  // window uses.
  static constexpr unsigned int kModelCodeHigh = kRadioModelCodeHigh;
  static constexpr unsigned int kModelCodeLow = kRadioModelCodeLow;

  // `settings` and `services` must outlive the controller. `program_dir` is the folder the
  // initial clone files are in (a trailing "/" is added when missing). Every image starts
  // with the program's size, all 0x00; maker mode is off. Subscribes to the services' event
  // manager.
  MainController(ProgramSettings& settings, std::string program_dir, const Services& services);
  ~MainController();
  MainController(const MainController&) = delete;
  MainController& operator=(const MainController&) = delete;

  // The window, tree and sheets to act on; null (the default) for none. The caller keeps
  // ownership and sets null before destroying what it set.
  void SetSheetHost(ChannelSheetHost* host) { sheets_ = host; }
  void SetWindowHost(MainWindowHost* host) { window_ = host; }

  // The start of a document: a stored model type outside 0-14 becomes 7, the default image
  // of the model type is loaded (fatal when it cannot be, see LoadDefaultImage), and the
  // working, baseline and compare reference images become copies of it.
  void StartDocument();

  // Enters maker mode (after the caution) for every argument, the program path included,
  // that is the maker switch "/" + the maker access word of the settings, in any letter case.
  // Nothing else on the command line has an effect: a file name is not opened.
  void ScanCommandLine(std::span<const std::string> arguments);

  // --- Images ---
  // The document's working and baseline images; only while a document is attached (a
  // controller without one may load default images and answer help contexts, nothing else).
  EepromImage& working_image() { return *working_; }
  EepromImage& baseline_image() { return *baseline_; }
  // Called by the Document with its images when it is made, and with nulls when it goes.
  void AttachImages(EepromImage* working, EepromImage* baseline) {
    working_ = working;
    baseline_ = baseline;
  }
  EepromImage& compare_image() { return compare_; }
  const EepromImage& default_image() const { return default_; }

  // The current model type (the ModelType setting).
  int ModelType() const;

  // True when the image must not be taken from a file or from the radio: its accept byte is
  // not 1, or its model byte names no model type (0-14), or the image is too small to hold
  // them. The open flow then shows the data error (code 8) and the clone read refuses with
  // code 15, and nothing changes.
  bool IsImageRefused(const EepromImage& image) const;

  // Whether the image was made for a newer program: never for this one.
  bool IsImageNewer(const EepromImage&) const { return false; }

  // Takes an image that was just loaded from a file or read from the radio (normally the
  // working image): the model type follows the model byte without a question (loading that
  // model's default image and rebuilding the tree, and telling the user through the window's
  // status line, GI_AppMess_ModelFollows), the factory values of that model are merged in
  // (mode 0), and kEvRebuildChannelSheets is sent. A refused image (IsImageRefused) is not
  // adopted: false, and nothing changes.
  bool AdoptImage(EepromImage& image);

  // Merges the default image's factory values into the image (app/factory_merge.h) for the
  // current model type.
  void MergeDefaults(EepromImage& image, MergeMode mode);

  // Switches to model type m. Nothing happens (false) when m is the current model type or
  // not a model type, or when `ask` is set and the user does not confirm the change
  // (GI_AppMess_ChangeModel, OK/Cancel) or then cancels the question about saving unsaved
  // changes (MainWindowHost::SaveChangesBeforeReset). Otherwise the model type is set, its default
  // image loaded (fatal when it cannot be), and with `ask` the document starts anew from the
  // default image (working and baseline images, then MainWindowHost::DocumentReset); without
  // `ask` the working image is not touched. The tree is rebuilt. True when switched.
  bool ChangeModel(int m, bool ask);

  // Loads the default image of model type m (0-14) from the file that line m of
  // GI_App_InitialFile names in the program folder, and merges it with itself (mode 0),
  // which only normalises it. A file that cannot be read, fails its checks or holds a
  // refused image ends the program: the reader's own message, then the fatal "Cannot open
  // '<path>'.". There is no use in going on without the factory values.
  void LoadDefaultImage(int m);

  // Rebuilds the tree through the window (which sends kEvRebuildChannelSheets) and appends the
  // model type's name, line m of GI_AppInd_Model, to the root node's caption. Without a window
  // nothing happens.
  void BuildTree();

  // The help context number of the cell's label from the help overlay; 0 when the label has
  // no topic or its topic no context.
  int32_t LookupHelpContext(const CellRecord& cell) const;

  // --- Maker mode ---
  bool IsMakerMode() const { return maker_mode_; }
  const std::string& maker_status_text() const { return maker_status_text_; }

  // Shows the maker caution (GI_Mess_Maker_Caution, OK/Cancel) and, on OK, switches maker
  // mode on for the rest of the run: the tree is rebuilt with the maker sheets kept, and the
  // window shows the maker panel (GI_StatusPanel_Maker). Does nothing when already on.
  void EnterMakerMode();

  // Before a clone write: true outside maker mode; in maker mode the caution is shown again
  // and only OK gives true.
  bool ConfirmMakerAction();

  // A character typed into the About box: the maker access word enters maker mode, the
  // greeting word shows the greeting.
  void OnAboutKey(char32_t key);

  // The width of the status bar's message panel (panel 0): what the other panels leave of
  // the bar, but at least 100 pixels.
  static int MessagePanelWidth(int bar_width, std::span<const int> other_panel_widths);

  // --- Events ---
  // kEvRebuildChannelSheets: with a tree, puts the USA, CAN and WX channel sheets in place after
  // the INT sheet when the plan switches of the working image enable them (memory_map::kUsaPlanOn,
  // kCanPlanOn, kWxPlanOn), and removes them (user flags 1, 2, 3) when not; removes the
  // nodes for models without extra sheets (user flag 4), for the low family (user flag 5)
  // and, outside maker mode, the maker sheets (user flag 0).
  void RebuildChannelSheets();

  // kEvReopenChannelSheet: with `toggle_usable_view`, switches the usable-channels view
  // (ChListType); then re-opens the current sheet on the first usable channel from the current one
  // onwards, else the last usable one before it (position 0 when there is none).
  void ReopenChannelSheet(bool toggle_usable_view);

  // Posts kEvReopenChannelSheet as the channel attribute cell does.
  static void PostReopenChannelSheet(bool toggle_usable_view, EventManager& events);

 private:
  static void OnEvent(void* self, const Event& event);
  bool AskMakerCaution();
  void InsertSheetNode(const std::string& sheet_name, int position);
  void RemoveNodesWithFlag(int flag);

  ProgramSettings& settings_;
  std::string program_dir_;
  const Services& services_;
  EventManager& events_;
  ChannelSheetHost* sheets_ = nullptr;
  MainWindowHost* window_ = nullptr;

  EepromImage* working_ = nullptr;   // the document's
  EepromImage* baseline_ = nullptr;  // the document's
  EepromImage default_;
  EepromImage compare_;

  bool maker_mode_ = false;
  std::string maker_status_text_;
  AboutKeyWatcher about_keys_;
};
