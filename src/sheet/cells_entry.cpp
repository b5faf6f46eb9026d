/*
 * Turns the lines of a cells entry into rows and then into cell records. Control lines starting
 * with ':' change a selection flag and a pending Loop that LayOutCells keeps across lines; every
 * other line becomes a row carrying the selection state in force at that point. A loop closes only
 * once its start, end and count are all known, which is checked at the end of each control line,
 * and its block is then appended again by copying row entries. Row and cell limits are checked
 * while rows are added and again after expansion, and a breach is fatal.
 */
#include "sheet/cells_entry.h"

#include <algorithm>
#include <optional>

#include "platform/fatal.h"
#include "sheet/cell_parser.h"
#include "sheet/text_scan.h"

namespace {

[[noreturn]] void IllegalCellAssign() {
  FatalError("Illegal Cell assign");
}

// A repeated block being read: where it starts and ends among the rows and how often it is
// to appear. Each part becomes known on its own control line.
struct Loop {
  std::optional<size_t> start;
  std::optional<size_t> end;
  std::optional<int> count;
  bool sized_by_kind = false;  // written without a count
};

// Appends the block's rows count - 1 more times once start, end and count are all known.
void CloseLoopIfComplete(Loop* loop, std::vector<LayoutRow>* rows) {
  // A LoopTo without a LoopFrom, or a LoopFrom whose LoopTo has not come yet, leaves the rows
  // unchanged and the loop pending.
  if (!loop->start || !loop->end || !loop->count) return;
  const size_t start = *loop->start;
  const size_t end = std::min(*loop->end, rows->size());
  const int count = *loop->count;
  const bool sized_by_kind = loop->sized_by_kind;
  *loop = Loop{};
  if (end <= start) return;
  if (sized_by_kind) {
    for (size_t i = start; i < end; ++i) (*rows)[i].kind_loop = true;
  }
  const int64_t block = static_cast<int64_t>(end - start);
  // Example: 5 rows with a block from row 3 to row 5 and count 3 give 5 + 2 × 2 = 9 rows; the sum
  // is formed in 64 bits and checked before anything is appended.
  const int64_t total = static_cast<int64_t>(rows->size()) + block * (count - 1);
  if (total > kMaxSheetRows) IllegalCellAssign();
  rows->reserve(static_cast<size_t>(total));
  for (int repeat = 1; repeat < count; ++repeat) {
    // The reserve above means push_back never reallocates, so the element read from this same
    // vector stays valid while it is copied.
    for (size_t i = start; i < end; ++i) rows->push_back((*rows)[i]);
  }
}

// Applies the groups of one control line; returns the number of following lines to skip.
int ApplyControlLine(std::string_view line, CellsControlHook* hook, bool* selectable, Loop* loop,
                     std::vector<LayoutRow>* rows) {
  int skip = 0;
  size_t open = line.find('(');
  while (open != std::string_view::npos) {
    const size_t close = line.find(')', open + 1);
    // A group without ')' runs to the end of the line, and the scan stops after it.
    const std::string_view group =
        line.substr(open + 1, close == std::string_view::npos ? close : close - open - 1);
    const size_t blank = group.find(' ');
    const std::string_view word = group.substr(0, blank);
    const std::string_view argument = blank == std::string_view::npos
                                          ? std::string_view()
                                          : text_scan::TrimBlanks(group.substr(blank + 1));
    if (word == "LoopFrom") {
      // Without a number the count comes from the hook, or 1 without a hook, and the block is
      // marked as sized by the kind; a count below 1 becomes 1. A new LoopFrom replaces any open
      // loop.
      const int count = argument.empty() ? (hook != nullptr ? hook->DefaultLoopCount() : 1)
                                         : text_scan::ParseInt(argument);
      *loop = Loop{rows->size(), std::nullopt, std::max(count, 1), argument.empty()};
    } else if (word == "LoopTo") {
      loop->end = rows->size();
    } else if (word == "SelectON") {
      *selectable = true;
    } else if (word == "SelectOFF") {
      *selectable = false;
    } else if (hook != nullptr) {
      // Negative skip counts from the hook are taken as 0.
      skip += std::max(hook->OnControlWord(word, argument), 0);
    }
    if (close == std::string_view::npos) break;
    open = line.find('(', close + 1);
  }
  // Closing is tried only after every group, so "LoopFrom" and "LoopTo" on one line give end equal
  // to start, and nothing repeats.
  CloseLoopIfComplete(loop, rows);
  return skip;
}

}  // namespace

CellsLayout LayOutCells(std::vector<std::string> lines, CellsControlHook* hook) {
  CellsLayout layout;
  layout.lines = std::move(lines);
  bool selectable = true;
  Loop loop;
  for (size_t n = 0; n < layout.lines.size(); ++n) {
    const std::string& line = layout.lines[n];
    if (!line.empty() && line.front() == ':') {
      const int skip = ApplyControlLine(line, hook, &selectable, &loop, &layout.rows);
      // Skipped lines become neither rows nor control lines; the skip is capped at the line count
      // so that n cannot wrap.
      n += static_cast<size_t>(std::min<int64_t>(skip, static_cast<int64_t>(layout.lines.size())));
      continue;
    }
    if (layout.rows.size() >= static_cast<size_t>(kMaxSheetRows)) IllegalCellAssign();
    layout.rows.push_back(LayoutRow{static_cast<int>(n), selectable, false});
  }
  for (size_t r = 0; r < layout.rows.size(); ++r) {
    LayoutRow& row = layout.rows[r];
    // Only a block of one line puts the same line number on neighbouring rows; longer blocks
    // alternate lines, so their rows are parsed again.
    row.repeat_of_previous = r > 0 && layout.rows[r - 1].line == row.line;
    // The column count is the most cells found in any row's line text, so shorter rows are filled
    // up later.
    layout.columns = std::max(layout.columns, CountCells(layout.lines[row.line]));
  }
  if (layout.rows.empty() || layout.columns == 0) IllegalCellAssign();
  if (static_cast<int64_t>(layout.rows.size()) * layout.columns > kMaxSheetCells) {
    IllegalCellAssign();
  }
  return layout;
}

std::vector<std::string> ReadEntryLines(TextStore& store, const std::string& key) {
  std::vector<std::string> lines;
  for (int n = 0;; ++n) {
    std::string line = store.GetLine(key, n);
    // The loop ends only at a line starting with '#'; an entry that runs out before one is the
    // store's lookup failure.
    if (!line.empty() && line.front() == '#') break;
    lines.push_back(std::move(line));
  }
  return lines;
}

CellsLayout ReadCellsLayout(TextStore& store, const std::string& name, CellsControlHook* hook) {
  return LayOutCells(ReadEntryLines(store, name + "_Cells"), hook);
}

std::vector<std::vector<CellRecord>> BuildCellRows(const CellsLayout& layout,
                                                   const CellRecord* base, ChannelVars* vars,
                                                   TextStore* store) {
  std::vector<std::vector<CellRecord>> rows;
  rows.reserve(layout.rows.size());
  for (const LayoutRow& row : layout.rows) {
    if (row.repeat_of_previous && !rows.empty()) {
      std::vector<CellRecord> copy = rows.back();
      // A repeated one-line row is copied with each index one higher, saturating rather than
      // overflowing: a line repeated three times gives indexes n, n + 1 and n + 2.
      for (CellRecord& cell : copy) cell.index = text_scan::SaturatingAdd(cell.index, 1);
      rows.push_back(std::move(copy));
      continue;
    }
    std::vector<CellRecord> cells(static_cast<size_t>(layout.columns));
    std::string_view rest = layout.lines[row.line];
    for (CellRecord& cell : cells) {
      // Once the line's text runs out, the remaining columns take only the base cell's values.
      if (rest.empty()) {
        cell.ResetFrom(base);
      } else {
        // ParseCell returns the part of the line left after the cell it read.
        rest = ParseCell(&cell, rest, base, vars, false, store);
      }
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}
