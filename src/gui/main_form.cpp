#include "gui/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "app/environ.h"
#include "gui/clone_windows.h"
#include "gui/grid_widget.h"
#include "gui/icons.h"
#include "gui/menu_bridge.h"
#include "gui/qt_screen.h"
#include "gui/sheet_panel.h"
#include "gui/toolbar_bridge.h"
#include "gui/tree_view.h"
#include "overlay/help_store.h"
#include "overlay/overlays.h"
#include "radio/channel_sheet_kind.h"
#include "radio/handle_cell.h"
#include "sheet/body_definition.h"
#include "sheet/canvas_font.h"
#include "sheet/cell_parser.h"

namespace {

// Colours of the message panel until a status text sets its own.
constexpr uint32_t kClWindowText = 0x80000008u;
constexpr uint32_t kClBtnFace = 0x8000000Fu;

// The smallest left panel the splitter leaves.
constexpr int kMinLeftPanel = 8;

// The position category of a channel sheet, for its row conditions and usable view.
PositionCategory CategoryOfSheet(const std::string& key) {
  if (key == "GI_Sheet_IntCh") return kPosInt;
  if (key == "GI_Sheet_UsaCh") return kPosUsa;
  if (key == "GI_Sheet_CanCh") return kPosCan;
  return kPosNone;
}

bool NodeShows(const TreeNode& node, const std::string& sheet_name) {
  return node.cell && node.cell->event_text && *node.cell->event_text == sheet_name;
}

bool AnyShows(const std::vector<std::unique_ptr<TreeNode>>& nodes, const std::string& name) {
  for (const std::unique_ptr<TreeNode>& node : nodes) {
    if (NodeShows(*node, name) || AnyShows(node->children, name)) return true;
  }
  return false;
}

bool Contains(const TreeNode& node, const TreeNode* wanted) {
  if (&node == wanted) return true;
  for (const std::unique_ptr<TreeNode>& child : node.children) {
    if (Contains(*child, wanted)) return true;
  }
  return false;
}

}  // namespace

// --- Status bar ---

StatusMessagePanel::StatusMessagePanel(const SystemPalette& palette, QWidget* parent)
    : QWidget(parent), palette_(palette), text_colour_(kClWindowText), background_(kClBtnFace) {}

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

MainForm::MainForm(indEnviron& settings, indMain& controller, cuiMain& main_window,
                   std::string program_dir)
    : settings_(settings),
      controller_(controller),
      main_(main_window),
      program_dir_(std::move(program_dir)),
      palette_(PaletteFromQt(QApplication::palette())),
      measure_(palette_),
      tree_images_(MakeTreeImages()),
      bar_images_(MakeToolbarImages()) {
  setWindowIcon(AppIcon());
  setWindowTitle(QString::fromStdString(AppTitle()));
  // The form's font is the font of the overlay's basic cell of the main form.
  cmcCellObj form_cell;
  ParseCell(&form_cell, GTex().GetLine("GI_Form_Main_BasicCell", 0), nullptr, nullptr, false);
  if (const FontRecord* font = form_cell.EffectiveFont()) setFont(ToQFont(ToCanvasFont(*font)));
  setMinimumSize(kMinWidth, kMinHeight);
  ApplyBounds();
}

MainForm::~MainForm() {
  main_.clone_manager().SetView(nullptr);
  main_.SetFormHost(nullptr);
  main_.SetSheetHost(nullptr);
  main_.SetWarningCheck(nullptr);
  controller_.SetSheetHost(nullptr);
  InstallCellHandler({});
  if (sheet_panel_) delete sheet_panel_.data();
  delete tree_view_;
  tree_view_ = nullptr;
  tree_.reset();
}

void MainForm::ApplyBounds() {
  const ScreenRect work = WorkArea();
  int left = settings_.left;
  int top = settings_.top;
  const int width = std::max(settings_.width, kMinWidth);
  const int height = std::max(settings_.height, kMinHeight);
  // Keep at least a corner of the window reachable inside the work area.
  if (left > work.right - 16) left = work.right - 16;
  if (top > work.bottom - 16) top = work.bottom - 16;
  if (left + width < work.left + 16) left = work.left + 16 - width;
  if (top < work.top) top = work.top;
  setGeometry(left, top, width, height);
}

void MainForm::Attach(const std::vector<std::string>& arguments) {
  InstallCellHandler([this](cmcCellCapsule& capsule, int mode) {
    return HandleCell(*this, capsule, mode == kHandlerAction);
  });

  // Main menu.
  menu_ = std::make_unique<cuiMenu>(GTex(), "GI_Menu_Main");
  menu_->Build();
  menu_bridge_ = new MainMenuBridge(*menu_, menuBar());
  menu_bridge_->setParent(this);

  // Toolbar.
  toolbar_ = std::make_unique<cuiToolBar>(GTex(), "GI_ToolBar_Main");
  toolbar_->Build();
  toolbar_bridge_ = new ToolBarBridge(*toolbar_, *bar_images_, this);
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
  const int delay = std::atoi(GTex().GetLine("GI_Sys_TreeChangeDelay", 0).c_str());
  tree_view_ = new TreeView(*tree_images_, delay, left_panel_);
  tree_view_->setFrameShape(QFrame::NoFrame);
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
  controller_.SetSheetHost(this);
  main_.SetSheetHost(this);
  main_.SetFormHost(this);
  main_.SetWarningCheck(this);
  main_.clone_manager().SetView(this);
  main_.Attach();
  controller_.ScanCommandLine(arguments);
  attached_ = true;
}

// --- Cell host ---

int MainForm::EditMenuItemCount() const {
  if (!menu_) return 0;
  const MenuItem* edit = menu_->FindByLabel(CL_Menu_Edit_Top);
  return edit != nullptr ? static_cast<int>(edit->items.size()) : 0;
}

int32_t MainForm::HelpContext(const cmcCellObj& cell) const {
  return controller_.LookupHelpContext(cell);
}

void MainForm::PaintRect(cmcCellCapsule& capsule, const CellRect& rect, uint32_t colour) {
  if (capsule.canvas != nullptr) {
    capsule.canvas->FillRect({rect.left, rect.top, rect.right, rect.bottom}, colour);
  }
}

void MainForm::PaintLine(cmcCellCapsule& capsule, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         uint32_t colour) {
  if (capsule.canvas != nullptr) capsule.canvas->Line({x1, y1}, {x2, y2}, colour, 1);
}

int MainForm::Evaluate(cmcCellObj& cell) {
  cmcCellCapsule capsule;
  capsule.cell = &cell;
  RunCellHandler(InstalledCellHandler(), capsule, kHandlerDraw);
  return capsule.flags & (kCapsuleWarning | kCapsuleError);
}

// --- Sheets ---

std::optional<GridPosition> MainForm::SheetPosition() const {
  if (!sheet_panel_ || !sheet_panel_->Sheet().Built()) return std::nullopt;
  const ::SheetPosition position = sheet_panel_->Sheet().Position();
  return GridPosition{position.col, position.row, position.left_col, position.top_row};
}

void MainForm::DestroySheet() {
  if (!sheet_panel_) return;
  SheetPanel* panel = sheet_panel_.data();
  sheet_panel_.clear();
  sheet_key_.clear();
  panel->Retire();
}

void MainForm::CreateSheet(const std::string& reference,
                           const std::optional<GridPosition>& position, bool font_size_changed) {
  DestroySheet();
  const std::string key = cuiMain::SheetKeyOf(reference);
  auto hook = std::make_unique<ChannelSheetControls>(controller_.working_image(),
                                                     main_.clone_info(), controller_.ModelType(),
                                                     CategoryOfSheet(key), settings_.ch_list_type);
  auto sheet = std::make_unique<cuiSheet>(GTex(), key, nullptr, std::nullopt, tree_images_.get());
  sheet->SetControlHook(hook.get());
  sheet->SetMeasureCanvas(&measure_);
  if (position) {
    sheet->SetSavedPosition({position->col, position->row, position->left_col, position->top_row});
  }
  // A new font size lays the columns out afresh.
  if (font_size_changed) sheet->ResetColumnWidths();
  sheet->Build();
  sheet_key_ = key;
  sheet_panel_ = new SheetPanel(std::move(sheet), std::move(hook), palette_);
  right_panel_->layout()->addWidget(sheet_panel_);
  sheet_panel_->show();
}

bool MainForm::SheetCanPrint() const {
  return sheet_panel_ && sheet_panel_->Sheet().IsPrintable();
}

bool MainForm::TreeIsActiveControl() const {
  return tree_view_ != nullptr && tree_view_->hasFocus();
}

bool MainForm::FocusSheet() {
  if (!sheet_panel_ || !sheet_panel_->Sheet().Enabled()) return false;
  sheet_panel_->Grid()->setFocus(Qt::OtherFocusReason);
  return true;
}

void MainForm::FocusTree() {
  if (tree_view_ != nullptr) tree_view_->setFocus(Qt::OtherFocusReason);
}

void MainForm::ActivateTreeNode(TreeNode* node) {
  if (node == nullptr || !node->cell) return;
  // The node that shows the open sheet does nothing.
  if (sheet_panel_ && node->cell->event_text &&
      cuiMain::SheetKeyOf(*node->cell->event_text) == sheet_key_) {
    return;
  }
  cmcCellObj cell = *node->cell;
  cmcCellCapsule capsule;
  capsule.cell = &cell;
  capsule.action = kActionEnter;
  RunCellHandler(InstalledCellHandler(), capsule, kHandlerDraw);
}

void MainForm::ActivateSelectedNode() {
  if (tree_) ActivateTreeNode(tree_->Selected());
}

// --- Tree ---

void MainForm::BuildTree() {
  if (tree_view_ == nullptr) return;
  tree_view_->SetModel(nullptr, {}, {});
  tree_ = std::make_unique<cuiTree>(GTex(), "GI_Tree_Main", left_panel_);
  tree_->Build();
  tree_view_->hide();
  tree_view_->SetModel(
      tree_.get(), [this](TreeNode* node) { ActivateTreeNode(node); },
      [this] {
        main_.CheckWarnings();
        tree_view_->RefreshMarks();
      });
}

void MainForm::ShowTree() {
  if (tree_view_ == nullptr || !tree_) return;
  tree_view_->Rebuild();
  tree_view_->show();
  if (!tree_->Nodes().empty()) tree_view_->SelectNow(tree_->Nodes().front().get());
}

void MainForm::ClearOverlayMarks() {
  if (!tree_) return;
  tree_->ClearMarks();
  if (tree_view_ != nullptr) tree_view_->RefreshMarks();
}

int MainForm::MarkSheets(const std::vector<std::string>& sheet_names, int mark) {
  if (!tree_) return 0;
  const int count = tree_->Mark(sheet_names, mark);
  if (tree_view_ != nullptr) tree_view_->RefreshMarks();
  return count;
}

std::vector<std::string> MainForm::SheetNames() const {
  std::vector<std::string> names;
  if (!tree_) return names;
  std::function<void(const std::vector<std::unique_ptr<TreeNode>>&)> walk =
      [&](const std::vector<std::unique_ptr<TreeNode>>& nodes) {
        for (const std::unique_ptr<TreeNode>& node : nodes) {
          if (node->cell && node->cell->event_text) names.push_back(*node->cell->event_text);
          walk(node->children);
        }
      };
  walk(tree_->Nodes());
  return names;
}

int MainForm::RootChildShowing(const std::string& sheet_name) const {
  if (!tree_ || tree_->Nodes().empty()) return -1;
  const auto& children = tree_->Nodes().front()->children;
  for (size_t i = 0; i < children.size(); ++i) {
    if (NodeShows(*children[i], sheet_name)) return static_cast<int>(i);
  }
  return -1;
}

bool MainForm::ShowsSheet(const std::string& sheet_name) const {
  return tree_ && AnyShows(tree_->Nodes(), sheet_name);
}

void MainForm::InsertRootChild(const std::string& body_line, int position) {
  if (!tree_ || tree_->Nodes().empty()) return;
  TreeNode& root = *tree_->Nodes().front();
  const cmcCellObj* base = root.cell ? root.cell->parent : nullptr;
  std::vector<BodyItem> items = ParseBodyLines({body_line}, base, &GTex());
  if (items.empty()) return;
  auto node = std::make_unique<TreeNode>();
  node->cell = std::make_unique<cmcCellObj>(std::move(items.front().cell));
  node->cell->parent = base;
  node->caption = node->cell->display_text.value_or("");
  node->image_index = node->cell->image_index;
  node->parent = &root;
  const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), root.children.size());
  root.children.insert(root.children.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
  if (tree_view_ != nullptr) tree_view_->Rebuild();
}

bool MainForm::RemoveFirstNodeWithUserFlag(int flag) {
  if (!tree_) return false;
  std::function<bool(std::vector<std::unique_ptr<TreeNode>>&)> remove =
      [&](std::vector<std::unique_ptr<TreeNode>>& nodes) {
        for (auto it = nodes.begin(); it != nodes.end(); ++it) {
          if ((*it)->cell && (*it)->cell->UserFlag(flag)) {
            if (tree_->Selected() != nullptr && Contains(**it, tree_->Selected())) {
              tree_->Select(nullptr);
            }
            nodes.erase(it);
            return true;
          }
          if (remove((*it)->children)) return true;
        }
        return false;
      };
  // Top-level nodes are never removed by flag: the tree keeps its root.
  for (const std::unique_ptr<TreeNode>& top : tree_->Nodes()) {
    if (remove(top->children)) {
      if (tree_view_ != nullptr) tree_view_->Rebuild();
      return true;
    }
  }
  return false;
}

void MainForm::AppendRootText(const std::string& text) {
  if (!tree_ || tree_->Nodes().empty()) return;
  tree_->Nodes().front()->caption += text;
  if (tree_view_ != nullptr) tree_view_->Rebuild();
}

bool MainForm::CurrentChannel(int* position_category, int* position) const {
  if (!sheet_panel_) return false;
  const PositionCategory category = CategoryOfSheet(sheet_key_);
  if (category == kPosNone) return false;
  cuiSheet& sheet = sheet_panel_->Sheet();
  const GridCell current = sheet.Current();
  *position_category = category;
  *position = sheet.Cell(current.col, current.row).index;
  return true;
}

void MainForm::ReopenCurrentSheet(std::optional<int> channel_position) {
  if (!sheet_panel_) return;
  const std::string key = sheet_key_;
  main_.OpenSheet(key);
  if (!channel_position || !sheet_panel_) return;
  cuiSheet& sheet = sheet_panel_->Sheet();
  const GridCell current = sheet.Current();
  for (int row = 0; row < sheet.Rows(); ++row) {
    if (sheet.IsSelectable(current.col, row) &&
        sheet.Cell(current.col, row).index == *channel_position) {
      sheet.SelectCell(current.col, row);
      sheet_panel_->Grid()->SyncFromModel();
      break;
    }
  }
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
    message_panel_->SetMessage(main_.status_text(), main_.status_text_colour(),
                               main_.status_background());
  }
}

void MainForm::AddMakerPanel(const std::string& text) {
  if (maker_panel_ != nullptr) return;
  maker_panel_ = new QLabel(QString::fromStdString(text), statusBar());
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
  QString text = QString::fromStdString(GTex().GetMultiLine("GI_App_About_Label_Reg"));
  text.replace(QStringLiteral("%s"), QString());
  QMessageBox box(QMessageBox::NoIcon,
                  QString::fromStdString(GTex().GetLine("GI_App_About_Caption", 0)), text,
                  QMessageBox::Ok, this);
  box.setIconPixmap(TreeImage(kImgRig, 48));
  box.exec();
}

void MainForm::ShowCloneInformation(const std::string& caption, const std::string& sheet_name) {
  new CloneInfoWindow(this, QString::fromStdString(caption), sheet_name, palette_,
                      tree_images_.get());
}

std::optional<WindowPlacement> MainForm::NormalPlacement() const {
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  return WindowPlacement{normal.left(), normal.top(), normal.width(), normal.height(),
                         left_panel_ != nullptr ? left_panel_->width() : 0};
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
    if (!FocusSheet()) FocusTree();
  }
}

void MainForm::ShowProgress() {
  if (progress_ == nullptr) progress_ = new CloneProgressWindow(this);
  progress_->Bar()->SetFilled(0);
  progress_->ShowOver(this);
}

void MainForm::PaintProgress(int filled_cells) {
  if (progress_ != nullptr) progress_->Bar()->SetFilled(filled_cells);
}

void MainForm::HideProgress() {
  if (progress_ == nullptr) return;
  progress_->hide();
  progress_->deleteLater();
  progress_ = nullptr;
}

// --- Window ---

void MainForm::closeEvent(QCloseEvent* event) {
  // Nothing closes while a clone operation runs; otherwise the document decides (the save
  // question) and stores the window's placement.
  if (!input_enabled_ || !main_.QueryClose()) {
    event->ignore();
    return;
  }
  main_.CloseSheet();
  event->accept();
}
