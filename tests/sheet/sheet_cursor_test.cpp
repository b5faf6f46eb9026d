// Cursor moves and keys on the grid: the straight search, the nearest-row rule, edge actions,
// Page Up and Down, function keys, and the wrap of a drop-down without scroll bars.
#include <gtest/gtest.h>

#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "sheet/sheet.h"
#include "sheet_test_support.h"

namespace {

// Selectable cells ("S"):
//      c0  c1  c2  c3
//  r0  S   .   .   S
//  r1  S   .   S   .
//  r2  S   .   .   .
//  r3  .   .   .   .
//  r4  S   .   .   S
std::vector<std::string> ScatterLines() {
  // Builds the overlay entry for GI_Sheet_C: an empty style line, so nothing is fixed and row 0
  // can hold the cursor, a basic cell bound to CL_ChList_Tag, which every cell inherits, and the
  // five cell rows drawn in the map above.
  return {
      "#GI_Sheet_C_Style",
      "",
      "#GI_Sheet_C_BasicCell",
      "{(%CL_ChList_Tag)}",
      "#GI_Sheet_C_Cells",
      "{S}a|.|.|{S}d",
      "{S}b|.|{S}e|.",
      "{S}c|.|.|.",
      ".|.|.|.",
      "{S}g|.|.|{S}h",
      "#",
  };
}

// Each test starts on a sheet freshly built from the scatter overlay; a table test calls SetUp
// again for each case to get a new sheet with no remembered row or column.
class SheetCursorTest : public SheetTest {
 protected:
  void SetUp() override {
    SetOverlay(ScatterLines());
    sheet_ = Build("GI_Sheet_C");
  }
  std::unique_ptr<Sheet> sheet_;
};

TEST_F(SheetCursorTest, StartsOnTheFirstSelectableCell) {
  EXPECT_TRUE(sheet_->Enabled());
  EXPECT_EQ(sheet_->Current(), (GridCell{0, 0}));
}

TEST_F(SheetCursorTest, MovesSearchStraightThenTheNearestCellOfTheNextLines) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    GridCell click;
    int key;
    GridCell expected;
  };
  // Worked case: two Downs reach c at (0,2); Right finds no selectable cell in row 2, so it takes
  // the cell of column 2 nearest that row, e at (2,1). In the tie case, column 3 holds rows 0 and
  // 4, both two rows from row 2, and row 0 wins.
  const Case cases[] = {
      {"straight along the row", {}, {-1, -1}, kKeyRight, {3, 0}},
      {"straight down over a gap", {kKeyDown, kKeyDown}, {-1, -1}, kKeyDown, {0, 4}},
      {"no cell right of row 2: nearest in column 2",
       {kKeyDown, kKeyDown},
       {-1, -1},
       kKeyRight,
       {2, 1}},
      {"column 3 nearest to the row of the last key move, not of the click",
       {kKeyDown, kKeyDown, kKeyDown},
       {2, 1},
       kKeyRight,
       {3, 4}},
      {"a tie goes to the lower row", {kKeyDown, kKeyDown}, {2, 1}, kKeyRight, {3, 0}},
      {"nothing below e: nearest in row 2 to the remembered column",
       {kKeyDown, kKeyRight},
       {-1, -1},
       kKeyDown,
       {0, 2}},
      {"nothing above the top row: stays", {}, {-1, -1}, kKeyUp, {0, 0}},
  };
  for (const Case& c : cases) {
    // SetOverlay inside SetUp moves the previous store and context into retired_, where they stay
    // until the test ends.
    SetUp();
    // Keyboard moves from the top-left cell, then a click, which does not change the cell
    // remembered for the nearest-row rule.
    for (const int key : c.keys) sheet_->KeyDown(key, 0);
    if (c.click.col >= 0) sheet_->MouseDown(MouseButton::kLeft, c.click.col, c.click.row, 0);
    // MouseUp is sent in every case, with or without a click, so all cases pass through the same
    // calls before the final key.
    sheet_->MouseUp(MouseButton::kLeft, 0, 0, 0);
    sheet_->KeyDown(c.key, 0);
    EXPECT_EQ(sheet_->Current(), c.expected) << c.what;
  }
}

TEST_F(SheetCursorTest, LeftAndRightAtTheEdgeSendTheirActionWithoutMoving) {
  // From (0,0), the only selectable cell to the right in row 0 is d, at column 3.
  sheet_->KeyDown(kKeyRight, 0);
  ASSERT_EQ(sheet_->Current(), (GridCell{3, 0}));
  handler_.Clear();
  sheet_->KeyDown(kKeyRight, 0);
  EXPECT_EQ(sheet_->Current(), (GridCell{3, 0}));
  ASSERT_EQ(handler_.Actions().size(), 1u);
  EXPECT_EQ(handler_.Actions()[0].action, kActionRightEdge);
  EXPECT_EQ(handler_.Actions()[0].key.index, 0);

  sheet_->KeyDown(kKeyLeft, 0);  // moves: no action
  EXPECT_EQ(sheet_->Current(), (GridCell{0, 0}));
  EXPECT_EQ(handler_.Actions().size(), 1u);
  sheet_->KeyDown(kKeyLeft, 0);
  ASSERT_EQ(handler_.Actions().size(), 2u);
  EXPECT_EQ(handler_.Actions()[1].action, kActionLeftEdge);
}

TEST_F(SheetCursorTest, KeysThatAreSwallowedOrSentAsActions) {
  sheet_->KeyDown(kKeyDown, kModCtrl);
  EXPECT_EQ(sheet_->Current(), (GridCell{0, 0}));
  sheet_->KeyDown(kKeyDown, kModCtrl | kModShift);
  EXPECT_EQ(sheet_->Current(), (GridCell{0, 1}));
  sheet_->KeyDown(kKeyHome, 0);
  sheet_->KeyDown(kKeyEnd, 0);
  EXPECT_EQ(sheet_->Current(), (GridCell{0, 1}));
  handler_.Clear();
  // The key one past kKeyF1 is reported as kActionBeginEdit.
  sheet_->KeyDown(kKeyF1 + 1, 0);
  sheet_->KeyDown(kKeyF12, 0);
  sheet_->Char(' ');
  const std::vector<HandlerCall> actions = handler_.Actions();
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].action, kActionBeginEdit);
  EXPECT_EQ(actions[1].action, 0x7B00);
  EXPECT_EQ(actions[2].action, kActionSpace);
  EXPECT_EQ(actions[2].key.label, CL_ChList_Tag);
}

TEST_F(SheetCursorTest, EveryKeyClearsTheStatusText) {
  ClearEvents();
  sheet_->KeyDown(kKeyHome, 0);
  const std::vector<SeenEvent> status = EventsOf(kEvStatusText);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status[0].text, "");
  EXPECT_EQ(status[0].first, static_cast<intptr_t>(clWindowText));
  EXPECT_EQ(status[0].second, static_cast<intptr_t>(clBtnFace));
}

// The entry has one fixed heading row that is not selectable ({!S}) and a loop of 15 selectable
// rows, so rows run from 0 to 15 and rows 1 to 15 are open to the cursor.
std::vector<std::string> ColumnLines(const std::string& name) {
  return {
      "#" + name + "_Style",
      "(FixedRows=1)",
      "#" + name + "_BasicCell",
      "{S(%CL_ChList_Tag)}",
      "#" + name + "_Cells",
      "{!S}Head",
      ":(LoopFrom 15)",
      "x",
      ":(LoopTo)",
      "#",
  };
}

TEST_F(SheetCursorTest, PageDownAndUpMoveTenRowsAndStopAtTheEdge) {
  SetOverlay(ColumnLines("GI_Sheet_P"));
  auto sheet = Build("GI_Sheet_P");
  ASSERT_EQ(sheet->Current(), (GridCell{0, 1}));
  // Page Down from row 1 goes ten rows to 11; the next Page Down would reach 21, past the last
  // row, so it stops at 15.
  sheet->KeyDown(kKeyPageDown, 0);
  EXPECT_EQ(sheet->Current(), (GridCell{0, 11}));
  sheet->KeyDown(kKeyPageDown, 0);
  EXPECT_EQ(sheet->Current(), (GridCell{0, 15}));
  // Page Up from 15 reaches 5; the next would reach -5, so it stops at 1.
  sheet->KeyDown(kKeyPageUp, 0);
  EXPECT_EQ(sheet->Current(), (GridCell{0, 5}));
  sheet->KeyDown(kKeyPageUp, 0);
  EXPECT_EQ(sheet->Current(), (GridCell{0, 1}));  // the heading row is fixed
}

TEST_F(SheetCursorTest, DropDownWithoutScrollBarsWrapsSingleSteps) {
  SetOverlay(ColumnLines("GI_Sheet_D"));
  struct Case {
    bool scroll_bars;
    int key;
    GridCell expected;
  };
  const Case cases[] = {
      {false, kKeyDown, {0, 1}},       // wraps past the fixed heading to the top
      {false, kKeyPageDown, {0, 15}},  // ten steps do not wrap
      {true, kKeyDown, {0, 15}},       // with scroll bars nothing wraps
  };
  for (const Case& c : cases) {
    auto sheet = Build("GI_Sheet_D", [&](Sheet& s) {
      s.SetDropDownMode(true);
      s.SetScrollBars(c.scroll_bars);
      // The saved position puts the cursor on the last row, 15, before any key is pressed.
      s.SetSavedPosition({0, 15, 0, 1});
    });
    ASSERT_EQ(sheet->Current(), (GridCell{0, 15}));
    sheet->KeyDown(c.key, 0);
    EXPECT_EQ(sheet->Current(), c.expected) << c.key << " " << c.scroll_bars;
  }
}

TEST_F(SheetCursorTest, ScrollsToFollowTheCursorAndBackToTheStart) {
  SetOverlay(ColumnLines("GI_Sheet_S"));
  auto sheet = Build("GI_Sheet_S");
  // Rows are 1 pixel high here: a client of 5 pixels shows the heading and 4 rows.
  sheet->SetClientSize(100, 5);
  sheet->KeyDown(kKeyPageDown, 0);
  EXPECT_EQ(sheet->Current(), (GridCell{0, 11}));
  // Row 11 must be the last of the 4 visible rows, so the top row becomes 11 - 4 + 1 = 8.
  EXPECT_EQ(sheet->Grid().TopRow(), 8);
  EXPECT_EQ(sheet->Grid().LastVisibleRow(), 11);
  sheet->KeyDown(kKeyPageUp, 0);
  sheet->KeyDown(kKeyPageUp, 0);
  EXPECT_EQ(sheet->Current(), (GridCell{0, 1}));
  EXPECT_EQ(sheet->Grid().TopRow(), 1);
}

}  // namespace
