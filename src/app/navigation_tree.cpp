/*
 * Wraps a TreeModel built from GI_Tree_Main and adds view notifications and the retiring of old
 * trees. Rebuild retires the current tree before making a new one, the new tree's selection
 * handler forwards to the activate callback, and each change the model reports is passed on to the
 * view. Every method checks for a missing tree, so calls before the first Rebuild do nothing or
 * answer as an empty tree would.
 */
#include "app/navigation_tree.h"

#include <utility>

NavigationTree::NavigationTree(const SheetContext& context, std::function<void(TreeNode*)> activate,
                               std::function<void()> retired)
    : context_(context), activate_(std::move(activate)), retired_callback_(std::move(retired)) {}

TreeNode* NavigationTree::Root() const {
  if (!tree_ || tree_->Nodes().empty()) return nullptr;
  return tree_->Nodes().front().get();
}

void NavigationTree::Rebuild() {
  if (tree_) Retire();
  tree_ = std::make_unique<TreeModel>(context_, "GI_Tree_Main");
  tree_->Build();
  // Selections reach activate_ only while this tree is current: Retire replaces the handler with
  // an empty one.
  tree_->SetSelectionHandler([this](TreeNode* node) { activate_(node); });
  if (view_ != nullptr) view_->TreeRebuilt(*tree_);
}

void NavigationTree::Show() {
  if (!tree_) return;
  if (view_ != nullptr) view_->TreeShown();
  if (TreeNode* root = Root()) Select(root);
}

void NavigationTree::Select(TreeNode* node) {
  if (tree_) tree_->Select(node);
}

TreeNode* NavigationTree::FindSheetNode(const std::string& sheet_name) const {
  return tree_ ? tree_->FindByEventText(sheet_name) : nullptr;
}

bool NavigationTree::SetExpanded(TreeNode& node, bool expanded) {
  if (!tree_) return false;
  tree_->SetExpanded(node, expanded);
  return true;
}

void NavigationTree::ClearMarks() {
  if (!tree_) return;
  tree_->ClearMarks();
  if (view_ != nullptr) view_->TreeMarksChanged();
}

int NavigationTree::Mark(const std::vector<std::string>& sheet_names, int mark) {
  if (!tree_) return 0;
  const int count = tree_->Mark(sheet_names, mark);
  if (view_ != nullptr) view_->TreeMarksChanged();
  return count;
}

std::vector<std::string> NavigationTree::SheetNames() const {
  return tree_ ? tree_->SheetNames() : std::vector<std::string>{};
}

int NavigationTree::RootChildShowing(const std::string& sheet_name) const {
  return tree_ ? tree_->RootChildShowing(sheet_name) : -1;
}

bool NavigationTree::ShowsSheet(const std::string& sheet_name) const {
  return tree_ && tree_->ShowsSheet(sheet_name);
}

void NavigationTree::InsertRootChild(const std::string& body_line, int position) {
  // The view is told only when the model reports that it inserted the node.
  if (tree_ && tree_->InsertRootChild(body_line, position)) TellChanged();
}

bool NavigationTree::RemoveFirstNodeWithUserFlag(int flag) {
  if (!tree_ || !tree_->RemoveFirstNodeWithUserFlag(flag)) return false;
  TellChanged();
  return true;
}

void NavigationTree::AppendRootText(const std::string& text) {
  if (tree_ && tree_->AppendRootText(text)) TellChanged();
}

void NavigationTree::Retire() {
  if (!tree_) return;
  // Cleared first, so a retired tree that may still be inside a handler call can no longer
  // activate nodes.
  tree_->SetSelectionHandler({});
  retired_.push_back(std::move(tree_));
  // Lets the owner arrange for FreeRetired once no handler call is running.
  if (retired_callback_) retired_callback_();
}

void NavigationTree::FreeRetired() {
  // Moved out first, so that whatever freeing a tree sets off finds the list empty, not half
  // cleared.
  std::vector<std::unique_ptr<TreeModel>> trees = std::move(retired_);
  // A moved-from vector is valid but not guaranteed empty, so clear makes it empty. The retired
  // trees are freed when `trees` goes out of scope.
  retired_.clear();
}

void NavigationTree::TellChanged() {
  if (view_ != nullptr) view_->TreeChanged();
}
