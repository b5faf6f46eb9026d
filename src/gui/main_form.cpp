#include "gui/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "app/program_settings.h"
#include "app/window_bounds.h"
#include "base/event_codes.h"
#include "base/overlays.h"
#include "base/placeholders.h"
#include "gui/clone_windows.h"
#include "gui/compare_window.h"
#include "gui/deferred_delete.h"
#include "gui/grid_widget.h"
#include "gui/icons.h"
#include "gui/log_window_view.h"
#include "gui/memory_window_view.h"
#include "gui/menu_bridge.h"
#include "gui/port_dialog.h"
#include "gui/print_controller.h"
#include "gui/qt_screen.h"
#include "gui/sheet_panel.h"
#include "gui/toolbar_bridge.h"
#include "gui/tree_view.h"
#include "sheet/canvas_font.h"
#include "sheet/cell_parser.h"
#include "sheet/colour_table.h"

namespace {

// The smallest left panel the splitter leaves.
constexpr int kMinLeftPanel = 8;

// The About box. The characters typed into it go to the controller, which listens for the
// maker access word and the greeting word. Keys the focused button does not use come here.
class AboutBox : public QMessageBox {
 public:
  AboutBox(MainController& controller, const QString& caption, const QString& text, QWidget* parent)
      : QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent),
        controller_(controller) {
    // The text holds the registered user's and company's names as they were entered.
    setTextFormat(Qt::PlainText);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    for (const char32_t key : event->text().toUcs4()) controller_.OnAboutKey(key);
    QMessageBox::keyPressEvent(event);
  }

 private:
  MainController& controller_;
};

}  // namespace

// --- Status bar ---

StatusMessagePanel::StatusMessagePanel(const SystemPalette& palette, QWidget* parent)
    : QWidget(parent), palette_(palette), text_colour_(clWindowText), background_(clBtnFace) {}

void StatusMessagePanel::SetMessage(const std::string& text, uint32_t text_colour,
                                    uint32_t background) {
  text_ = QString::fromStdString(text);
  text_colour_ = text_colour;
  background_ = background;
  update();
}

void StatusMessagePanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(palette_.Resolve(background_)));
  painter.setPen(ToQColor(palette_.Resolve(text_colour_)));
  painter.drawText(rect().adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

// --- Form ---

MainForm::MainForm(ProgramSettings& settings, MainController& controller, Document& document,
                   std::unique_ptr<SerialDevice> device, std::string program_dir,
                   const Services& services)
    : settings_(settings),
      controller_(controller),
      document_(document),
      services_(services),
      timers_(services.timers),
      events_(services.events),
      program_dir_(std::move(program_dir)),
      palette_(PaletteFromQt(QApplication::palette())),
      measure_(palette_),
      tree_images_(MakeTreeImages()),
      bar_images_(MakeToolbarImages()),
      widths_(settings.UserStore()) {
  setWindowIcon(AppIcon());
  setWindowTitle(QString::fromStdString(AppTitle(services_.texts)));
  // The form's font is the font of the overlay's basic cell of the main form.
  CellRecord form_cell;
  ParseCell(&form_cell, services_.texts.GetLine("GI_Form_Main_BasicCell", 0), nullptr, nullptr,
            false, &services_.texts);
  if (const FontRecord* font = form_cell.EffectiveFont()) setFont(ToQFont(ToCanvasFont(*font)));
  setMinimumSize(kMinWindowWidth, kMinWindowHeight);
  ApplyBounds();

  WorkspaceOptions options;
  options.program_dir = program_dir_;
  options.widths = &widths_;
  options.measure = &measure_;
  options.images = tree_images_.get();
  workspace_ = std::make_unique<Workspace>(controller_, document_, settings_, std::move(device),
                                           options, services);
  workspace_->SetView(this);
  printing_ = std::make_unique<PrintController>(*this, *workspace_, document_, settings_);
}

MainForm::~MainForm() {
  // The maker's windows use the workspace's handler and clone driver: they go first.
  delete memory_view_.data();
  delete log_view_.data();
  printing_.reset();
  workspace_->clone_commands().manager().SetView(nullptr);
  workspace_->SetFormHost(nullptr);
  // The widgets let go of the workspace's models before the models go.
  if (sheet_panel_) delete sheet_panel_.data();
  if (tree_view_ != nullptr) tree_view_->SetModel(nullptr, {}, {});
  delete menu_bridge_;
  menu_bridge_ = nullptr;
  delete toolbar_bridge_;
  toolbar_bridge_ = nullptr;
  workspace_->SetView(nullptr);
  workspace_.reset();
}

void MainForm::ApplyBounds() {
  const WindowBounds bounds = KeepWindowReachable(
      WorkArea(), {settings_.left, settings_.top, settings_.width, settings_.height});
  setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

void MainForm::Attach(const std::vector<std::string>& arguments) {
  // Main menu and toolbar: views of the workspace's models.
  menu_bridge_ = new MainMenuBridge(workspace_->Menu(), menuBar());
  menu_bridge_->setParent(this);
  toolbar_bridge_ = new ToolBarBridge(workspace_->ToolBar(), *bar_images_, this);
  toolbar_bridge_->SetVisible(settings_.toolbar_visible);

  // Left panel, splitter and right panel.
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setHandleWidth(3);
  splitter_->setChildrenCollapsible(false);
  splitter_->setOpaqueResize(true);
  auto* left = new QFrame(splitter_);
  left->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  left->setLineWidth(2);
  left->setMinimumWidth(kMinLeftPanel);
  left_panel_ = left;
  auto* left_layout = new QVBoxLayout(left_panel_);
  left_layout->setContentsMargins(2, 2, 2, 2);
  const int delay = std::atoi(services_.texts.GetLine("GI_Sys_TreeChangeDelay", 0).c_str());
  tree_view_ = new TreeView(*tree_images_, delay, left_panel_);
  tree_view_->setFrameShape(QFrame::NoFrame);
  tree_view_->installEventFilter(this);
  left_layout->addWidget(tree_view_);
  right_panel_ = new QFrame(splitter_);
  auto* right_layout = new QVBoxLayout(right_panel_);
  right_layout->setContentsMargins(0, 0, 0, 0);
  splitter_->addWidget(left_panel_);
  splitter_->addWidget(right_panel_);
  splitter_->setStretchFactor(1, 1);
  setCentralWidget(splitter_);
  const int left_width = std::max(settings_.splitter_v, kMinLeftPanel);
  splitter_->setSizes({left_width, std::max(1, width() - left_width)});

  // Status bar: the message panel, then a panel as wide as the bar is high.
  message_panel_ = new StatusMessagePanel(palette_, statusBar());
  statusBar()->addWidget(message_panel_, 1);
  last_panel_ = new QWidget(statusBar());
  last_panel_->setFixedWidth(statusBar()->sizeHint().height());
  statusBar()->addPermanentWidget(last_panel_);
  statusBar()->setSizeGripEnabled(true);

  // The main window object starts the document, builds the tree and runs from here on.
  workspace_->SetFormHost(this);
  workspace_->clone_commands().manager().SetView(this);
  workspace_->Attach();
  controller_.ScanCommandLine(arguments);
  setAcceptDrops(true);
}

// --- Files from the desktop ---

namespace {

// The file of a drag that carries exactly one local file; empty otherwise.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

// How often a file that waits for a clone operation or a modal window looks again.
constexpr int kDesktopOpenRetryMs = 250;

}  // namespace

void MainForm::BringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void MainForm::OpenFromDesktop(const std::string& path) {
  BringToFront();
  // A pop-up (a cell's menu, a drop-down list) works on the open sheet, which the file would
  // replace under it.
  if (!input_enabled_ || QApplication::activeModalWidget() != nullptr ||
      QApplication::activePopupWidget() != nullptr) {
    QTimer::singleShot(kDesktopOpenRetryMs, this, [this, path] { OpenFromDesktop(path); });
    return;
  }
  workspace_->LoadDocument(path);
}

void MainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (input_enabled_ && !DraggedFile(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void MainForm::dropEvent(QDropEvent* event) {
  const QString file = DraggedFile(event->mimeData());
  if (!input_enabled_ || file.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The save-changes question and the file's messages are modal: not inside the drop, which
  // holds the other program's drag until it returns.
  const std::string path = file.toStdString();
  QTimer::singleShot(0, this, [this, path] { OpenFromDesktop(path); });
}

// --- Workspace view ---

void MainForm::SheetOpened(Sheet& sheet) {
  if (sheet_panel_) sheet_panel_->Retire();
  sheet_panel_ = new SheetPanel(sheet, workspace_->Handler(), palette_);
  sheet_panel_->Grid()->installEventFilter(this);
  right_panel_->layout()->addWidget(sheet_panel_);
  sheet_panel_->show();
  // The workspace may still move the sheet's cursor after opening it (a sheet reopened at
  // its channel): the grid follows once that call is done.
  QPointer<SheetPanel> panel = sheet_panel_;
  QTimer::singleShot(0, this, [panel] {
    if (panel && panel->Grid() != nullptr) panel->Grid()->SyncFromModel();
  });
}

void MainForm::SheetClosing(Sheet& sheet) {
  if (!sheet_panel_ || &sheet_panel_->SheetModel() != &sheet) return;
  SheetPanel* panel = sheet_panel_.data();
  sheet_panel_.clear();
  panel->Retire();
}

void MainForm::TreeRebuilt(TreeModel& tree) {
  if (tree_view_ == nullptr) return;
  tree_view_->hide();
  tree_view_->SetModel(
      &tree, [this](TreeNode* node) { workspace_->ActivateTreeNode(node); },
      [this](TreeNode& node, bool expanded) { workspace_->SetNodeExpanded(node, expanded); });
}

void MainForm::TreeChanged() {
  if (tree_view_ != nullptr) tree_view_->Rebuild();
}

void MainForm::TreeMarksChanged() {
  if (tree_view_ != nullptr) tree_view_->RefreshMarks();
}

void MainForm::TreeShown() {
  if (tree_view_ == nullptr) return;
  tree_view_->Rebuild();
  tree_view_->show();
  FitTreeWidth();
}

void MainForm::FitTreeWidth() {
  // Once, at the width of a first start: the panel widens to show the captions whole (the
  // root's names the model type, which can be long). A width the user chose stays.
  if (tree_fitted_ || settings_.splitter_v != ProgramSettings::kDefaultTreeWidth) return;
  tree_fitted_ = true;
  QList<int> sizes = splitter_->sizes();
  const int needed = tree_view_->CaptionsWidth() + 2 * tree_view_->frameWidth() +
                     tree_view_->verticalScrollBar()->sizeHint().width();
  if (sizes.size() != 2 || needed <= sizes[0]) return;
  sizes[1] = std::max(1, sizes[1] - (needed - sizes[0]));
  sizes[0] = needed;
  splitter_->setSizes(sizes);
}

void MainForm::FocusSheet() {
  if (sheet_panel_) sheet_panel_->Grid()->setFocus(Qt::OtherFocusReason);
}

void MainForm::FocusTree() {
  if (tree_view_ != nullptr) tree_view_->setFocus(Qt::OtherFocusReason);
}

void MainForm::ShowHelpTopic(const std::string& help_file, int32_t context) {
  // F1 on a grid (this window's or a maker window's) puts the help under its current cell;
  // otherwise it goes where the mouse is.
  std::optional<QPoint> at;
  for (QWidget* widget = QApplication::focusWidget(); widget != nullptr && !at;
       widget = widget->parentWidget()) {
    if (const auto* grid = qobject_cast<const GridWidget*>(widget)) at = grid->HelpKeyPoint();
  }
  help_.ShowTopic(help_file, context, at.value_or(QCursor::pos()));
}

void MainForm::ShowHelpContents(const std::string& help_file) {
  help_.ShowContents(help_file);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
  // The workspace keeps which of tree and sheet has the input focus (the Edit menu and the
  // commands depend on it).
  if (event->type() == QEvent::FocusIn && workspace_) {
    if (watched == tree_view_) {
      workspace_->NoteTreeFocus(true);
    } else if (sheet_panel_ && watched == sheet_panel_->Grid()) {
      workspace_->NoteTreeFocus(false);
    }
  }
  // Copy and Paste reach the grid only when no enabled menu item took them as its shortcut:
  // the sheet has no row commands, or they cannot run here. Say so rather than nothing.
  if (event->type() == QEvent::KeyPress && workspace_ && sheet_panel_ &&
      watched == sheet_panel_->Grid()) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool copy = key->matches(QKeySequence::Copy);
    if (copy || key->matches(QKeySequence::Paste)) {
      workspace_->ExplainUnusedRowKey(!copy);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Form host ---

void MainForm::SetTitle(const std::string& title) {
  setWindowTitle(QString::fromStdString(title));
}

void MainForm::SetToolbarVisible(bool visible) {
  if (toolbar_bridge_ != nullptr) toolbar_bridge_->SetVisible(visible);
}

void MainForm::RepaintStatusBar() {
  if (message_panel_ != nullptr) {
    message_panel_->SetMessage(workspace_->status_text(), workspace_->status_text_colour(),
                               workspace_->status_background());
  }
}

void MainForm::AddMakerPanel(const std::string& text) {
  if (maker_panel_ != nullptr) return;
  maker_panel_ = new QLabel(QString::fromStdString(text), statusBar());
  maker_panel_->setTextFormat(Qt::PlainText);
  maker_panel_->setAlignment(Qt::AlignCenter);
  maker_panel_->setAutoFillBackground(true);
  QPalette colours = maker_panel_->palette();
  colours.setColor(QPalette::Window, ToQColor(kMakerPanelBackground));
  colours.setColor(QPalette::WindowText, ToQColor(kMakerPanelText));
  maker_panel_->setPalette(colours);
  maker_panel_->setFixedWidth(maker_panel_->fontMetrics().horizontalAdvance(
      QString::fromStdString(text) + QStringLiteral("XX")));
  // Just before the last panel.
  statusBar()->removeWidget(last_panel_);
  statusBar()->addPermanentWidget(maker_panel_);
  statusBar()->addPermanentWidget(last_panel_);
  last_panel_->show();
}

void MainForm::ShowAbout() {
  // "Registered to:" the installer's names, or the account's full name when there are none.
  const QString text = QString::fromStdString(
      FillPlaceholders(services_.texts.GetMultiLine("GI_App_About_Label_Reg"),
                       {settings_.RegisteredName(), settings_.company_name}));
  AboutBox box(controller_,
               QString::fromStdString(services_.texts.GetLine("GI_App_About_Caption", 0)), text,
               this);
  box.setObjectName(QStringLiteral("aboutBox"));
  box.setIconPixmap(TreeImage(kImgRig, 48));
  box.exec();
}

void MainForm::ShowCloneInformation(const std::string& caption, const std::string& sheet_name) {
  new CloneInfoWindow(this, QString::fromStdString(caption), workspace_->Context(), sheet_name,
                      palette_, tree_images_.get());
}

void MainForm::OpenPortDialog(int kind) {
  PortDialogModel model(kind, settings_, services_);
  PortDialog dialog(model, this);
  dialog.exec();
}

// --- Maker tools ---

void MainForm::OpenDebugWindow(int kind) {
  QWidget* open = nullptr;
  if (kind == kEvEeDebugWindow) {
    if (!memory_view_) {
      memory_view_ = new MemoryWindowView(this, QString::fromStdString(AppTitle(services_.texts)),
                                          workspace_->Context(), controller_.working_image(),
                                          workspace_->Handler(), palette_, tree_images_.get());
    }
    open = memory_view_.data();
  } else if (kind == kEvFreeDebugWindow) {
    if (!log_view_) {
      log_view_ = new LogWindowView(this, workspace_->clone_commands().manager().driver(), timers_,
                                    events_);
    }
    open = log_view_.data();
  }
  if (open == nullptr) return;
  open->show();
  open->raise();
  open->activateWindow();
}

MemoryWindowView* MainForm::MemoryView() const {
  return memory_view_.data();
}

LogWindowView* MainForm::LogView() const {
  return log_view_.data();
}

void MainForm::ShowDebugCompare(const std::vector<std::string>& lines) {
  const QWidget* area = centralWidget() != nullptr ? centralWidget() : this;
  CompareWindow window(this, QRect(area->mapToGlobal(QPoint(0, 0)), area->size()), lines,
                       services_);
  window.exec();
}

std::optional<WindowPlacement> MainForm::NormalPlacement() const {
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  return WindowPlacement{{normal.left(), normal.top(), normal.width(), normal.height()},
                         left_panel_ != nullptr ? left_panel_->width() : 0};
}

// --- Printing ---

void MainForm::PrintCurrentSheet() {
  printing_->PrintCurrentSheet();
}

void MainForm::PrintSheets(const std::vector<std::string>& names) {
  printing_->PrintSheets(names);
}

void MainForm::ExportCurrentSheetPdf() {
  printing_->ExportCurrentSheet();
}

void MainForm::ExportSheetsPdf(const std::vector<std::string>& names) {
  printing_->ExportSheets(names);
}

// --- Clone progress ---

void MainForm::SetInputEnabled(bool enabled) {
  input_enabled_ = enabled;
  menuBar()->setEnabled(enabled);
  if (centralWidget() != nullptr) centralWidget()->setEnabled(enabled);
  if (toolbar_bridge_ != nullptr) {
    for (QToolBar* bar : toolbar_bridge_->Bars()) bar->setEnabled(enabled);
  }
}

void MainForm::SetMainWindowEnabled(bool enabled) {
  SetInputEnabled(enabled);
  if (enabled) {
    activateWindow();
    if (!workspace_->FocusSheet()) workspace_->FocusTree();
  }
}

void MainForm::SetPhase(const std::string& phase) {
  progress_phase_ = phase;
  if (progress_ != nullptr) progress_->SetPhase(QString::fromStdString(phase));
}

void MainForm::ShowProgress() {
  if (progress_ == nullptr) progress_ = new CloneProgressWindow(this);
  progress_->SetPhase(QString::fromStdString(progress_phase_));
  progress_->Bar()->SetFilled(0);
  progress_->SetPortText(QString::fromStdString(progress_port_));
  progress_->ShowOver(this);
}

void MainForm::PaintProgress(int filled_cells) {
  if (progress_ != nullptr) progress_->Bar()->SetFilled(filled_cells);
}

void MainForm::ShowProgressText(const std::string& text) {
  if (progress_ != nullptr) progress_->SetStatusText(QString::fromStdString(text));
}

void MainForm::OfferCancel(bool can_cancel, std::function<void()> cancel) {
  if (progress_ == nullptr) return;
  if (can_cancel) return progress_->SetCancel(std::move(cancel));
  progress_->SetCancel(
      nullptr, QString::fromStdString(services_.texts.GetLine("GI_AppInd_CloneProgress", 4)));
}

void MainForm::HideProgress() {
  if (progress_ == nullptr) return;
  progress_->hide();
  DeleteWhenIdle(progress_);
  progress_ = nullptr;
}

// --- Window ---

void MainForm::closeEvent(QCloseEvent* event) {
  // Nothing closes while a clone operation runs; otherwise the document decides (the save
  // question) and stores the window's placement.
  if (!input_enabled_ || !workspace_->QueryClose()) {
    event->ignore();
    return;
  }
  workspace_->CloseSheet();
  event->accept();
}
