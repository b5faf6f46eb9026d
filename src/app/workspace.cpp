#include "app/workspace.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "app/environ.h"
#include "app/main_controller.h"
#include "app/main_window.h"
#include "overlay/overlays.h"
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

cuiWorkspace::cuiWorkspace(indMain& controller, cuiMain& window, indEnviron& settings,
                           WorkspaceOptions options, TimerService& timers)
    : controller_(controller),
      window_(window),
      settings_(settings),
      program_dir_(options.program_dir),
      options_(std::move(options)),
      saved_sheet_settings_(CurrentSheetSettings()),
      reaper_(std::make_unique<cmcTask>(timers)) {
  if (!program_dir_.empty() && program_dir_.back() != '/') program_dir_ += '/';
  handler_ = [this](cmcCellCapsule& capsule, int mode) {
    return HandleCell(*this, capsule, mode == kHandlerAction);
  };
  InstallCellHandler(handler_);

  SheetSettings& sheet_settings = CurrentSheetSettings();
  sheet_settings.font_size_percentage = settings_.font_size_percentage;
  sheet_settings.printer_font_size = settings_.printer_font_size;
  sheet_settings.widths = options_.widths;

  reaper_->SetCallback(&cuiWorkspace::OnReaperTick, this);

  menu_ = std::make_unique<cuiMenu>(GTex(), "GI_Menu_Main");
  menu_->SetHandler(handler_);
  menu_->Build();
  toolbar_ = std::make_unique<cuiToolBar>(GTex(), "GI_ToolBar_Main");
  toolbar_->SetHandler(handler_);
  toolbar_->Build();

  controller_.SetSheetHost(this);
  window_.SetSheetHost(this);
  window_.SetWarningCheck(this);
}

cuiWorkspace::~cuiWorkspace() {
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

void cuiWorkspace::RetireSheet() {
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

void cuiWorkspace::RetireTree() {
  tree_->SetSelectionHandler({});
  retired_trees_.push_back(std::move(tree_));
  reaper_->SetInterval(1);
}

void cuiWorkspace::FreeRetired() {
  // Moved out first: freeing a sheet sends events that may retire nothing, but must not find
  // the lists half cleared.
  std::vector<RetiredSheet> sheets = std::move(retired_sheets_);
  std::vector<std::unique_ptr<cuiTree>> trees = std::move(retired_trees_);
  retired_sheets_.clear();
  retired_trees_.clear();
}

void cuiWorkspace::OnReaperTick(void* self) {
  auto* workspace = static_cast<cuiWorkspace*>(self);
  workspace->reaper_->SetInterval(-1);
  workspace->FreeRetired();
}

// ---------------------------------------------------------------------------------------
// Input to the tree

void cuiWorkspace::SelectNode(TreeNode* node) {
  if (tree_) tree_->Select(node);
}

bool cuiWorkspace::SelectSheetNode(const std::string& sheet_name) {
  if (!tree_) return false;
  TreeNode* node = tree_->FindByEventText(sheet_name);
  if (node == nullptr) return false;
  SelectNode(node);
  return true;
}

void cuiWorkspace::ActivateTreeNode(TreeNode* node) {
  if (node == nullptr || !node->cell || node->cell->label == kNoLabel) return;
  // The node that shows the open sheet does nothing.
  if (sheet_ && node->cell->event_text &&
      cuiMain::SheetKeyOf(*node->cell->event_text) == sheet_key_) {
    return;
  }
  window_.CommitEdit();
  // A copy: the command may rebuild the tree and free the node.
  cmcCellObj cell = *node->cell;
  cmcCellCapsule capsule;
  capsule.cell = &cell;
  capsule.action = kActionEnter;
  RunCellHandler(handler_, capsule, kHandlerDraw);
}

void cuiWorkspace::SetNodeExpanded(TreeNode& node, bool expanded) {
  if (!tree_) return;
  tree_->SetExpanded(node, expanded);
  window_.CheckWarnings();
}

void cuiWorkspace::NoteTreeFocus(bool tree_focused) {
  tree_focused_ = tree_focused;
  if (sheet_) sheet_->FocusChanged(!tree_focused);
}

bool cuiWorkspace::OpenTreeSheet(const std::string& sheet_name) {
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

cmcEeprom& cuiWorkspace::WorkingImage() {
  return controller_.working_image();
}

const cmcEeprom& cuiWorkspace::CompareImage() const {
  return controller_.compare_image();
}

int cuiWorkspace::ModelType() const {
  return controller_.ModelType();
}

bool cuiWorkspace::IsMakerMode() const {
  return controller_.IsMakerMode();
}

const CloneInfoRecord& cuiWorkspace::CloneInformation() const {
  return window_.clone_info();
}

void cuiWorkspace::NoteEdit() {
  window_.NoteEdit();
}

void cuiWorkspace::NewDocument() {
  window_.NewDocument();
}

void cuiWorkspace::OpenDocument() {
  window_.OpenDocument();
}

void cuiWorkspace::LoadDocument(const std::string& path) {
  window_.LoadDocument(path);
}

void cuiWorkspace::SaveDocument(const std::string& path) {
  window_.SaveDocument(path);
}

void cuiWorkspace::SaveDocumentAs() {
  window_.SaveDocumentAs();
}

bool cuiWorkspace::IsUntitled() const {
  return window_.IsUntitled();
}

std::string cuiWorkspace::GetDocumentPath() const {
  return window_.GetDocumentPath();
}

std::string cuiWorkspace::CurrentDirectory() const {
  return window_.current_directory();
}

bool cuiWorkspace::CanPrintCurrentSheet() const {
  return window_.CanPrintCurrent();
}

void cuiWorkspace::PrintCurrent() {
  window_.PrintCurrent();
}

void cuiWorkspace::PrintAll() {
  window_.PrintAll();
}

void cuiWorkspace::CloseMainForm() {
  window_.Exit();
}

void cuiWorkspace::RelayoutSheet() {
  window_.SetFontSize(settings_.font_size_percentage);
}

void cuiWorkspace::ToggleToolbar() {
  window_.ToggleToolbar();
}

void cuiWorkspace::OpenPortDialog(int kind) {
  window_.OpenPortDialog(kind);
}

void cuiWorkspace::CloneRead() {
  window_.CloneRead();
}

void cuiWorkspace::CloneWrite() {
  window_.CloneWrite();
}

void cuiWorkspace::CloneInfo() {
  window_.CloneInfo();
}

void cuiWorkspace::ChangeModel(int model, bool ask) {
  controller_.ChangeModel(model, ask);
}

void cuiWorkspace::OpenSheet(const std::string& reference) {
  window_.OpenSheet(reference);
}

int cuiWorkspace::EditMenuItemCount() const {
  const MenuItem* edit = menu_->FindByLabel(CL_Menu_Edit_Top);
  return edit != nullptr ? static_cast<int>(edit->items.size()) : 0;
}

int32_t cuiWorkspace::HelpContext(const cmcCellObj& cell) const {
  return controller_.LookupHelpContext(cell);
}

void cuiWorkspace::ShowHelpTopic(const std::string& help_file, int32_t context) {
  if (view_ != nullptr) view_->ShowHelpTopic(help_file, context);
}

void cuiWorkspace::ShowHelpContents(const std::string& help_file) {
  if (view_ != nullptr) view_->ShowHelpContents(help_file);
}

void cuiWorkspace::PaintRect(cmcCellCapsule& capsule, const CellRect& rect, uint32_t colour) {
  if (capsule.canvas != nullptr) {
    capsule.canvas->FillRect({rect.left, rect.top, rect.right, rect.bottom}, colour);
  }
}

void cuiWorkspace::PaintLine(cmcCellCapsule& capsule, int32_t x1, int32_t y1, int32_t x2,
                             int32_t y2, uint32_t colour) {
  if (capsule.canvas != nullptr) capsule.canvas->Line({x1, y1}, {x2, y2}, colour, 1);
}

// ---------------------------------------------------------------------------------------
// The sheet area

std::optional<GridPosition> cuiWorkspace::SheetPosition() const {
  if (!sheet_ || !sheet_->Built()) return std::nullopt;
  const ::SheetPosition position = sheet_->Position();
  return GridPosition{position.col, position.row, position.left_col, position.top_row};
}

void cuiWorkspace::DestroySheet() {
  if (sheet_) RetireSheet();
}

void cuiWorkspace::CreateSheet(const std::string& reference,
                               const std::optional<GridPosition>& position,
                               bool font_size_changed) {
  DestroySheet();
  const std::string key = cuiMain::SheetKeyOf(reference);
  // The user's font size may have changed since the last sheet was built.
  CurrentSheetSettings().font_size_percentage = settings_.font_size_percentage;
  CurrentSheetSettings().printer_font_size = settings_.printer_font_size;
  auto kind = std::make_unique<ChannelSheetControls>(controller_.working_image(),
                                                     window_.clone_info(), controller_.ModelType(),
                                                     CategoryOfSheet(key), settings_.ch_list_type);
  auto sheet = std::make_unique<cuiSheet>(GTex(), key, nullptr, std::nullopt, options_.images);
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

bool cuiWorkspace::SheetCanPrint() const {
  return sheet_ && sheet_->IsPrintable();
}

bool cuiWorkspace::FocusSheet() {
  if (!sheet_ || !sheet_->Enabled()) return false;
  tree_focused_ = false;
  sheet_->FocusChanged(true);
  if (view_ != nullptr) view_->FocusSheet();
  return true;
}

void cuiWorkspace::FocusTree() {
  tree_focused_ = true;
  if (sheet_) sheet_->FocusChanged(false);
  if (view_ != nullptr) view_->FocusTree();
}

// ---------------------------------------------------------------------------------------
// The tree

void cuiWorkspace::BuildTree() {
  if (tree_) RetireTree();
  tree_ = std::make_unique<cuiTree>(GTex(), "GI_Tree_Main");
  tree_->Build();
  tree_->SetSelectionHandler([this](TreeNode* node) { ActivateTreeNode(node); });
  if (view_ != nullptr) view_->TreeRebuilt(*tree_);
}

void cuiWorkspace::ShowTree() {
  if (!tree_) return;
  if (view_ != nullptr) view_->TreeShown();
  if (!tree_->Nodes().empty()) SelectNode(tree_->Nodes().front().get());
}

void cuiWorkspace::ActivateSelectedNode() {
  if (tree_) ActivateTreeNode(tree_->Selected());
}

void cuiWorkspace::ClearOverlayMarks() {
  if (!tree_) return;
  tree_->ClearMarks();
  if (view_ != nullptr) view_->TreeMarksChanged();
}

int cuiWorkspace::MarkSheets(const std::vector<std::string>& sheet_names, int mark) {
  if (!tree_) return 0;
  const int count = tree_->Mark(sheet_names, mark);
  if (view_ != nullptr) view_->TreeMarksChanged();
  return count;
}

std::vector<std::string> cuiWorkspace::SheetNames() const {
  std::vector<std::string> names;
  if (tree_) CollectSheetNames(tree_->Nodes(), &names);
  return names;
}

int cuiWorkspace::RootChildShowing(const std::string& sheet_name) const {
  if (!tree_ || tree_->Nodes().empty()) return -1;
  const auto& children = tree_->Nodes().front()->children;
  for (size_t i = 0; i < children.size(); ++i) {
    if (NodeShows(*children[i], sheet_name)) return static_cast<int>(i);
  }
  return -1;
}

bool cuiWorkspace::ShowsSheet(const std::string& sheet_name) const {
  return tree_ && AnyShows(tree_->Nodes(), sheet_name);
}

void cuiWorkspace::InsertRootChild(const std::string& body_line, int position) {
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
  if (view_ != nullptr) view_->TreeChanged();
}

bool cuiWorkspace::RemoveFirstNodeWithUserFlag(int flag) {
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

void cuiWorkspace::AppendRootText(const std::string& text) {
  if (!tree_ || tree_->Nodes().empty()) return;
  tree_->Nodes().front()->caption += text;
  if (view_ != nullptr) view_->TreeChanged();
}

bool cuiWorkspace::CurrentChannel(int* position_category, int* position) const {
  if (!sheet_ || !sheet_->Built()) return false;
  const PositionCategory category = CategoryOfSheet(sheet_key_);
  if (category == kPosNone) return false;
  const GridCell current = sheet_->Current();
  *position_category = category;
  *position = sheet_->Cell(current.col, current.row).index;
  return true;
}

void cuiWorkspace::ReopenCurrentSheet(std::optional<int> channel_position) {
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

int cuiWorkspace::Evaluate(cmcCellObj& cell) {
  cmcCellCapsule capsule;
  capsule.cell = &cell;
  HandleCell(*this, capsule, false);
  return capsule.flags & (kCapsuleWarning | kCapsuleError);
}
