// Workspace: the main window without the window. It is made of a few parts: the navigation
// tree (app/navigation_tree.h), the sheet area with the one open sheet and the remembered
// positions of the closed ones (app/sheet_area.h), the warning check that marks faulty sheets
// in the tree (app/warning_check.h), the status line (app/status_line.h) and the settings
// commands (app/settings_commands.h); beside them it keeps the main menu, the toolbar and the
// row clipboard. It carries out the commands of menu items, toolbar buttons and tree nodes
// through the document (app/document.h), the clone commands (app/clone_commands.h) and the
// controller (app/main_controller.h).
//
// It is what the controller asks of the tree and the window (ChannelSheetHost,
// MainWindowHost), what the document and the clone commands ask of the sheets, and what the
// per-cell handler asks of the program (CellHost). Every sheet, the tree, the menu and the
// toolbar run their cells through HandleCell on this workspace, which it also installs as the
// program's handler for the drop-downs and dialogs the window opens. A 50 ms periodic task
// reopens a closed sheet and runs the warning check 250 ms after the last edit.
//
// Sheets are built with the channel sheet kind (radio/channel_sheet_kind.h): row conditions on
// the model and the radio, the usable-channels view of the INT, USA and CAN tables. Column
// widths go to the width store given (none: they are neither read nor stored; a write the store
// refuses is a warning on the status line, once until a write succeeds again) and columns grow
// to fit their texts on the measuring canvas given (none: they keep their default widths).
//
// A window shows the workspace through a WorkspaceView, lends it a MainFormHost for its title,
// status bar and dialogs, and forwards the user's input to the models it exposes (Tree(),
// CurrentSheet(), Menu(), ToolBar()) and to the calls below; tests and the command-line tool
// drive the same calls with hosts of their own.
//
// Events: subscribes for its life and acts on kEvPortChanged (sends kEvCommandStates and
// kEvToolbarStates), kEvAbout, kEvStatusText, the debug window events and kEvDebugCompare /
// kEvSetCompareReference. Posts kEvWarningCheckDone after a deferred warning check.
//
// A sheet or tree that is replaced may be in the middle of the call that replaced it (a command
// run from one of its cells): its part retires it, no longer shown or asked, and the workspace
// frees it on a timer tick when no handler call is running, or with the workspace.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/clone_commands.h"
#include "app/controller_hosts.h"
#include "app/document.h"
#include "app/exchange_commands.h"
#include "app/navigation_tree.h"
#include "app/radio_overview.h"
#include "app/reporting_width_store.h"
#include "app/settings_commands.h"
#include "app/sheet_area.h"
#include "app/status_line.h"
#include "app/warning_check.h"
#include "app/window_hosts.h"
#include "app/workspace_view.h"
#include "base/countdown.h"
#include "base/event_manager.h"
#include "base/periodic_task.h"
#include "platform/canvas.h"
#include "platform/serial_device.h"
#include "platform/timer_service.h"
#include "print/sheet_source.h"
#include "radio/cell_host.h"
#include "radio/channel_clipboard.h"
#include "sheet/cell_handler.h"
#include "sheet/colour_table.h"
#include "sheet/column_width_store.h"
#include "sheet/menu_model.h"
#include "sheet/selection_list_cache.h"
#include "sheet/sheet.h"
#include "sheet/toolbar_model.h"
#include "sheet/tree_model.h"

class ProgramSettings;
class MainController;

struct WorkspaceOptions {
  // The program's folder (the help file is there).
  std::string program_dir;
  // Where the sheets keep their column widths; none: not kept. Not owned.
  ColumnWidthStore* widths = nullptr;
  // The canvas columns and rows are measured on; none: nothing grows. Not owned.
  Canvas* measure = nullptr;
  // The tree image list the sheets draw the warning and error marks from. Not owned.
  const ImageList* images = nullptr;
  // Evaluates one line of the warning check (its warning and error bits) instead of the
  // per-cell handler; none: the handler. For a front end that checks by rules of its own.
  std::function<int(CellRecord& line)> check_line;
  // The folder of the automatic backups of clone reads; empty: the user's
  // (BackupFolder::DefaultPath). How many are kept is the BackupsKept setting.
  std::string backup_folder;
};

class Workspace : public CellHost,
                  public ChannelSheetHost,
                  public MainWindowHost,
                  public DocumentObserver,
                  public CloneCommandHost,
                  public SheetSource {
 public:
  static constexpr int32_t kPeriodicIntervalMs = 50;
  static constexpr int32_t kWarningCheckDelayMs = 250;
  // How often retired sheets and trees are tried again while a handler call runs.
  static constexpr int32_t kReaperRetryMs = 50;

  // Joins the workspace to the controller and the document, becomes the controller's sheet
  // and window host and the document's observer, makes its sheet context (the services,
  // HandleCell on it as the handler of its models, the sheets' settings: font size, width
  // store, the Edit menu as the place of the sheets' pop-up items) and builds the main menu
  // (GI_Menu_Main) and the toolbar (GI_ToolBar_Main) from the services' overlay. The clone
  // commands work on `device` (owned) with the port the settings name. Controller, document,
  // settings and services must outlive it. The document starts with Attach.
  Workspace(MainController& controller, Document& document, ProgramSettings& settings,
            std::unique_ptr<SerialDevice> device, WorkspaceOptions options,
            const Services& services);
  // Closes the sheet, frees tree, menu and toolbar, and undoes what the constructor set up.
  ~Workspace() override;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // The window around the workspace and what shows its models; null for none. The caller
  // keeps ownership and sets null before destroying them.
  void SetFormHost(MainFormHost* form) { form_ = form; }
  void SetView(WorkspaceView* view) {
    view_ = view;
    tree_.SetView(view);
    sheets_.SetView(view);
  }

  // The start of the window: the model type is validated and its default image loaded
  // (fatal when it cannot be), the document starts "Untitled" and not modified holding the
  // default image, menus and toolbars are told to refresh (kEvPortChanged), the tree is
  // built and the periodic task (reopening a closed sheet, the deferred warning check)
  // starts.
  void Attach();

  // The close query of the window: false when the user cancels the save question;
  // otherwise the window placement is stored in the settings and true.
  bool QueryClose();

  Document& document() { return document_; }
  CloneCommands& clone_commands() { return *clone_; }

  // --- The models a window shows ---
  // The tree (null before the first build) and the open sheet (null when none).
  TreeModel* Tree() const { return tree_.Model(); }
  Sheet* CurrentSheet() const { return sheets_.Current(); }
  // The sheet key of the open sheet; empty when none.
  const std::string& CurrentSheetKey() const { return sheets_.Key(); }
  MenuModel& Menu() { return *menu_; }
  ToolBarModel& ToolBar() { return *toolbar_; }
  ChannelClipboard& RowClipboardModel() { return clipboard_; }
  // The handler every cell of the workspace runs through.
  const CellHandler& Handler() const { return handler_; }
  // What the workspace's models are made with; a window that shows a sheet of its own (a
  // dialog, the memory window, the print preview) makes it with this context.
  const SheetContext& Context() const { return sheet_context_; }
  const Services& services() const override { return services_; }
  // The sheet names of every tree node that has a cell description, in tree order.
  std::vector<std::string> SheetNames() const;

  // The status line's message (kEvStatusText).
  const std::string& status_text() const { return status_line_.text(); }
  Colour status_text_colour() const { return status_line_.text_colour(); }
  Colour status_background() const { return status_line_.background(); }

  // Ctrl+C or Ctrl+V (`paste`) typed on the sheet that no row command took: says on the
  // status line why nothing happened (this sheet copies no rows, nothing to paste, or the
  // command is not available on this cell), instead of nothing at all.
  void ExplainUnusedRowKey(bool paste);

  // --- The user's input to the tree ---
  // Selects a node (null: none), as the user's click does; the node is activated.
  void SelectNode(TreeNode* node);
  // Selects the first node showing the sheet; false when no node shows it.
  bool SelectSheetNode(const std::string& sheet_name);
  // Activates a node: a pending cell edit is committed and its cell runs with Enter (a
  // CallSheet node opens its sheet). Nothing for a node without a cell label, or for the node
  // showing the open sheet.
  void ActivateTreeNode(TreeNode* node);
  // Expands or collapses a node; the warning check runs again, since a collapsed node stands
  // for the marks below it.
  void SetNodeExpanded(TreeNode& node, bool expanded);
  // The window moved the input focus (to the tree: true; to the sheet: false).
  void NoteTreeFocus(bool tree_focused);
  bool TreeFocused() const { return tree_focused_; }

  // Opens the sheet as the tree's node for it does. False, and nothing opens, when the tree
  // shows no such sheet.
  bool OpenTreeSheet(const std::string& sheet_name);

  // --- Sheets ---
  using SavedPosition = SheetArea::SavedPosition;
  // Remembers the open sheet's position (one record per sheet key, most recent first) and
  // whether the focus was away from the tree, then closes the sheet.
  void CloseSheet() override;
  // Closes the open sheet and opens the referenced one at its remembered position, handing
  // it the one-shot font-size flag; focuses its grid when the focus was on the sheet before,
  // else the tree.
  void OpenSheet(const std::string& reference) override;
  const std::vector<SavedPosition>& saved_positions() const { return sheets_.saved_positions(); }
  // The sheet key of a reference: without ",arguments", and after "]" of a "[tag]".
  static std::string SheetKeyOf(const std::string& reference) {
    return SheetArea::KeyOf(reference);
  }
  // The grid position of the open sheet; none when no sheet is open or its grid is not
  // (yet) valid.
  std::optional<SheetPosition> CurrentSheetPosition() const { return sheets_.CurrentPosition(); }
  // Focus: the open sheet's grid (false when it cannot take the focus), or the tree.
  bool FocusSheet();
  void FocusTree();

  // How many sheets the warning check marked.
  struct WarningCheckCounts {
    int errors = 0;    // sheets marked with an error
    int warnings = 0;  // sheets marked with a warning (and no error)
  };
  // Evaluates every line of GI_WarningCheckList with the handler and, when the last line
  // names a sheet, marks the tree: warnings with overlay mark 1, then errors with mark 0.
  // Returns the numbers of marked nodes; both 0 without a tree.
  WarningCheckCounts CheckWarnings();

  // The overview page of the tree's root (kOverviewSheet): gathered afresh from the document,
  // the clone commands, the backups and the warning check's marked cells each time the page
  // is made (opened or printed) and when the document's title changes while it is open.
  static constexpr const char* kOverviewSheet = "GI_Sheet_Overview";
  const RadioOverview& Overview() const { return overview_; }
  void GatherOverview();

  // --- CellHost ---
  EepromImage& WorkingImage() override;
  const EepromImage& CompareImage() const override;
  SelectionListCache& SelectionLists() override { return selection_lists_; }
  int ModelType() const override;
  bool IsMakerMode() const override;
  const CloneInfoRecord& CloneInformation() const override;
  OverviewCell OverviewCellAt(int32_t label, int32_t index) const override;
  RowClipboard* Clipboard() override { return &clipboard_; }
  // After every change of a value: the document records the change as an undo step and
  // compares its images, and the warning check runs 250 ms after the last of a burst of edits.
  // NoteEditOf names the step after the cell the input came to (app/edit_naming.h).
  void NoteEdit() override;
  void NoteEditOf(const CellCapsule& capsule) override;
  CommandSettings& Settings() override { return settings_commands_; }
  void NewDocument() override;
  void OpenDocument() override;
  void LoadDocument(const std::string& path) override;
  void SaveDocument(const std::string& path) override;
  void SaveDocumentAs() override;
  void OpenBackup() override;
  bool IsUntitled() const override;
  std::string GetDocumentPath() const override;
  bool CanPrintCurrentSheet() const override;
  void PrintCurrent() override;
  void PrintAll() override;
  void ExportPdf(bool all) override;
  // CSV of the open table sheet and GPX of the waypoints (app/exchange_commands.h); an import
  // is one undo step. The GPX commands open the waypoint sheet first, so that the user sees
  // what is written or what changed.
  bool CanExchangeCurrentSheet() const override;
  void ExportSheetCsv() override;
  void ImportSheetCsv() override;
  bool HasWaypointSheet() const override;
  void ExportWaypointsGpx() override;
  void ImportWaypointsGpx() override;
  bool CanConvertModel() const override { return true; }
  void ConvertToModel(int model) override;
  // Runs an import into the open sheet with the cells' own undo steps held back (each cell
  // would otherwise be a step of its own, each comparing the whole image), then notes the step
  // `import` returns as the import's one step; none: nothing is noted.
  void NoteImport(const std::function<std::optional<EditStepInfo>()>& import);
  void CloseMainForm() override;
  // Undo and Redo commit a pending cell edit first; after the step the sheets show the image
  // afresh (the channel sheets of the tree follow it too) and the cell the step was made on
  // becomes current, its sheet opened when another one is open.
  std::string UndoStepName() const override;
  std::string RedoStepName() const override;
  bool CanUndo() const override;
  bool CanRedo() const override;
  void Undo() override;
  void Redo() override;
  void RelayoutSheet() override;
  void ToggleToolbar() override;
  void OpenPortDialog(int kind) override;
  void CloneRead() override;
  void CloneWrite() override;
  void CloneInfo() override;
  void ChangeModel(int model, bool ask) override;
  const void* MainMenu() const override { return menu_.get(); }
  // The items the current sheet's pop-up menu put into the Edit menu (its own Undo and Redo
  // not counted).
  int EditMenuItemCount() const override;
  bool Offers(WindowFeature feature) const override;
  // Opens the sheet of the overview's warning line and selects its cell (as Undo shows the
  // cell of its step); nothing for a line the overview does not have.
  void FollowOverviewLink(int32_t index) override;
  std::string ProgramFolder() const override { return program_dir_; }
  int32_t HelpContext(const CellRecord& cell) const override;
  void ShowHelpTopic(const std::string& help_file, int32_t context) override;
  void ShowHelpContents(const std::string& help_file) override;
  void PaintRect(CellCapsule& capsule, const CanvasRect& rect, uint32_t colour) override;
  void PaintLine(CellCapsule& capsule, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 uint32_t colour) override;

  // --- ChannelSheetHost ---
  bool HasTree() const override { return tree_.Model() != nullptr; }
  int RootChildShowing(const std::string& sheet_name) const override;
  bool ShowsSheet(const std::string& sheet_name) const override;
  void InsertRootChild(const std::string& body_line, int position) override;
  bool RemoveFirstNodeWithUserFlag(int flag) override;
  void AppendRootText(const std::string& text) override;
  std::optional<ChannelPlace> CurrentChannel() const override;
  void ReopenCurrentSheet(std::optional<int> channel_position) override;

  // --- MainWindowHost ---
  void BuildTree() override;
  void DocumentReset() override;
  // The document's question before unsaved changes are lost (Document::AskSaveChanges).
  bool SaveChangesBeforeReset() override;
  void ShowMakerPanel(const std::string& text) override;
  // The status line shows the text (a warning in warning colours); a sheet that opens within
  // the next periodic tick, which would clear the line, does not hide it.
  void ShowNotice(const std::string& text) override;

  // --- DocumentObserver ---
  void TitleChanged(const std::string& title) override;
  void DocumentReplacing() override;

  // --- CloneCommandHost ---
  int CountSheetsWithErrors() override;
  std::string DescribeWrite() override;
  void ShowCloneInformation() override;
  void ShowWarning(const std::string& text) override;

  // The folder the automatic backups of clone reads go to.
  std::string BackupFolderPath() const;

  // --- SheetSource ---
  // A sheet as CreateSheet makes it (handler, sheet kind, mark images), neither built nor
  // shown, for printing.
  PrintableSheet MakeSheet(const std::string& name) override;

 private:
  static void OnReaperTick(void* self);
  // The file-exchange commands on the open sheet.
  ExchangeCommands Exchange();
  // Opens the waypoint sheet; false when the model type has none.
  bool OpenWaypointSheet();
  static void OnPeriodicTick(void* self);
  static void OnEvent(void* self, const Event& event);
  void PeriodicTick();
  void CreateSheet(const std::string& reference, const std::optional<SheetPosition>& position,
                   bool font_size_changed);
  // The handler's warning and error bits of one line of the warning check.
  int Evaluate(CellRecord& cell);
  // After an undo or redo: the image shown afresh, the step's cell made current.
  void ShowUndoneStep(const EditStep* step);
  // Opens the place's sheet when it is not open (and the tree shows it), else shows the open
  // sheet afresh, then makes the place's cell current.
  void ShowPlace(const EditPlace& place);
  // The control hook of a sheet: the overview's (gathering it first) or a channel sheet kind.
  std::unique_ptr<CellsControlHook> MakeSheetKind(const std::string& key);
  void PostNotice(const std::string& text, bool warning);
  void NoteUndoState(bool could_undo);
  void FreeRetired();

  MainController& controller_;
  Document& document_;
  ProgramSettings& settings_;
  std::string program_dir_;
  WorkspaceOptions options_;
  const Services& services_;
  TimerService& timers_;
  EventManager& events_;
  MainFormHost* form_ = nullptr;
  WorkspaceView* view_ = nullptr;
  // Between the sheets and options_.widths; declared before the sheets, which store their
  // widths through it until they are freed.
  std::unique_ptr<ReportingWidthStore> widths_;

  // What every sheet, menu and tree of this window is made with.
  SheetSettings sheet_settings_;
  CellHandler handler_;
  SheetContext sheet_context_;
  SelectionListCache selection_lists_;
  ChannelClipboard clipboard_;
  SettingsCommands settings_commands_;
  WarningCheck warning_check_;
  std::unique_ptr<CloneCommands> clone_;
  std::unique_ptr<MenuModel> menu_;
  std::unique_ptr<ToolBarModel> toolbar_;
  NavigationTree tree_;
  SheetArea sheets_;
  bool tree_focused_ = false;
  RadioOverview overview_;
  bool overview_stale_ = false;   // the document changed while the overview was open
  bool end_on_overview_ = false;  // the document was replaced: the overview opens next

  bool focus_on_sheet_ = false;
  bool font_size_changed_ = false;  // the one-shot flag for the next sheet
  bool edits_held_ = false;         // an import's cell edits become one step, noted when it ends

  StatusLine status_line_;

  std::unique_ptr<PeriodicTask> periodic_;
  std::unique_ptr<Countdown> warning_countdown_;

  // Frees the sheets and trees the parts retired.
  std::unique_ptr<PeriodicTask> reaper_;
  int handler_depth_ = 0;  // handler calls running (nested through questions' loops)
};
