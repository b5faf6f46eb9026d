// The range selection of a sheet: the cells the user marks by moving the cursor away from an
// anchor cell with Shift or a mouse button held, or that a handler asks for by index, and in
// line mode every cell of a line that holds a marked cell. The sheet decides where the cursor
// goes; this object keeps which cells are marked and tells the view which of them changed.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "sheet/cell_capsule.h"
#include "sheet/grid_model.h"
#include "sheet/sheet_style.h"

class RangeSelection {
 public:
  // What the selection asks of the sheet's cells and view. The cell queries are called only
  // for cells inside the grid given to Reset.
  struct Cells {
    // The cell may become current.
    std::function<bool(GridCell)> selectable;
    // The cell may be in a range (its row comes under "SelectON", not "SelectOFF").
    std::function<bool(GridCell)> range_allowed;
    // The cell's category, label and index.
    std::function<CellKey(GridCell)> key;
    // The cell's look changed.
    std::function<void(GridCell)> invalidate;
    // The look of every cell changed.
    std::function<void()> invalidate_all;
  };

  // Every function must be set; what they call must outlive this object.
  explicit RangeSelection(Cells cells) : cells_(std::move(cells)) {}

  // Starts afresh on a newly built grid of cols x rows whose first fixed_cols columns are
  // fixed, selecting in the given mode: nothing marked, no range, no anchor. Nothing is
  // invalidated (the build repaints everything).
  void Reset(int cols, int rows, int fixed_cols, MultiSelectMode mode);

  // Whether more than the current cell is selected: the handler then acts on the range.
  bool Active() const { return active_; }
  // Where the range started; {-1, -1} before the first cursor move since Reset.
  GridCell Anchor() const { return anchor_; }
  // The cell is marked (false outside the grid).
  bool InRange(int col, int row) const { return Has(col, row, kInRange); }
  // The cell lies in a line that holds a marked cell (line mode only, never a fixed column;
  // false outside the grid).
  bool InLine(int col, int row) const { return Has(col, row, kInLine); }

  // The lower and the higher of the indexes of the first non-fixed cells in the anchor's row
  // and in the current cell's row: the rows the handler acts on. Only while Active().
  std::pair<int32_t, int32_t> Bounds(GridCell current) const;

  // Unmarks every cell and ends the range; the view repaints everything when a range ended.
  void Clear();

  // The cursor moved from `from` to `to` (both inside the grid). extend: Shift or a mouse
  // button is held. With both ends allowed in a range, the range grows or shrinks to the
  // rectangle between the anchor and `to`; otherwise `to` becomes the anchor and the range
  // ends. Nothing without multi-select. The view hears of every cell whose marks change
  // except `from` and `to`, which the sheet repaints as the cursor moves anyway.
  void Follow(GridCell from, GridCell to, bool extend);

  // Ends the range and marks only `current` (inside the grid), which becomes the anchor; after
  // an action the selection starts again from where the cursor is. Without multi-select it
  // only ends the range. `current` itself is not repainted: the sheet repaints the cell it
  // acted on.
  void CollapseTo(GridCell current);

  // Marks every cell with the label of `current` (inside the grid) and an index from low to
  // high, and anchors the range at the cell of current's column with the index at the other
  // end from current's: a handler's request for a range of indexes (low <= high).
  void SelectIndexes(GridCell current, int32_t low, int32_t high);

 private:
  static constexpr uint8_t kInRange = 0x01;
  static constexpr uint8_t kInLine = 0x02;

  bool Contains(GridCell cell) const {
    return cell.col >= 0 && cell.row >= 0 && cell.col < cols_ && cell.row < rows_;
  }
  bool Has(int col, int row, uint8_t bit) const {
    return Contains({col, row}) && (Marks(col, row) & bit) != 0;
  }
  uint8_t& Marks(int col, int row) {
    return marks_[static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col)];
  }
  uint8_t Marks(int col, int row) const {
    return marks_[static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col)];
  }
  // In line mode, brings the lines in step with the marked cells, repainting what changed.
  void MarkLines();

  Cells cells_;
  int cols_ = 0;
  int rows_ = 0;
  int fixed_cols_ = 0;
  MultiSelectMode mode_ = MultiSelectMode::kOff;
  std::vector<uint8_t> marks_;  // kInRange and kInLine per cell, row by row
  GridCell anchor_{-1, -1};
  bool active_ = false;
};
