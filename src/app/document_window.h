// DocumentWindow: the main window's behaviour without the window.
//
// It owns the document: the path of its clone file (empty: "Untitled"), the modified flag
// (the working image against the baseline image, both held by the controller), the title,
// the questions asked before unsaved changes would be lost, and the file commands New,
// Open, Save, Save As and the recent files. It runs the clone commands Read, Write and
// Information through its clone manager and judges the radio's answers, runs the warning
// check that marks faulty sheets in the tree, remembers where each closed sheet's cursor
// stood, and offers the operations that the menu, toolbar and tree commands call (through
// the per-cell handler). A 50 ms periodic task reopens a closed sheet and runs the warning
// check 250 ms after the last edit.
//
// The images and the model knowledge are the controller's (MainController); DocumentWindow acts as
// the controller's window host (MainWindowHost) for its life. What needs a sheet, the tree or a
// window goes through the hosts of app/document_window_hosts.h; without them DocumentWindow behaves
// as a window with no sheet, no tree, that is not shown.
//
// Events: subscribes to the event manager for its life and acts on 2 (send 9 and 20), 3 (the
// About box), 4 (status-line text and colours), 5 and 6 (debug windows), 7 (debug compare)
// and 8 (the working image becomes the compare reference). It sends 21 before every file,
// print and clone command and before the save question, 27 after a new, opened or cloned
// document and after the tree was built, and posts 23 after a deferred warning check.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/controller_hosts.h"
#include "app/document_window_hosts.h"
#include "base/countdown.h"
#include "base/event_codes.h"
#include "base/event_manager.h"
#include "base/periodic_task.h"
#include "comm/clone_manager.h"
#include "platform/serial_device.h"
#include "platform/timer_service.h"
#include "platform/ui_service.h"
#include "sheet/colour_table.h"

class ProgramSettings;
class MainController;

// File commands: 0 for success, a clone file result code (1-9) for a failed read or write,
// or this when the user cancelled (a question, a dialog).
inline constexpr int kDocumentCancelled = -1;

// How a clone command ended when it did not end with a clone result code (0-17).
inline constexpr int kCloneCommandCancelled = -1;  // the user said no to a question
inline constexpr int kCloneCommandBusy = -2;       // a clone operation was running
inline constexpr int kCloneCommandDataError = -3;  // the warning check found errors

// The write range lists: narrow, and wide (maker mode, older radio firmware).
inline constexpr AddressRange kCloneReadRanges[] = {{0x0000, 0x3F0F}, {1, 0}};
inline constexpr AddressRange kCloneWriteNarrow[] = {{0x02F0, 0x3E9F}, {1, 0}};
inline constexpr AddressRange kCloneWriteWide[] = {
    {0x01A0, 0x02B3}, {0x02F0, 0x3E9F}, {0x3F00, 0x3F0F}, {1, 0}};

// The identification record of the last accepted information exchange.
inline constexpr int kCloneInfoLength = 34;

class DocumentWindow : public MainWindowHost {
 public:
  static constexpr int32_t kPeriodicIntervalMs = 50;
  static constexpr int32_t kWarningCheckDelayMs = 250;

  // The main window of `controller`, which, like `settings`, the timer service and the
  // event manager, must outlive it. `program_dir` is the folder the help file is in. The
  // clone manager's driver works on `device`. Becomes the controller's window host and
  // subscribes to the events; the periodic task stays stopped until Attach. The folder
  // the file dialogs start in is the Current Directory setting, else the user's documents
  // folder, else the process's working directory.
  DocumentWindow(MainController& controller, ProgramSettings& settings, std::string program_dir,
                 std::unique_ptr<SerialDevice> device = MakeSystemSerialDevice(),
                 TimerService& timers = CurrentTimers(),
                 EventManager& events = CurrentEventManager());
  ~DocumentWindow() override;
  DocumentWindow(const DocumentWindow&) = delete;
  DocumentWindow& operator=(const DocumentWindow&) = delete;

  // The hosts; null (the default) for none. The caller keeps ownership and sets null
  // before destroying what it set.
  void SetFormHost(MainFormHost* form) { form_ = form; }
  void SetSheetHost(MainSheetHost* sheets) { sheets_ = sheets; }
  // What evaluates the warning check's lines; without one the check finds nothing.
  void SetWarningCheck(WarningCheckEvaluator* check) { check_ = check; }

  // The start of the window: the model type is validated and its default image loaded
  // (fatal when it cannot be), the document starts "Untitled" and not modified holding the
  // default image, menus and toolbars are told to refresh (event 2), the tree is built and
  // the periodic task starts.
  void Attach();

  // --- Document ---
  // The document path, or the dialogs' folder followed by "/Untitled" for a new document.
  std::string GetDocumentPath() const;
  bool IsUntitled() const { return document_path_.empty(); }
  // Stores the path (empty: "Untitled") and refreshes the title.
  void SetDocumentPath(const std::string& path);
  bool IsModified() const { return modified_; }
  // The title: the file name of GetDocumentPath, " - " and the application title. It does
  // not show the modified state.
  std::string TitleText() const;
  void RefreshTitle();
  // The folder the file dialogs start in.
  const std::string& current_directory() const { return current_directory_; }

  // After every change of a value: restarts the 250 ms warning-check countdown and, while
  // the document is not modified, compares the working image with the baseline image.
  void NoteEdit();

  // Commits a pending cell edit (event 21).
  void CommitEdit();

  // Before unsaved changes would be lost: Yes without a question when the document is not
  // modified; otherwise asks (Yes/No/Cancel) whether to save, with GI_Mess_Confirm_WriteAnother
  // when the same file is about to be opened again (`write_another`), else
  // GI_Mess_Confirm_WriteFile naming the file. Yes saves first (Save As when untitled or
  // `write_another`); a save that fails or is cancelled turns the answer into Cancel.
  // Callers stop on Cancel; No discards the changes.
  MsgAnswer AskSaveChanges(bool write_another);

  // The file commands; 0 for success, kDocumentCancelled, or a clone file result code. A
  // failed or cancelled command leaves the document as it was.
  int NewDocument();
  // The open dialog, then LoadDocument.
  int OpenDocument();
  // Reads the file into a scratch image (same model code, map revision 1, no range list),
  // refuses images the controller refuses (code 8) or calls newer (9), checks that exactly
  // 0x0000-0x3F0F is covered (7 or 8), each with its message; then the file becomes the
  // document: not modified, in the recent-file list, its folder the dialogs' folder (and
  // the Current Directory setting), its image adopted by the controller (model type and
  // factory values follow it). Opening the open file again offers to save it under another
  // name first.
  int LoadDocument(const std::string& path);
  // The save dialog (proposing the document's file name), then SaveDocument.
  int SaveDocumentAs();
  // Merges the factory values into the working image (mode 1), writes 0x0000-0x3F0F with
  // the clone comment at 0x0D3B as the file's comment; on success the file becomes the
  // document path and enters the recent list, and the document is not modified. A failed
  // save leaves path, baseline and flag unchanged (the merged values stay in the image).
  int SaveDocument(const std::string& path);
  // File > Save: Save As when untitled, else a save to the document path.
  int SaveCommand();

  // The close query of the window: false when the user cancels the save question;
  // otherwise the window placement is stored in the settings and true.
  bool QueryClose();

  // --- Sheets ---
  struct SavedPosition {
    std::string sheet;  // the sheet key
    GridPosition position;
  };
  // Remembers the current sheet's position (one record per sheet key, most recent first)
  // and whether the focus was away from the tree, then destroys the sheet.
  void CloseSheet();
  // Closes the current sheet and opens the referenced one at its remembered position,
  // handing it the one-shot font-size flag; focuses its grid when the focus was on the
  // sheet before, else the tree.
  void OpenSheet(const std::string& reference);
  const std::vector<SavedPosition>& saved_positions() const { return saved_positions_; }
  // The sheet key of a reference: without ",arguments", and after "]" of a "[tag]".
  static std::string SheetKeyOf(const std::string& reference);

  // Evaluates every line of GI_WarningCheckList and, when the last line names a sheet,
  // marks the tree: warnings with overlay mark 1, then errors with mark 0. The counts are
  // the numbers of marked nodes; both 0 without a tree.
  void CheckWarnings(int* errors = nullptr, int* warnings = nullptr);

  // --- Clone commands ---
  // Each runs its sequence on the timer service and ends with LastCloneOutcome set: the
  // final clone result code, or kCloneCommandCancelled, kCloneCommandBusy or
  // kCloneCommandDataError when it sent nothing. A command refused while another one runs
  // leaves the running one's state alone. Messages are shown as the clone manager and the
  // commands decide.
  // Read: asks about unsaved changes, exchanges information, refuses a radio that does not
  // allow reading (identification byte 23 bit 0: code 6), reads 0x0000-0x3F0F; the image
  // becomes an Untitled, modified document of the radio's model type.
  void CloneRead();
  // Write: refuses when the warning check finds errors (GI_Mess_DataError, nothing sent),
  // asks the maker caution in maker mode and the write confirmation, exchanges information,
  // refuses a radio of the other family (code 13, GI_Mess_ModelError), merges the factory
  // values (mode 1; the merge alone never marks the document modified) and writes the wide
  // range list in maker mode or to older radio firmware, else the narrow list.
  void CloneWrite();
  // Information: exchanges information and opens the clone information window.
  void CloneInfo();
  bool IsCloneCommandRunning() const { return clone_running_; }
  int LastCloneOutcome() const { return clone_outcome_; }
  // The radio's identification record of the last accepted information exchange (zeros
  // before one), and the model code it reported.
  const std::array<uint8_t, kCloneInfoLength>& clone_info() const { return clone_info_; }
  bool HasCloneInfo() const { return has_clone_info_; }
  int clone_model_high() const { return clone_model_high_; }
  int clone_model_low() const { return clone_model_low_; }
  // The radio's firmware number from identification bytes 26, 28, 29, 30 (0 when one is
  // not a digit).
  int RadioVersionNumber() const;
  // The write range list for the radio of the last information exchange.
  std::span<const AddressRange> WriteRanges() const;

  CloneManager& clone_manager() { return clone_; }
  MainController& controller() { return controller_; }

  // --- Menu, toolbar and tree commands (called by the per-cell handler) ---
  void PrintCurrent();
  void PrintAll();
  // Export as PDF: the current sheet, or all sheets of the tree in tree order.
  void ExportPdf(bool all);
  bool CanPrintCurrent() const;
  // The recent-file entry at a menu position: its caption "&<position + 1> <entry>" (the
  // entry shortened to its file name when it lies in the dialogs' folder, every "&" of it
  // doubled), whether the item is disabled (an empty entry) and hidden (an empty entry other
  // than entry 0).
  std::string RecentCaption(int position) const;
  bool IsRecentDisabled(int position) const;
  bool IsRecentHidden(int position) const;
  // Loads the recent entry at the position; kDocumentCancelled for an empty entry.
  int OpenRecent(int position);
  void SetFontSize(int percentage);
  bool IsFontSize(int percentage) const;
  void ToggleToolbar();
  bool IsToolbarVisible() const;
  void SelectComPort(int port);
  bool IsComPort(int port) const;
  bool IsUsbPortChosen() const;  // a port above 4
  void OpenPortDialog(int kind);
  void SetSpeedHigh(int high);
  bool IsSpeedHigh(int high) const;
  // Asks and changes the model type (the document starts anew on OK).
  void SelectModel(int model_type);
  bool IsModel(int model_type) const;
  void ShowAbout();  // posts event 3
  void OpenHelpContents();
  // Opens the sheet named by a tree node's or menu item's event text; nothing when empty.
  void CallSheet(const std::string& event_text);
  void Exit();

  // The status line's message (event 4).
  const std::string& status_text() const { return status_text_; }
  Colour status_text_colour() const { return status_text_colour_; }
  Colour status_background() const { return status_background_; }

  // MainWindowHost, for the controller.
  void BuildTree() override;
  void DocumentReset() override;
  void ShowMakerPanel(const std::string& text) override;

 private:
  // Shows the message of a clone-file result code (not 0) with the warning icon.
  static void ShowFileError(int code);
  static void OnEvent(void* self, const Event& event);
  static void OnPeriodicTick(void* self);
  void PeriodicTick();
  void HandleInformation(CloneResult& result);
  void HandleRead(CloneResult& result);
  void ReadAfterInformation(CloneResult& result);
  void ReadDone(CloneResult& result);
  void WriteAfterInformation(CloneResult& result);
  void WriteDone(CloneResult& result);
  void InfoDone(CloneResult& result);
  void EndCloneCommand(int outcome);
  void RefuseCloneCommand(int outcome);
  void StartInformation(void (DocumentWindow::*next)(CloneResult&));
  void BecomeDocument(const std::string& path);
  std::string AbsolutePath(const std::string& path) const;
  FileDialogRequest DialogRequest(const std::string& proposed_name) const;

  MainController& controller_;
  ProgramSettings& settings_;
  std::string program_dir_;
  TimerService& timers_;
  EventManager& events_;
  MainFormHost* form_ = nullptr;
  MainSheetHost* sheets_ = nullptr;
  WarningCheckEvaluator* check_ = nullptr;

  std::string current_directory_;
  std::string document_path_;
  bool modified_ = false;
  std::vector<SavedPosition> saved_positions_;
  std::string current_sheet_;  // the key of the open sheet
  bool focus_on_sheet_ = false;
  bool font_size_changed_ = false;  // the one-shot flag for the next sheet

  std::string status_text_;
  Colour status_text_colour_;
  Colour status_background_;

  CloneManager clone_;
  bool clone_running_ = false;
  int clone_outcome_ = 0;
  std::array<uint8_t, kCloneInfoLength> clone_info_{};
  bool has_clone_info_ = false;
  int clone_model_high_ = 0;
  int clone_model_low_ = 0;

  std::unique_ptr<PeriodicTask> periodic_;
  std::unique_ptr<Countdown> warning_countdown_;
};
