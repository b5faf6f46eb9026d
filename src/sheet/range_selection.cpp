/*
 * Tracks which cells are in a multi-cell range as per-cell mark bits. kInRange covers the
 * rectangle from the anchor to the current cell; in kLines mode, kInLine covers every non-fixed
 * cell of a row that has any kInRange cell. Follow reshapes the rectangle as the current cell
 * moves, CollapseTo and SelectIndexes rebuild it, and changed cells go to cells_.invalidate for
 * redraw. Reset sizes the marks and must come first.
 */
#include "sheet/range_selection.h"

#include <algorithm>

void RangeSelection::Reset(int cols, int rows, int fixed_cols, MultiSelectMode mode) {
  cols_ = cols;
  rows_ = rows;
  fixed_cols_ = fixed_cols;
  mode_ = mode;
  // One cleared mark byte per cell; an anchor of -1 means no range has begun.
  marks_.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
  anchor_ = {-1, -1};
  active_ = false;
}

std::pair<int32_t, int32_t> RangeSelection::Bounds(GridCell current) const {
  // Uses the anchor's row, or row 0 without an anchor, in the first non-fixed column; both ends
  // are turned into indexes through cells_.key and ordered low to high.
  const int32_t a = cells_.key({fixed_cols_, std::max(anchor_.row, 0)}).index;
  const int32_t b = cells_.key({fixed_cols_, current.row}).index;
  return {std::min(a, b), std::max(a, b)};
}

void RangeSelection::Clear() {
  std::fill(marks_.begin(), marks_.end(), uint8_t{0});
  const bool was_active = active_;
  active_ = false;
  // Only a range that was active repaints everything.
  if (was_active) cells_.invalidate_all();
}

void RangeSelection::MarkLines() {
  if (mode_ != MultiSelectMode::kLines) return;
  for (int r = 0; r < rows_; ++r) {
    bool any = false;
    // A row qualifies if any column, fixed or not, has kInRange; only columns from fixed_cols_ on
    // get kInLine, and only changed cells are redrawn.
    for (int c = 0; c < cols_ && !any; ++c) any = (Marks(c, r) & kInRange) != 0;
    for (int c = 0; c < cols_; ++c) {
      uint8_t& marks = Marks(c, r);
      const bool line = any && c >= fixed_cols_;
      const auto updated = static_cast<uint8_t>(line ? marks | kInLine : marks & ~kInLine);
      if (updated != marks) cells_.invalidate({c, r});
      marks = updated;
    }
  }
}

void RangeSelection::Follow(GridCell from, GridCell to, bool extend) {
  if (mode_ == MultiSelectMode::kOff) return;
  const auto allowed = [&](GridCell cell) { return Contains(cell) && cells_.range_allowed(cell); };
  // Staying on the same cell starts no range; it only redraws one that is there.
  const bool grow = extend && (from != to || active_) && allowed(from) && allowed(to);
  // A new anchor is taken whenever the range does not grow, and also when it grows before any
  // anchor exists.
  if (!grow || anchor_.col < 0) anchor_ = to;
  if (grow) {
    // Cells of the old rectangle (anchor to from) that the new one (anchor to to) leaves
    // are unmarked, so the loop covers both.
    const int left = std::min({anchor_.col, from.col, to.col});
    const int right = std::max({anchor_.col, from.col, to.col});
    const int top = std::min({anchor_.row, from.row, to.row});
    const int bottom = std::max({anchor_.row, from.row, to.row});
    const int in_left = std::min(anchor_.col, to.col);
    const int in_right = std::max(anchor_.col, to.col);
    const int in_top = std::min(anchor_.row, to.row);
    const int in_bottom = std::max(anchor_.row, to.row);
    // Example: anchor (1,1), from (3,3), to (2,2): the loop covers 1..3 on both axes, inside is
    // 1..2, so row 3 and column 3 lose kInRange.
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        // Cells that cells_ reports as unselectable keep their marks and are not redrawn.
        if (!cells_.selectable({c, r})) continue;
        uint8_t& marks = Marks(c, r);
        const bool inside = c >= in_left && c <= in_right && r >= in_top && r <= in_bottom;
        marks = static_cast<uint8_t>(inside ? marks | kInRange : marks & ~kInRange);
        cells_.invalidate({c, r});
      }
    }
    active_ = true;
  } else if (active_) {
    // A move without extend drops an active range; with none active, only the old cell's marks are
    // cleared.
    Clear();
  } else if (Contains(from)) {
    Marks(from.col, from.row) = 0;
  }
  // Outside kOff, the cell moved to is marked whether or not the range grew.
  Marks(to.col, to.row) |= kInRange;
  MarkLines();
}

void RangeSelection::CollapseTo(GridCell current) {
  Clear();
  // Marks are cleared in every mode, but only a selecting mode sets the new anchor.
  if (mode_ == MultiSelectMode::kOff) return;
  anchor_ = current;
  Marks(current.col, current.row) |= kInRange;
  MarkLines();
}

void RangeSelection::SelectIndexes(GridCell current, int32_t low, int32_t high) {
  Clear();
  const CellKey here = cells_.key(current);
  // The anchor is the current column's cell at the opposite end of the index range, so a range
  // that starts at the current index anchors at high.
  const int32_t other_end = here.index == low ? high : low;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const CellKey key = cells_.key({c, r});
      // Marks only cells that carry the current cell's label and an index within low..high, in
      // every column.
      if (key.label != here.label || key.index < low || key.index > high) continue;
      Marks(c, r) |= kInRange;
      if (c == current.col && key.index == other_end) anchor_ = {c, r};
    }
  }
  active_ = true;
  MarkLines();
  cells_.invalidate_all();
}
