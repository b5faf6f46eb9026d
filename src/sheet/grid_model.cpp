/*
 * Keeps a grid's column widths, row heights, fixed heading counts, scroll position and client
 * size, and converts between cells and client coordinates. Along each axis the fixed items come
 * first from 0, then the scrolled items from the left column or top row onward, so items between
 * the fixed part and that first scrolled one have no position. Sums run in 64 bits, and a result
 * that would not fit an int32 comes back empty. SetFixed re-clamps the scroll position, and
 * MakeVisible moves it through the same clamping setters.
 */
#include "sheet/grid_model.h"

#include <algorithm>

namespace {

// Sums sizes[from, to), with from raised to 0 and to cut at the size count; an empty or reversed
// range gives 0.
int64_t Sum(const std::vector<int32_t>& sizes, int from, int to) {
  int64_t sum = 0;
  for (int i = std::max(from, 0); i < to && i < static_cast<int>(sizes.size()); ++i) {
    sum += sizes[i];
  }
  return sum;
}

// Position of item n along one axis, or nothing when it is scrolled away.
std::optional<int64_t> Offset(const std::vector<int32_t>& sizes, int fixed, int first, int n) {
  if (n < fixed) return Sum(sizes, 0, n);
  if (n < first) return std::nullopt;
  // Example: widths {10,20,30,40}, fixed 1, first 3: item 0 at 0, items 1 and 2 empty, item 3 at
  // 10 + 0 = 10.
  return Sum(sizes, 0, fixed) + Sum(sizes, first, n);
}

// The item at a position along one axis, or -1.
int ItemAt(const std::vector<int32_t>& sizes, int fixed, int first, int64_t pos) {
  // Walks in the same order as Offset, adding sizes until the position falls before the running
  // edge. With widths {10,20,30,40}, fixed 1, first 3: pos 5 gives 0, pos 25 gives 3 (edges 10,
  // then 50), and pos 60 gives -1.
  if (pos < 0) return -1;
  int64_t edge = 0;
  const int count = static_cast<int>(sizes.size());
  for (int i = 0; i < count; ++i) {
    if (i == fixed && first > fixed) i = first;
    // The jump to first can land past the end when first is at or beyond count.
    if (i >= count) break;
    edge += sizes[i];
    if (pos < edge) return i;
  }
  return -1;
}

}  // namespace

// Negative counts and sizes become 0; the client size is left as it was.
void GridModel::Reset(int cols, int rows, int32_t col_width, int32_t row_height) {
  widths_.assign(static_cast<size_t>(std::max(cols, 0)), std::max(col_width, 0));
  heights_.assign(static_cast<size_t>(std::max(rows, 0)), std::max(row_height, 0));
  fixed_cols_ = 0;
  fixed_rows_ = 0;
  current_ = {};
  left_col_ = 0;
  top_row_ = 0;
}

void GridModel::SetFixed(int cols, int rows) {
  // With two or more columns or rows, at least one stays unfixed; with 0 or 1 the upper bound is
  // 0.
  fixed_cols_ = std::clamp(cols, 0, std::max(ColCount() - 1, 0));
  fixed_rows_ = std::clamp(rows, 0, std::max(RowCount() - 1, 0));
  // Re-applying the scroll position lifts it past a fixed part that has grown, since the left
  // column and top row never lie inside it.
  SetLeftCol(left_col_);
  SetTopRow(top_row_);
}

int32_t GridModel::ColWidth(int col) const {
  return col >= 0 && col < ColCount() ? widths_[col] : 0;
}

int32_t GridModel::RowHeight(int row) const {
  return row >= 0 && row < RowCount() ? heights_[row] : 0;
}

void GridModel::SetColWidth(int col, int32_t width) {
  // An index outside the grid is ignored, and a negative size is stored as 0, so every size stays
  // non-negative.
  if (col >= 0 && col < ColCount()) widths_[col] = std::max(width, 0);
}

void GridModel::SetRowHeight(int row, int32_t height) {
  if (row >= 0 && row < RowCount()) heights_[row] = std::max(height, 0);
}

int64_t GridModel::TotalWidth() const {
  return Sum(widths_, 0, ColCount());
}

int64_t GridModel::TotalHeight() const {
  return Sum(heights_, 0, RowCount());
}

void GridModel::SetLeftCol(int col) {
  // The max keeps the clamp range valid when the grid has no columns: the column then sits at
  // fixed_cols_.
  left_col_ = std::clamp(col, fixed_cols_, std::max(ColCount() - 1, fixed_cols_));
}

void GridModel::SetTopRow(int row) {
  top_row_ = std::clamp(row, fixed_rows_, std::max(RowCount() - 1, fixed_rows_));
}

// A negative size becomes 0, which LastVisible and ScrollFor read as unbounded.
void GridModel::SetClientSize(int32_t width, int32_t height) {
  client_width_ = std::max(width, 0);
  client_height_ = std::max(height, 0);
}

std::optional<int32_t> GridModel::ColumnLeft(int col) const {
  if (col < 0 || col >= ColCount()) return std::nullopt;
  const std::optional<int64_t> x = Offset(widths_, fixed_cols_, left_col_, col);
  // A position beyond int32 comes back empty rather than wrapping.
  if (!x || *x > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*x);
}

std::optional<CanvasRect> GridModel::CellRectOf(int col, int row) const {
  if (!Contains(col, row)) return std::nullopt;
  const std::optional<int64_t> x = Offset(widths_, fixed_cols_, left_col_, col);
  const std::optional<int64_t> y = Offset(heights_, fixed_rows_, top_row_, row);
  if (!x || !y) return std::nullopt;
  // Right and bottom are inclusive, so a zero-width column gives right = x - 1.
  const int64_t right = *x + widths_[col] - 1;
  const int64_t bottom = *y + heights_[row] - 1;
  if (right > INT32_MAX || bottom > INT32_MAX) return std::nullopt;
  return CanvasRect{static_cast<int32_t>(*x), static_cast<int32_t>(*y), static_cast<int32_t>(right),
                    static_cast<int32_t>(bottom)};
}

std::optional<GridCell> GridModel::CellAt(int32_t x, int32_t y) const {
  const int col = ItemAt(widths_, fixed_cols_, left_col_, x);
  const int row = ItemAt(heights_, fixed_rows_, top_row_, y);
  // A negative point, or one past the last column or row, hits no item; the client size is not
  // checked.
  if (col < 0 || row < 0) return std::nullopt;
  return GridCell{col, row};
}

int GridModel::LastVisible(const std::vector<int32_t>& sizes, int fixed, int first,
                           int32_t client) const {
  const int count = static_cast<int>(sizes.size());
  if (count == 0) return -1;
  // Example: heights all 20, fixed 1, first 1, client 50: the edge starts at 20, item 1 is taken
  // (edge 40), then item 2 (edge 60), then the loop stops, giving 2.
  if (client <= 0) return count - 1;
  int64_t edge = Sum(sizes, 0, fixed);
  int last = std::min(fixed, count) - 1;
  for (int i = first; i < count; ++i) {
    if (edge >= client) break;
    last = i;
    edge += sizes[i];
  }
  // If the fixed part already fills the client, last stays at the last fixed item; the max turns
  // -1 into 0.
  return std::max(last, 0);
}

int GridModel::LastVisibleCol() const {
  return LastVisible(widths_, fixed_cols_, left_col_, client_width_);
}

int GridModel::LastVisibleRow() const {
  return LastVisible(heights_, fixed_rows_, top_row_, client_height_);
}

namespace {

// The first scrolled item that shows item n whole, as close to the present one as possible.
int ScrollFor(const std::vector<int32_t>& sizes, int fixed, int first, int n, int32_t client) {
  // A fixed item never needs scrolling, and an item before the first scrolled one becomes the
  // first scrolled item itself.
  if (n < fixed) return first;
  if (n < first) return n;
  if (client <= 0) return first;
  // Advances first until items first..n fit in the room left after the fixed part, never past n.
  // Example: heights 20, fixed 1, first 1, client 70, n 4: room 50; spans 80 and 60 are too long,
  // 40 fits, so the result is 3.
  const int64_t room = client - Sum(sizes, 0, fixed);
  while (first < n && Sum(sizes, first, n + 1) > room) ++first;
  return first;
}

}  // namespace

void GridModel::MakeVisible(GridCell cell) {
  // A cell outside the grid leaves the scroll position unchanged.
  if (!Contains(cell.col, cell.row)) return;
  SetLeftCol(ScrollFor(widths_, fixed_cols_, left_col_, cell.col, client_width_));
  SetTopRow(ScrollFor(heights_, fixed_rows_, top_row_, cell.row, client_height_));
}
