// Column widths kept in the settings through GI_CellWidthRegList: loading within the limits,
// storing only selectable columns and only when the user changed a width, resetting, scaling
// for paper, and auto-fit.
#include <gtest/gtest.h>

#include "base/cell_tables.h"
#include "sheet/sheet.h"
#include "sheet_test_support.h"

namespace {

constexpr const char* kWideKey = "Software\\Vesk\\PS-T58A/T312\\Display\\Wide\\colwidth";

// Column 0 is not selectable in the first row below the heading; columns 1 and 2 are. With
// the base font -10 the headings measure Head 28, Tag 23, Comment 43.
std::vector<std::string> WidthLines(const std::string& name, const std::string& style) {
  return {
      "#GI_CellWidthRegList",
      "GI_Sheet_W:Wide",
      "GI_Sheet_Other : Other",
      "#",
      "#" + name + "_Style",
      style,
      "#" + name + "_BasicCell",
      "{<(Font=,,,-10,,,)}",
      "#" + name + "_Cells",
      "{W}Head|{W}Tag|{W}Comment",
      "{(%CL_ChList_No)}n|{S(%CL_ChList_Tag)}|{S(%CL_ChList_Comment)}",
      "#",
  };
}

class ColumnWidthsTest : public SheetTest {
 protected:
  std::unique_ptr<Sheet> Make(const std::function<void(Sheet&)>& setup = nullptr,
                              const std::string& name = "GI_Sheet_W",
                              const std::string& style = "(FixedRows=1)(ColSizing)") {
    SetOverlay(WidthLines(name, style));
    return Build(name, setup);
  }
  std::map<std::string, int>& Stored() { return widths_.keys[kWideKey]; }
};

TEST_F(ColumnWidthsTest, StoredWidthsAreLoadedWithinTenAndSixHundredFifty) {
  Stored() = {{"0", 77}, {"1", 2000}, {"2", 3}};
  auto sheet = Make();
  EXPECT_EQ(sheet->Grid().ColWidth(0), 28);  // never loaded
  EXPECT_EQ(sheet->Grid().ColWidth(1), 650);
  EXPECT_EQ(sheet->Grid().ColWidth(2), 10);
  EXPECT_EQ(widths_.writes, 0) << "opening a sheet stores nothing";
}

TEST_F(ColumnWidthsTest, MissingValuesKeepTheMeasuredWidthAndOnlySelectableColumnsAreSaved) {
  Stored() = {{"2", 120}};
  auto sheet = Make();
  EXPECT_EQ(sheet->Grid().ColWidth(1), 23);
  EXPECT_EQ(sheet->Grid().ColWidth(2), 120);
  sheet->SetColumnWidth(1, 30);
  sheet->EndColumnResize();
  EXPECT_EQ(Stored(), (std::map<std::string, int>{{"1", 30}, {"2", 120}}));
}

// Every write replaces and syncs the whole settings file: a drag, which resizes on every
// mouse move, is stored once when it ends; opening or rebuilding a sheet stores nothing; a
// change not yet stored is stored when the sheet closes.
TEST_F(ColumnWidthsTest, ADragIsStoredOnceWhenItEndsAndASheetOnlyWhenItClosesChanged) {
  auto sheet = Make();
  EXPECT_EQ(widths_.writes, 0);
  for (int32_t width = 24; width <= 80; ++width) sheet->SetColumnWidth(1, width);
  EXPECT_EQ(widths_.writes, 0) << "nothing while the mouse moves";
  sheet->EndColumnResize();
  EXPECT_EQ(widths_.writes, 1);
  EXPECT_EQ(Stored(), (std::map<std::string, int>{{"1", 80}, {"2", 43}}));
  sheet->EndColumnResize();  // a click on the border that moved nothing
  EXPECT_EQ(widths_.writes, 1);

  sheet->Build();
  EXPECT_EQ(widths_.writes, 1);
  EXPECT_EQ(sheet->Grid().ColWidth(1), 80);

  sheet->SetColumnWidth(2, 60);
  sheet.reset();
  EXPECT_EQ(widths_.writes, 2) << "the sheet closed with a change not yet stored";
  EXPECT_EQ(Stored()["2"], 60);
  auto untouched = Make();
  untouched.reset();
  EXPECT_EQ(widths_.writes, 2);
}

TEST_F(ColumnWidthsTest, TheLookupNameDropsTheSuffixAndTheBracketedPrefix) {
  Stored() = {{"1", 99}};
  auto sheet = Make(nullptr, "[Dlg]GI_Sheet_W,2");
  EXPECT_EQ(sheet->Grid().ColWidth(1), 99);
}

TEST_F(ColumnWidthsTest, SheetsNotInTheListAndDropDownsStoreNothing) {
  auto unlisted = Make(nullptr, "GI_Sheet_Unlisted");
  EXPECT_TRUE(widths_.keys.empty());
  EXPECT_EQ(widths_.reads, 0);

  Stored() = {{"1", 99}};
  auto drop_down = Make([](Sheet& s) { s.SetDropDownMode(true); });
  EXPECT_EQ(drop_down->Grid().ColWidth(1), 23);
  EXPECT_EQ(Stored(), (std::map<std::string, int>{{"1", 99}}));
}

TEST_F(ColumnWidthsTest, ResetDeletesEveryListedSheetsWidthsOnce) {
  Stored() = {{"1", 99}};
  auto sheet = Make([](Sheet& s) { s.ResetColumnWidths(); });
  EXPECT_EQ(widths_.deleted,
            (std::vector<std::string>{"Software\\Vesk\\PS-T58A/T312\\Display\\Wide\\colwidth",
                                      "Software\\Vesk\\PS-T58A/T312\\Display\\Other\\colwidth"}));
  EXPECT_EQ(sheet->Grid().ColWidth(1), 23);
  EXPECT_TRUE(Stored().empty()) << "the measured widths are not stored";
  sheet->Build();  // the reset was for one build
  EXPECT_EQ(widths_.deleted.size(), 2u);
}

TEST_F(ColumnWidthsTest, UserWidthsAreLimitedByTheClientAreaAndSaved) {
  auto sheet = Make();
  sheet->SetClientSize(100, 100);
  sheet->SetColumnWidth(2, 500);
  sheet->EndColumnResize();
  EXPECT_EQ(sheet->Grid().ColWidth(2), 100);
  EXPECT_EQ(Stored()["2"], 100);
  sheet->SetColumnWidth(2, 2);
  EXPECT_EQ(sheet->Grid().ColWidth(2), 10);
  sheet->SetColumnWidth(0, 3);  // not selectable: no limits, not stored
  sheet->EndColumnResize();
  EXPECT_EQ(sheet->Grid().ColWidth(0), 3);
  EXPECT_EQ(Stored().count("0"), 0u);
}

// A sheet styled FillLastCol shows its last column up to the client area's right edge, so that
// long values are not cut off where there is room; it never becomes narrower than its own
// width, which is what a resize by the user changes and what is stored.
TEST_F(ColumnWidthsTest, TheLastColumnFillsTheClientAreaButKeepsItsOwnWidth) {
  // Columns measure 28, 23 and 43.
  auto sheet = Make(nullptr, "GI_Sheet_W", "(FixedRows=1)(ColSizing)(FillLastCol)");
  EXPECT_EQ(sheet->Grid().ColWidth(2), 43) << "no client area yet";
  sheet->SetClientSize(300, 100);
  EXPECT_EQ(sheet->Grid().ColWidth(2), 300 - 28 - 23);
  sheet->SetClientSize(60, 100);
  EXPECT_EQ(sheet->Grid().ColWidth(2), 43);

  sheet->SetClientSize(300, 100);
  sheet->SetColumnWidth(1, 100);
  EXPECT_EQ(sheet->Grid().ColWidth(2), 300 - 28 - 100) << "the room another column left";
  sheet->SetColumnWidth(2, 80);
  EXPECT_EQ(sheet->Grid().ColWidth(2), 300 - 28 - 100) << "still up to the edge";
  sheet->SetClientSize(150, 100);
  EXPECT_EQ(sheet->Grid().ColWidth(2), 80) << "the user's width, not less";
  sheet->EndColumnResize();
  EXPECT_EQ(Stored(), (std::map<std::string, int>{{"1", 100}, {"2", 80}}));

  sheet->SetClientSize(400, 100);
  sheet->Build();  // a rebuild keeps filling the area it is shown in
  EXPECT_EQ(sheet->Grid().ColWidth(2), 400 - 28 - 100);
  EXPECT_EQ(sheet->Grid().TotalWidth(), 400);
}

TEST_F(ColumnWidthsTest, OnPaperStoredWidthsScaleWithFontAndResolutionAndOnlyShrink) {
  struct Case {
    int percentage;
    int printer_font;
    int stored;
    int32_t expected;
  };
  // f = printer font x (192 / 96) x 16 / floor(percentage x 16 / 100) x 0.1. The measured
  // width of the Tag column on paper is 3 characters plus 8 x 2.
  const Case cases[] = {
      {100, 10, 10, 20},   // f = 2
      {100, 12, 10, 24},   // f = 2.4
      {50, 10, 5, 20},     // f = 4; measured 3 x 3 + 16 = 25
      {100, 10, 100, 31},  // never wider than measured: 3 x 5 + 16
  };
  for (const Case& c : cases) {
    settings_.font_size_percentage = c.percentage;
    settings_.printer_font_size = c.printer_font;
    Stored() = {{"1", c.stored}};
    RecordingCanvas paper(SystemPalette(), 192);
    auto sheet = Make([&](Sheet& s) {
      s.SetMeasureCanvas(&paper);
      s.SetPrinter(192, 96);
    });
    EXPECT_EQ(sheet->Grid().ColWidth(1), c.expected) << c.percentage << " " << c.stored;
    EXPECT_EQ(Stored(), (std::map<std::string, int>{{"1", c.stored}}));  // paper saves nothing
  }
}

TEST_F(ColumnWidthsTest, DoubleClickOnAHeadingBorderFitsTheColumn) {
  handler_.respond = [](CellCapsule& capsule, HandlerMode mode) {
    if (mode == HandlerMode::kQuiet && capsule.cell->label == CL_ChList_Comment) {
      capsule.display_text = "a much longer text";  // 18 characters
    }
    return HandlerResult::kDone;
  };
  // Columns: 0 at 0-27, 1 at 28-50, 2 at 51-93.
  struct Case {
    int col;
    int32_t x;
    int fitted;
    int32_t width;
  };
  const Case cases[] = {
      {2, 53, 1, 23},           // near column 2's left border: column 1 (its heading is widest)
      {2, 91, 2, 18 * 5 + 8},   // near its right border: column 2 (the handler's text)
      {-1, 97, 2, 18 * 5 + 8},  // right of the last column: the last column
  };
  for (const Case& c : cases) {
    widths_.keys.clear();
    auto sheet = Make();
    sheet->SetColumnWidth(1, 40);
    sheet->SetColumnWidth(1, 23);
    sheet->DoubleClick(c.col, 0, c.x, 3, 0);
    EXPECT_EQ(sheet->Grid().ColWidth(c.fitted), c.width) << c.x;
    EXPECT_EQ(Stored()[std::to_string(c.fitted)], c.width) << c.x;
  }
  widths_.keys.clear();
  auto fixed_width = Make(nullptr, "GI_Sheet_W", "(FixedRows=1)");
  fixed_width->DoubleClick(2, 0, 91, 3, 0);  // without column sizing nothing fits
  EXPECT_EQ(fixed_width->Grid().ColWidth(2), 43);
}

}  // namespace
