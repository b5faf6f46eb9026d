// GridModel: cells and client coordinates with fixed parts and scrolling.
#include "sheet/grid_model.h"

#include <gtest/gtest.h>

namespace {

// Columns 10, 20, 30, 40 wide with one fixed; rows 5 high with one fixed.
GridModel MakeGrid() {
  GridModel grid;
  grid.Reset(4, 6, 10, 5);
  grid.SetColWidth(1, 20);
  grid.SetColWidth(2, 30);
  grid.SetColWidth(3, 40);
  grid.SetFixed(1, 1);
  return grid;
}

TEST(GridModelTest, CellsAndPointsWithAndWithoutScrolling) {
  GridModel grid = MakeGrid();
  EXPECT_EQ(grid.CellRectOf(2, 1), (CanvasRect{30, 5, 59, 9}));
  EXPECT_EQ(grid.CellAt(30, 9), (GridCell{2, 1}));
  EXPECT_EQ(grid.CellAt(29, 4), (GridCell{1, 0}));
  EXPECT_FALSE(grid.CellAt(100, 0));
  EXPECT_FALSE(grid.CellAt(-1, 0));

  grid.SetLeftCol(2);
  grid.SetTopRow(3);
  EXPECT_FALSE(grid.CellRectOf(1, 1));                         // scrolled away
  EXPECT_EQ(grid.CellRectOf(0, 0), (CanvasRect{0, 0, 9, 4}));  // fixed: stays
  EXPECT_EQ(grid.CellRectOf(2, 3), (CanvasRect{10, 5, 39, 9}));
  EXPECT_EQ(grid.CellAt(45, 12), (GridCell{3, 4}));
  EXPECT_EQ(grid.ColumnLeft(3), 40);
}

TEST(GridModelTest, MakeVisibleScrollsAsLittleAsNeeded) {
  GridModel grid = MakeGrid();
  grid.SetClientSize(60, 16);  // the fixed column and 50 pixels; the fixed row and 2 rows
  EXPECT_EQ(grid.LastVisibleCol(), 2);
  EXPECT_EQ(grid.LastVisibleRow(), 3);
  grid.MakeVisible({3, 5});
  EXPECT_EQ(grid.LeftCol(), 3);
  EXPECT_EQ(grid.TopRow(), 4);
  grid.MakeVisible({1, 1});
  EXPECT_EQ(grid.LeftCol(), 1);
  EXPECT_EQ(grid.TopRow(), 1);
  grid.SetTopRow(99);  // held at the last row
  EXPECT_EQ(grid.TopRow(), 5);
}

}  // namespace
