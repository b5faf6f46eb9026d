// What a cell draws: backgrounds for the selected, current-row and printed states, rules,
// joined cells, text placement and clipping, and the warning and error marks on the screen
// and on paper.
#include <gtest/gtest.h>

#include "base/cell_tables.h"
#include "sheet/sheet.h"
#include "sheet_test_support.h"
#include "support/result_printers.h"

namespace {

using Op = RecordingCanvas::Op;
using Call = RecordingCanvas::Call;

constexpr Colour kClHighlight = 0x8000000D;
constexpr Colour kClHighlightText = 0x8000000E;

// Base font -10: characters 5 wide, lines 10 high. Widths: 23, 33, 23, 1, 13; rows 12 high.
std::vector<std::string> DrawLines(const std::string& style) {
  return {
      "#GI_Sheet_D_Style",
      style,
      "#GI_Sheet_D_BasicCell",
      "{<~(Font=,,,-10,,,)}",
      "#GI_Sheet_D_Cells",
      "{SWH}abc|{WH>_B}right|{WHX^-(Color=clYellow)}mid|{+}|{WHQ(Color=clWhite)}q",
      "{SWH(%CL_ChList_Tag[3])(Font=,,clBtnFace,,,,)}|{WH}x|{T}|{S}|{T}toolong",
      "#",
  };
}

class SheetDrawTest : public SheetTest {
 protected:
  std::unique_ptr<Sheet> Make(const std::string& style = "",
                              const std::function<void(Sheet&)>& setup = nullptr) {
    SetOverlay(DrawLines(style));
    return Build("GI_Sheet_D", setup);
  }
  // Draws a cell in its grid rectangle and returns what was drawn.
  std::vector<Call> Draw(Sheet& sheet, int col, int row) {
    canvas_.Clear();
    sheet.DrawCell(canvas_, col, row, *sheet.Grid().CellRectOf(col, row));
    return canvas_.Calls();
  }
  static std::vector<Call> Of(const std::vector<Call>& calls, Op op) {
    std::vector<Call> out;
    for (const Call& call : calls) {
      if (call.op == op) out.push_back(call);
    }
    return out;
  }
};

TEST_F(SheetDrawTest, TheCurrentCellIsHighlightedWithTheFocusAndGreyedWithout) {
  auto sheet = Make();
  ASSERT_EQ(sheet->Current(), (GridCell{0, 0}));
  std::vector<Call> calls = Draw(*sheet, 0, 0);
  ASSERT_EQ(Of(calls, Op::kFill).size(), 1u);
  EXPECT_EQ(Of(calls, Op::kFill)[0].colour, 0xBFBFBFu);  // (3 x window + text + 2) / 4
  EXPECT_EQ(Of(calls, Op::kFill)[0].rect, (CanvasRect{0, 0, 22, 11}));

  sheet->FocusChanged(true);
  calls = Draw(*sheet, 0, 0);
  EXPECT_EQ(Of(calls, Op::kFill)[0].colour, kClHighlight);
  ASSERT_EQ(Of(calls, Op::kText).size(), 1u);
  EXPECT_EQ(Of(calls, Op::kText)[0].colour, kClHighlightText);
  EXPECT_EQ(Of(calls, Op::kText)[0].text, "abc");
  EXPECT_EQ(Of(calls, Op::kText)[0].points[0], (CanvasPoint{4, 1}));  // left + 4, top + 1
  EXPECT_FALSE(Of(calls, Op::kText)[0].clip);
}

TEST_F(SheetDrawTest, GreyTextOnTheInactiveSelectionTurnsToTheWindowColour) {
  auto sheet = Make();
  sheet->SelectCell(0, 1);
  const std::vector<Call> calls = Draw(*sheet, 0, 1);
  EXPECT_EQ(Of(calls, Op::kFill)[0].colour, 0xBFBFBFu);
  ASSERT_EQ(Of(calls, Op::kText).size(), 1u);
  EXPECT_EQ(Of(calls, Op::kText)[0].text, "L80:3");  // the handler's text of a bound cell
  EXPECT_EQ(Of(calls, Op::kText)[0].colour, clWindow);
  ASSERT_FALSE(handler_.calls.empty());
  const HandlerCall& draw = handler_.calls.back();
  EXPECT_EQ(draw.mode, HandlerMode::kQuiet);
  EXPECT_TRUE(draw.has_canvas);
  EXPECT_EQ(draw.flags & kCapsuleSelected, kCapsuleSelected);
}

TEST_F(SheetDrawTest, RulesAlignmentAndJoinedCells) {
  auto sheet = Make();
  // Right and bottom aligned, with a bottom rule in grey.
  std::vector<Call> calls = Draw(*sheet, 1, 0);
  EXPECT_EQ(Of(calls, Op::kFill)[0].colour, clWindow);
  EXPECT_EQ(Of(calls, Op::kText)[0].points[0], (CanvasPoint{55 + 1 - 25 - 4, 11 - 10 - 1}));
  ASSERT_EQ(Of(calls, Op::kLine).size(), 1u);
  EXPECT_EQ(Of(calls, Op::kLine)[0].points, (std::vector<CanvasPoint>{{23, 11}, {55, 11}}));
  EXPECT_EQ(Of(calls, Op::kLine)[0].colour, 0x808080u);

  // The cell on its right is joined to it: no right rule of its own.
  calls = Draw(*sheet, 2, 0);
  EXPECT_EQ(Of(calls, Op::kFill)[0].colour, 0x00FFFFu);
  EXPECT_TRUE(Of(calls, Op::kLine).empty());
  EXPECT_EQ(Of(calls, Op::kText)[0].points[0], (CanvasPoint{56 + (78 + 1 - 56 - 15) / 2, 1}));

  // The joined cell spans both and shows the left cell's text, with its rule in white.
  calls = Draw(*sheet, 3, 0);
  EXPECT_EQ(Of(calls, Op::kFill)[0].rect, (CanvasRect{56, 0, 79, 11}));
  EXPECT_EQ(Of(calls, Op::kText)[0].text, "mid");
  EXPECT_EQ(Of(calls, Op::kText)[0].points[0], (CanvasPoint{56 + (79 + 1 - 56 - 15) / 2, 1}));
  ASSERT_EQ(Of(calls, Op::kLine).size(), 1u);
  EXPECT_EQ(Of(calls, Op::kLine)[0].points, (std::vector<CanvasPoint>{{79, 0}, {79, 11}}));
  EXPECT_EQ(Of(calls, Op::kLine)[0].colour, 0xFFFFFFu);

  // White is not filled; the lower rule starts at 7/10 of the height.
  calls = Draw(*sheet, 4, 0);
  EXPECT_TRUE(Of(calls, Op::kFill).empty());
  EXPECT_EQ(Of(calls, Op::kLine)[0].points, (std::vector<CanvasPoint>{{92, 8}, {92, 11}}));
}

TEST_F(SheetDrawTest, TextThatDoesNotFitIsClippedToTheCell) {
  auto sheet = Make();
  const std::vector<Call> calls = Draw(*sheet, 4, 1);
  const std::vector<Call> texts = Of(calls, Op::kText);
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_TRUE(texts[0].clip);
  EXPECT_EQ(*texts[0].clip, (CanvasRect{80, 12, 92, 23}));
  EXPECT_FALSE(canvas_.Calls().back().clip);  // the clip is lifted afterwards
}

TEST_F(SheetDrawTest, TheCurrentRowTakesTheSelectLineColourAndTCellsFollowIt) {
  auto sheet = Make("(ColorSelectLine)");
  sheet->SelectCell(0, 1);
  EXPECT_EQ(Of(Draw(*sheet, 1, 1), Op::kFill)[0].colour, 0xDFDFDFu);  // (7 x 255 + 0 + 4) / 8
  EXPECT_EQ(Of(Draw(*sheet, 1, 0), Op::kFill)[0].colour, clWindow);
  // A "T" cell of the current row is drawn selected when the walk left over "T" cells
  // reaches a selectable cell, not when it meets another cell first.
  EXPECT_TRUE(sheet->IsDrawnSelected(4, 1));
  EXPECT_FALSE(sheet->IsDrawnSelected(2, 1));
  EXPECT_FALSE(sheet->IsDrawnSelected(1, 1));
  sheet->SelectCell(0, 0);
  EXPECT_FALSE(sheet->IsDrawnSelected(4, 1));
}

TEST_F(SheetDrawTest, OnPaperColoursAreBlackAndWhiteAndDarkGrey) {
  SetOverlay(DrawLines(""));
  auto sheet = std::make_unique<Sheet>(context(), "GI_Sheet_D");
  sheet->SetMeasureCanvas(&canvas_);
  sheet->SetPreview(96, 96);
  sheet->Build();
  std::vector<Call> calls = Draw(*sheet, 1, 0);  // plain
  EXPECT_TRUE(Of(calls, Op::kFill).empty());
  EXPECT_EQ(Of(calls, Op::kText)[0].colour, 0x000000u);
  EXPECT_EQ(Of(calls, Op::kLine)[0].colour, 0x000000u);
  calls = Draw(*sheet, 3, 0);  // yellow
  EXPECT_EQ(Of(calls, Op::kFill)[0].colour, 0x606060u);
  EXPECT_EQ(Of(calls, Op::kText)[0].colour, 0xFFFFFFu);
  EXPECT_EQ(Of(calls, Op::kLine)[0].colour, 0xFFFFFFu);
  calls = Draw(*sheet, 0, 0);  // the current cell is not shown as such on paper
  EXPECT_TRUE(Of(calls, Op::kFill).empty());
}

TEST_F(SheetDrawTest, NothingIsDrawnForACellOfZeroWidth) {
  auto sheet = Make();
  sheet->SetColumnWidth(1, 0);
  canvas_.Clear();
  sheet->DrawCell(canvas_, 1, 0, {23, 0, 22, 11});
  EXPECT_TRUE(canvas_.Calls().empty());
}

class SheetMarkTest : public SheetDrawTest {
 protected:
  void SetMarks(uint8_t flags, int position) {
    handler_.respond = [flags, position](CellCapsule& capsule, HandlerMode mode) {
      if (mode == HandlerMode::kQuiet) {
        capsule.display_text = "ab";
        capsule.flags |= flags;
        capsule.mark_position = position;
      }
      return HandlerResult::kDone;
    };
  }
  FixedImageList images_{16, 16};
};

TEST_F(SheetMarkTest, OnTheScreenTheMarkImageGoesAfterTheTextOrLeft) {
  SetOverlay(DrawLines(""));
  auto sheet = std::make_unique<Sheet>(context(), "GI_Sheet_D", nullptr, std::nullopt, &images_);
  sheet->SetMeasureCanvas(&canvas_);
  sheet->Build();
  struct Case {
    uint8_t flags;
    int position;
    int32_t image;
    int32_t x;
  };
  // A wide rectangle: text "ab" from 4 to 14, the image's default place 99 - 16 - 1 = 82.
  const Case cases[] = {
      {kCapsuleWarning, 0, 4, 14},                 // after the text end
      {kCapsuleWarning | kCapsuleError, 1, 5, 2},  // the error wins; left + 16 / 8
      {kCapsuleError, 2, 5, 82},                   // any other position: at the right
      {0, 0, -1, 0},                               // no mark
  };
  for (const Case& c : cases) {
    SetMarks(c.flags, c.position);
    canvas_.Clear();
    sheet->DrawCell(canvas_, 0, 1, {0, 12, 99, 31});
    const std::vector<Call> images = Of(canvas_.Calls(), Op::kImage);
    if (c.image < 0) {
      EXPECT_TRUE(images.empty());
      continue;
    }
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image, c.image);
    EXPECT_EQ(images[0].points[0], (CanvasPoint{c.x, 31 - 16 - 1}));
  }
}

TEST_F(SheetMarkTest, OnPaperTheMarksArePolygonsHalfTheCellHigh) {
  SetOverlay(DrawLines(""));
  auto sheet = std::make_unique<Sheet>(context(), "GI_Sheet_D", nullptr, std::nullopt, &images_);
  sheet->SetMeasureCanvas(&canvas_);
  sheet->SetPreview(96, 96);
  sheet->Build();
  // s = 32 / 2 = 16: n = 2, h = 8, q = 15; at the right, x = 99 - 17 = 82, y = 31 - 16 - 2.
  const auto shifted = [](std::vector<CanvasPoint> points) {
    for (CanvasPoint& p : points) p = {p.x + 82, p.y + 13};
    return points;
  };
  SetMarks(kCapsuleError, 2);
  canvas_.Clear();
  sheet->DrawCell(canvas_, 0, 1, {0, 0, 99, 31});
  std::vector<Call> polygons = Of(canvas_.Calls(), Op::kPolygon);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].points, shifted({{2, 0},
                                         {8, 6},
                                         {13, 0},
                                         {15, 2},
                                         {10, 8},
                                         {15, 13},
                                         {13, 15},
                                         {8, 10},
                                         {2, 15},
                                         {0, 13},
                                         {6, 8},
                                         {0, 2}}));
  EXPECT_EQ(polygons[0].colour, 0x000000u);

  SetMarks(kCapsuleWarning, 2);
  canvas_.Clear();
  sheet->DrawCell(canvas_, 0, 1, {0, 0, 99, 31});
  polygons = Of(canvas_.Calls(), Op::kPolygon);
  ASSERT_EQ(polygons.size(), 3u);
  EXPECT_EQ(polygons[0].points, shifted({{8, 0}, {15, 15}, {0, 15}}));
  EXPECT_EQ(polygons[0].colour, 0xFFFFFFu);
  EXPECT_EQ(polygons[0].width, 2);
  EXPECT_EQ(polygons[1].points, shifted({{6, 5}, {10, 5}, {9, 10}, {7, 10}}));
  EXPECT_EQ(polygons[2].points, shifted({{7, 12}, {9, 12}, {9, 14}, {7, 14}}));
  EXPECT_TRUE(Of(canvas_.Calls(), Op::kImage).empty());
}

}  // namespace
