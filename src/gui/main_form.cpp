#include "gui/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "app/environ.h"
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
#include "sheet/event_codes.h"

namespace {

// Event codes of the main window.
constexpr int32_t kEvPortChanged = 2;

// Colours of the message panel until a status text sets its own.
constexpr uint32_t kClWindowText = 0x80000008u;
constexpr uint32_t kClBtnFace = 0x8000000Fu;

// The smallest left panel the splitter leaves.
constexpr int kMinLeftPanel = 8;

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

std::string SheetKeyOf(const std::string& reference) {
  std::string key = reference.substr(0, reference.find(','));
  const size_t open = key.find('[');
  const size_t close = key.find(']');
  if (open != std::string::npos && close != std::string::npos && close > open) {
    key = key.substr(close + 1);
  }
  return key;
}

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

MainForm::MainForm(indEnviron& settings, indMain& controller, std::string program_dir)
    : settings_(settings),
      controller_(controller),
      program_dir_(std::move(program_dir)),
      palette_(PaletteFromQt(QApplication::palette())),
      measure_(palette_),
      tree_images_(MakeTreeImages()),
      bar_images_(MakeToolbarImages()) {
  setWindowIcon(AppIcon());
  setWindowTitle(QString::fromStdString(AppTitle()));
  QApplication::setApplicationDisplayName(QString());
  // The form's font is the font of the overlay's basic cell of the main form.
  cmcCellObj form_cell;
  ParseCell(&form_cell, GTex().GetLine("GI_Form_Main_BasicCell", 0), nullptr, nullptr, false);
  if (const FontSpec* font = form_cell.EffectiveFont()) setFont(ToQFont(ToCanvasFont(*font)));
  setMinimumSize(kMinWidth, kMinHeight);
  ApplyBounds();
  periodic_.setInterval(kPeriodicMs);
  connect(&periodic_, &QTimer::timeout, this, [this] { PeriodicTick(); });
  EvMan().Subscribe(&MainForm::OnEvent, this);
}

MainForm::~MainForm() {
  periodic_.stop();
  EvMan().Unsubscribe(&MainForm::OnEvent, this);
  controller_.SetSheetHost(nullptr);
  controller_.SetWindowHost(nullptr);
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
  controller_.SetSheetHost(this);
  controller_.SetWindowHost(this);
  InstallCellHandler([this](cmcCellCapsule& capsule, int mode) {
    return HandleCell(*this, capsule, mode == kHandlerAction);
  });
  controller_.StartDocument();
  modified_ = false;
  RefreshTitle();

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
  EvMan().Send(kEvPortChanged);

  // Left panel, splitter and right panel.
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setHandleWidth(3);
  splitter_->setChildrenCollapsible(false);
  splitter_->setOpaqueResize(true);
  left_panel_ = new QFrame(splitter_);
  static_cast<QFrame*>(left_panel_)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  static_cast<QFrame*>(left_panel_)->setLineWidth(2);
  left_panel_->setMinimumWidth(kMinLeftPanel);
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

  // The controller's tree build: the window's, then the model's name on the root node.
  controller_.BuildTree();
  const int left_width = std::max(settings_.splitter_v, kMinLeftPanel);
  splitter_->setSizes({left_width, std::max(1, width() - left_width)});

  // Status bar: the message panel, then a panel as wide as the bar is high.
  message_panel_ = new StatusMessagePanel(palette_, statusBar());
  statusBar()->addWidget(message_panel_, 1);
  last_panel_ = new QWidget(statusBar());
  last_panel_->setFixedWidth(statusBar()->sizeHint().height());
  statusBar()->addPermanentWidget(last_panel_);
  statusBar()->setSizeGripEnabled(true);

  controller_.ScanCommandLine(arguments);
  attached_ = true;
  periodic_.start();
}

// --- Document ---

QString MainForm::DocumentTitle() const {
  return QString::fromStdString(FileNameOf(GetDocumentPath()) + " - " + AppTitle());
}

void MainForm::RefreshTitle() {
  setWindowTitle(DocumentTitle());
}

std::string MainForm::GetDocumentPath() const {
  if (!document_path_.empty()) return document_path_;
  std::string folder = settings_.current_directory;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "Untitled";
}

void MainForm::NoteEdit() {
  if (!modified_ && controller_.working_image().IsDifferent(controller_.baseline_image())) {
    modified_ = true;
    RefreshTitle();
  }
  EvMan().Send(kEvCommandStates);
}

void MainForm::NewDocument() {}
void MainForm::OpenDocument() {}
void MainForm::LoadDocument(const std::string&) {}
void MainForm::SaveDocument(const std::string&) {}
void MainForm::SaveDocumentAs() {}

void MainForm::DocumentReset() {
  modified_ = false;
  document_path_.clear();
  RefreshTitle();
}

const cmcEeprom& MainForm::CompareImage() const {
  return controller_.compare_image();
}

bool MainForm::CanPrintCurrentSheet() const {
  return sheet_panel_ && sheet_panel_->Sheet().IsPrintable();
}

void MainForm::RelayoutSheet() {
  font_size_changed_ = true;
  CloseSheet();
}

void MainForm::ToggleToolbar() {
  settings_.toolbar_visible = !settings_.toolbar_visible;
  if (toolbar_bridge_ != nullptr) toolbar_bridge_->SetVisible(settings_.toolbar_visible);
}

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

// --- Sheets ---

std::unique_ptr<SheetPanel> MainForm::MakeSheetPanel(const std::string& reference) {
  const std::string key = SheetKeyOf(reference);
  auto hook = std::make_unique<ChannelSheetControls>(controller_.working_image(), clone_info_,
                                                     controller_.ModelType(), CategoryOfSheet(key),
                                                     settings_.ch_list_type);
  auto sheet = std::make_unique<cuiSheet>(GTex(), key, nullptr, std::nullopt, tree_images_.get());
  sheet->SetControlHook(hook.get());
  sheet->SetMeasureCanvas(&measure_);
  for (const SavedPosition& saved : saved_positions_) {
    if (saved.key == key) {
      sheet->SetSavedPosition(saved.position);
      break;
    }
  }
  if (font_size_changed_) sheet->ResetColumnWidths();
  font_size_changed_ = false;
  sheet->Build();
  return std::make_unique<SheetPanel>(std::move(sheet), std::move(hook), palette_);
}

void MainForm::OpenSheet(const std::string& reference) {
  CloseSheet();
  std::unique_ptr<SheetPanel> panel = MakeSheetPanel(reference);
  sheet_key_ = SheetKeyOf(reference);
  sheet_panel_ = panel.release();
  right_panel_->layout()->addWidget(sheet_panel_);
  sheet_panel_->show();
  if (focus_on_sheet_ && sheet_panel_->Sheet().Enabled()) {
    sheet_panel_->Grid()->setFocus(Qt::OtherFocusReason);
  } else if (tree_view_ != nullptr) {
    tree_view_->setFocus(Qt::OtherFocusReason);
  }
}

void MainForm::CloseSheet() {
  if (!sheet_panel_) return;
  cuiSheet& sheet = sheet_panel_->Sheet();
  if (sheet.Built()) {
    saved_positions_.erase(
        std::remove_if(saved_positions_.begin(), saved_positions_.end(),
                       [&](const SavedPosition& saved) { return saved.key == sheet_key_; }),
        saved_positions_.end());
    saved_positions_.insert(saved_positions_.begin(), {sheet_key_, sheet.Position()});
  }
  focus_on_sheet_ = tree_view_ == nullptr || !tree_view_->hasFocus();
  SheetPanel* panel = sheet_panel_.data();
  sheet_panel_.clear();
  sheet_key_.clear();
  panel->Retire();
}

void MainForm::PeriodicTick() {
  if (sheet_panel_ || !isVisible()) return;
  if (tree_ && tree_->Selected() != nullptr) {
    ActivateTreeNode(tree_->Selected());
  } else if (!saved_positions_.empty()) {
    OpenSheet(saved_positions_.front().key);
  }
}

void MainForm::ActivateTreeNode(TreeNode* node) {
  if (node == nullptr || !node->cell) return;
  // The node that shows the open sheet does nothing.
  if (sheet_panel_ && node->cell->event_text && SheetKeyOf(*node->cell->event_text) == sheet_key_) {
    return;
  }
  cmcCellObj cell = *node->cell;
  cmcCellCapsule capsule;
  capsule.cell = &cell;
  capsule.action = kActionEnter;
  RunCellHandler(InstalledCellHandler(), capsule, kHandlerDraw);
}

// --- Tree ---

void MainForm::BuildTree() {
  if (tree_view_ == nullptr) return;
  tree_view_->SetModel(nullptr, {}, {});
  tree_ = std::make_unique<cuiTree>(GTex(), "GI_Tree_Main", left_panel_);
  tree_->Build();
  tree_view_->SetModel(
      tree_.get(), [this](TreeNode* node) { ActivateTreeNode(node); }, [] {});
  CloseSheet();
  EvMan().Send(kEvRebuildChannelSheets);
  tree_view_->Rebuild();
  if (!tree_->Nodes().empty()) tree_view_->SelectNow(tree_->Nodes().front().get());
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
  CloseSheet();
  OpenSheet(key);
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

// --- Status bar ---

void MainForm::ShowMakerPanel(const std::string& text) {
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

// --- Events ---

void MainForm::OnEvent(void* self, const cmcEvent& event) {
  static_cast<MainForm*>(self)->HandleEvent(event);
}

void MainForm::HandleEvent(const cmcEvent& event) {
  switch (event.type) {
    case kEvPortChanged:
      EvMan().Send(kEvCommandStates);
      EvMan().Send(kEvToolbarStates);
      break;
    case kEvStatusText:
      if (message_panel_ != nullptr) {
        message_panel_->SetMessage(std::string(event.Text()), static_cast<uint32_t>(event.first),
                                   static_cast<uint32_t>(event.second));
      }
      break;
    default:
      break;
  }
}

// --- Window ---

void MainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  RefreshTitle();
}

void MainForm::closeEvent(QCloseEvent* event) {
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  settings_.left = normal.left();
  settings_.top = normal.top();
  settings_.width = normal.width();
  settings_.height = normal.height();
  if (left_panel_ != nullptr) settings_.splitter_v = left_panel_->width();
  periodic_.stop();
  CloseSheet();
  event->accept();
}
