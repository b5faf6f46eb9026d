#include "app/workspace.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "app/document_window.h"
#include "app/main_controller.h"
#include "app/port_choice.h"
#include "app/program_settings.h"
#include "base/overlays.h"
#include "radio/channel_sheet_kind.h"
#include "radio/handle_cell.h"
#include "sheet/body_definition.h"

namespace {

// The position category of a sheet's rows, for its row conditions and the usable view.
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
  return std::any_of(nodes.begin(), nodes.end(), [&](const std::unique_ptr<TreeNode>& node) {
    return NodeShows(*node, name) || AnyShows(node->children, name);
  });
}

bool Contains(const TreeNode& node, const TreeNode* wanted) {
  if (&node == wanted) return true;
  return std::any_of(
      node.children.begin(), node.children.end(),
      [&](const std::unique_ptr<TreeNode>& child) { return Contains(*child, wanted); });
}

void CollectSheetNames(const std::vector<std::unique_ptr<TreeNode>>& nodes,
                       std::vector<std::string>* names) {
  for (const std::unique_ptr<TreeNode>& node : nodes) {
    if (node->cell && node->cell->event_text) names->push_back(*node->cell->event_text);
    CollectSheetNames(node->children, names);
  }
}

}  // namespace

Workspace::Workspace(MainController& controller, DocumentWindow& window, ProgramSettings& settings,
                     WorkspaceOptions options, TimerService& timers)
    : controller_(controller),
      window_(window),
      settings_(settings),
      program_dir_(options.program_dir),
      options_(std::move(options)),
      saved_sheet_settings_(CurrentSheetSettings()),
      reaper_(std::make_unique<PeriodicTask>(timers)) {
  if (!program_dir_.empty() && program_dir_.back() != '/') program_dir_ += '/';
  handler_ = [this](CellCapsule& capsule, int mode) {
    return HandleCell(*this, capsule, mode == kHandlerAction);
  };
  InstallCellHandler(handler_);

  SheetSettings& sheet_settings = CurrentSheetSettings();
  sheet_settings.font_size_percentage = settings_.font_size_percentage;
  sheet_settings.printer_font_size = settings_.printer_font_size;
  sheet_settings.widths = options_.widths;
  sheet_settings.popup_mirror_label = CL_Menu_Edit_Top;

  reaper_->SetCallback(&Workspace::OnReaperTick, this);

  menu_ = std::make_unique<MenuModel>(CurrentTextStore(), "GI_Menu_Main");
  menu_->SetHandler(handler_);
  menu_->Build();
  toolbar_ = std::make_unique<ToolBarModel>(CurrentTextStore(), "GI_ToolBar_Main");
  toolbar_->SetHandler(handler_);
  toolbar_->Build();

  controller_.SetSheetHost(this);
  window_.SetSheetHost(this);
  window_.SetWarningCheck(this);
}

Workspace::~Workspace() {
  window_.SetWarningCheck(nullptr);
  window_.SetSheetHost(nullptr);
  controller_.SetSheetHost(nullptr);
  if (sheet_) RetireSheet();
  if (tree_) RetireTree();
  FreeRetired();
  reaper_->Stop();
  toolbar_.reset();
  menu_.reset();
  InstallCellHandler({});
  CurrentSheetSettings() = saved_sheet_settings_;
}

// ---------------------------------------------------------------------------------------
// Retired sheets and trees

void Workspace::RetireSheet() {
  if (view_ != nullptr) view_->SheetClosing(*sheet_);
  // What the main window did not commit before closing the sheet is not taken any more: the
  // image it was typed for may already have been replaced.
  sheet_->CancelEditor();
  sheet_->SetView(nullptr);
  // Without the focus it takes its pop-up items out of the main menu.
  sheet_->FocusChanged(false);
  retired_sheets_.push_back({std::move(sheet_kind_), std::move(sheet_)});
  sheet_key_.clear();
  reaper_->SetInterval(1);
}

void Workspace::RetireTree() {
  tree_->SetSelectionHandler({});
  retired_trees_.push_back(std::move(tree_));
  reaper_->SetInterval(1);
}

void Workspace::FreeRetired() {
  // Moved out first: freeing a sheet sends events that may retire nothing, but must not find
  // the lists half cleared.
  std::vector<RetiredSheet> sheets = std::move(retired_sheets_);
  std::vector<std::unique_ptr<TreeModel>> trees = std::move(retired_trees_);
  retired_sheets_.clear();
  retired_trees_.clear();
}

void Workspace::OnReaperTick(void* self) {
  auto* workspace = static_cast<Workspace*>(self);
  workspace->reaper_->SetInterval(-1);
  workspace->FreeRetired();
}

// ---------------------------------------------------------------------------------------
// Input to the tree

void Workspace::SelectNode(TreeNode* node) {
  if (tree_) tree_->Select(node);
}

bool Workspace::SelectSheetNode(const std::string& sheet_name) {
  if (!tree_) return false;
  TreeNode* node = tree_->FindByEventText(sheet_name);
  if (node == nullptr) return false;
  SelectNode(node);
  return true;
}

void Workspace::ActivateTreeNode(TreeNode* node) {
  if (node == nullptr || !node->cell || node->cell->label == kNoLabel) return;
  // The node that shows the open sheet does nothing.
  if (sheet_ && node->cell->event_text &&
      DocumentWindow::SheetKeyOf(*node->cell->event_text) == sheet_key_) {
    return;
  }
  window_.CommitEdit();
  // A copy: the command may rebuild the tree and free the node.
  CellRecord cell = *node->cell;
  CellCapsule capsule;
  capsule.cell = &cell;
  capsule.action = kActionEnter;
  RunCellHandler(handler_, capsule, kHandlerDraw);
}

void Workspace::SetNodeExpanded(TreeNode& node, bool expanded) {
  if (!tree_) return;
  tree_->SetExpanded(node, expanded);
  window_.CheckWarnings();
}

void Workspace::NoteTreeFocus(bool tree_focused) {
  tree_focused_ = tree_focused;
  if (sheet_) sheet_->FocusChanged(!tree_focused);
}

bool Workspace::OpenTreeSheet(const std::string& sheet_name) {
  if (!ShowsSheet(sheet_name)) return false;
  TreeNode* node = tree_->FindByEventText(sheet_name);
  if (tree_->Selected() == node) {
    ActivateTreeNode(node);
  } else {
    SelectNode(node);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// CellHost

EepromImage& Workspace::WorkingImage() {
  return controller_.working_image();
}

const EepromImage& Workspace::CompareImage() const {
  return controller_.compare_image();
}

int Workspace::ModelType() const {
  return controller_.ModelType();
}

bool Workspace::IsMakerMode() const {
  return controller_.IsMakerMode();
}

const CloneInfoRecord& Workspace::CloneInformation() const {
  return window_.clone_info();
}

void Workspace::NoteEdit() {
  window_.NoteEdit();
}

void Workspace::NewDocument() {
  window_.NewDocument();
}

void Workspace::OpenDocument() {
  window_.OpenDocument();
}

void Workspace::LoadDocument(const std::string& path) {
  window_.LoadDocument(path);
}

void Workspace::SaveDocument(const std::string& path) {
  window_.SaveDocument(path);
}

void Workspace::SaveDocumentAs() {
  window_.SaveDocumentAs();
}

bool Workspace::IsUntitled() const {
  return window_.IsUntitled();
}

std::string Workspace::GetDocumentPath() const {
  return window_.GetDocumentPath();
}

std::string Workspace::CurrentDirectory() const {
  return window_.current_directory();
}

int Workspace::FontSizePercentage() const {
  return settings_.font_size_percentage;
}

void Workspace::SetFontSizePercentage(int percentage) {
  settings_.font_size_percentage = percentage;
}

bool Workspace::ToolbarVisible() const {
  return settings_.toolbar_visible;
}

int Workspace::ComPort() const {
  return settings_.com_port;
}

void Workspace::SetComPort(int port) {
  settings_.com_port = std::clamp(port, 1, ProgramSettings::kMaxComPort);
}

bool Workspace::HighSpeed() const {
  return settings_.com_speed_high != 0;
}

void Workspace::SetHighSpeed(bool high) {
  settings_.com_speed_high = high ? 1 : 0;
}

std::string Workspace::PortDevicePath(int port) const {
  return ::PortDevicePath(settings_, port);
}

bool Workspace::UsableChannelView() const {
  return settings_.ch_list_type;
}

std::string Workspace::RecentFilePath(int n) const {
  const std::vector<std::string>& entries = settings_.recent.entries();
  return n >= 0 && static_cast<size_t>(n) < entries.size() ? entries[static_cast<size_t>(n)] : "";
}

std::string Workspace::RecentFileCaption(int n) const {
  return settings_.recent.DisplayText(n, CurrentDirectory());
}

bool Workspace::CanPrintCurrentSheet() const {
  return window_.CanPrintCurrent();
}

void Workspace::PrintCurrent() {
  window_.PrintCurrent();
}

void Workspace::PrintAll() {
  window_.PrintAll();
}

void Workspace::CloseMainForm() {
  window_.Exit();
}

void Workspace::RelayoutSheet() {
  window_.SetFontSize(settings_.font_size_percentage);
}

void Workspace::ToggleToolbar() {
  window_.ToggleToolbar();
}

void Workspace::OpenPortDialog(int kind) {
  window_.OpenPortDialog(kind);
}

void Workspace::CloneRead() {
  window_.CloneRead();
}

void Workspace::CloneWrite() {
  window_.CloneWrite();
}

void Workspace::CloneInfo() {
  window_.CloneInfo();
}

void Workspace::ChangeModel(int model, bool ask) {
  controller_.ChangeModel(model, ask);
}

void Workspace::OpenSheet(const std::string& reference) {
  window_.OpenSheet(reference);
}

int Workspace::EditMenuItemCount() const {
  const MenuItem* edit = menu_->FindByLabel(CL_Menu_Edit_Top);
  return edit != nullptr ? static_cast<int>(edit->items.size()) : 0;
}

int32_t Workspace::HelpContext(const CellRecord& cell) const {
  return controller_.LookupHelpContext(cell);
}

void Workspace::ShowHelpTopic(const std::string& help_file, int32_t context) {
  if (view_ != nullptr) view_->ShowHelpTopic(help_file, context);
}

void Workspace::ShowHelpContents(const std::string& help_file) {
  if (view_ != nullptr) view_->ShowHelpContents(help_file);
}

void Workspace::PaintRect(CellCapsule& capsule, const CellRect& rect, uint32_t colour) {
  if (capsule.canvas != nullptr) {
    capsule.canvas->FillRect({rect.left, rect.top, rect.right, rect.bottom}, colour);
  }
}

void Workspace::PaintLine(CellCapsule& capsule, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          uint32_t colour) {
  if (capsule.canvas != nullptr) capsule.canvas->Line({x1, y1}, {x2, y2}, colour, 1);
}

// ---------------------------------------------------------------------------------------
// The sheet area

std::optional<GridPosition> Workspace::SheetPosition() const {
  if (!sheet_ || !sheet_->Built()) return std::nullopt;
  const ::SheetPosition position = sheet_->Position();
  return GridPosition{position.col, position.row, position.left_col, position.top_row};
}

void Workspace::DestroySheet() {
  if (sheet_) RetireSheet();
}

void Workspace::CreateSheet(const std::string& reference,
                            const std::optional<GridPosition>& position, bool font_size_changed) {
  DestroySheet();
  const std::string key = DocumentWindow::SheetKeyOf(reference);
  // The user's font size may have changed since the last sheet was built.
  CurrentSheetSettings().font_size_percentage = settings_.font_size_percentage;
  CurrentSheetSettings().printer_font_size = settings_.printer_font_size;
  auto kind = std::make_unique<ChannelSheetControls>(controller_.working_image(),
                                                     window_.clone_info(), controller_.ModelType(),
                                                     CategoryOfSheet(key), settings_.ch_list_type);
  auto sheet =
      std::make_unique<Sheet>(CurrentTextStore(), key, nullptr, std::nullopt, options_.images);
  sheet->SetHandler(handler_);
  sheet->SetControlHook(kind.get());
  sheet->SetMeasureCanvas(options_.measure);
  if (position) {
    sheet->SetSavedPosition({position->col, position->row, position->left_col, position->top_row});
  }
  // A new font size lays the columns out afresh.
  if (font_size_changed) sheet->ResetColumnWidths();
  sheet->Build();
  sheet_kind_ = std::move(kind);
  sheet_ = std::move(sheet);
  sheet_key_ = key;
  if (view_ != nullptr) view_->SheetOpened(*sheet_);
}

bool Workspace::SheetCanPrint() const {
  return sheet_ && sheet_->IsPrintable();
}

bool Workspace::FocusSheet() {
  if (!sheet_ || !sheet_->Enabled()) return false;
  tree_focused_ = false;
  sheet_->FocusChanged(true);
  if (view_ != nullptr) view_->FocusSheet();
  return true;
}

void Workspace::FocusTree() {
  tree_focused_ = true;
  if (sheet_) sheet_->FocusChanged(false);
  if (view_ != nullptr) view_->FocusTree();
}

// ---------------------------------------------------------------------------------------
// The tree

void Workspace::BuildTree() {
  if (tree_) RetireTree();
  tree_ = std::make_unique<TreeModel>(CurrentTextStore(), "GI_Tree_Main");
  tree_->Build();
  tree_->SetSelectionHandler([this](TreeNode* node) { ActivateTreeNode(node); });
  if (view_ != nullptr) view_->TreeRebuilt(*tree_);
}

void Workspace::ShowTree() {
  if (!tree_) return;
  if (view_ != nullptr) view_->TreeShown();
  if (!tree_->Nodes().empty()) SelectNode(tree_->Nodes().front().get());
}

void Workspace::ActivateSelectedNode() {
  if (tree_) ActivateTreeNode(tree_->Selected());
}

void Workspace::ClearOverlayMarks() {
  if (!tree_) return;
  tree_->ClearMarks();
  if (view_ != nullptr) view_->TreeMarksChanged();
}

int Workspace::MarkSheets(const std::vector<std::string>& sheet_names, int mark) {
  if (!tree_) return 0;
  const int count = tree_->Mark(sheet_names, mark);
  if (view_ != nullptr) view_->TreeMarksChanged();
  return count;
}

std::vector<std::string> Workspace::SheetNames() const {
  std::vector<std::string> names;
  if (tree_) CollectSheetNames(tree_->Nodes(), &names);
  return names;
}

int Workspace::RootChildShowing(const std::string& sheet_name) const {
  if (!tree_ || tree_->Nodes().empty()) return -1;
  const auto& children = tree_->Nodes().front()->children;
  for (size_t i = 0; i < children.size(); ++i) {
    if (NodeShows(*children[i], sheet_name)) return static_cast<int>(i);
  }
  return -1;
}

bool Workspace::ShowsSheet(const std::string& sheet_name) const {
  return tree_ && AnyShows(tree_->Nodes(), sheet_name);
}

void Workspace::InsertRootChild(const std::string& body_line, int position) {
  if (!tree_ || tree_->Nodes().empty()) return;
  TreeNode& root = *tree_->Nodes().front();
  const CellRecord* base = root.cell ? root.cell->parent : nullptr;
  std::vector<BodyItem> items = ParseBodyLines({body_line}, base, &CurrentTextStore());
  if (items.empty()) return;
  auto node = std::make_unique<TreeNode>();
  node->cell = std::make_unique<CellRecord>(std::move(items.front().cell));
  node->cell->parent = base;
  node->caption = node->cell->display_text.value_or("");
  node->image_index = node->cell->image_index;
  node->parent = &root;
  const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), root.children.size());
  root.children.insert(root.children.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
  if (view_ != nullptr) view_->TreeChanged();
}

bool Workspace::RemoveFirstNodeWithUserFlag(int flag) {
  if (!tree_) return false;
  std::function<bool(std::vector<std::unique_ptr<TreeNode>>&)> remove =
      [&](std::vector<std::unique_ptr<TreeNode>>& nodes) {
        for (auto it = nodes.begin(); it != nodes.end(); ++it) {
          if ((*it)->cell && (*it)->cell->UserFlag(flag)) {
            // A selection inside the removed branch would point at freed nodes.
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
  // The tree keeps its root: only nodes below the top level are removed.
  for (const std::unique_ptr<TreeNode>& top : tree_->Nodes()) {
    if (remove(top->children)) {
      if (view_ != nullptr) view_->TreeChanged();
      return true;
    }
  }
  return false;
}

void Workspace::AppendRootText(const std::string& text) {
  if (!tree_ || tree_->Nodes().empty()) return;
  tree_->Nodes().front()->caption += text;
  if (view_ != nullptr) view_->TreeChanged();
}

bool Workspace::CurrentChannel(int* position_category, int* position) const {
  if (!sheet_ || !sheet_->Built()) return false;
  const PositionCategory category = CategoryOfSheet(sheet_key_);
  if (category == kPosNone) return false;
  const GridCell current = sheet_->Current();
  *position_category = category;
  *position = sheet_->Cell(current.col, current.row).index;
  return true;
}

void Workspace::ReopenCurrentSheet(std::optional<int> channel_position) {
  if (!sheet_) return;
  const std::string key = sheet_key_;
  window_.OpenSheet(key);
  if (!channel_position || !sheet_ || !sheet_->Built()) return;
  const GridCell current = sheet_->Current();
  for (int row = 0; row < sheet_->Rows(); ++row) {
    if (sheet_->IsSelectable(current.col, row) &&
        sheet_->Cell(current.col, row).index == *channel_position) {
      sheet_->SelectCell(current.col, row);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------
// The warning check

int Workspace::Evaluate(CellRecord& cell) {
  CellCapsule capsule;
  capsule.cell = &cell;
  HandleCell(*this, capsule, false);
  return capsule.flags & (kCapsuleWarning | kCapsuleError);
}
