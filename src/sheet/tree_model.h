// TreeModel: the navigation tree built from a body definition, as a model without a window.
//
// Each node is a cell record: its caption the display text, its image the image index, and
// its event text names what it stands for (a sheet name, matched by the warning check and by
// kEvSelectTreeNode). Nodes may carry an overlay mark: 0 error (image 5 of the image list), 1
// warning (image 4). The tree answers kEvAskTreeCaption with the selected node's caption, selects a
// node on kEvSelectTreeNode and reports when kEvGoingAway names its parent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/event_manager.h"
#include "base/text_store.h"
#include "sheet/cell_record.h"
#include "sheet/sheet_context.h"

struct TreeNode {
  std::unique_ptr<CellRecord> cell;  // owned; its parent is the tree's base cell
  std::string caption;
  int32_t image_index = -1;  // also the image while selected
  int overlay = -1;          // -1 none, else kTreeErrorOverlay or kTreeWarningOverlay
  bool expanded = false;
  TreeNode* parent = nullptr;
  std::vector<std::unique_ptr<TreeNode>> children;
};

inline constexpr int kTreeErrorOverlay = 0;
inline constexpr int kTreeWarningOverlay = 1;
// The images of the image list the overlays show.
inline constexpr int32_t kTreeErrorImage = 5;
inline constexpr int32_t kTreeWarningImage = 4;

class TreeModel {
 public:
  // A tree named name (its "_BasicCell" and "_Body" entries) read from the context's store;
  // the context must outlive it. parent: the object whose going away (kEvGoingAway) ends the tree.
  // Subscribes to kEvGoingAway, kEvAskTreeCaption and kEvSelectTreeNode.
  TreeModel(const SheetContext& context, std::string name, const void* parent = nullptr);
  ~TreeModel();
  TreeModel(const TreeModel&) = delete;
  TreeModel& operator=(const TreeModel&) = delete;

  // Makes the nodes from the definition; the first node is expanded, nothing is selected.
  // Missing entries and faults of the definition are fatal.
  void Build();

  const std::vector<std::unique_ptr<TreeNode>>& Nodes() const { return nodes_; }
  // The tree's background and font: the base cell's.
  Colour BackgroundColour() const { return colour_; }
  const FontRecord& Font() const { return font_; }
  // The context the tree was made with (its sheet settings scale the font on the screen).
  const SheetContext& Context() const { return context_; }

  TreeNode* Selected() const { return selected_; }
  // The selected node's record; null when nothing is selected.
  const CellRecord* SelectedCell() const;
  // Selects a node (null: none) and tells the selection handler.
  void Select(TreeNode* node);
  void SetExpanded(TreeNode& node, bool expanded) { node.expanded = expanded; }

  // The first node (depth first) whose record's event text is the text; null when none.
  TreeNode* FindByEventText(std::string_view text);

  // Removes every overlay mark.
  void ClearMarks();
  // Gives overlay k to every node whose event text is in the list, and to every collapsed
  // node with such a node below it. Returns the number of nodes whose event text matched.
  int Mark(const std::vector<std::string>& event_texts, int overlay);

  // --- The sheets the tree shows (a node shows the sheet its record's event text names) ---
  // Every sheet key the tree's nodes show, in tree order.
  std::vector<std::string> SheetNames() const;
  // Whether any node shows the sheet.
  bool ShowsSheet(const std::string& sheet_name) const;
  // The index among the root's children of the first child showing the sheet; -1 when none
  // does (or the tree is empty).
  int RootChildShowing(const std::string& sheet_name) const;
  // Makes a node of the body line (parsed with the root's base cell, in the context's store)
  // and inserts it among the root's children at `position` (clamped to the end). False, and
  // nothing changes, when the tree is empty or the line yields no item.
  bool InsertRootChild(const std::string& body_line, int position);
  // Removes the first node below the top level (depth first) whose record has the user flag,
  // with its branch; a selection inside the branch is cleared first. False when there is none.
  bool RemoveFirstNodeWithUserFlag(int flag);
  // Appends the text to the root's caption; false when the tree is empty.
  bool AppendRootText(const std::string& text);

  // Called when the selection changes (by Select or kEvSelectTreeNode).
  void SetSelectionHandler(std::function<void(TreeNode*)> handler) {
    on_select_ = std::move(handler);
  }
  // Called once when kEvGoingAway names the parent; the tree stops listening. The owner frees it.
  void SetParentGoneHandler(std::function<void()> handler) { on_parent_gone_ = std::move(handler); }

 private:
  static void OnEvent(void* self, const Event& event);
  void HandleEvent(const Event& event);

  const SheetContext& context_;
  TextStore* store_;
  std::string name_;
  const void* parent_;
  bool subscribed_ = false;
  std::unique_ptr<CellRecord> base_;
  Colour colour_ = clWindow;
  FontRecord font_;
  std::vector<std::unique_ptr<TreeNode>> nodes_;
  TreeNode* selected_ = nullptr;
  std::function<void(TreeNode*)> on_select_;
  std::function<void()> on_parent_gone_;
};
