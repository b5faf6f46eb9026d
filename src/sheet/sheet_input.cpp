// The current cell of a sheet: cursor moves, keys and the mouse, which also drive the range
// selection.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/event_codes.h"
#include "sheet/colour_table.h"
#include "sheet/menu_model.h"
#include "sheet/sheet.h"

// Sends an empty status text in the window-text and button-face colours, which clears any earlier
// message; TrySetCurrent and KeyDown call it before acting.
void Sheet::ClearStatus() {
  context_.events.SendText(kEvStatusText, static_cast<intptr_t>(clWindowText),
                           static_cast<intptr_t>(clBtnFace), "");
}

// Repaints each non-fixed cell of one row; used when the current row changes. Without a view
// nothing happens.
void Sheet::InvalidateRow(int row) {
  if (view_ == nullptr) return;
  for (int c = grid_.FixedCols(); c < grid_.ColCount(); ++c) view_->InvalidateCell(c, row);
}

void Sheet::InvalidateCellAndFollowers(GridCell cell) {
  // Nothing happens without a view or for a cell outside the grid.
  if (view_ == nullptr || !grid_.Contains(cell.col, cell.row)) return;
  view_->InvalidateCell(cell.col, cell.row);
  // Cells joined to it draw its content; "T" cells follow the selection of their row.
  for (int c = cell.col + 1; c < grid_.ColCount(); ++c) {
    const CellRecord& next = At(c, cell.row).cell;
    // The scan stops at the first cell that neither joins left nor follows the row highlight. For
    // example, if cells 3 and 4 join left and cell 5 is plain, invalidating column 2 repaints
    // columns 2, 3 and 4.
    if ((next.layout & kLayoutJoinLeft) == 0 && (next.lines & kLinesRowHighlight) == 0) break;
    view_->InvalidateCell(c, cell.row);
  }
}

// Refused before the sheet is built or while it is disabled; otherwise the checks of TrySetCurrent
// decide.
bool Sheet::SelectCell(int col, int row) {
  if (!Built() || !enabled_) return false;
  return TrySetCurrent({col, row});
}

// The target must lie in the grid and be selectable; while a range is active it must also allow
// ranges. On refusal nothing changes and false is returned, though the status text is already
// cleared once the cell is in the grid.
bool Sheet::TrySetCurrent(GridCell to) {
  if (cells_.empty() || !grid_.Contains(to.col, to.row)) return false;
  ClearStatus();
  if (!IsSelectable(to.col, to.row)) return false;
  if (range_.Active() && (At(to.col, to.row).flags & kCellRangeAllowed) == 0) return false;
  const GridCell from = grid_.Current();
  if (to != from) {
    const CellRecord& cell = At(to.col, to.row).cell;
    const int32_t key[3] = {cell.category, cell.label, cell.index};
    // Listeners get the new cell's category, label and index as three 32-bit values; no event is
    // posted when the cell stays the same.
    context_.events.Post(kEvCurrentCellChanged, 0, 0, key, sizeof key);
  }
  // Whole rows are repainted only when the row changes, and never in a drop-down sheet.
  if (to.row != from.row && !drop_down_) {
    InvalidateRow(from.row);
    InvalidateRow(to.row);
  }
  // The old and the new cell, with their followers, are repainted after the move so that each
  // draws in its new state.
  grid_.SetCurrent(to);
  grid_.MakeVisible(to);
  InvalidateCellAndFollowers(from);
  InvalidateCellAndFollowers(to);
  // The popup menu is not updated while the sheet is being built.
  if (!building_) UpdatePopupMenu(false);
  // The range is told whether Shift or the left button is held, which decides whether it is
  // extended or re-anchored.
  range_.Follow(from, to, shift_held_ || button_held_);
  return true;
}

// --- Cursor moves ---

std::optional<GridCell> Sheet::StraightSearch(GridCell from, int dx, int dy, bool single) const {
  // Steps by (dx, dy) until a selectable cell is found. Wrapping round the edges happens only for
  // a single step in a drop-down without scroll bars, and a full circle back to `from` gives up.
  const int cols = grid_.ColCount();
  const int rows = grid_.RowCount();
  const bool wrap = drop_down_ && !scroll_bars_ && single;
  GridCell at = from;
  while (true) {
    at.col += dx;
    at.row += dy;
    if (wrap) {
      // The double modulo keeps negative positions in range: with 5 columns, a step left from
      // column 0 gives -1, and (-1 % 5 + 5) % 5 = 4.
      at.col = (at.col % cols + cols) % cols;
      at.row = (at.row % rows + rows) % rows;
      if (at == from) return std::nullopt;
    } else if (!grid_.Contains(at.col, at.row)) {
      return std::nullopt;
    }
    if (IsSelectable(at.col, at.row)) return at;
  }
}

// Scans each further column (or row) in the direction of travel and takes the selectable cell
// whose row (or column) is closest to remembered_. Ties keep the lower index, because only a
// strictly smaller distance replaces the best. With remembered_ at row 5 and rows 2 and 7
// selectable, row 7 wins (distance 2 against 3).
std::optional<GridCell> Sheet::NearestSearch(GridCell from, int dx, int dy) const {
  if (dx != 0) {
    for (int c = from.col + dx; c >= 0 && c < grid_.ColCount(); c += dx) {
      std::optional<GridCell> best;
      for (int r = 0; r < grid_.RowCount(); ++r) {
        if (!IsSelectable(c, r)) continue;
        if (!best || std::abs(r - remembered_.row) < std::abs(best->row - remembered_.row)) {
          best = GridCell{c, r};
        }
      }
      if (best) return best;
    }
  } else if (dy != 0) {
    for (int r = from.row + dy; r >= 0 && r < grid_.RowCount(); r += dy) {
      std::optional<GridCell> best;
      for (int c = 0; c < grid_.ColCount(); ++c) {
        if (!IsSelectable(c, r)) continue;
        if (!best || std::abs(c - remembered_.col) < std::abs(best->col - remembered_.col)) {
          best = GridCell{c, r};
        }
      }
      if (best) return best;
    }
  }
  return std::nullopt;
}

// A horizontal move wins when both are given. The move is made as |dx| or |dy| single steps, and a
// step that finds nothing keeps the position, so a page move stops at the last reachable cell.
void Sheet::MoveCursor(int dx, int dy) {
  if (cells_.empty()) return;
  if (dx != 0) dy = 0;
  const int steps = std::abs(dx != 0 ? dx : dy);
  const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
  const int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  GridCell at = grid_.Current();
  for (int step = 0; step < steps; ++step) {
    // Only a one-step move may wrap, so a page move never jumps to the other end; the nearest-cell
    // fallback is skipped in drop-downs.
    std::optional<GridCell> found = StraightSearch(at, sx, sy, steps == 1);
    if (!found && !drop_down_) found = NearestSearch(at, sx, sy);
    if (found) {
      at = *found;
      // remembered_ takes each cell found, which later nearest searches aim at.
      remembered_ = at;
    }
  }
  // TrySetCurrent may still refuse the cell and leave the cursor as it was. With zero steps it
  // re-applies the current cell.
  TrySetCurrent(at);
  ScrollBackIfFirst();
}

// When the current cell is at or before the first selectable column or row found by MakeCells, the
// view scrolls back to the first non-fixed column or row. A value of -1 means none was found and
// skips the scroll.
void Sheet::ScrollBackIfFirst() {
  const GridCell current = grid_.Current();
  if (first_sel_col_ >= 0 && current.col <= first_sel_col_) grid_.SetLeftCol(grid_.FixedCols());
  if (first_sel_row_ >= 0 && current.row <= first_sel_row_) grid_.SetTopRow(grid_.FixedRows());
  if (view_ != nullptr) view_->GeometryChanged();
}

// --- Keys ---

void Sheet::KeyDown(int key, unsigned modifiers) {
  // Any open editor is closed and committed first. shift_held_ reflects Shift only for the length
  // of this call, so TrySetCurrent can extend the range; it is cleared on the way out.
  if (!Built() || !enabled_) return;
  CloseEditor(true);
  ClearStatus();
  shift_held_ = (modifiers & kModShift) != 0;
  const GridCell before = grid_.Current();
  switch (key) {
    case kKeyPageUp:
      MoveCursor(0, -kPageRows);
      break;
    case kKeyPageDown:
      MoveCursor(0, kPageRows);
      break;
    case kKeyHome:
    // Home and End do nothing.
    case kKeyEnd:
      break;
    case kKeyLeft:
    case kKeyRight:
      MoveCursor(key == kKeyLeft ? -1 : 1, 0);
      // A left or right move that finds no cell reports the edge to the action handler of the cell
      // instead.
      if (grid_.Current() == before) {
        Action(before.col, before.row, key == kKeyLeft ? kActionLeftEdge : kActionRightEdge, 0);
      }
      break;
    case kKeyUp:
    case kKeyDown:
      // Ctrl alone with Up or Down is left unhandled; with Shift or Alt also held, the cursor
      // still moves.
      if ((modifiers & (kModShift | kModCtrl | kModAlt)) == kModCtrl) break;
      MoveCursor(0, key == kKeyUp ? -1 : 1);
      break;
    default:
      // F1 to F12 reach the action handler as the key code times 256.
      if (key >= kKeyF1 && key <= kKeyF12) Action(before.col, before.row, key * 256, 0);
      break;
  }
  shift_held_ = false;
}

// Typed characters go to the action handler of the current cell; the cursor does not move.
void Sheet::Char(int code) {
  if (!Built() || !enabled_) return;
  const GridCell current = grid_.Current();
  Action(current.col, current.row, code, 0);
}

// --- Mouse ---

std::optional<GridCell> Sheet::RowHeadingTarget(int col, int row) const {
  // Applies only to a fixed heading column of a non-heading row, and maps it to the first
  // selectable non-fixed cell of that row. Anything else, or a row with no such cell, gives
  // nothing.
  if (!grid_.Contains(col, row) || col >= grid_.FixedCols() || row < grid_.FixedRows()) {
    return std::nullopt;
  }
  for (int c = grid_.FixedCols(); c < grid_.ColCount(); ++c) {
    if (IsSelectable(c, row)) return GridCell{c, row};
  }
  return std::nullopt;
}

// An unselectable row heading is replaced by its row's first selectable cell. Every other cell is
// returned as it is, and TrySetCurrent decides whether it can become current.
GridCell Sheet::ClickTarget(int col, int row) const {
  if (!IsSelectable(col, row)) {
    if (const std::optional<GridCell> heading = RowHeadingTarget(col, row)) return *heading;
  }
  return {col, row};
}

// A selectable cell stands for itself. A row-highlight cell walks left through row-highlight cells
// to the nearest selectable one: with cell 2 selectable and cells 3 and 4 following the highlight,
// a click on 4 gives 2.
std::optional<GridCell> Sheet::SelectableForClick(int col, int row) const {
  if (!grid_.Contains(col, row)) return std::nullopt;
  if (IsSelectable(col, row)) return GridCell{col, row};
  if ((At(col, row).cell.lines & kLinesRowHighlight) == 0) return std::nullopt;
  for (int c = col - 1; c >= 0; --c) {
    if (IsSelectable(c, row)) return GridCell{c, row};
    if ((At(c, row).cell.lines & kLinesRowHighlight) == 0) break;
  }
  return std::nullopt;
}

void Sheet::MouseDown(MouseButton button, int col, int row, unsigned modifiers, int32_t x,
                      int32_t y) {
  if (!Built() || !enabled_) return;
  // A click anywhere in the grid takes the focus from the editor, which commits it.
  CloseEditor(true);
  shift_held_ = (modifiers & kModShift) != 0;
  // While a range is active, a right click keeps the cursor where it is. The menu is then updated
  // and shown at the pointer if there is one.
  if (button == MouseButton::kRight) {
    if (!range_.Active()) {
      std::optional<GridCell> target = SelectableForClick(col, row);
      if (!target) target = RowHeadingTarget(col, row);
      if (target) TrySetCurrent(*target);
    }
    UpdatePopupMenu(true);
    if (popup_.Menu() != nullptr && view_ != nullptr) view_->ShowPopupMenu(x, y);
  } else if (button == MouseButton::kLeft) {
    // The press itself moves the cursor (and the range's anchor) unless Shift is held; only
    // moving with the button down extends the range from there.
    TrySetCurrent(ClickTarget(col, row));
    // Lets MouseMove extend the range until MouseUp clears the flag.
    button_held_ = true;
  }
  shift_held_ = false;
}

void Sheet::MouseUp(MouseButton button, int col, int row, unsigned modifiers) {
  if (button != MouseButton::kLeft) return;
  button_held_ = false;
  // In a drop-down, releasing the left button acts as a double click, which executes the cell if
  // it is current.
  if (drop_down_ && Built() && enabled_) DoubleClick(col, row, 0, 0, modifiers);
}

void Sheet::MouseMove(int col, int row, unsigned modifiers) {
  if (!Built() || !enabled_ || !grid_.Contains(col, row)) return;
  const GridCell at{col, row};
  if (drop_down_) {
    // In a drop-down the current cell follows the pointer. hot_cell_ holds the last cell handled,
    // so moves within one cell do nothing, and nothing moves while the editor is open.
    if (editor_.IsOpen() || at == grid_.Current() || at == hot_cell_) return;
    hot_cell_ = at;
    if (IsSelectable(col, row)) TrySetCurrent(at);
  } else if (button_held_ && ClickTarget(col, row) != grid_.Current()) {
    shift_held_ = (modifiers & kModShift) != 0;
    TrySetCurrent(ClickTarget(col, row));
    shift_held_ = false;
  }
}

// With column sizing, a double click in the heading rows within kGrip of a column border first
// fits a column. In every case the clicked cell is then executed if it is the current one.
void Sheet::DoubleClick(int col, int row, int32_t x, int32_t y, unsigned modifiers) {
  (void)y;
  (void)modifiers;
  if (!Built() || !enabled_) return;
  if (style_.col_sizing && row >= 0 && row < grid_.FixedRows()) {
    // Double clicks on a column border in the headings fit that column to its texts.
    constexpr int32_t kGrip = 4;
    // Lists the fixed columns, then the non-fixed ones from LeftCol to the last visible column, in
    // screen order.
    std::vector<int> shown;
    for (int c = 0; c < grid_.FixedCols(); ++c) shown.push_back(c);
    for (int c = grid_.LeftCol(); c <= grid_.LastVisibleCol(); ++c) {
      if (c >= grid_.FixedCols()) shown.push_back(c);
    }
    int32_t right_edge = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      const int c = shown[i];
      const int32_t left = grid_.ColumnLeft(c).value_or(0);
      const int32_t right = left + grid_.ColWidth(c);
      right_edge = right;
      if (x < left || x >= right) continue;
      // Near a column's left border, the nearest shown column to the left with a non-zero width is
      // fitted. If column 3 has width 0, a click at the left edge of column 4 fits column 2.
      if (x - left <= kGrip) {
        for (size_t k = i; k-- > 0;) {
          if (grid_.ColWidth(shown[k]) > 0) {
            AutoFitColumn(shown[k]);
            break;
          }
        }
      } else if (right - x <= kGrip) {
        AutoFitColumn(c);
      }
      // -1 records that x fell inside a shown column, so the check after the loop is skipped.
      right_edge = -1;
      break;
    }
    // A click just right of the last shown column fits the last shown column with a non-zero
    // width.
    if (right_edge >= 0 && !shown.empty() && x >= right_edge && x - right_edge <= kGrip) {
      for (size_t k = shown.size(); k-- > 0;) {
        if (grid_.ColWidth(shown[k]) > 0) {
          AutoFitColumn(shown[k]);
          break;
        }
      }
    }
  }
  const std::optional<GridCell> target = SelectableForClick(col, row);
  // Only a double click on the current cell, or on a row-highlight cell leading to it, executes
  // it.
  if (target && *target == grid_.Current()) Action(target->col, target->row, kActionExecute, 0);
}

// Gaining focus updates the popup menu. Losing focus frees the menu and sends kEvCommandStates.
// The whole view is repainted either way.
void Sheet::FocusChanged(bool focused) {
  has_focus_ = focused;
  if (focused) {
    UpdatePopupMenu(true);
  } else {
    DestroyPopupMenu();
    context_.events.Send(kEvCommandStates);
  }
  if (view_ != nullptr) view_->InvalidateAll();
}

// --- Range selection ---

RangeSelection::Cells Sheet::RangeCells() {
  // The callbacks capture `this`, so the range selection must not call them after the sheet is
  // gone.
  return {
      .selectable = [this](GridCell cell) { return IsSelectable(cell.col, cell.row); },
      .range_allowed =
          [this](GridCell cell) { return (At(cell.col, cell.row).flags & kCellRangeAllowed) != 0; },
      .key =
          [this](GridCell cell) {
            const CellRecord& record = At(cell.col, cell.row).cell;
            return CellKey{record.category, record.label, record.index};
          },
      .invalidate =
          [this](GridCell cell) {
            if (view_ != nullptr) view_->InvalidateCell(cell.col, cell.row);
          },
      .invalidate_all =
          [this] {
            if (view_ != nullptr) view_->InvalidateAll();
          }};
}
