/*
 * Tests how ParseStyle turns a sheet's style text of parenthesised keys into a SheetStyle, how
 * LimitFixed clamps the fixed column and row counts to the sheet's size, and how ReadStyle takes
 * the style from a store entry named after the sheet. Text outside parentheses and unknown keys
 * are ignored, and any field that no key sets keeps its default.
 */
#include "sheet/sheet_style.h"

#include <gtest/gtest.h>

#include "support/test_overlay.h"

namespace {

TEST(SheetStyle, DefaultsWhenNothingIsSet) {
  // The lowercase "(noprint)" does not clear printable, as the expectation below shows.
  const SheetStyle style = ParseStyle("text outside groups (Unknown=1)(noprint)");
  EXPECT_FALSE(style.title);
  EXPECT_EQ(style.title_colour, 0x80000011u);
  EXPECT_EQ(style.title_font, FontRecord{});
  EXPECT_EQ(style.fixed_cols, 0);
  EXPECT_EQ(style.fixed_rows, 0);
  EXPECT_TRUE(style.printable);
  EXPECT_EQ(style.print_font_ratio, 100);
  EXPECT_EQ(style.multi_select, MultiSelectMode::kOff);
  EXPECT_FALSE(style.col_sizing);
  EXPECT_FALSE(style.color_select_line);
}

TEST(SheetStyle, EveryKeySetsItsField) {
  const SheetStyle style = ParseStyle(
      "(TitleString=INT channels)(TitleColor=clNavy)(TitleFont=,Arial,clWhite,-20,,fsBold,)"
      "(FixedCols=2)(FixedRows=1)(NoPrint)(PrintFontRatio=80)(MultiSelect=Line)(ColSizing)"
      "(ColorSelectLine)(FillLastCol)");
  EXPECT_EQ(style.title, "INT channels");
  EXPECT_EQ(style.title_colour, 0x800000u);
  EXPECT_EQ(style.title_font.face, "Arial");
  EXPECT_EQ(style.title_font.colour, 0xFFFFFFu);
  EXPECT_EQ(style.title_font.height, -20);
  EXPECT_EQ(style.title_font.style, kFontBold);
  EXPECT_EQ(style.fixed_cols, 2);
  EXPECT_EQ(style.fixed_rows, 1);
  EXPECT_FALSE(style.printable);
  EXPECT_EQ(style.print_font_ratio, 80);
  EXPECT_EQ(style.multi_select, MultiSelectMode::kLines);
  EXPECT_TRUE(style.col_sizing);
  EXPECT_TRUE(style.color_select_line);
  EXPECT_TRUE(style.fill_last_col);
}

TEST(SheetStyle, KeyMatchingRules) {
  struct Case {
    const char* line;
    MultiSelectMode multi;
    bool printable;
    bool col_sizing;
  };
  const Case cases[] = {
      {"(MultiSelect=Cell)", MultiSelectMode::kCells, true, false},
      {"(MultiSelect=Lines)", MultiSelectMode::kOff, true, false},
      {"(MultiSelect=Line)(MultiSelect=cell)", MultiSelectMode::kOff, true, false},
      // Keys match by their beginning, except NoPrint, which must stand alone.
      {"(NoPrinting)(ColSizingPlease)", MultiSelectMode::kOff, true, true},
      {"(NoPrint", MultiSelectMode::kOff, false, false},
  };
  for (const Case& c : cases) {
    const SheetStyle style = ParseStyle(c.line);
    EXPECT_EQ(style.multi_select, c.multi) << c.line;
    EXPECT_EQ(style.printable, c.printable) << c.line;
    EXPECT_EQ(style.col_sizing, c.col_sizing) << c.line;
  }
  // An empty title and an unknown colour change nothing.
  const SheetStyle style = ParseStyle("(TitleString=)(TitleColor=clPink)");
  EXPECT_FALSE(style.title);
  EXPECT_EQ(style.title_colour, 0x80000011u);
}

TEST(SheetStyle, FixedColumnsAndRowsAreLimitedToTheSheet) {
  // LimitFixed(4, 10) turns 9 fixed columns into 3, one fewer than the first argument, and -3
  // fixed rows into 0.
  SheetStyle style = ParseStyle("(FixedCols=9)(FixedRows=-3)");
  style.LimitFixed(4, 10);
  EXPECT_EQ(style.fixed_cols, 3);
  EXPECT_EQ(style.fixed_rows, 0);
}

TEST(SheetStyle, ReadsLineZeroOfTheStyleEntry) {
  // Only the first line after the entry's heading is read, so FixedCols=1 on the second line is
  // not applied.
  TestOverlay overlay({"#S_Style", "(FixedRows=1)", "(FixedCols=1)", "#"});
  const SheetStyle style = ReadStyle(overlay.store(), "S");
  EXPECT_EQ(style.fixed_rows, 1);
  EXPECT_EQ(style.fixed_cols, 0);
}

}  // namespace
