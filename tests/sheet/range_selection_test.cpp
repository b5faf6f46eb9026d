// The range selection on its own: which cells a sequence of cursor moves marks, that the view
// hears of every cell whose look changes, the bounds handed to the handler and where a
// handler's range of indexes puts the anchor.
#include "sheet/range_selection.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A grid of 4 x 4 cells, column 0 fixed; cell (c, r) has label c and index 10 * r.
constexpr int kCols = 4;
constexpr int kRows = 4;

class RangeSelectionTest : public ::testing::Test {
 protected:
  RangeSelection MakeRange(MultiSelectMode mode) {
    RangeSelection range({
        .selectable = [](GridCell cell) { return cell.col >= 1; },
        .range_allowed = [](GridCell) { return true; },
        .key =
            [](GridCell cell) {
              return CellKey{1, cell.col, 10 * cell.row};
            },
        .invalidate =
            [this](GridCell cell) {
              invalid_.insert({cell.col, cell.row});
            },
        .invalidate_all = [this] { all_invalid_ = true; },
    });
    range.Reset(kCols, kRows, 1, mode);
    return range;
  }

  // The grid row by row: 'R' a marked cell, 'L' a cell only in a selected line, '.' neither.
  static std::vector<std::string> Picture(const RangeSelection& range) {
    std::vector<std::string> rows;
    for (int r = 0; r < kRows; ++r) {
      std::string row;
      for (int c = 0; c < kCols; ++c) {
        row += range.InRange(c, r) ? 'R' : (range.InLine(c, r) ? 'L' : '.');
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::set<std::pair<int, int>> invalid_;
  bool all_invalid_ = false;
};

struct Move {
  GridCell from;
  GridCell to;
  bool extend;
  std::vector<std::string> picture;
  bool active;
  std::pair<int32_t, int32_t> bounds;  // checked while active
};

struct Walk {
  const char* what;
  MultiSelectMode mode;
  std::vector<Move> moves;
};

TEST_F(RangeSelectionTest, MovesMarkTheRectangleFromTheAnchorAndRepaintWhatChanged) {
  const Walk walks[] = {
      {"cells: grow, grow, shrink back past the anchor's column, plain move",
       MultiSelectMode::kCells,
       {
           {{1, 0}, {1, 0}, true, {".R..", "....", "....", "...."}, false, {}},
           {{1, 0}, {2, 1}, true, {".RR.", ".RR.", "....", "...."}, true, {0, 10}},
           {{2, 1}, {3, 2}, true, {".RRR", ".RRR", ".RRR", "...."}, true, {0, 20}},
           {{3, 2}, {1, 1}, true, {".R..", ".R..", "....", "...."}, true, {0, 10}},
           {{1, 1}, {2, 3}, false, {"....", "....", "....", "..R."}, false, {}},
       }},
      {"lines: down two, then up past the anchor",
       MultiSelectMode::kLines,
       {
           {{2, 1}, {2, 1}, false, {"....", ".LRL", "....", "...."}, false, {}},
           {{2, 1}, {2, 2}, true, {"....", ".LRL", ".LRL", "...."}, true, {10, 20}},
           {{2, 2}, {2, 0}, true, {".LRL", ".LRL", "....", "...."}, true, {0, 10}},
       }},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.what);
    RangeSelection range = MakeRange(walk.mode);
    for (size_t i = 0; i < walk.moves.size(); ++i) {
      const Move& move = walk.moves[i];
      SCOPED_TRACE(i);
      const std::vector<std::string> before = Picture(range);
      invalid_.clear();
      all_invalid_ = false;
      range.Follow(move.from, move.to, move.extend);
      const std::vector<std::string> after = Picture(range);
      EXPECT_EQ(after, move.picture);
      EXPECT_EQ(range.Active(), move.active);
      if (move.active) {
        EXPECT_EQ(range.Bounds(move.to), move.bounds);
      }
      // The sheet repaints the cells the cursor leaves and enters; the rest is ours.
      for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
          const GridCell cell{c, r};
          if (cell == move.from || cell == move.to || before[r][c] == after[r][c]) continue;
          EXPECT_TRUE(all_invalid_ || invalid_.count({c, r})) << c << "," << r;
        }
      }
    }
  }
}

TEST_F(RangeSelectionTest, AnIndexRangeIsAnchoredAtTheOtherEndFromTheCurrentCell) {
  struct Case {
    GridCell current;
    int32_t low;
    int32_t high;
    GridCell anchor;
  };
  const Case cases[] = {
      {{2, 1}, 10, 30, {2, 3}},  // at the low end: anchored at the high one
      {{2, 3}, 10, 30, {2, 1}},  // at the high end: anchored at the low one
      {{2, 2}, 10, 30, {2, 1}},  // inside: anchored at the low end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current.row);
    RangeSelection range = MakeRange(MultiSelectMode::kCells);
    range.SelectIndexes(c.current, c.low, c.high);
    EXPECT_TRUE(range.Active());
    EXPECT_EQ(range.Anchor(), c.anchor);
    // Only cells with the current cell's label (its column) are marked.
    EXPECT_EQ(Picture(range), (std::vector<std::string>{"....", "..R.", "..R.", "..R."}));
    EXPECT_TRUE(all_invalid_);
  }
}

}  // namespace
