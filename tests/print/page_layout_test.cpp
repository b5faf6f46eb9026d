// Where margins, header, footer and body go on a page, and how a page maps to the preview's
// bitmap, with the figures of a 600-pixel-per-inch printer.
#include <gtest/gtest.h>

#include "print/page_frame.h"
#include "print/page_margins.h"
#include "print/paginator.h"
#include "print/print_preview_model.h"
#include "print_test_support.h"
#include "support/recording_canvas.h"

namespace {

using Op = RecordingCanvas::Op;

constexpr CanvasSize kA4At600{4960, 7016};

TEST(PageMargins, MillimetresBecomePrinterPixels) {
  const struct {
    const char* line;
    int32_t ppi;
    PageRect expected;
  } cases[] = {
      {"10, 10, 10, 10", 600, {236, 236, 4960 - 236, 7016 - 236}},
      {"15, 12, 15, 12", 600, {354, 283, 4960 - 354, 7016 - 283}},
      {"10,10,10,10", 300, {118, 118, 4960 - 118, 7016 - 118}},
      // Blanks and tabs around a field do not matter; a field that is no number is 0 mm.
      {" \t5 ,x, 0\t,  ", 600, {118, 0, 4960, 7016}},
      {"10", 600, {236, 0, 4960, 7016}},
      {"", 600, {0, 0, 4960, 7016}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(MarginsFromLine(c.line, c.ppi, kA4At600), c.expected);
  }
}

class PageFrameTest : public PrintTest {};

TEST_F(PageFrameTest, HeaderAndFooterOfTenPointsAt600PixelsPerInch) {
  SetOverlay({});
  const PageFrame frame(store(), FontRecord{}, "Channels", 600);
  EXPECT_EQ(frame.TextHeight(), 83);
  EXPECT_EQ(frame.Gap(), 9);

  const PageRect margins{236, 236, 4960 - 236, 7016 - 236};
  RecordingCanvas canvas(SystemPalette(), 600);
  const PageRect body = frame.Draw(canvas, margins);
  EXPECT_EQ(body, (PageRect{236, 236 + 137, 4960 - 236, 7016 - 236 - 137}));
  EXPECT_EQ(frame.Body(margins), body);

  // The header bar covers T + 92 up to T + 101, the footer bar B - 101 up to B - 92.
  const auto fills = canvas.CallsOf(Op::kFill);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].rect, (CanvasRect{236, 236 + 92, 4960 - 236 - 1, 236 + 101 - 1}));
  EXPECT_EQ(fills[1].rect, (CanvasRect{236, 6780 - 101, 4960 - 236 - 1, 6780 - 92 - 1}));
  EXPECT_EQ(fills[0].resolved, 0x000000u);

  // Title at the top-left corner; program and maker end one pixel left of the right margin,
  // the maker's top b + 1 above the bottom margin. 42 pixels a character.
  const auto texts = canvas.CallsOf(Op::kText);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "Channels");
  EXPECT_EQ(texts[0].points[0], (CanvasPoint{236, 236}));
  EXPECT_EQ(texts[1].text, "Test Programmer 2.0");
  EXPECT_EQ(texts[1].points[0], (CanvasPoint{4724 - 1 - 19 * 42, 236}));
  EXPECT_EQ(texts[2].text, "Test Maker");
  EXPECT_EQ(texts[2].points[0], (CanvasPoint{4724 - 1 - 10 * 42, 6780 - 83 - 1}));
  EXPECT_EQ(texts[0].font.height, -83);
  EXPECT_EQ(texts[0].font.style, 0);
  EXPECT_EQ(texts[0].resolved, 0x000000u);
}

TEST_F(PageFrameTest, ALongTitleKeepsTheHeaderReadable) {
  SetOverlay({});
  const PageRect margins{0, 0, 1600, 2000};
  {
    // Title and program name would overlap: the program's name is left out.
    RecordingCanvas canvas(SystemPalette(), 600);
    PageFrame(store(), FontRecord{}, std::string(25, 'T'), 600).Draw(canvas, margins);
    const auto texts = canvas.CallsOf(Op::kText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, std::string(25, 'T'));
    EXPECT_FALSE(texts[0].clip);
    EXPECT_EQ(texts[1].text, "Test Maker");
  }
  {
    // A title wider than the page is cut at the right margin.
    RecordingCanvas canvas(SystemPalette(), 600);
    PageFrame(store(), FontRecord{}, std::string(50, 'T'), 600).Draw(canvas, margins);
    const auto texts = canvas.CallsOf(Op::kText);
    ASSERT_FALSE(texts.empty());
    ASSERT_TRUE(texts[0].clip);
    EXPECT_EQ(texts[0].clip->right, 1599);
  }
}

TEST_F(PageFrameTest, ThePreviewShowsThePageAtScreenResolution) {
  SetOverlay(TableSheet("GI_Sheet_T", 3), "10, 10, 10, 10");
  RecordingPrintDevice device(600, kA4At600);
  Paginator paginator(context(), *sheets_, device, 10, 96);
  const PageRect margins = paginator.DeviceMargins();
  EXPECT_EQ(margins, (PageRect{236, 236, 4724, 6780}));

  PrintPreviewModel preview(paginator, margins);
  preview.AddPages(paginator.LayOutPages("GI_Sheet_T", margins));
  EXPECT_EQ(preview.BitmapSize(), (CanvasSize{793, 1122}));
  ASSERT_EQ(preview.PageCount(), 1);
  EXPECT_EQ(preview.Page(0).margins, (PageRect{37, 37, 755, 1084}));
  EXPECT_EQ(preview.Page(0).extent.left, 37);
}

}  // namespace
