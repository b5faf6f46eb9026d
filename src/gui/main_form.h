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
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller_hosts.h"
#include "app/environ.h"
#include "app/main_controller.h"
#include "gui/qt_canvas.h"
#include "gui/sheet_panel.h"
#include "radio/cell_host.h"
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

class MainForm : public QMainWindow,
                 public CellHost,
                 public ChannelSheetHost,
                 public MainWindowHost {
  Q_OBJECT
 public:
  static constexpr int kMinWidth = 400;
  static constexpr int kMinHeight = 200;
  static constexpr int kPeriodicMs = 50;

  // The main window of the controller; settings and controller must outlive it. The form is
  // built but not shown: Attach builds the window's content.
  MainForm(indEnviron& settings, indMain& controller, std::string program_dir);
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
  bool IsModified() const { return modified_; }
  const SystemPalette& Palette() const { return palette_; }
  const QtImageList& TreeImages() const { return *tree_images_; }
  // The window title the document gives: "<file name> - <application title>".
  QString DocumentTitle() const;

  // Closes the current sheet, remembering where its cursor stood.
  void CloseSheet();

  // --- CellHost ---
  cmcEeprom& WorkingImage() override { return controller_.working_image(); }
  const cmcEeprom& CompareImage() const override;
  indEnviron& Settings() override { return settings_; }
  cmcFCache& SelectionLists() override { return selection_lists_; }
  int ModelType() const override { return controller_.ModelType(); }
  bool IsMakerMode() const override { return controller_.IsMakerMode(); }
  const CloneInfoRecord& CloneInformation() const override { return clone_info_; }
  RowClipboard* Clipboard() override { return nullptr; }
  void NoteEdit() override;
  void NewDocument() override;
  void OpenDocument() override;
  void LoadDocument(const std::string& path) override;
  void SaveDocument(const std::string& path) override;
  void SaveDocumentAs() override;
  bool IsUntitled() const override { return document_path_.empty(); }
  std::string GetDocumentPath() const override;
  std::string CurrentDirectory() const override { return settings_.current_directory; }
  bool CanPrintCurrentSheet() const override;
  void PrintCurrent() override {}
  void PrintAll() override {}
  void CloseMainForm() override { close(); }
  void RelayoutSheet() override;
  void ToggleToolbar() override;
  void OpenPortDialog(int) override {}
  void CloneRead() override {}
  void CloneWrite() override {}
  void CloneInfo() override {}
  void ChangeModel(int model, bool ask) override { controller_.ChangeModel(model, ask); }
  void OpenSheet(const std::string& reference) override;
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

  // --- MainWindowHost ---
  void BuildTree() override;
  void DocumentReset() override;
  void ShowMakerPanel(const std::string& text) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static void OnEvent(void* self, const cmcEvent& event);
  void HandleEvent(const cmcEvent& event);
  void PeriodicTick();
  void ActivateTreeNode(TreeNode* node);
  void RefreshTitle();
  void ApplyBounds();
  void LayOutStatusBar();
  std::unique_ptr<SheetPanel> MakeSheetPanel(const std::string& reference);

  indEnviron& settings_;
  indMain& controller_;
  std::string program_dir_;
  SystemPalette palette_;
  MeasureCanvas measure_;
  std::unique_ptr<QtImageList> tree_images_;
  std::unique_ptr<QtImageList> bar_images_;
  cmcFCache selection_lists_;
  CloneInfoRecord clone_info_{};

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

  std::string document_path_;
  bool modified_ = false;
  struct SavedPosition {
    std::string key;
    SheetPosition position;
  };
  std::vector<SavedPosition> saved_positions_;
  bool focus_on_sheet_ = false;
  bool font_size_changed_ = false;
  QTimer periodic_;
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

// The sheet key of a sheet reference: without ",arguments" and after the "]" of a "[tag]".
std::string SheetKeyOf(const std::string& reference);
