/*
 * Builds the choices of each (list, label) pair on its first List call and keeps them for later
 * calls. The list is read once, and the cells with the label are kept twice: sorted by value for
 * Text's binary search, and in layout order for Step. The result is found again through a chained
 * hash table keyed list_name + "#" + label, which only points at lists the cache owns.
 */
#include "sheet/selection_list_cache.h"

#include <algorithm>
#include <utility>

#include "base/name_hash.h"
#include "base/overlays.h"
#include "platform/fatal.h"
#include "sheet/selection_list.h"

SelectionListTable::SelectionListTable(int32_t buckets)
    : buckets_(static_cast<size_t>(buckets > 0 ? buckets : 1031)) {}

SelectionListTable::~SelectionListTable() {
  // Free long chains one node at a time instead of recursing through them.
  for (auto& head : buckets_) {
    std::unique_ptr<Node> node = std::move(head);
    while (node) node = std::move(node->next);
  }
}

void SelectionListTable::Add(const std::string& name, const SelectionChoices* list) {
  if (Find(name) != nullptr) FatalError("Overlapped Hash2 table.");
  auto& head = buckets_[NameHash::Bucket(name, static_cast<int32_t>(buckets_.size()))];
  // The new node takes the old head as its next, putting the name at the front of its chain.
  head = std::make_unique<Node>(Node{name, list, std::move(head)});
}

const SelectionChoices* SelectionListTable::Find(const std::string& name) const {
  const auto& head = buckets_[NameHash::Bucket(name, static_cast<int32_t>(buckets_.size()))];
  for (const Node* node = head.get(); node != nullptr; node = node->next.get()) {
    if (node->key == name) return node->list;
  }
  return nullptr;
}

SelectionListCache::SelectionListCache(TextStore& store) : store_(store) {}

SelectionListCache::~SelectionListCache() = default;

const SelectionChoices& SelectionListCache::List(const std::string& list_name, int32_t label) {
  const std::string key = list_name + "#" + std::to_string(label);
  if (const SelectionChoices* found = hash_.Find(key)) return *found;

  auto list = std::make_unique<SelectionChoices>();
  for (const SelectionItem& item : ReadSelectionList(store_, list_name)) {
    // lines and max_cells count every cell of the list, not only those with this label.
    list->lines = std::max(list->lines, item.row + 1);
    list->max_cells = std::max(list->max_cells, item.column + 1);
    if (item.label == label) {
      list->by_value.push_back(SelectionChoice{item.row, item.column, item.value, item.text});
    }
  }
  // Copied before the value sort, so in_layout starts in reading order. stable_sort keeps reading
  // order among equal values, so lower_bound in Text lands on the first of them.
  list->in_layout = list->by_value;
  std::stable_sort(
      list->by_value.begin(), list->by_value.end(),
      [](const SelectionChoice& a, const SelectionChoice& b) { return a.value < b.value; });
  // Down each column, then the next: the order the list shows its choices in.
  std::stable_sort(list->in_layout.begin(), list->in_layout.end(),
                   [](const SelectionChoice& a, const SelectionChoice& b) {
                     return a.column != b.column ? a.column < b.column : a.row < b.row;
                   });

  // The table keeps only the raw pointer; lists_ owns the list, and the unique_ptr keeps its
  // address fixed as lists_ grows.
  hash_.Add(key, list.get());
  lists_.push_back(std::move(list));
  return *lists_.back();
}

std::string SelectionListCache::Text(const std::string& list_name, int32_t label, int32_t value) {
  const SelectionChoices& list = List(list_name, label);
  const auto found =
      std::lower_bound(list.by_value.begin(), list.by_value.end(), value,
                       [](const SelectionChoice& choice, int32_t v) { return choice.value < v; });
  // lower_bound gives the first choice not below value; end or a different value means no choice
  // has it. E.g. with values {1, 3}, looking up 2 lands on 3 and gives "error".
  if (found == list.by_value.end() || found->value != value) return "error";
  return found->text;
}

std::optional<int32_t> SelectionListCache::Step(const std::string& list_name, int32_t label,
                                                int32_t value, int step) {
  const std::vector<SelectionChoice>& choices = List(list_name, label).in_layout;
  if (choices.empty()) return std::nullopt;
  const auto found = std::find_if(choices.begin(), choices.end(),
                                  [value](const SelectionChoice& c) { return c.value == value; });
  if (found == choices.end()) return choices.front().value;
  const auto count = static_cast<int64_t>(choices.size());
  // int64_t keeps the sum from overflowing for any int step. With choices {5, 7, 9}: stepping +1
  // from 9 gives next 3, which wraps to 5; stepping -1 from 5 gives -1, which wraps to 9.
  const int64_t next = (found - choices.begin()) + static_cast<int64_t>(step);
  if (next >= count) return choices.front().value;
  if (next < 0) return choices.back().value;
  return choices[static_cast<size_t>(next)].value;
}
