// Workspace: the main window's content without the window: the navigation tree, the one
// open sheet, the main menu, the toolbar and the row clipboard, joined to the document
// (DocumentWindow) and the controller (MainController) through the per-cell handler.
//
// It is what DocumentWindow and MainController ask of the sheet area and the tree (MainSheetHost,
// ChannelSheetHost), what the per-cell handler asks of the main window (CellHost), and what
// evaluates the warning check's lines (WarningCheckEvaluator). Every sheet, the tree, the menu
// and the toolbar run their cells through HandleCell on this workspace, which it also installs
// as the program's handler for the drop-downs and dialogs the window opens.
//
// Sheets are built with the channel sheet kind (radio/channel_sheet_kind.h): row conditions on
// the model and the radio, the usable-channels view of the INT, USA and CAN tables. Column
// widths go to the width store given (none: they are neither read nor stored) and columns grow
// to fit their texts on the measuring canvas given (none: they keep their default widths).
//
// A window shows the workspace through a WorkspaceView and forwards the user's input to the
// models it exposes (Tree(), CurrentSheet(), Menu(), ToolBar()) and to the calls below; tests
// and the command-line tool drive the same calls without a window. The platform window around
// it (title, status bar, dialogs: MainFormHost) stays the window's own.
//
// A sheet or tree that is replaced may be in the middle of the call that replaced it (a command
// run from one of its cells): it is retired, no longer shown or asked, and freed on the next
// timer tick or with the workspace.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller_hosts.h"
#include "app/document_window_hosts.h"
#include "base/event_manager.h"
#include "base/periodic_task.h"
#include "platform/canvas.h"
#include "platform/timer_service.h"
#include "radio/cell_host.h"
#include "radio/channel_clipboard.h"
#include "sheet/cell_handler.h"
#include "sheet/column_width_store.h"
#include "sheet/menu_model.h"
#include "sheet/selection_list_cache.h"
#include "sheet/sheet.h"
#include "sheet/toolbar_model.h"
#include "sheet/tree_model.h"

class DocumentWindow;
class ProgramSettings;
class MainController;
class ChannelSheetControls;

// What the workspace tells the window that shows it. Every call may be ignored.
class WorkspaceView {
 public:
  virtual ~WorkspaceView() = default;
  // A sheet was opened and built; it stays valid until SheetClosing names it.
  virtual void SheetOpened(Sheet&) {}
  // The sheet is closing: the window stops showing it and forwards nothing more to it.
  virtual void SheetClosing(Sheet&) {}
  // A new tree replaced the old one (which must no longer be shown); it is hidden until
  // TreeShown.
  virtual void TreeRebuilt(TreeModel&) {}
  // Nodes were inserted or removed, or a caption changed.
  virtual void TreeChanged() {}
  // The overlay marks of the nodes changed.
  virtual void TreeMarksChanged() {}
  // The tree is to be shown; its root is selected.
  virtual void TreeShown() {}
  // The input focus moves to the sheet's grid or to the tree.
  virtual void FocusSheet() {}
  virtual void FocusTree() {}
  // Help: a topic of the help file by context number, or the file's contents.
  virtual void ShowHelpTopic(const std::string& /*help_file*/, int32_t /*context*/) {}
  virtual void ShowHelpContents(const std::string& /*help_file*/) {}
};

struct WorkspaceOptions {
  // The program's folder (the help file is there).
  std::string program_dir;
  // Where the sheets keep their column widths; none: not kept. Not owned.
  ColumnWidthStore* widths = nullptr;
  // The canvas columns and rows are measured on; none: nothing grows. Not owned.
  Canvas* measure = nullptr;
  // The tree image list the sheets draw the warning and error marks from. Not owned.
  const ImageList* images = nullptr;
};

class Workspace : public CellHost,
                  public ChannelSheetHost,
                  public MainSheetHost,
                  public WarningCheckEvaluator {
 public:
  // Joins the workspace to the controller and the main window (their sheet host, the warning
  // check), installs HandleCell on it as the program's handler, sets the sheets' settings
  // (font size, width store) and builds the main menu (GI_Menu_Main) and the toolbar
  // (GI_ToolBar_Main) from the installed overlay. Controller, window, settings and the timer
  // service must outlive it; the models talk through the installed event manager
  // (CurrentEventManager()). The document starts when the caller attaches the main window
  // (DocumentWindow::Attach), which builds the tree.
  Workspace(MainController& controller, DocumentWindow& window, ProgramSettings& settings,
            WorkspaceOptions options = {}, TimerService& timers = CurrentTimers());
  // Closes the sheet, frees tree, menu and toolbar, and undoes what the constructor set up.
  ~Workspace() override;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  void SetView(WorkspaceView* view) { view_ = view; }

  // --- The models a window shows ---
  // The tree (null before the first build) and the open sheet (null when none).
  TreeModel* Tree() const { return tree_.get(); }
  Sheet* CurrentSheet() const { return sheet_.get(); }
  // The sheet key of the open sheet; empty when none.
  const std::string& CurrentSheetKey() const { return sheet_key_; }
  MenuModel& Menu() { return *menu_; }
  ToolBarModel& ToolBar() { return *toolbar_; }
  ChannelClipboard& RowClipboardModel() { return clipboard_; }
  // The handler every cell of the workspace runs through.
  const CellHandler& Handler() const { return handler_; }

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

  // Opens the sheet as the tree's node for it does, through the main window (which remembers
  // where each sheet's cursor stood). False, and nothing opens, when the tree shows no such
  // sheet.
  bool OpenTreeSheet(const std::string& sheet_name);

  // --- CellHost ---
  EepromImage& WorkingImage() override;
  const EepromImage& CompareImage() const override;
  SelectionListCache& SelectionLists() override { return selection_lists_; }
  int ModelType() const override;
  bool IsMakerMode() const override;
  const CloneInfoRecord& CloneInformation() const override;
  RowClipboard* Clipboard() override { return &clipboard_; }
  void NoteEdit() override;
  void NewDocument() override;
  void OpenDocument() override;
  void LoadDocument(const std::string& path) override;
  void SaveDocument(const std::string& path) override;
  void SaveDocumentAs() override;
  bool IsUntitled() const override;
  std::string GetDocumentPath() const override;
  // The folder the file dialogs offer; recent entries in it are shown by file name only.
  std::string CurrentDirectory() const;
  bool CanPrintCurrentSheet() const override;
  void PrintCurrent() override;
  void PrintAll() override;
  void CloseMainForm() override;
  void RelayoutSheet() override;
  void ToggleToolbar() override;
  void OpenPortDialog(int kind) override;
  void CloneRead() override;
  void CloneWrite() override;
  void CloneInfo() override;
  void ChangeModel(int model, bool ask) override;
  void OpenSheet(const std::string& reference) override;
  const void* MainMenu() const override { return menu_.get(); }
  int EditMenuItemCount() const override;
  std::string ProgramFolder() const override { return program_dir_; }
  int32_t HelpContext(const CellRecord& cell) const override;
  void ShowHelpTopic(const std::string& help_file, int32_t context) override;
  void ShowHelpContents(const std::string& help_file) override;
  int FontSizePercentage() const override;
  void SetFontSizePercentage(int percentage) override;
  bool ToolbarVisible() const override;
  int ComPort() const override;
  void SetComPort(int port) override;
  bool HighSpeed() const override;
  void SetHighSpeed(bool high) override;
  // The port map's path for the port, else its default device.
  std::string PortDevicePath(int port) const override;
  bool UsableChannelView() const override;
  std::string RecentFilePath(int n) const override;
  std::string RecentFileCaption(int n) const override;
  void PaintRect(CellCapsule& capsule, const CellRect& rect, uint32_t colour) override;
  void PaintLine(CellCapsule& capsule, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 uint32_t colour) override;

  // --- ChannelSheetHost ---
  bool HasTree() const override { return tree_ != nullptr; }
  int RootChildShowing(const std::string& sheet_name) const override;
  bool ShowsSheet(const std::string& sheet_name) const override;
  void InsertRootChild(const std::string& body_line, int position) override;
  bool RemoveFirstNodeWithUserFlag(int flag) override;
  void AppendRootText(const std::string& text) override;
  bool CurrentChannel(int* position_category, int* position) const override;
  void ReopenCurrentSheet(std::optional<int> channel_position) override;

  // --- MainSheetHost ---
  bool HasSheet() const override { return sheet_ != nullptr; }
  std::optional<GridPosition> SheetPosition() const override;
  void DestroySheet() override;
  void CreateSheet(const std::string& reference, const std::optional<GridPosition>& position,
                   bool font_size_changed) override;
  bool SheetCanPrint() const override;
  bool TreeIsActiveControl() const override { return tree_focused_; }
  bool FocusSheet() override;
  void FocusTree() override;
  void BuildTree() override;
  void ShowTree() override;
  void ActivateSelectedNode() override;
  void ClearOverlayMarks() override;
  int MarkSheets(const std::vector<std::string>& sheet_names, int mark) override;
  std::vector<std::string> SheetNames() const override;

  // --- WarningCheckEvaluator ---
  // Draws the line's cell through the handler: its warning and error bits.
  int Evaluate(CellRecord& cell) override;

 private:
  static void OnReaperTick(void* self);
  void RetireSheet();
  void RetireTree();
  void FreeRetired();

  MainController& controller_;
  DocumentWindow& window_;
  ProgramSettings& settings_;
  std::string program_dir_;
  WorkspaceOptions options_;
  WorkspaceView* view_ = nullptr;
  SheetSettings saved_sheet_settings_;

  CellHandler handler_;
  SelectionListCache selection_lists_;
  ChannelClipboard clipboard_;
  std::unique_ptr<MenuModel> menu_;
  std::unique_ptr<ToolBarModel> toolbar_;
  std::unique_ptr<TreeModel> tree_;
  // The hook is declared before the sheet, which refers to it, so that it goes after it.
  std::unique_ptr<ChannelSheetControls> sheet_kind_;
  std::unique_ptr<Sheet> sheet_;
  std::string sheet_key_;
  bool tree_focused_ = false;

  // Replaced objects waiting to be freed, and the task that frees them.
  struct RetiredSheet {
    std::unique_ptr<ChannelSheetControls> kind;
    std::unique_ptr<Sheet> sheet;
  };
  std::vector<RetiredSheet> retired_sheets_;
  std::vector<std::unique_ptr<TreeModel>> retired_trees_;
  std::unique_ptr<PeriodicTask> reaper_;
};
