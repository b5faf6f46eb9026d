// SelectionListCache: the selection lists of cells, built on first request and then answered by
// binary search; and SelectionListTable, the table it keeps them in.
//
// A cell whose value is chosen from a selection list asks for the text of its value and
// steps through the choices with Space and Backspace. Each (list, label) pair is read from
// the overlay once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/text_store.h"

// One choice: where its cell stands in the list's sheet, the value it stands for (the cell's
// index) and its text.
struct SelectionChoice {
  int row = 0;
  int column = 0;
  int32_t value = 0;
  std::string text;
};

// The choices of one list for one label.
struct SelectionChoices {
  int lines = 0;                           // rows of the list's sheet that hold cells
  int max_cells = 0;                       // the most cells in one of those rows
  std::vector<SelectionChoice> by_value;   // sorted by value; equal values in reading order
  std::vector<SelectionChoice> in_layout;  // down each column, then the next column
};

// A string-keyed table of selection lists, hashed like NameHash (base/name_hash.h): the
// same bucket function, 1031 buckets by default, new names at the head of their chain.
class SelectionListTable {
 public:
  // A bucket count of 0 (or less) means 1031.
  explicit SelectionListTable(int32_t buckets = 0);
  ~SelectionListTable();
  SelectionListTable(const SelectionListTable&) = delete;
  SelectionListTable& operator=(const SelectionListTable&) = delete;

  // Adds a name. The table does not own the list. A name already present is a program
  // fault: the fatal message "Overlapped Hash2 table." and the process ends.
  void Add(const std::string& name, const SelectionChoices* list);

  // The list added under exactly this name, or null.
  const SelectionChoices* Find(const std::string& name) const;

 private:
  struct Node {
    std::string key;
    const SelectionChoices* list;
    std::unique_ptr<Node> next;
  };
  std::vector<std::unique_ptr<Node>> buckets_;
};

class SelectionListCache {
 public:
  // Reads lists from the store, which must outlive the cache.
  explicit SelectionListCache(TextStore& store);
  ~SelectionListCache();
  SelectionListCache(const SelectionListCache&) = delete;
  SelectionListCache& operator=(const SelectionListCache&) = delete;

  // The choices of the list for cells with this label, read on the first request: the cells
  // of list_name + "_Cells" whose label is the label. The cache owns the result, which lives
  // as long as the cache. A list missing from the overlay, or one without cells, is a fault
  // of the overlay and fatal (sheet/selection_list.h); a list that merely has no choices for
  // the label is empty.
  const SelectionChoices& List(const std::string& list_name, int32_t label);

  // The text of the choice with this value (the first in reading order when several share
  // it), or "error" when no choice of the list for the label has the value.
  std::string Text(const std::string& list_name, int32_t label, int32_t value);

  // The value step places away from the value in layout order (step is +1 or -1): past the
  // last choice comes the first, before the first the last. A value that is no choice steps
  // to the first choice in either direction. Nothing when the list has no choices for the
  // label.
  std::optional<int32_t> Step(const std::string& list_name, int32_t label, int32_t value, int step);

 private:
  TextStore& store_;
  SelectionListTable hash_;
  std::vector<std::unique_ptr<SelectionChoices>> lists_;
};
