// Range selection by lines and by cells: extending with Shift or a held button, "SelectOFF"
// rows, the range bounds handed to the handler and the handler's range requests.
#include <gtest/gtest.h>

#include "base/cell_tables.h"
#include "sheet/sheet.h"
#include "sheet_test_support.h"

namespace {

// Row 0 is a heading, rows 1-4 hold indexes 0-3 and may take part in a range, row 5 (index
// 10) may not. Column 0 is a fixed spacer, column 1 not selectable.
std::vector<std::string> RangeLines(const std::string& mode) {
  return {
      "#GI_Sheet_R_Style",
      "(FixedRows=1)(FixedCols=1)(MultiSelect=" + mode + ")",
      "#GI_Sheet_R_BasicCell",
      "{<}",
      "#GI_Sheet_R_Cells",
      "|H|H|H",
      ":(LoopFrom 4)",
      "|{(%CT_IntCh.CL_ChList_No[0])}|{S(%CT_IntCh.CL_ChList_Tag[0])}|{S(%CT_IntCh.CL_ChList_"
      "Comment[0])}",
      ":(LoopTo)",
      ":(SelectOFF)",
      "|{(%CT_IntCh.CL_ChList_No[10])}|{S(%CT_IntCh.CL_ChList_Tag[10])}|{S(%CT_IntCh.CL_"
      "ChList_Comment[10])}",
      "#",
  };
}

class SheetRangeTest : public SheetTest {
 protected:
  std::unique_ptr<Sheet> Make(const std::string& mode) {
    SetOverlay(RangeLines(mode));
    return Build("GI_Sheet_R");
  }
  // Which rows are drawn selected in column c.
  static std::vector<int> SelectedRows(const Sheet& sheet, int c) {
    std::vector<int> rows;
    for (int r = 0; r < sheet.Rows(); ++r) {
      if (sheet.IsDrawnSelected(c, r)) rows.push_back(r);
    }
    return rows;
  }
};

TEST_F(SheetRangeTest, ShiftDownInLineModeSelectsTwoWholeLines) {
  auto sheet = Make("Line");
  ASSERT_EQ(sheet->Current(), (GridCell{2, 1}));
  sheet->KeyDown(kKeyDown, kModShift);
  EXPECT_EQ(sheet->Current(), (GridCell{2, 2}));
  EXPECT_TRUE(sheet->RangeActive());
  EXPECT_EQ(sheet->Anchor(), (GridCell{2, 1}));
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(SelectedRows(*sheet, c), (std::vector<int>{1, 2})) << c;
  EXPECT_TRUE(SelectedRows(*sheet, 0).empty());  // the fixed column is not part of a line

  // Back up: the row left behind drops out of the range.
  sheet->KeyDown(kKeyDown, kModShift);
  sheet->KeyDown(kKeyUp, kModShift);
  EXPECT_EQ(SelectedRows(*sheet, 3), (std::vector<int>{1, 2}));

  // A plain move ends the range.
  sheet->KeyDown(kKeyDown, 0);
  EXPECT_FALSE(sheet->RangeActive());
  EXPECT_EQ(SelectedRows(*sheet, 3), (std::vector<int>{3}));
}

TEST_F(SheetRangeTest, MovingIntoASelectOffRowMovesTheAnchor) {
  auto sheet = Make("Line");
  sheet->SetSavedPosition({2, 4, 1, 1});
  sheet->Build();
  sheet->KeyDown(kKeyDown, kModShift);
  EXPECT_EQ(sheet->Current(), (GridCell{2, 5}));
  EXPECT_FALSE(sheet->RangeActive());
  EXPECT_EQ(sheet->Anchor(), (GridCell{2, 5}));
  EXPECT_EQ(SelectedRows(*sheet, 2), (std::vector<int>{5}));
}

TEST_F(SheetRangeTest, WhileARangeIsActiveSelectOffRowsCannotBecomeCurrent) {
  auto sheet = Make("Line");
  sheet->SetSavedPosition({2, 3, 1, 1});
  sheet->Build();
  sheet->KeyDown(kKeyDown, kModShift);
  ASSERT_TRUE(sheet->RangeActive());
  sheet->KeyDown(kKeyDown, kModShift);
  EXPECT_EQ(sheet->Current(), (GridCell{2, 4}));
  EXPECT_FALSE(sheet->SelectCell(2, 5));
  EXPECT_EQ(sheet->Current(), (GridCell{2, 4}));
}

TEST_F(SheetRangeTest, TheHandlerSeesTheBoundsAndTheActionEndsTheRange) {
  auto sheet = Make("Line");
  sheet->KeyDown(kKeyDown, kModShift);
  sheet->KeyDown(kKeyDown, kModShift);
  handler_.Clear();
  sheet->Char(' ');
  ASSERT_EQ(handler_.Actions().size(), 1u);
  const HandlerCall call = handler_.Actions()[0];
  EXPECT_EQ(call.range_flags, kRangeActive);
  EXPECT_EQ(call.range_low, 0);
  EXPECT_EQ(call.range_high, 2);
  EXPECT_FALSE(sheet->RangeActive());
  EXPECT_EQ(SelectedRows(*sheet, 2), (std::vector<int>{3}));
}

TEST_F(SheetRangeTest, ARangeRequestSelectsTheIndexesOfTheCurrentLabel) {
  auto sheet = Make("Line");
  sheet->KeyDown(kKeyDown, 0);  // index 1
  handler_.respond = [](CellCapsule& capsule, HandlerMode mode) {
    if (mode == HandlerMode::kReportChanges) {
      capsule.range_flags |= kRangeRequest;
      capsule.range_low = 1;
      capsule.range_high = 3;
    }
    return HandlerResult::kDone;
  };
  sheet->Char('v');
  EXPECT_TRUE(sheet->RangeActive());
  EXPECT_EQ(sheet->Anchor(), (GridCell{2, 4}));  // the row of the other end, index 3
  EXPECT_EQ(SelectedRows(*sheet, 3), (std::vector<int>{2, 3, 4}));
}

TEST_F(SheetRangeTest, DraggingSelectsARectangleOfCells) {
  auto sheet = Make("Cell");
  sheet->MouseDown(MouseButton::kLeft, 2, 1, 0);
  sheet->MouseMove(3, 2, 0);
  EXPECT_TRUE(sheet->RangeActive());
  for (const GridCell cell : {GridCell{2, 1}, GridCell{3, 1}, GridCell{2, 2}, GridCell{3, 2}}) {
    EXPECT_TRUE(sheet->IsDrawnSelected(cell.col, cell.row)) << cell.col << "," << cell.row;
  }
  EXPECT_FALSE(sheet->IsDrawnSelected(1, 1));  // not selectable, not part of the range
  EXPECT_FALSE(sheet->IsDrawnSelected(2, 3));
  sheet->MouseUp(MouseButton::kLeft, 3, 2, 0);
  sheet->MouseMove(3, 3, 0);  // the button is up: nothing moves
  EXPECT_EQ(sheet->Current(), (GridCell{3, 2}));
}

// The row numbers in the fixed column stand for their rows: a click selects the row, Shift+click
// and a drag over them select several, as in a spreadsheet.
TEST_F(SheetRangeTest, ClicksOnRowNumbersSelectRows) {
  auto sheet = Make("Line");
  sheet->MouseDown(MouseButton::kLeft, 0, 2, 0);
  sheet->MouseUp(MouseButton::kLeft, 0, 2, 0);
  EXPECT_EQ(sheet->Current(), (GridCell{2, 2}));
  EXPECT_FALSE(sheet->RangeActive());

  sheet->MouseDown(MouseButton::kLeft, 0, 4, kModShift);
  sheet->MouseUp(MouseButton::kLeft, 0, 4, kModShift);
  EXPECT_TRUE(sheet->RangeActive());
  EXPECT_EQ(SelectedRows(*sheet, 3), (std::vector<int>{2, 3, 4}));

  sheet->MouseDown(MouseButton::kLeft, 0, 1, 0);
  sheet->MouseMove(0, 3, 0);
  sheet->MouseUp(MouseButton::kLeft, 0, 3, 0);
  EXPECT_EQ(SelectedRows(*sheet, 3), (std::vector<int>{1, 2, 3}));

  // The corner above the numbers is no row.
  sheet->MouseDown(MouseButton::kLeft, 0, 0, 0);
  EXPECT_EQ(sheet->Current(), (GridCell{2, 3}));
}

TEST_F(SheetRangeTest, WithoutMultiSelectNothingIsEverInARange) {
  auto sheet = Make("Lines");  // not a mode: off
  sheet->KeyDown(kKeyDown, kModShift);
  EXPECT_FALSE(sheet->RangeActive());
  EXPECT_EQ(sheet->CellFlags(2, 2) & (kCellRangeAllowed | kCellInRange), 0);
  EXPECT_EQ(SelectedRows(*sheet, 2), (std::vector<int>{2}));
}

}  // namespace
