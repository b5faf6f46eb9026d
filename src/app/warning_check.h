// The warning check: the lines of the overlay's GI_WarningCheckList, each a cell that the
// handler evaluates to warning and error bits, most of them naming the sheet whose values
// they check (the cell's event text).
//
// The workspace runs it 250 ms after the last of a burst of edits and before a write, marks
// the tree's nodes with what it found, and the overview lists the cells behind each mark.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/text_store.h"
#include "sheet/cell_record.h"

class WarningCheck {
 public:
  // Result bits of a line.
  static constexpr int kWarning = 0x04;
  static constexpr int kError = 0x08;

  // One line's finding.
  struct Finding {
    std::optional<std::string> sheet;  // the sheet the line checks; none for a plain line
    int bits = 0;                      // kWarning and kError
  };

  // Reads its lines from `texts` (which must outlive the check) and evaluates each with
  // `evaluate`, which answers the line's bits. A list without its end line is the overlay's
  // fatal lookup failure.
  WarningCheck(TextStore& texts, std::function<int(CellRecord& line)> evaluate);

  // Every line's finding, in the order of the list.
  std::vector<Finding> Run() const;

  // The sheets to mark as the tree shows them: those with an error, and those with only a
  // warning. Both empty when the last line names no sheet (a list that marks nothing).
  struct Marks {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    bool any = false;  // the list marks the tree at all
  };
  static Marks MarksOf(const std::vector<Finding>& findings);

 private:
  TextStore& texts_;
  std::function<int(CellRecord&)> evaluate_;
};
