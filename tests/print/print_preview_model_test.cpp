// The print preview's paging, typed page numbers, keys, font size and page drawing.
#include "print/print_preview_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "print_test_support.h"

namespace {

using Op = RecordingCanvas::Op;
using KeyResult = PrintPreviewModel::KeyResult;

class PreviewTest : public PrintTest {
 protected:
  // A preview of a sheet of `rows` rows on pages 1000 pixels high (six rows a page at 10
  // points).
  PrintPreviewModel& Make(int rows) {
    SetOverlay(TableSheet("GI_Sheet_T", rows));
    device_ = std::make_unique<RecordingPrintDevice>(600, CanvasSize{3000, 1000});
    paginator_ = std::make_unique<Paginator>(context(), *sheets_, *device_, 10);
    preview_ = std::make_unique<PrintPreviewModel>(*paginator_, paginator_->DeviceMargins());
    preview_->AddPages(paginator_->LayOutPages("GI_Sheet_T", paginator_->DeviceMargins()));
    return *preview_;
  }

  std::unique_ptr<RecordingPrintDevice> device_;
  std::unique_ptr<Paginator> paginator_;
  std::unique_ptr<PrintPreviewModel> preview_;
};

TEST_F(PreviewTest, PagingAndTypedPageNumbersStayWithinTheJob) {
  PrintPreviewModel& preview = Make(18);
  ASSERT_EQ(preview.PageCount(), 3);
  EXPECT_EQ(preview.CurrentPage(), 0);
  EXPECT_FALSE(preview.CanGoBack());
  EXPECT_TRUE(preview.CanGoForward());
  EXPECT_EQ(preview.PageTotalText(), " / 3");
  EXPECT_EQ(preview.StatusText(), " 1 / 3");

  const struct {
    const char* typed;
    int page;
  } typed[] = {
      {"2", 1}, {"99", 2}, {"0", 0}, {" 3x", 2}, {"", 0}, {"x2", 0}, {"999999999999", 2},
  };
  for (const auto& t : typed) {
    SCOPED_TRACE(t.typed);
    preview.GoToTypedPage(t.typed);
    EXPECT_EQ(preview.CurrentPage(), t.page);
  }

  preview.LastPage();
  EXPECT_EQ(preview.CurrentPage(), 2);
  EXPECT_EQ(preview.PageFieldText(), "3");
  EXPECT_EQ(preview.StatusText(), " 3 / 3");
  EXPECT_FALSE(preview.CanGoForward());
  preview.NextPage();
  EXPECT_EQ(preview.CurrentPage(), 2);
  preview.PreviousPage();
  EXPECT_EQ(preview.CurrentPage(), 1);
  preview.TopPage();
  preview.PreviousPage();
  EXPECT_EQ(preview.CurrentPage(), 0);
}

TEST_F(PreviewTest, KeysPageOrScrollByTheZoomState) {
  PrintPreviewModel& preview = Make(18);
  const struct {
    bool zoomed;
    int key;
    KeyResult result;
    int page;  // after the key, starting from page 1 (0-based)
  } cases[] = {
      {false, kKeyPageDown, KeyResult::kConsumed, 2}, {false, kKeyPageUp, KeyResult::kConsumed, 0},
      {false, kKeyDown, KeyResult::kConsumed, 2},     {false, kKeyUp, KeyResult::kConsumed, 0},
      {false, kKeyLeft, KeyResult::kPassOn, 1},       {false, kKeyRight, KeyResult::kPassOn, 1},
      {true, kKeyDown, KeyResult::kScrollDown, 1},    {true, kKeyUp, KeyResult::kScrollUp, 1},
      {true, kKeyLeft, KeyResult::kScrollLeft, 1},    {true, kKeyRight, KeyResult::kScrollRight, 1},
      {true, kKeyPageDown, KeyResult::kConsumed, 2},  {false, kKeyHome, KeyResult::kPassOn, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoomed " << c.zoomed << " key " << c.key);
    preview.GoToPage(1);
    preview.SetZoomed(c.zoomed);
    EXPECT_EQ(preview.KeyDown(c.key), c.result);
    EXPECT_EQ(preview.CurrentPage(), c.page);
  }

  // Only what a page number needs reaches the field.
  for (const char32_t c : {U'0', U'9', U'.', U'!', U'(', char32_t{0x08}})
    EXPECT_TRUE(PrintPreviewModel::AcceptsTypedCharacter(c)) << static_cast<int>(c);
  for (const char32_t c : {U'a', U' ', U')', U'-', U'é'})
    EXPECT_FALSE(PrintPreviewModel::AcceptsTypedCharacter(c)) << static_cast<int>(c);
}

TEST_F(PreviewTest, ALargerFontLaysTheJobOutAgainFromItsFirstPage) {
  PrintPreviewModel& preview = Make(18);
  preview.LastPage();
  EXPECT_EQ(preview.FontSizeItem(), 2);  // 10 points

  EXPECT_FALSE(preview.ChooseFontSizeItem(2));  // the same size changes nothing
  EXPECT_EQ(preview.CurrentPage(), 2);

  ASSERT_TRUE(preview.ChooseFontSizeItem(4));  // 12 points: rows of 112, five to a page
  EXPECT_EQ(preview.FontSize(), 12);
  EXPECT_EQ(paginator_->FontSize(), 12);
  EXPECT_EQ(preview.PageCount(), 4);
  EXPECT_EQ(preview.CurrentPage(), 0);
  EXPECT_EQ(preview.Page(0).font_height, -100);

  EXPECT_FALSE(preview.ChooseFontSizeItem(99));  // held to the last item: still 12 points
  EXPECT_EQ(preview.FontSize(), 12);
  ASSERT_TRUE(preview.ChooseFontSizeItem(0));
  EXPECT_EQ(preview.FontSize(), 8);
}

TEST_F(PreviewTest, ThePageIsDrawnAsPrintedAtScreenScale) {
  // Cells with right rules, so that the columns' edges can be seen: widths 132 | 216 on paper.
  std::vector<std::string> lines = {
      "#GI_Sheet_R_Style", "(TitleString=R)(FixedCols=1)(FixedRows=1)", "#GI_Sheet_R_BasicCell",
      "{<~(Font=,,,-10,,,)}", "#GI_Sheet_R_Cells"};
  lines.push_back("{WHX}No|{WHX}Aaaa|{WHX}Aaaa|{WHX}Aaaa|{WHX}Aaaa|{WHX}Aaaa");
  lines.push_back("{WHX}1|{WHX}x|{WHX}x|{WHX}x|{WHX}x|{WHX}x");
  lines.push_back("#");
  SetOverlay(lines);
  // 1100 pixels wide: four data columns (996 pixels) to the first page.
  RecordingPrintDevice device(600, CanvasSize{1100, 1000});
  Paginator paginator(context(), *sheets_, device, 10);
  PrintPreviewModel preview(paginator, paginator.DeviceMargins());
  preview.AddPages(paginator.LayOutPages("GI_Sheet_R", paginator.DeviceMargins()));
  ASSERT_EQ(preview.PageCount(), 2);
  EXPECT_EQ(preview.BitmapSize(), (CanvasSize{176, 160}));
  const PageRecord& page = preview.Page(0);
  EXPECT_EQ(page.extent.right, 996 * 96 / 600);

  RecordingCanvas bitmap(SystemPalette(), 96);
  preview.DrawCurrentPage(bitmap);
  // A white page with a black frame first.
  const auto fills = bitmap.CallsOf(Op::kFill);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0].rect, (CanvasRect{0, 0, 175, 159}));
  EXPECT_EQ(fills[0].resolved, 0xFFFFFFu);
  const auto texts = bitmap.CallsOf(Op::kText);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, "R");
  EXPECT_EQ(texts[0].font.height, -13);  // the frame's 10 points on the screen
  EXPECT_EQ(texts[3].text, "No");        // after title, program and maker
  EXPECT_EQ(texts[3].font.height, -13);  // the print font's 83 pixels on the screen

  // The screen's cells come out 166 pixels wide; the band's columns are narrowed until the
  // page ends where it ends on paper (159), less the tenth of the free room it may keep.
  int32_t right = 0;
  for (const auto& line : bitmap.CallsOf(Op::kLine)) {
    if (line.points[0].x == line.points[1].x && line.points[0].x < 175)
      right = std::max(right, line.points[0].x + 1);
  }
  EXPECT_EQ(right, page.extent.right + (page.margins.right - page.extent.right) / 10);
}

TEST_F(PreviewTest, AJobWithoutPagesShowsABlankPage) {
  SetOverlay(TableSheet("GI_Sheet_T", 3, 1, "(NoPrint)"));
  RecordingPrintDevice device(600, CanvasSize{3000, 1000});
  Paginator paginator(context(), *sheets_, device, 10);
  PrintPreviewModel preview(paginator, paginator.DeviceMargins());
  preview.AddPages(paginator.LayOutPages("GI_Sheet_T", paginator.DeviceMargins()));
  EXPECT_EQ(preview.PageCount(), 0);
  EXPECT_EQ(preview.PageTotalText(), " / 1");
  RecordingCanvas bitmap(SystemPalette(), 96);
  preview.DrawCurrentPage(bitmap);
  EXPECT_TRUE(bitmap.CallsOf(Op::kText).empty());
  EXPECT_EQ(bitmap.CallsOf(Op::kFill).size(), 1u);
}

}  // namespace
