// How sheets are split into pages, made to fit and printed.
#include "print/paginator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "print_test_support.h"

namespace {

using Op = RecordingCanvas::Op;

// A page 1000 pixels high without margins has a body of 1000 - 2 x 137 = 726 pixels: the
// heading row and six rows of 95.
constexpr int kRowsPerPage = 6;

class PaginatorTest : public PrintTest {
 protected:
  // A device `width` pixels wide and 1000 high, and a paginator at 10 points on it.
  Paginator& Make(int32_t width = 4000) {
    device_ = std::make_unique<RecordingPrintDevice>(600, CanvasSize{width, 1000});
    paginator_ = std::make_unique<Paginator>(context(), *sheets_, *device_, 10);
    return *paginator_;
  }
  PageRect Margins() const { return paginator_->DeviceMargins(); }

  std::unique_ptr<RecordingPrintDevice> device_;
  std::unique_ptr<Paginator> paginator_;
};

TEST_F(PaginatorTest, RowBandsRepeatTheHeadingRowOnEveryPage) {
  const struct {
    int rows;
    std::vector<PageBand> bands;
  } cases[] = {
      {1, {{1, 1}}},
      {kRowsPerPage, {{1, 6}}},
      {kRowsPerPage + 1, {{1, 6}, {7, 1}}},
      {3 * kRowsPerPage, {{1, 6}, {7, 6}, {13, 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    SetOverlay(TableSheet("GI_Sheet_T", c.rows));
    Paginator& paginator = Make();
    const std::vector<PageRecord> pages = paginator.LayOutPages("GI_Sheet_T", Margins());
    std::vector<PageBand> bands;
    for (const PageRecord& page : pages) {
      bands.push_back(page.rows);
      EXPECT_EQ(page.cols, (PageBand{1, 1}));
      EXPECT_EQ(page.font_height, -83);
    }
    EXPECT_EQ(bands, c.bands);

    // Printed: every page starts with the heading row.
    device_->BeginDocument("t");
    paginator.StartDocument();
    EXPECT_EQ(paginator.PrintPages("GI_Sheet_T", Margins()), static_cast<int>(pages.size()));
    device_->EndDocument();
    ASSERT_EQ(device_->Pages().size(), pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
      const std::vector<std::string> texts = device_->TextsOf(p);
      ASSERT_GE(texts.size(), 4u);
      EXPECT_EQ(texts[0], "GI_Sheet_T");  // the header's title
      EXPECT_EQ(texts[3], "No");          // the first cell
    }
  }
}

TEST_F(PaginatorTest, WideTablesSplitIntoColumnBandsWithTheFixedColumnsOnEachPage) {
  // Fixed column 132 wide, data columns 216: a body of 600 takes two data columns.
  SetOverlay(TableSheet("GI_Sheet_T", 2, 5));
  Paginator& paginator = Make(600);
  const std::vector<PageRecord> pages = paginator.LayOutPages("GI_Sheet_T", Margins());
  std::vector<PageBand> bands;
  for (const PageRecord& page : pages) bands.push_back(page.cols);
  EXPECT_EQ(bands, (std::vector<PageBand>{{1, 2}, {3, 2}, {5, 1}}));
  for (const PageRecord& page : pages) {
    EXPECT_LE(page.extent.right, 600);
    EXPECT_EQ(page.font_height, -83);  // every band fits as it is
  }

  device_->BeginDocument("t");
  paginator.StartDocument();
  paginator.PrintPages("GI_Sheet_T", Margins());
  ASSERT_EQ(device_->Pages().size(), 3u);
  for (size_t p = 0; p < 3; ++p) {
    // The fixed column's heading and cells at the body's left edge on every page.
    int at_left = 0;
    for (const auto& call : device_->Pages()[p]->CallsOf(Op::kText)) {
      if ((call.text == "No" || call.text == "1") && call.points[0].x < 132) ++at_left;
    }
    EXPECT_EQ(at_left, 3) << "page " << p;
  }
}

TEST_F(PaginatorTest, AColumnJoinedToItsLeftNeighbourStaysOnItsPage) {
  // Widths 132 | 216 216 90 216 216 on a body of 600. With column 3 joined to column 2 in the
  // heading row the first band cannot end between them, and is made smaller to fit.
  const struct {
    std::string third_heading;
    std::vector<PageBand> bands;
  } cases[] = {
      {"{WH}", {{1, 2}, {3, 2}, {5, 1}}},
      {"{WH+}", {{1, 3}, {4, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.third_heading);
    SetOverlay(TableSheet("GI_Sheet_T", 2, 5, "(FixedCols=1)(FixedRows=1)",
                          {"{WH}Aaaa", "{WH}Bbbb", c.third_heading, "{WH}Dddd", "{WH}Eeee"}));
    Paginator& paginator = Make(600);
    const std::vector<PageRecord> pages = paginator.LayOutPages("GI_Sheet_T", Margins());
    std::vector<PageBand> bands;
    for (const PageRecord& page : pages) {
      bands.push_back(page.cols);
      EXPECT_LE(page.extent.right, 600);
    }
    EXPECT_EQ(bands, c.bands);
  }
}

TEST_F(PaginatorTest, APageThatDoesNotFitIsLaidOutAgainSmaller) {
  // One column of 30 characters (1308 pixels) on a body 900 wide.
  SetOverlay({"#GI_Sheet_W_Style", "(TitleString=W)(FixedRows=1)", "#GI_Sheet_W_BasicCell",
              "{<~(Font=,,,-10,,,)}", "#GI_Sheet_W_Cells", "{WH}Heading",
              "{WH}" + std::string(30, 'w'), "#"});
  Paginator& paginator = Make(900);
  const std::vector<PageRecord> pages = paginator.LayOutPages("GI_Sheet_W", Margins());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_GT(pages[0].font_height, 0);  // a cell height from now on
  EXPECT_LT(pages[0].font_height, 83);
  EXPECT_LE(pages[0].extent.right, 900);
  EXPECT_LT(sheets_->made, 1 + 1 + Paginator::kFontReductions);

  // The printed page uses the smaller font.
  device_->BeginDocument("t");
  paginator.StartDocument();
  paginator.PrintPages("GI_Sheet_W", Margins());
  bool printed = false;
  for (const auto& call : device_->Pages()[0]->CallsOf(Op::kText)) {
    if (call.text != "Heading") continue;
    EXPECT_EQ(call.font.height, pages[0].font_height);
    printed = true;
  }
  EXPECT_TRUE(printed);
}

TEST_F(PaginatorTest, AfterThreeReductionsThePageIsPrintedAsItIs) {
  // No cell fits 40 pixels: a cell's 48 pixels beside its text do not shrink with the font.
  SetOverlay(TableSheet("GI_Sheet_T", 1));
  Paginator& paginator = Make(40);
  const std::vector<PageRecord> pages = paginator.LayOutPages("GI_Sheet_T", Margins());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(sheets_->made, 1 + Paginator::kFontReductions);
  EXPECT_GT(pages[0].extent.right, 40);
  EXPECT_GT(pages[0].font_height, 0);

  device_->BeginDocument("t");
  paginator.StartDocument();
  EXPECT_EQ(paginator.PrintPages("GI_Sheet_T", Margins()), 1);
}

TEST_F(PaginatorTest, SheetsThatCannotPrintGiveNoPages) {
  SetOverlay(TableSheet("GI_Sheet_T", 3, 1, "(NoPrint)"));
  Paginator& paginator = Make();
  EXPECT_TRUE(paginator.LayOutPages("GI_Sheet_T", Margins()).empty());
  // A document of nothing is not even begun.
  EXPECT_EQ(paginator.PrintDocument({"GI_Sheet_T"}, "t"), 0);
  EXPECT_EQ(device_->documents_begun(), 0);
}

TEST_F(PaginatorTest, AnAbortStopsBeforeTheNextPage) {
  SetOverlay(TableSheet("GI_Sheet_T", 3 * kRowsPerPage));
  Paginator& paginator = Make();
  paginator.RequestAbort();
  EXPECT_TRUE(paginator.LayOutPages("GI_Sheet_T", Margins()).empty());
  EXPECT_EQ(sheets_->made, 0);
  paginator.ClearAbort();
  EXPECT_EQ(paginator.LayOutPages("GI_Sheet_T", Margins()).size(), 3u);
}

TEST_F(PaginatorTest, ADocumentHoldsThePagesOfEverySheetInOrder) {
  std::vector<std::string> lines = TableSheet("GI_Sheet_A", 2 * kRowsPerPage);
  for (const auto& more : {TableSheet("GI_Sheet_B", 1), TableSheet("GI_Sheet_N", 1, 1, "(NoPrint)"),
                           TableSheet("GI_Sheet_C", 3 * kRowsPerPage)}) {
    lines.insert(lines.end(), more.begin(), more.end());
  }
  SetOverlay(lines);
  Paginator& paginator = Make();
  EXPECT_EQ(
      paginator.PrintDocument({"GI_Sheet_A", "GI_Sheet_B", "GI_Sheet_N", "GI_Sheet_C"}, "Title"),
      6);
  EXPECT_EQ(device_->documents_begun(), 1);
  EXPECT_EQ(device_->documents_ended(), 1);
  EXPECT_EQ(device_->title(), "Title");
  std::vector<std::string> titles;
  for (size_t p = 0; p < device_->Pages().size(); ++p) titles.push_back(device_->TextsOf(p)[0]);
  EXPECT_EQ(titles, (std::vector<std::string>{"GI_Sheet_A", "GI_Sheet_A", "GI_Sheet_B",
                                              "GI_Sheet_C", "GI_Sheet_C", "GI_Sheet_C"}));

  // A device that cannot finish the document: -1 with its reason.
  device_->FailEnd("disk full");
  EXPECT_EQ(paginator.PrintDocument({"GI_Sheet_B"}, "Title"), -1);
  EXPECT_EQ(device_->Error(), "disk full");
}

// A page the device cannot start spoils the document: nothing more is printed in it, it is
// still ended, and it counts as failed however many pages went before.
TEST_F(PaginatorTest, APageTheDeviceRefusesFailsTheDocument) {
  std::vector<std::string> lines = TableSheet("GI_Sheet_A", 2 * kRowsPerPage);
  for (const auto& more : {TableSheet("GI_Sheet_B", 1), TableSheet("GI_Sheet_C", kRowsPerPage)}) {
    lines.insert(lines.end(), more.begin(), more.end());
  }
  SetOverlay(lines);
  const struct {
    const char* what;
    int page;
  } cases[] = {{"within a sheet", 2}, {"a later sheet's first page", 3}, {"the last page", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Paginator& paginator = Make();
    device_->FailPage(c.page, "paper jam");
    EXPECT_EQ(paginator.PrintDocument({"GI_Sheet_A", "GI_Sheet_B", "GI_Sheet_C"}, "Title"), -1);
    EXPECT_EQ(device_->Error(), "paper jam");
    EXPECT_TRUE(paginator.PageFailed());
    EXPECT_EQ(device_->Pages().size(), static_cast<size_t>(c.page - 1));
    EXPECT_EQ(device_->documents_ended(), 1);

    // The next document starts clean.
    EXPECT_EQ(paginator.PrintDocument({"GI_Sheet_A"}, "Title"), 2);
    EXPECT_FALSE(paginator.PageFailed());
  }
}

}  // namespace
