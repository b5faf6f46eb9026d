// The main form (TForm1): the program's only top-level window, composed from the overlay.
//
// Main menu, toolbar, the left panel with the navigation tree, a splitter, the right panel
// with the current sheet, and the status bar with the owner-drawn message panel. The form is
// the window the core's controller and per-cell handler act through: it carries out what
// they decide (open this sheet, rebuild the tree, show the maker panel...) and decides
// nothing itself.
//
// The form also keeps the window-bounds rules (kept reachable inside the desktop's work
// area, at least 400 x 200 pixels) and stores the placement in the settings when it closes.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller_hosts.h"
#include "app/environ.h"
#include "app/main_controller.h"
#include "app/main_window.h"
#include "app/main_window_hosts.h"
#include "comm/clone_progress_view.h"
#include "gui/qt_canvas.h"
#include "gui/sheet_panel.h"
#include "radio/cell_host.h"
#include "radio/channel_clipboard.h"
#include "sheet/event_manager.h"
#include "sheet/menu_model.h"
#include "sheet/selection_cache.h"
#include "sheet/sheet.h"
#include "sheet/toolbar_model.h"
#include "sheet/tree_model.h"

class MainMenuBridge;
class QLabel;
class QSplitter;
class StatusMessagePanel;
class ToolBarBridge;
class TreeView;

class CloneProgressWindow;

class MainForm : public QMainWindow,
                 public CellHost,
                 public ChannelSheetHost,
                 public MainSheetHost,
                 public MainFormHost,
                 public CloneProgressView,
                 public WarningCheckEvaluator {
  Q_OBJECT
 public:
  static constexpr int kMinWidth = 400;
  static constexpr int kMinHeight = 200;
  static constexpr int kPeriodicMs = 50;

  // The window of the main window object; settings, controller and main window must outlive
  // it. The form is built but not shown: Attach builds the window's content.
  MainForm(indEnviron& settings, indMain& controller, cuiMain& main_window,
           std::string program_dir);
  ~MainForm() override;

  // Builds menu, toolbar, panels, tree and status bar from the overlay, starts the document
  // with the default image, scans the command line and starts the periodic task.
  void Attach(const std::vector<std::string>& arguments);

  // --- What tests and the program look at ---
  SheetPanel* CurrentSheet() const { return sheet_panel_.data(); }
  TreeView* Tree() const { return tree_view_; }
  cuiTree* TreeModel() const { return tree_.get(); }
  cuiMenu* MenuModel() const { return menu_.get(); }
  MainMenuBridge* MenuBridge() const { return menu_bridge_; }
  ToolBarBridge* ToolBar() const { return toolbar_bridge_; }
  StatusMessagePanel* MessagePanel() const { return message_panel_; }
  bool IsModified() const { return main_.IsModified(); }
  cuiMain& MainWindow() { return main_; }
  CloneProgressWindow* ProgressWindow() const { return progress_; }
  const SystemPalette& Palette() const { return palette_; }
  const QtImageList& TreeImages() const { return *tree_images_; }

  // Input to the menus, toolbar, tree and sheet: off while a clone operation runs.
  void SetInputEnabled(bool enabled);
  bool InputEnabled() const { return input_enabled_; }

  // --- CellHost ---
  cmcEeprom& WorkingImage() override { return controller_.working_image(); }
  const cmcEeprom& CompareImage() const override { return controller_.compare_image(); }
  indEnviron& Settings() override { return settings_; }
  cmcFCache& SelectionLists() override { return selection_lists_; }
  int ModelType() const override { return controller_.ModelType(); }
  bool IsMakerMode() const override { return controller_.IsMakerMode(); }
  const CloneInfoRecord& CloneInformation() const override { return main_.clone_info(); }
  RowClipboard* Clipboard() override { return &clipboard_; }
  void NoteEdit() override { main_.NoteEdit(); }
  void NewDocument() override { main_.NewDocument(); }
  void OpenDocument() override { main_.OpenDocument(); }
  void LoadDocument(const std::string& path) override { main_.LoadDocument(path); }
  void SaveDocument(const std::string& path) override { main_.SaveDocument(path); }
  void SaveDocumentAs() override { main_.SaveDocumentAs(); }
  bool IsUntitled() const override { return main_.IsUntitled(); }
  std::string GetDocumentPath() const override { return main_.GetDocumentPath(); }
  std::string CurrentDirectory() const override { return main_.current_directory(); }
  bool CanPrintCurrentSheet() const override { return main_.CanPrintCurrent(); }
  void PrintCurrent() override { main_.PrintCurrent(); }
  void PrintAll() override { main_.PrintAll(); }
  void CloseMainForm() override { main_.Exit(); }
  void RelayoutSheet() override { main_.SetFontSize(settings_.font_size_percentage); }
  void ToggleToolbar() override { main_.ToggleToolbar(); }
  void OpenPortDialog(int kind) override { main_.OpenPortDialog(kind); }
  void CloneRead() override { main_.CloneRead(); }
  void CloneWrite() override { main_.CloneWrite(); }
  void CloneInfo() override { main_.CloneInfo(); }
  void ChangeModel(int model, bool ask) override { controller_.ChangeModel(model, ask); }
  void OpenSheet(const std::string& reference) override { main_.OpenSheet(reference); }
  const void* MainMenu() const override { return menu_.get(); }
  int EditMenuItemCount() const override;
  std::string ProgramFolder() const override { return program_dir_; }
  int32_t HelpContext(const cmcCellObj& cell) const override;
  void ShowHelpTopic(const std::string&, int32_t) override {}
  void ShowHelpContents(const std::string&) override {}
  void PaintRect(cmcCellCapsule& capsule, const CellRect& rect, uint32_t colour) override;
  void PaintLine(cmcCellCapsule& capsule, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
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
  bool HasSheet() const override { return !sheet_panel_.isNull(); }
  std::optional<GridPosition> SheetPosition() const override;
  void DestroySheet() override;
  void CreateSheet(const std::string& reference, const std::optional<GridPosition>& position,
                   bool font_size_changed) override;
  bool SheetCanPrint() const override;
  bool TreeIsActiveControl() const override;
  bool FocusSheet() override;
  void FocusTree() override;
  void BuildTree() override;
  void ShowTree() override;
  void ActivateSelectedNode() override;
  void ClearOverlayMarks() override;
  int MarkSheets(const std::vector<std::string>& sheet_names, int mark) override;
  std::vector<std::string> SheetNames() const override;

  // --- MainFormHost ---
  void SetTitle(const std::string& title) override;
  bool IsFormVisible() const override { return isVisible(); }
  void CloseForm() override { close(); }
  void SetToolbarVisible(bool visible) override;
  void RepaintStatusBar() override;
  void AddMakerPanel(const std::string& text) override;
  void ShowAbout() override;
  void ShowCloneInformation(const std::string& caption, const std::string& sheet_name) override;
  std::optional<WindowPlacement> NormalPlacement() const override;

  // --- CloneProgressView ---
  void SetMainWindowEnabled(bool enabled) override;
  void ShowProgress() override;
  void PaintProgress(int filled_cells) override;
  void HideProgress() override;

  // --- WarningCheckEvaluator ---
  int Evaluate(cmcCellObj& cell) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ActivateTreeNode(TreeNode* node);
  void ApplyBounds();

  indEnviron& settings_;
  indMain& controller_;
  cuiMain& main_;
  std::string program_dir_;
  SystemPalette palette_;
  MeasureCanvas measure_;
  std::unique_ptr<QtImageList> tree_images_;
  std::unique_ptr<QtImageList> bar_images_;
  cmcFCache selection_lists_;
  cmcClipCh clipboard_;  // the row clipboard, empty at start

  std::unique_ptr<cuiMenu> menu_;
  MainMenuBridge* menu_bridge_ = nullptr;
  std::unique_ptr<cuiToolBar> toolbar_;
  ToolBarBridge* toolbar_bridge_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QWidget* left_panel_ = nullptr;
  QWidget* right_panel_ = nullptr;
  std::unique_ptr<cuiTree> tree_;
  TreeView* tree_view_ = nullptr;
  QPointer<SheetPanel> sheet_panel_;
  std::string sheet_key_;
  StatusMessagePanel* message_panel_ = nullptr;
  QLabel* maker_panel_ = nullptr;
  QWidget* last_panel_ = nullptr;
  CloneProgressWindow* progress_ = nullptr;
  bool input_enabled_ = true;
  bool attached_ = false;
};

// The status bar's message panel: the message text in its colours (event 4).
class StatusMessagePanel : public QWidget {
  Q_OBJECT
 public:
  explicit StatusMessagePanel(const SystemPalette& palette, QWidget* parent = nullptr);
  void SetMessage(const std::string& text, uint32_t text_colour, uint32_t background);
  const QString& Text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const SystemPalette& palette_;
  QString text_;
  uint32_t text_colour_;
  uint32_t background_;
};
