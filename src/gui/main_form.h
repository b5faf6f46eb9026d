// The main form (TForm1): the program's only top-level window, composed from the overlay.
//
// Main menu, toolbar, the left panel with the navigation tree, a splitter, the right panel
// with the current sheet, and the status bar with the owner-drawn message panel. The form
// owns the workspace (app/workspace.h) that holds the tree, the open sheet, the menu and the
// toolbar and answers everything the controller and the per-cell handler ask of the window;
// the form's widgets render the workspace's models and forward the user's input to them, and
// the form follows the workspace's changes as its WorkspaceView. What stays here is the Qt
// window's own business (MainFormHost): title, status bar, dialogs, the clone progress window
// and the window's placement, kept reachable by the core's bounds rule (app/window_bounds.h).
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "app/settings_width_store.h"
#include "app/window_hosts.h"
#include "app/workspace.h"
#include "comm/clone_progress_view.h"
#include "gui/help_viewer.h"
#include "gui/qt_canvas.h"
#include "gui/sheet_panel.h"

class MainMenuBridge;
class QLabel;
class QSplitter;
class StatusMessagePanel;
class ToolBarBridge;
class TreeView;

class CloneProgressWindow;
class LogWindowView;
class MemoryWindowView;
class PrintController;

class MainForm : public QMainWindow,
                 public MainFormHost,
                 public WorkspaceView,
                 public CloneProgressView {
  Q_OBJECT
 public:
  // The window of the main window object; settings, controller, document and services must
  // outlive it. Builds the workspace (menu and toolbar models); Attach builds the window's
  // content.
  MainForm(ProgramSettings& settings, MainController& controller, Document& document,
           std::unique_ptr<SerialDevice> device, std::string program_dir, const Services& services);
  ~MainForm() override;

  // Builds menu, toolbar, panels, tree and status bar from the overlay, starts the document
  // with the default image, scans the command line and starts the periodic task.
  void Attach(const std::vector<std::string>& arguments);

  // --- What tests and the program look at ---
  Workspace& WorkspaceModel() { return *workspace_; }
  SheetPanel* CurrentSheet() const { return sheet_panel_.data(); }
  TreeView* Tree() const { return tree_view_; }
  TreeModel* NavigationTree() const { return workspace_->Tree(); }
  MenuModel* MainMenu() const { return &workspace_->Menu(); }
  MainMenuBridge* MenuBridge() const { return menu_bridge_; }
  ToolBarBridge* ToolBar() const { return toolbar_bridge_; }
  StatusMessagePanel* MessagePanel() const { return message_panel_; }
  bool IsModified() const { return document_.IsModified(); }
  Document& document() { return document_; }
  CloneProgressWindow* ProgressWindow() const { return progress_; }
  HelpViewer& Help() { return help_; }
  const SystemPalette& Palette() const { return palette_; }
  const QtImageList& TreeImages() const { return *tree_images_; }

  // Opens a clone file that came from the desktop (the command line, a later start of the
  // program, a file dropped on the window) as File > Open would, with the save-changes
  // question and the clone-file messages; brings the window to the front first. While a
  // clone operation runs or a modal window or a pop-up is open, the file waits until they are
  // done.
  void OpenFromDesktop(const std::string& path);
  // Shows the window in front of the others, restored when it was minimised.
  void BringToFront();

  // Input to the menus, toolbar, tree and sheet: off while a clone operation runs.
  void SetInputEnabled(bool enabled);
  bool InputEnabled() const { return input_enabled_; }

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
  // The serial port dialog (gui/port_dialog.h) of the kind, modal, on the services' port
  // scanner.
  void OpenPortDialog(int kind) override;
  // The maker's windows: the log window (kEvFreeDebugWindow) or the memory window
  // (kEvEeDebugWindow), one of each at a time (asked again, the open one comes forward), and
  // the modal compare window over the form's work area.
  void OpenDebugWindow(int kind) override;
  void ShowDebugCompare(const std::vector<std::string>& lines) override;
  bool Offers(WindowFeature feature) const override {
    return feature == WindowFeature::kHelp || feature == WindowFeature::kPrinting ||
           feature == WindowFeature::kPortDialogs || feature == WindowFeature::kMakerTools;
  }
  // The maker's open memory and log windows; null when closed.
  MemoryWindowView* MemoryView() const;
  LogWindowView* LogView() const;
  void PrintCurrentSheet() override;
  void PrintSheets(const std::vector<std::string>& names) override;
  void ExportCurrentSheetPdf() override;
  void ExportSheetsPdf(const std::vector<std::string>& names) override;

  // Printing and PDF export (the preview, the printing dialog, the printer service).
  PrintController& Printing() { return *printing_; }

  // --- WorkspaceView ---
  void SheetOpened(Sheet& sheet) override;
  void SheetClosing(Sheet& sheet) override;
  void TreeRebuilt(TreeModel& tree) override;
  void TreeChanged() override;
  void TreeMarksChanged() override;
  void TreeShown() override;
  void FocusSheet() override;
  void FocusTree() override;
  // Help: the topic in the item pop-up, at the current cell while F1 is handled there, else
  // at the mouse; the contents in the help window.
  void ShowHelpTopic(const std::string& help_file, int32_t context) override;
  void ShowHelpContents(const std::string& help_file) override;

  // --- CloneProgressView ---
  void SetMainWindowEnabled(bool enabled) override;
  void ShowPortLabel(const std::string& label) override { progress_port_ = label; }
  void ShowProgress() override;
  void PaintProgress(int filled_cells) override;
  void ShowProgressText(const std::string& text) override;
  void OfferCancel(bool can_cancel, std::function<void()> cancel) override;
  void HideProgress() override;
  void SetPhase(const std::string& phase) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // One local file dragged over the window is taken, and opened with OpenFromDesktop.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyBounds();
  // Widens the tree panel of a first start to its captions.
  void FitTreeWidth();

  ProgramSettings& settings_;
  bool tree_fitted_ = false;  // the tree panel was widened to its captions
  MainController& controller_;
  Document& document_;
  const Services& services_;
  TimerService& timers_;
  EventManager& events_;
  std::string program_dir_;
  SystemPalette palette_;
  MeasureCanvas measure_;
  std::unique_ptr<QtImageList> tree_images_;
  std::unique_ptr<QtImageList> bar_images_;
  SettingsWidthStore widths_;
  std::unique_ptr<Workspace> workspace_;

  MainMenuBridge* menu_bridge_ = nullptr;
  ToolBarBridge* toolbar_bridge_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QWidget* left_panel_ = nullptr;
  QWidget* right_panel_ = nullptr;
  TreeView* tree_view_ = nullptr;
  QPointer<SheetPanel> sheet_panel_;
  StatusMessagePanel* message_panel_ = nullptr;
  QLabel* maker_panel_ = nullptr;
  QWidget* last_panel_ = nullptr;
  CloneProgressWindow* progress_ = nullptr;
  std::string progress_port_;   // the port the progress window names
  std::string progress_phase_;  // the step the next progress window shows
  bool input_enabled_ = true;
  HelpViewer help_{this, services_};
  std::unique_ptr<PrintController> printing_;
  QPointer<MemoryWindowView> memory_view_;
  QPointer<LogWindowView> log_view_;
};

// The status bar's message panel: the message text in its colours (kEvStatusText).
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
