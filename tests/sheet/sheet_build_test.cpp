// Building a sheet: fixed parts, the current cell, sizes grown to fit through the canvas
// metrics, the copy rule of repeated rows, the base font and positions restored.
#include <gtest/gtest.h>

#include "base/cell_tables.h"
#include "platform/fatal.h"
#include "sheet/sheet.h"
#include "sheet_test_support.h"

namespace {

class SheetBuildTest : public SheetTest {};

TEST_F(SheetBuildTest, AllUnselectableSheetBuildsDisabledAndIgnoresInput) {
  // No cell is marked S, so nothing can be selected. The build still succeeds, but the sheet is
  // left disabled.
  SetOverlay({
      "#GI_Sheet_Plain_Style",
      "(TitleString=Plain)",
      "#GI_Sheet_Plain_BasicCell",
      "{<(Font=,,,-10,,,)}",
      "#GI_Sheet_Plain_Cells",
      "A|B",
      "C|D",
      "#",
  });
  auto sheet = Build("GI_Sheet_Plain");
  EXPECT_TRUE(sheet->Built());
  EXPECT_FALSE(sheet->Enabled());
  EXPECT_EQ(sheet->Columns(), 2);
  EXPECT_EQ(sheet->Rows(), 2);
  EXPECT_EQ(sheet->TitleText(), "Plain");
  EXPECT_EQ(sheet->TitleHeight(), 11 + 2 + 8);  // the default title font: lines of 11
  handler_.Clear();
  sheet->KeyDown(kKeyRight, 0);
  sheet->Char('x');
  sheet->MouseDown(MouseButton::kLeft, 1, 1, 0);
  EXPECT_TRUE(handler_.Actions().empty());
  // The input above reached no handler and did not move the current cell from 0, 0.
  EXPECT_EQ(sheet->Current(), (GridCell{0, 0}));
}

TEST_F(SheetBuildTest, FixedPartsAreLimitedToTheSheetLessOne) {
  SetOverlay({
      "#GI_Sheet_F_Style",
      "(FixedRows=5)(FixedCols=9)",
      "#GI_Sheet_F_BasicCell",
      "{S}",
      "#GI_Sheet_F_Cells",
      "a|b",
      "c|d",
      "e|f",
      "#",
  });
  auto sheet = Build("GI_Sheet_F");
  // Five fixed rows on a three-row sheet become 2, and nine fixed columns on two columns become 1,
  // so one row and one column always stay outside.
  EXPECT_EQ(sheet->Grid().FixedRows(), 2);
  EXPECT_EQ(sheet->Grid().FixedCols(), 1);
  // The style keeps the limited count, not the 5 it was given.
  EXPECT_EQ(sheet->Style().fixed_rows, 2);
  // Only the one cell outside the fixed part can be current.
  EXPECT_TRUE(sheet->Enabled());
  EXPECT_EQ(sheet->Current(), (GridCell{1, 2}));
  EXPECT_FALSE(sheet->IsSelectable(0, 2));
}

// Base font -10: lines 10 pixels high, characters 5 wide on the recording canvas.
std::vector<std::string> GrowLines() {
  // Row 0 has a cell marked W and H, a two-line cell marked W, and a plain cell. The looped row is
  // two lines high and starts at comment index 5. The empty line becomes a one-pixel spacer row.
  return {
      "#GI_Sheet_G_Style",
      "(PrintFontRatio=50)",
      "#GI_Sheet_G_BasicCell",
      "{<(Font=,,,-10,,,)}",
      "#GI_Sheet_G_Cells",
      "{WH}Hello|{W}ab\\ncdef|plain",
      ":(LoopFrom 3)",
      "{S(%CT_IntCh.CL_ChList_Comment[5])H}x\\ny|z",
      ":(LoopTo)",
      "",
      "#",
  };
}

TEST_F(SheetBuildTest, ColumnsAndRowsGrowToTheirTextOnTheScreen) {
  SetOverlay(GrowLines());
  auto sheet = Build("GI_Sheet_G");
  const GridModel& grid = sheet->Grid();
  ASSERT_EQ(sheet->Columns(), 3);
  ASSERT_EQ(sheet->Rows(), 5);
  // 5 characters of 5 pixels each, plus a margin of 8.
  EXPECT_EQ(grid.ColWidth(0), 5 * 5 + 8);    // "Hello"
  EXPECT_EQ(grid.ColWidth(1), 4 * 5 + 8);    // the wider line "cdef"
  EXPECT_EQ(grid.ColWidth(2), 1);            // nothing grows it
  EXPECT_EQ(grid.RowHeight(0), 10 + 2);      // "W" alone does not grow the row
  // The repeated two-line row: two lines of 10 plus 2.
  EXPECT_EQ(grid.RowHeight(1), 2 * 10 + 2);  // two lines
  EXPECT_EQ(grid.RowHeight(4), 1);           // the empty row line: a spacer
}

TEST_F(SheetBuildTest, RepeatedOneLineBlockCopiesTheRowAboveWithTheNextIndex) {
  SetOverlay(GrowLines());
  auto sheet = Build("GI_Sheet_G");
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(sheet->Cell(0, r).label, CL_ChList_Comment);
    // The loop copies row 1 and adds one to the index each time, so rows 1 to 3 hold indices 5, 6
    // and 7.
    EXPECT_EQ(sheet->Cell(0, r).index, 4 + r);
    EXPECT_EQ(sheet->Grid().RowHeight(r), 22);
    EXPECT_EQ(sheet->RowAttr(r).line, 2);
  }
  // The first looped row is the first selectable cell.
  EXPECT_EQ(sheet->Current(), (GridCell{0, 1}));
}

TEST_F(SheetBuildTest, PrinterScaleGrowsMarginsAndDefaultSizes) {
  SetOverlay(GrowLines());
  RecordingCanvas paper(SystemPalette(), 288);
  auto sheet = std::make_unique<Sheet>(context(), "GI_Sheet_G");
  sheet->SetMeasureCanvas(&paper);
  // A printer of 288 against a screen of 96 gives a scale of 3.0. Margins and default sizes are
  // multiplied by it: 8 becomes 24, 2 becomes 6, and 1 becomes 3.
  sheet->SetPrinter(288, 96);
  sheet->Build();
  EXPECT_DOUBLE_EQ(sheet->Scale(), 3.0);
  // The print font ratio halves the base font: height -5, lines of 5, characters of 3.
  ASSERT_TRUE(sheet->BaseCell().font);
  EXPECT_EQ(sheet->BaseCell().font->height, -5);
  EXPECT_EQ(sheet->Grid().ColWidth(0), 5 * 3 + 24);
  EXPECT_EQ(sheet->Grid().RowHeight(1), 2 * 5 + 6);
  EXPECT_EQ(sheet->Grid().ColWidth(2), 3);
  EXPECT_EQ(sheet->Grid().RowHeight(4), 3);
}

TEST_F(SheetBuildTest, BaseFontFollowsTheFontSizeSettingUnlessAHeightIsGiven) {
  SetOverlay(GrowLines());
  // At 150 percent the base height -10 becomes -15.
  settings_.font_size_percentage = 150;
  auto scaled = Build("GI_Sheet_G");
  ASSERT_TRUE(scaled->BaseCell().font);
  EXPECT_EQ(scaled->BaseCell().font->height, -15);
  // Cells' own fonts start from the scaled base font.
  EXPECT_EQ(scaled->Grid().ColWidth(0), 5 * 8 + 8);

  // A height set before the build replaces the scaled one.
  auto fixed = Build("GI_Sheet_G", [](Sheet& sheet) { sheet.SetBaseFontHeight(-20); });
  EXPECT_EQ(fixed->BaseCell().font->height, -20);
}

std::vector<std::string> ListLines() {
  // Column 1 holds tag indices 0 to 3 in rows 1 to 4; it is the only selectable column.
  return {
      "#GI_Sheet_L_Style",
      "(FixedRows=1)",
      "#GI_Sheet_L_BasicCell",
      "{<}",
      "#GI_Sheet_L_Cells",
      "Head|Head",
      ":(LoopFrom 4)",
      "{(%CT_IntCh.CL_ChList_No[0])}|{S(%CT_IntCh.CL_ChList_Tag[0])}",
      ":(LoopTo)",
      "#",
  };
}

TEST_F(SheetBuildTest, InitialChoiceMakesTheMatchingCellCurrent) {
  SetOverlay(ListLines());
  auto sheet =
      std::make_unique<Sheet>(context(), "GI_Sheet_L", nullptr, InitialChoice{CL_ChList_Tag, 2});
  sheet->Build();
  // Tag index 2 is in row 3.
  EXPECT_EQ(sheet->Current(), (GridCell{1, 3}));

  auto missing =
      std::make_unique<Sheet>(context(), "GI_Sheet_L", nullptr, InitialChoice{CL_ChList_Tag, 99});
  missing->Build();
  // No cell has tag index 99, so the first selectable cell, row 1, is used.
  EXPECT_EQ(missing->Current(), (GridCell{1, 1}));
}

TEST_F(SheetBuildTest, SavedPositionIsRestoredWhenItsCellIsSelectable) {
  SetOverlay(ListLines());
  struct Case {
    SheetPosition saved;
    GridCell expected;
  };
  const Case cases[] = {
      {{1, 3, 0, 2}, {1, 3}},  // restored, scrolled
      {{0, 3, 0, 0}, {1, 1}},  // not selectable: the first selectable cell stays
      {{1, 9, 0, 0}, {1, 1}},  // outside the grid: cleared
      {{1, 2, 5, 0}, {1, 1}},  // left column outside the grid: cleared
  };
  for (const Case& c : cases) {
    // The saved position is set in the setup step, so the build sees it.
    auto sheet = Build("GI_Sheet_L", [&](Sheet& s) { s.SetSavedPosition(c.saved); });
    EXPECT_EQ(sheet->Current(), c.expected) << c.saved.col << "," << c.saved.row;
  }
  auto sheet = Build("GI_Sheet_L", [](Sheet& s) { s.SetSavedPosition({1, 3, 0, 2}); });
  // The fourth field of the saved position becomes the grid's top row.
  EXPECT_EQ(sheet->Grid().TopRow(), 2);
  EXPECT_EQ(sheet->Position(), (SheetPosition{1, 3, 0, 2}));
}

TEST_F(SheetBuildTest, RebuildNumbersBlocksFromZeroAgain) {
  SetOverlay({
      "#GI_Sheet_V_Style",
      "",
      "#GI_Sheet_V_BasicCell",
      "",
      "#GI_Sheet_V_Cells",
      ":(LoopFrom 2)",
      "{S(%CL_ChList_Tag[@ch0])(@ch0++)}",
      "{S(%CL_ChList_Tag[@ch0])(@ch0++)}",
      ":(LoopTo)",
      "#",
  });
  auto sheet = Build("GI_Sheet_V");
  // A second build starts @ch0 from 0 again rather than going on from 4.
  sheet->Build();
  for (int r = 0; r < 4; ++r) EXPECT_EQ(sheet->Cell(0, r).index, r);
}

// A sheet kind's words: "LoopFrom" without a count and a word that skips lines.
class KindHook : public CellsControlHook {
 public:
  // A LoopFrom with no count repeats this many times.
  int DefaultLoopCount() override { return 3; }
  int OnControlWord(std::string_view word, std::string_view argument) override {
    words.push_back(std::string(word) + "/" + std::string(argument));
    // Every control word other than LoopFrom and LoopTo reaches this hook. The test shows that
    // returning 1 for Only_HH drops the one line after it, while 0 keeps the lines that follow.
    return word == "Only_HH" ? 1 : 0;
  }
  std::vector<std::string> words;
};

TEST_F(SheetBuildTest, TheSheetKindsControlWordsShapeTheRows) {
  SetOverlay({
      "#GI_Sheet_K_Style",
      "",
      "#GI_Sheet_K_BasicCell",
      "{S(%CL_ChList_Tag)}",
      "#GI_Sheet_K_Cells",
      ":(Only_HH 1)",
      "skipped",
      ":(Only_Mobile 1)",
      ":(LoopFrom)",
      "row",
      ":(LoopTo)",
      "#",
  });
  KindHook hook;
  auto sheet = Build("GI_Sheet_K", [&](Sheet& s) { s.SetControlHook(&hook); });
  // LoopFrom and LoopTo are handled by the sheet itself and never reach the hook.
  EXPECT_EQ(hook.words, (std::vector<std::string>{"Only_HH/1", "Only_Mobile/1"}));
  ASSERT_EQ(sheet->Rows(), 3);
  // Each round of the loop adds one to the index.
  EXPECT_EQ(sheet->Cell(0, 2).index, 2);
  EXPECT_EQ(sheet->Cell(0, 0).display_text, "row");
}

// A kind whose count-less loop rows stand for chosen records, and which retitles its sheets.
class SelectingHook : public CellsControlHook {
 public:
  int DefaultLoopCount() override { return 2; }
  // Used for loop rows without a count. An index n in the template becomes 100 + 10 x n.
  int32_t LoopCellIndex(int32_t index) override { return 100 + 10 * index; }
  void AdjustStyle(SheetStyle& style, std::string_view style_line, TextStore&) override {
    // The returned title is the whole style line with "!" added.
    style.title = std::string(style_line) + "!";
  }
};

TEST_F(SheetBuildTest, TheSheetKindPicksTheRecordsOfItsLoopRowsAndAdjustsTheStyle) {
  SetOverlay({
      "#GI_Sheet_R_Style",
      "(Own)",
      "#GI_Sheet_R_BasicCell",
      "{S}",
      "#GI_Sheet_R_Cells",
      "{(%CL_ChList_Tag[7])}head",
      ":(LoopFrom)",
      "{(%CL_ChList_Tag[0])}kind|{(%CL_ChList_Poc[1])}kind",
      ":(LoopTo)",
      ":(LoopFrom 2)",
      "{(%CL_ChList_Tag[0])}counted",
      ":(LoopTo)",
      "#",
  });
  SelectingHook hook;
  auto sheet = Build("GI_Sheet_R", [&](Sheet& s) { s.SetControlHook(&hook); });
  ASSERT_EQ(sheet->Rows(), 5);
  // Rows 1 and 2 come from the count-less loop. Row 1's indices 0 and 1 map to 100 and 110. Row
  // 2's indices, one higher at 1 and 2, map to 110 and 120. The counted loop in rows 3 and 4 keeps
  // its plain indices 0 and 1.
  const int32_t indices[5][2] = {{7, 0}, {100, 110}, {110, 120}, {0, 0}, {1, 0}};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(sheet->Cell(0, r).index, indices[r][0]) << r;
    if (r == 1 || r == 2) {
      EXPECT_EQ(sheet->Cell(1, r).index, indices[r][1]) << r;
    }
  }
  EXPECT_EQ(sheet->TitleText(), "(Own)!");
}

TEST_F(SheetBuildTest, CellOutsideTheGridIsFatal) {
  SetOverlay(ListLines());
  auto sheet = Build("GI_Sheet_L");
  // The sheet has only columns 0 and 1, so column 2 ends the process with a fatal exit.
  EXPECT_EXIT(sheet->Cell(2, 0), ::testing::ExitedWithCode(kFatalExitStatus),
              "Illegal Cell selection");
  Sheet unbuilt(context(), "GI_Sheet_L");
  // An unbuilt sheet has no cells at all, so even 0, 0 is fatal.
  EXPECT_EXIT(unbuilt.Cell(0, 0), ::testing::ExitedWithCode(kFatalExitStatus),
              "Illegal Cell selection");
}

}  // namespace
