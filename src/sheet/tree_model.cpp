/*
 * Builds a tree of TreeNodes from a body definition; each node owns a copy of its item's cell,
 * whose record parent is the tree's base cell. The tree is searched depth first by event text to
 * find nodes, mark them with overlays or list sheet names. The constructor subscribes OnEvent,
 * which serves caption requests, selection by event text and the parent's going away; the last
 * unsubscribes and calls the gone handler. The selection is a raw pointer into the tree, so Build
 * and removal clear it before freeing nodes, and root-level edits act on the first top-level
 * node's children.
 */
#include "sheet/tree_model.h"

#include <algorithm>
#include <cstddef>
#include <functional>

#include "base/event_codes.h"
#include "sheet/body_definition.h"

namespace {

void AddNodes(std::vector<std::unique_ptr<TreeNode>>* nodes, std::vector<BodyItem>& items,
              const CellRecord* base, TreeNode* parent) {
  for (BodyItem& item : items) {
    auto node = std::make_unique<TreeNode>();
    // The item's cell is moved out, so the items are spent after this call.
    node->cell = std::make_unique<CellRecord>(std::move(item.cell));
    // Every record, however deep, has the base cell as parent, while the node's parent is the tree
    // node above it.
    node->cell->parent = base;
    node->caption = node->cell->display_text.value_or("");
    node->image_index = node->cell->image_index;
    node->parent = parent;
    // Children are added before the node is moved into the list; node.get() stays valid across the
    // move of the unique_ptr.
    AddNodes(&node->children, item.children, base, node.get());
    nodes->push_back(std::move(node));
  }
}

TreeNode* FindIn(const std::vector<std::unique_ptr<TreeNode>>& nodes, std::string_view text) {
  for (const std::unique_ptr<TreeNode>& node : nodes) {
    // A node is tested before its children, so the first match in depth-first order wins.
    if (node->cell && node->cell->event_text && *node->cell->event_text == text) return node.get();
    if (TreeNode* found = FindIn(node->children, text)) return found;
  }
  return nullptr;
}

void ClearIn(const std::vector<std::unique_ptr<TreeNode>>& nodes) {
  for (const std::unique_ptr<TreeNode>& node : nodes) {
    node->overlay = -1;
    ClearIn(node->children);
  }
}

// Marks the nodes below and returns whether any of them matched.
bool MarkIn(const std::vector<std::unique_ptr<TreeNode>>& nodes,
            const std::vector<std::string>& texts, int overlay, int* count) {
  bool any = false;
  for (const std::unique_ptr<TreeNode>& node : nodes) {
    // A node without a record or an event text never matches.
    const bool self = node->cell && node->cell->event_text &&
                      std::find(texts.begin(), texts.end(), *node->cell->event_text) != texts.end();
    if (self) {
      node->overlay = overlay;
      ++*count;
    }
    // Children are searched even when the node itself matched, so every matching node below is
    // counted.
    const bool below = MarkIn(node->children, texts, overlay, count);
    // A collapsed node stands for what it hides.
    if (below && !node->expanded) node->overlay = overlay;
    // any reports matches anywhere below, so collapsed ancestors at every level get the overlay: a
    // collapsed X above a matching A is marked, yet the count stays 1.
    any = any || self || below;
  }
  return any;
}

}  // namespace

TreeModel::TreeModel(const SheetContext& context, std::string name, const void* parent)
    : context_(context), store_(&context.texts), name_(std::move(name)), parent_(parent) {
  context_.events.Subscribe(&TreeModel::OnEvent, this);
  // subscribed_ tells the destructor whether it must still unsubscribe, since kEvGoingAway may
  // already have done so.
  subscribed_ = true;
}

TreeModel::~TreeModel() {
  if (subscribed_) context_.events.Unsubscribe(&TreeModel::OnEvent, this);
}

void TreeModel::Build() {
  // The selection is dropped before the nodes are freed, without calling the selection handler.
  selected_ = nullptr;
  nodes_.clear();
  BodyDefinition body = ReadBody(*store_, name_);
  // The base cell is copied and kept because every node's record points to it as parent.
  base_ = std::make_unique<CellRecord>(*body.base);
  colour_ = base_->colour;
  const FontRecord* font = base_->EffectiveFont();
  // A base cell without an effective font leaves a default FontRecord.
  font_ = font != nullptr ? *font : FontRecord{};
  AddNodes(&nodes_, body.items, base_.get(), nullptr);
  // Only the first top-level node starts expanded; the others stay collapsed.
  if (!nodes_.empty()) nodes_.front()->expanded = true;
}

const CellRecord* TreeModel::SelectedCell() const {
  return selected_ != nullptr ? selected_->cell.get() : nullptr;
}

void TreeModel::Select(TreeNode* node) {
  selected_ = node;
  // The handler is told on every call, also with null and also when the node was already selected.
  if (on_select_) on_select_(node);
}

TreeNode* TreeModel::FindByEventText(std::string_view text) {
  return FindIn(nodes_, text);
}

void TreeModel::ClearMarks() {
  ClearIn(nodes_);
}

int TreeModel::Mark(const std::vector<std::string>& event_texts, int overlay) {
  int count = 0;
  MarkIn(nodes_, event_texts, overlay, &count);
  return count;
}

void TreeModel::OnEvent(void* self, const Event& event) {
  static_cast<TreeModel*>(self)->HandleEvent(event);
}

void TreeModel::HandleEvent(const Event& event) {
  switch (event.type) {
    case kEvAskTreeCaption:
      // Without a selected node that holds a record, the answer is empty (null, 0).
      if (selected_ != nullptr && selected_->cell) {
        context_.events.AnswerText(selected_->caption);
      } else {
        context_.events.Answer(nullptr, 0);
      }
      break;
    case kEvSelectTreeNode:
      // An event text that no node carries leaves the selection as it is.
      if (TreeNode* node = FindByEventText(event.Text())) Select(node);
      break;
    case kEvGoingAway:
      // Only a kEvGoingAway whose second argument is this tree's parent counts; a tree without a
      // parent ignores them all.
      if (parent_ != nullptr && event.second == EvObjectArg(parent_)) {
        // Unsubscribing and clearing subscribed_ first keeps the destructor, even one run from the
        // gone handler, from unsubscribing twice.
        context_.events.Unsubscribe(&TreeModel::OnEvent, this);
        subscribed_ = false;
        // The handler may free the tree: nothing of it is touched afterwards.
        const std::function<void()> gone = on_parent_gone_;
        if (gone) gone();
      }
      break;
    default:
      break;
  }
}

namespace {

bool NodeShows(const TreeNode& node, const std::string& sheet_name) {
  // The same test FindIn uses: a record whose event text equals the name.
  return node.cell && node.cell->event_text && *node.cell->event_text == sheet_name;
}

bool AnyShows(const std::vector<std::unique_ptr<TreeNode>>& nodes, const std::string& name) {
  return std::any_of(nodes.begin(), nodes.end(), [&](const std::unique_ptr<TreeNode>& node) {
    return NodeShows(*node, name) || AnyShows(node->children, name);
  });
}

// True when wanted is the node itself or anywhere in its branch.
bool Contains(const TreeNode& node, const TreeNode* wanted) {
  if (&node == wanted) return true;
  return std::any_of(
      node.children.begin(), node.children.end(),
      [&](const std::unique_ptr<TreeNode>& child) { return Contains(*child, wanted); });
}

void CollectSheetNames(const std::vector<std::unique_ptr<TreeNode>>& nodes,
                       std::vector<std::string>* names) {
  for (const std::unique_ptr<TreeNode>& node : nodes) {
    // Names are not deduplicated; nodes sharing an event text give it several times.
    if (node->cell && node->cell->event_text) names->push_back(*node->cell->event_text);
    CollectSheetNames(node->children, names);
  }
}

}  // namespace

std::vector<std::string> TreeModel::SheetNames() const {
  std::vector<std::string> names;
  CollectSheetNames(nodes_, &names);
  return names;
}

bool TreeModel::ShowsSheet(const std::string& sheet_name) const {
  return AnyShows(nodes_, sheet_name);
}

int TreeModel::RootChildShowing(const std::string& sheet_name) const {
  // The root is the first top-level node; only its direct children are checked.
  if (nodes_.empty()) return -1;
  const auto& children = nodes_.front()->children;
  for (size_t i = 0; i < children.size(); ++i) {
    if (NodeShows(*children[i], sheet_name)) return static_cast<int>(i);
  }
  return -1;
}

bool TreeModel::InsertRootChild(const std::string& body_line, int position) {
  if (nodes_.empty()) return false;
  TreeNode& root = *nodes_.front();
  // The new record gets the root record's parent, which Build set to the tree's base cell.
  const CellRecord* base = root.cell ? root.cell->parent : nullptr;
  // Only the first parsed item is used, and its children are not added.
  std::vector<BodyItem> items = ParseBodyLines({body_line}, base, &context_.texts);
  if (items.empty()) return false;
  auto node = std::make_unique<TreeNode>();
  node->cell = std::make_unique<CellRecord>(std::move(items.front().cell));
  node->cell->parent = base;
  node->caption = node->cell->display_text.value_or("");
  node->image_index = node->cell->image_index;
  node->parent = &root;
  // Negative positions go to the front and positions past the end go to the end: -3 gives 0, and
  // 99 with 4 children gives 4.
  const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), root.children.size());
  root.children.insert(root.children.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
  return true;
}

bool TreeModel::RemoveFirstNodeWithUserFlag(int flag) {
  // A std::function so the lambda can call itself for the children.
  std::function<bool(std::vector<std::unique_ptr<TreeNode>>&)> remove =
      [&](std::vector<std::unique_ptr<TreeNode>>& nodes) {
        for (auto it = nodes.begin(); it != nodes.end(); ++it) {
          // A matching node is removed before its children are searched, so flagged nodes inside
          // its branch go with it.
          if ((*it)->cell && (*it)->cell->UserFlag(flag)) {
            // A selection inside the removed branch would point at freed nodes.
            if (selected_ != nullptr && Contains(**it, selected_)) Select(nullptr);
            // erase frees the node and its whole branch; returning at once leaves the invalidated
            // iterator unused.
            nodes.erase(it);
            return true;
          }
          if (remove((*it)->children)) return true;
        }
        return false;
      };
  // The tree keeps its root: only nodes below the top level are removed.
  for (const std::unique_ptr<TreeNode>& top : nodes_) {
    // Top-level nodes are searched in order, and the first removal ends the call.
    if (remove(top->children)) return true;
  }
  return false;
}

bool TreeModel::AppendRootText(const std::string& text) {
  if (nodes_.empty()) return false;
  // Only the caption changes; the record's display text is untouched, so a rebuild drops the
  // appended text.
  nodes_.front()->caption += text;
  return true;
}
