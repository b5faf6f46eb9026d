// GridModel: the geometry and position state of a sheet's grid, without a window.
//
// Columns and rows have their own widths and heights; the first fixed columns and rows stay
// in place (headings) while the others scroll. The grid knows its current cell, the first
// scrolled column and row shown (left column, top row) and the size of its client area, and
// maps between cells and client coordinates, so that the widget only paints and forwards.
// The grid itself decides nothing about which cell may be current: the sheet does.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sheet/cell_capsule.h"

struct GridCell {
  int col = 0;
  int row = 0;
  bool operator==(const GridCell&) const = default;
};

class GridModel {
 public:
  // Drops everything and makes a grid of cols x rows with the given sizes; no fixed parts,
  // current cell and top-left at (0, 0).
  void Reset(int cols, int rows, int32_t col_width, int32_t row_height);

  int ColCount() const { return static_cast<int>(widths_.size()); }
  int RowCount() const { return static_cast<int>(heights_.size()); }
  bool Contains(int col, int row) const {
    return col >= 0 && row >= 0 && col < ColCount() && row < RowCount();
  }

  // Held at 0 .. count - 1 (no fixed part when the grid has a single column or row).
  void SetFixed(int cols, int rows);
  int FixedCols() const { return fixed_cols_; }
  int FixedRows() const { return fixed_rows_; }
  bool IsFixed(int col, int row) const { return col < fixed_cols_ || row < fixed_rows_; }

  // Sizes; a column or row outside the grid reads 0 and is not changed. Sizes are never
  // negative.
  int32_t ColWidth(int col) const;
  int32_t RowHeight(int row) const;
  void SetColWidth(int col, int32_t width);
  void SetRowHeight(int row, int32_t height);
  const std::vector<int32_t>& ColWidths() const { return widths_; }

  // Sum of all column widths / row heights.
  int64_t TotalWidth() const;
  int64_t TotalHeight() const;

  GridCell Current() const { return current_; }
  void SetCurrent(GridCell cell) { current_ = cell; }

  // The first scrolled column and row shown; held at fixed .. count - 1.
  int LeftCol() const { return left_col_; }
  int TopRow() const { return top_row_; }
  void SetLeftCol(int col);
  void SetTopRow(int row);

  // Size of the area the cells are shown in; 0 (the start) means unbounded: every cell shows.
  void SetClientSize(int32_t width, int32_t height);
  int32_t ClientWidth() const { return client_width_; }
  int32_t ClientHeight() const { return client_height_; }

  // The cell's rectangle in client coordinates (right and bottom inclusive), or nothing when
  // the cell is scrolled out of view to the left or top.
  std::optional<CanvasRect> CellRectOf(int col, int row) const;

  // The cell under a client point, or nothing outside the cells.
  std::optional<GridCell> CellAt(int32_t x, int32_t y) const;

  // Left edge of a column in client coordinates; nothing when it is scrolled away.
  std::optional<int32_t> ColumnLeft(int col) const;

  // The last column / row that begins inside the client area.
  int LastVisibleCol() const;
  int LastVisibleRow() const;

  // Scrolls as little as possible so that the cell is fully shown where it can be.
  void MakeVisible(GridCell cell);

 private:
  int LastVisible(const std::vector<int32_t>& sizes, int fixed, int first, int32_t client) const;

  std::vector<int32_t> widths_;
  std::vector<int32_t> heights_;
  int fixed_cols_ = 0;
  int fixed_rows_ = 0;
  GridCell current_;
  int left_col_ = 0;
  int top_row_ = 0;
  int32_t client_width_ = 0;
  int32_t client_height_ = 0;
};
