// The navigation tree widget over the tree model (TreeModel).
//
// Shows the model's nodes with their images and the warning and error overlay marks, follows
// the model's selection (also when kEvSelectTreeNode selects a node) and reports the user's
// selection to its owner after the overlay's change delay, and expansion changes at once. What a
// selected node does, and what an expansion changes, is the owner's business.
#pragma once

#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <map>

#include "gui/qt_canvas.h"
#include "sheet/tree_model.h"

class TreeView : public QTreeWidget {
  Q_OBJECT
 public:
  // images: the tree image list (not owned, must outlive the view). delay_ms: time between a
  // selection change and its report.
  TreeView(const QtImageList& images, int delay_ms, QWidget* parent = nullptr);

  // Shows the model (null: nothing) and takes over its selection handler; `on_select` then
  // gets every selection, `on_expand` every expansion or collapse the user asks for (it
  // changes the model; without it the view changes the model itself).
  void SetModel(TreeModel* model, std::function<void(TreeNode*)> on_select,
                std::function<void(TreeNode&, bool)> on_expand);
  TreeModel* Model() const { return model_; }

  // Rebuilds the items after the model's nodes changed (inserted, removed, renamed).
  void Rebuild();
  // The width the shown captions need, with their indentation and icons.
  int CaptionsWidth() const { return sizeHintForColumn(0); }
  // Redraws the overlay marks after the model marked its nodes.
  void RefreshMarks();
  // Selects the item of a node without reporting it again.
  void ShowSelected(TreeNode* node);
  // The item showing a node; null when none.
  QTreeWidgetItem* ItemOf(const TreeNode* node) const;
  // Selects the node at once, as the user would but without the delay.
  void SelectNow(TreeNode* node);

 private:
  void AddItems(QTreeWidgetItem* parent, const std::vector<std::unique_ptr<TreeNode>>& nodes);
  QIcon IconOf(const TreeNode& node) const;
  void OnCurrentChanged();
  void Report();

  const QtImageList& images_;
  TreeModel* model_ = nullptr;
  std::function<void(TreeNode*)> on_select_;
  std::function<void(TreeNode&, bool)> on_expand_;
  std::map<const TreeNode*, QTreeWidgetItem*> items_;
  QTimer delay_;
  bool updating_ = false;
};
