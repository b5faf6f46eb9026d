// The navigation tree of the main window: the tree model built from the overlay's
// GI_Tree_Main, which node is selected, the warning check's marks on the nodes, and the nodes
// the channel sheets add and remove. It tells the window's view about each change.
//
// A tree that is rebuilt may be in the middle of the call that rebuilt it (a command run from
// one of its nodes): the old one is retired, no longer shown or asked, and freed only by
// FreeRetired, which the workspace calls once no handler call is running.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/workspace_view.h"
#include "sheet/sheet_context.h"
#include "sheet/tree_model.h"

class NavigationTree {
 public:
  // Trees are made with `context` (which must outlive this object); `activate` runs when the
  // user selects a node (with null for none); `retired` runs whenever a tree was retired, so
  // that the owner can free it soon.
  NavigationTree(const SheetContext& context, std::function<void(TreeNode*)> activate,
                 std::function<void()> retired);
  NavigationTree(const NavigationTree&) = delete;
  NavigationTree& operator=(const NavigationTree&) = delete;

  // The view told of changes; null for none. Not owned.
  void SetView(WorkspaceView* view) { view_ = view; }

  // The tree; null before the first build.
  TreeModel* Model() const { return tree_.get(); }
  TreeNode* Selected() const { return tree_ ? tree_->Selected() : nullptr; }
  // The root node; null without a tree or nodes.
  TreeNode* Root() const;

  // Builds a new tree and retires the old one; the view shows it hidden until Show.
  void Rebuild();
  // The view shows the tree, and its root is selected (and so activated).
  void Show();
  // Selects a node (null: none), as the user's click does: it is activated.
  void Select(TreeNode* node);
  // The first node showing the sheet; null when none (or no tree).
  TreeNode* FindSheetNode(const std::string& sheet_name) const;
  // Expands or collapses a node; false without a tree.
  bool SetExpanded(TreeNode& node, bool expanded);

  // The warning check's marks: all removed, or `mark` set on the nodes showing the sheets
  // (returns how many nodes were marked; 0 without a tree).
  void ClearMarks();
  int Mark(const std::vector<std::string>& sheet_names, int mark);

  // As TreeModel's, answered for no tree as an empty tree would.
  std::vector<std::string> SheetNames() const;
  int RootChildShowing(const std::string& sheet_name) const;
  bool ShowsSheet(const std::string& sheet_name) const;
  void InsertRootChild(const std::string& body_line, int position);
  bool RemoveFirstNodeWithUserFlag(int flag);
  void AppendRootText(const std::string& text);

  // Retires the tree (it stops reporting selections and is no longer Model()).
  void Retire();
  bool HasRetired() const { return !retired_.empty(); }
  // Frees the retired trees; only when none of their calls can be on the stack.
  void FreeRetired();

 private:
  void TellChanged();

  const SheetContext& context_;
  std::function<void(TreeNode*)> activate_;
  std::function<void()> retired_callback_;
  WorkspaceView* view_ = nullptr;
  std::unique_ptr<TreeModel> tree_;
  std::vector<std::unique_ptr<TreeModel>> retired_;
};
