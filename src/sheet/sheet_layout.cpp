// Building a sheet's cells and sizes, and the column widths kept in the settings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "sheet/canvas_font.h"
#include "sheet/cell_parser.h"
#include "sheet/sheet.h"
#include "sheet/text_scan.h"

namespace {

// The bounds to which LimitColumnWidths clamps each selectable column.
constexpr int32_t kMinColumnWidth = 10;
constexpr int32_t kMaxColumnWidth = 650;

// The end of the first cell of a row line: its first "|" that no "\" escapes.
size_t FirstCellEnd(const std::string& line) {
  // A backslash skips the character after it, so an escaped "|" does not end the cell. For
  // "a\|b|c" the result is 4; a line with no unescaped "|" is all first cell.
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '|') {
      return i;
    }
  }
  return line.size();
}

// Width of the widest line and the sum of the line heights of a text.
CanvasSize MeasureText(Canvas& canvas, const std::string& text, const CanvasFont& font) {
  CanvasSize total;
  size_t start = 0;
  // Each "\n"-separated line is measured on its own, so a trailing newline adds the height of one
  // more, empty, line.
  while (true) {
    const size_t end = text.find('\n', start);
    const std::string_view line =
        std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
    const CanvasSize size = canvas.TextExtent(line, font);
    total.width = std::max(total.width, size.width);
    total.height += size.height;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return total;
}

}  // namespace

void Sheet::ReadBase() {
  std::string line = store_->GetLine(name_ + "_BasicCell", 0);
  // The font sizes go into the base cell's own description, so that every cell font copied
  // from it is scaled as well.
  std::string fonts;
  // A set base font height wins over the settings' percentage. For any target other than the
  // screen, a print ratio other than 100 adds a second percentage group.
  if (base_font_height_ != 0) {
    fonts += "{(Font=,,," + std::to_string(base_font_height_) + ",,,)}";
  } else {
    fonts += "{(Font=,,,%" + std::to_string(context_.settings.font_size_percentage) + ",,,)}";
  }
  if (target_ != SheetTarget::kScreen && style_.print_font_ratio != 100) {
    fonts += "{(Font=,,,%" + std::to_string(style_.print_font_ratio) + ",,,)}";
  }
  // The groups go just before the first unescaped "|", which is the end of the first cell's text.
  line.insert(FirstCellEnd(line), fonts);
  base_ = std::make_unique<CellRecord>();
  ParseCell(base_.get(), line, nullptr, nullptr, false, store_);
}

// Sizes and fixed counts come first. Then, row by row, the attributes, cells and heights. Then
// column widths from storage or limits, and last the widening of the last column. The range state
// and the first-selectable position are reset here.
void Sheet::MakeCells() {
  const CellsLayout layout = ReadCellsLayout(*store_, name_, hook_);
  std::vector<std::vector<CellRecord>> parsed = BuildCellRows(layout, base_.get(), &vars_, store_);
  const int cols = layout.columns;
  const int rows = static_cast<int>(layout.rows.size());
  grid_.Reset(cols, rows, default_size_, default_size_);
  // The fixed counts are limited before the grid uses them, so a sheet with cells keeps at least
  // one non-fixed column and row.
  style_.LimitFixed(cols, rows);
  grid_.SetFixed(style_.fixed_cols, style_.fixed_rows);

  const bool ranges = style_.multi_select != MultiSelectMode::kOff;
  rows_.assign(static_cast<size_t>(rows), RowAttributes{});
  cells_.clear();
  // cols × rows slots, addressed through At(col, row).
  cells_.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  range_.Reset(cols, rows, grid_.FixedCols(), style_.multi_select);
  first_sel_col_ = -1;
  first_sel_row_ = -1;
  for (int r = 0; r < rows; ++r) {
    const LayoutRow& layout_row = layout.rows[static_cast<size_t>(r)];
    rows_[static_cast<size_t>(r)] = {layout_row.line, layout_row.selectable};
    // Only selectable rows allow ranges, and only when multi-select is on.
    const uint8_t flags = ranges && layout_row.selectable ? kCellRangeAllowed : 0;
    std::vector<CellRecord>& row_cells = parsed[static_cast<size_t>(r)];
    // In loop rows with a hook, the hook translates each cell's index before the cell is stored.
    if (layout_row.kind_loop && hook_ != nullptr) {
      for (CellRecord& cell : row_cells) cell.index = hook_->LoopCellIndex(cell.index);
    }
    for (int c = 0; c < cols; ++c) {
      CellId& slot = At(c, r);
      slot.cell = std::move(row_cells[static_cast<size_t>(c)]);
      slot.flags = flags;
      // Across the whole sheet, first_sel_col_ becomes the smallest column and first_sel_row_ the
      // first row holding a selectable non-fixed cell.
      if (slot.cell.Selectable() && !grid_.IsFixed(c, r)) {
        if (first_sel_col_ < 0 || c < first_sel_col_) first_sel_col_ = c;
        if (first_sel_row_ < 0) first_sel_row_ = r;
      }
    }
    // A repeated row copies the height of the row above and measures none of its cells, so it
    // widens no growing column.
    if (layout_row.repeat_of_previous && r > 0) {
      grid_.SetRowHeight(r, grid_.RowHeight(r - 1));
    } else {
      for (int c = 0; c < cols; ++c) MeasureCell(c, r);
    }
  }

  // Printed sheets always load stored widths. On the screen, a pending reset forgets all stored
  // widths once instead of loading them, and drop-downs never load.
  if (target_ != SheetTarget::kScreen) {
    LoadColumnWidths();
  } else if (!drop_down_) {
    if (reset_widths_) {
      reset_widths_ = false;
      stored_widths_.ForgetAll();
    } else {
      LoadColumnWidths();
    }
    // Nothing is stored here: what was loaded is stored already, and widths limited or
    // measured on opening are not the user's choice.
    LimitColumnWidths();
  } else {
    LimitColumnWidths();
  }
  // The last column's own width before FillLastColumn widens it; it is the lower bound when
  // filling and the width that SaveColumnWidths stores.
  last_col_width_ = grid_.ColWidth(cols - 1);
  FillLastColumn();
}

void Sheet::MeasureCell(int col, int row) {
  const CellRecord& cell = At(col, row).cell;
  // Only cells marked to grow are measured, and only with a measuring canvas. Sizes only grow: 8
  // scaled units are added to the text width and 2 to its height.
  if ((cell.layout & (kLayoutGrowColumn | kLayoutGrowRow)) == 0 || measure_ == nullptr) return;
  const CanvasSize size =
      MeasureText(*measure_, cell.display_text.value_or(""), ToCanvasFont(FontOf(cell)));
  if (cell.layout & kLayoutGrowColumn) {
    grid_.SetColWidth(col, std::max(grid_.ColWidth(col), size.width + Scaled(8)));
  }
  if (cell.layout & kLayoutGrowRow) {
    grid_.SetRowHeight(row, std::max(grid_.RowHeight(row), size.height + Scaled(2)));
  }
}

// The first selectable cell in row order is tried first. Then either a saved position that still
// fits and is selectable, or, with no saved column, the cell matching initial_'s label and value.
void Sheet::ChooseCurrent() {
  const int cols = grid_.ColCount();
  const int rows = grid_.RowCount();
  grid_.SetCurrent({grid_.FixedCols(), grid_.FixedRows()});
  for (int r = 0; r < rows; ++r) {
    const auto first = [&]() -> int {
      for (int c = 0; c < cols; ++c) {
        if (IsSelectable(c, r)) return c;
      }
      return -1;
    }();
    if (first >= 0) {
      TrySetCurrent({first, r});
      break;
    }
  }
  // A zero move re-applies the current cell and scrolls back to the start when it lies at or
  // before the first selectable column or row.
  MoveCursor(0, 0);

  // A saved position whose cell or scroll origin lies outside the grid is discarded as a whole.
  const bool saved_set = saved_.col >= 0 || saved_.row >= 0;
  if (saved_set && (!grid_.Contains(saved_.col, saved_.row) ||
                    !grid_.Contains(saved_.left_col, saved_.top_row))) {
    saved_ = {};
  }
  if (saved_.col < 0) {
    if (initial_) {
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
          const CellRecord& cell = At(c, r).cell;
          if (IsSelectable(c, r) && cell.label == initial_->label &&
              cell.index == initial_->value) {
            TrySetCurrent({c, r});
            // Setting r to rows ends the outer loop after the first match.
            r = rows;
            break;
          }
        }
      }
    }
  } else if (IsSelectable(saved_.col, saved_.row)) {
    // The scroll origin is restored before the cell, so MakeVisible scrolls only if the saved cell
    // is out of view.
    grid_.SetLeftCol(saved_.left_col);
    grid_.SetTopRow(saved_.top_row);
    TrySetCurrent({saved_.col, saved_.row});
  }
  const GridCell current = grid_.Current();
  // The sheet stays disabled when no cell can be current, and the input handlers then ignore
  // events.
  enabled_ = IsSelectable(current.col, current.row);
  // The first nearest-cell search aims from the chosen cell.
  remembered_ = current;
}

// --- Column widths ---

void Sheet::LoadColumnWidths() {
  // Widths are kept for each column whose first non-heading cell is selectable, and are read in
  // column order. A missing value leaves that column as built.
  if (!stored_widths_.Kept() || cells_.empty()) return;
  const int row = grid_.FixedRows();
  std::vector<int> columns;
  for (int c = 0; c < grid_.ColCount(); ++c) {
    if (At(c, row).cell.Selectable()) columns.push_back(c);
  }
  const std::vector<std::optional<int>> stored = stored_widths_.Read(columns);
  // Stored widths are screen pixels at the user's font size; on paper they scale with the
  // printer font and the resolution.
  const SheetSettings& settings = context_.settings;
  // For paper, the factor is printer font size × canvas/screen resolution × 16 ÷ the user's font
  // size in sixteenths × 0.1. At 100 percent (16 sixteenths), printer font size 100, 600 and 96
  // ppi: 100 × 6.25 × 16 ÷ 16 × 0.1 = 62.5. The max with 1 avoids a division by zero.
  const int32_t font_sixteenths = settings.font_size_percentage * 16 / 100;
  const double paper = settings.printer_font_size *
                       (static_cast<double>(canvas_ppi_) / screen_ppi_) * 16.0 /
                       std::max(font_sixteenths, 1) * 0.1;
  // While set, LimitColumnWidths skips the cap by client width.
  loading_widths_ = true;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!stored[i]) continue;
    const int c = columns[i];
    const int value = *stored[i];
    if (target_ == SheetTarget::kScreen) {
      grid_.SetColWidth(c, value);
    } else {
      // Rounded to nearest and capped at 1e9 before the cast, a paper width can only narrow the
      // column as built, never widen it.
      const double scaled = std::floor(value * paper + 0.5);
      grid_.SetColWidth(
          c, std::min<int32_t>(grid_.ColWidth(c), static_cast<int32_t>(std::min(scaled, 1e9))));
    }
  }
  // On the screen this applies the minimum and maximum but not the client width; for other targets
  // it returns at once.
  LimitColumnWidths();
  loading_widths_ = false;
}

void Sheet::SaveColumnWidths() {
  // The unsaved mark is cleared even when nothing can be stored.
  widths_unsaved_ = false;
  if (!stored_widths_.Kept() || cells_.empty() || target_ != SheetTarget::kScreen || drop_down_) {
    return;
  }
  const int row = grid_.FixedRows();
  std::vector<std::pair<int, int>> widths;
  for (int c = 0; c < grid_.ColCount(); ++c) {
    if (!At(c, row).cell.Selectable()) continue;
    // A filled last column stores its own width, not the stretched one.
    const bool filled = style_.fill_last_col && c == grid_.ColCount() - 1;
    widths.emplace_back(c, filled ? last_col_width_ : grid_.ColWidth(c));
  }
  stored_widths_.Write(widths);
}

void Sheet::SaveChangedColumnWidths() {
  if (widths_unsaved_) SaveColumnWidths();
}

void Sheet::LimitColumnWidths() {
  if (target_ != SheetTarget::kScreen || cells_.empty()) return;
  // most is kMaxColumnWidth, lowered to the client width left after the fixed columns when that is
  // known, but never below kMinColumnWidth. A client width of 500 with fixed columns of 120 gives
  // 380.
  int32_t most = kMaxColumnWidth;
  if (!loading_widths_ && grid_.ClientWidth() > 0) {
    int64_t fixed = 0;
    for (int c = 0; c < grid_.FixedCols(); ++c) fixed += grid_.ColWidth(c);
    const int64_t room = std::max<int64_t>(grid_.ClientWidth() - fixed, kMinColumnWidth);
    most = static_cast<int32_t>(std::min<int64_t>(most, room));
  }
  const int row = grid_.FixedRows();
  for (int c = 0; c < grid_.ColCount(); ++c) {
    if (At(c, row).cell.Selectable()) {
      grid_.SetColWidth(c, std::clamp(grid_.ColWidth(c), kMinColumnWidth, most));
    }
  }
}

void Sheet::FillLastColumn() {
  if (!style_.fill_last_col || target_ != SheetTarget::kScreen || drop_down_ ||
      grid_.ColCount() == 0 || grid_.ClientWidth() <= 0) {
    return;
  }
  const int last = grid_.ColCount() - 1;
  // room is the client width minus all the other columns: client 800, total 700 and last 100 give
  // 200, which is used unless last_col_width_ is larger.
  const int64_t room = grid_.ClientWidth() - (grid_.TotalWidth() - grid_.ColWidth(last));
  grid_.SetColWidth(last, static_cast<int32_t>(std::clamp<int64_t>(
                              room, last_col_width_, std::numeric_limits<int32_t>::max())));
}

void Sheet::SetClientSize(int32_t width, int32_t height) {
  grid_.SetClientSize(width, height);
  // Before the sheet is built there is no column to fill.
  if (Built()) FillLastColumn();
}

// The width is clamped, becomes the last column's own width when it is the last, and is marked
// unsaved for SaveChangedColumnWidths.
void Sheet::SetColumnWidth(int col, int32_t width) {
  if (!Built() || col < 0 || col >= grid_.ColCount()) return;
  grid_.SetColWidth(col, width);
  LimitColumnWidths();
  if (col == grid_.ColCount() - 1) last_col_width_ = grid_.ColWidth(col);
  FillLastColumn();
  widths_unsaved_ = true;
  if (view_ != nullptr) {
    view_->GeometryChanged();
    view_->InvalidateAll();
  }
}

void Sheet::SetRowHeight(int row, int32_t height) {
  if (!Built() || row < 0 || row >= grid_.RowCount()) return;
  grid_.SetRowHeight(row, height);
  if (view_ != nullptr) {
    view_->GeometryChanged();
    view_->InvalidateAll();
  }
}

// Stores the widths only if some changed since the last save.
void Sheet::EndColumnResize() {
  SaveChangedColumnWidths();
}

void Sheet::AutoFitColumn(int col) {
  if (!Built() || col < 0 || col >= grid_.ColCount() || measure_ == nullptr) return;
  // Headings are measured by display text, other rows by CellText with empty texts skipped, each
  // plus 8 scaled units. The widest becomes the width and is stored at once.
  int32_t widest = -1;
  for (int r = 0; r < grid_.RowCount(); ++r) {
    std::string text;
    if (r < grid_.FixedRows()) {
      // A heading joined with the cell on its right spans both columns: it says nothing
      // about this one.
      if (col + 1 < grid_.ColCount() && (At(col + 1, r).cell.layout & kLayoutJoinLeft)) continue;
      text = At(col, r).cell.display_text.value_or("");
    } else {
      text = CellText(col, r);
      if (text.empty()) continue;
    }
    const CanvasSize size = MeasureText(*measure_, text, ToCanvasFont(FontOf(At(col, r).cell)));
    widest = std::max(widest, size.width + Scaled(8));
  }
  // A column with nothing to measure keeps its width rather than collapsing.
  if (widest < 0) return;
  SetColumnWidth(col, widest);
  SaveChangedColumnWidths();
}
