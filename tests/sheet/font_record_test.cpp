/*
 * These tests cover FontRecord's default values, ParseFont and the colour-name table. ParseFont
 * reads comma-separated fields in the order charset, face, colour, height, size, style and pitch,
 * changing the record it is given. Sizes and heights are tied by 96 pixels to 72 points. For
 * example, height -17 gives size 17 x 72 / 96, which rounds to 13, and size 10 gives height -13.
 * Percent fields scale the current value, and numbers beyond 32 bits are clamped. Text that
 * doesn't parse leaves the field as it was.
 */
#include "sheet/font_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// SetHeight also derives the size: the -17 start gives size 13 in the cases that change nothing.
FontRecord Font(int32_t height, uint8_t style = 0) {
  FontRecord font;
  font.SetHeight(height);
  font.style = style;
  return font;
}

TEST(FontRecord, DefaultIsTheToolkitDefaultFont) {
  const FontRecord font;
  EXPECT_EQ(font.charset, 1);
  EXPECT_EQ(font.face, "MS Sans Serif");
  EXPECT_EQ(font.colour, clWindowText);
  EXPECT_EQ(font.size, 8);
  EXPECT_EQ(font.height, -11);
  EXPECT_EQ(font.style, 0);
  EXPECT_EQ(font.pitch, 0);
}

TEST(FontRecord, HeightsAndSizes) {
  struct Case {
    int32_t height;
    const char* text;
    int32_t new_height;
    int32_t new_size;
  };
  // The percent cases scale the current height: -17 at 50% gives -8 with size 6, and at 200% gives
  // -34 with size 26. At 0% the result is height 1 with size -1. In the last cases the height
  // clamps to INT32_MIN. A size is then derived from it: INT32_MIN x 72 / 96 gives 1610612736,
  // while a size field beyond 32 bits clamps to INT32_MAX.
  const Case cases[] = {
      {-17, ",,,-17,,,", -17, 13},
      {-17, ",,,%50,,,", -8, 6},
      {1, ",,,%50,,,", 1, -1},
      {-17, ",,,%0,,,", 1, -1},
      {-17, ",,,%200,,,", -34, 26},
      {-17, ",,,0,,,", -17, 13},    // 0 changes nothing
      {-17, ",,,abc,,,", -17, 13},  // neither does what is not a number
      {-17, ",,,,10,,", -13, 10},
      {-16, ",,,,%50,,", -8, 6},  // 12 points scaled to 6
      {-17, ",,, -20,,,", -20, 15},
      // Numbers beyond 32 bits are held at its ends.
      {-17, ",,,-99999999999,,,", INT32_MIN, 1610612736},
      {-17, ",,,,99999999999,,", INT32_MIN, INT32_MAX},
  };
  // Each case starts from a fresh font of the given height, so results never carry from one case
  // to the next.
  for (const Case& c : cases) {
    FontRecord font = Font(c.height);
    ParseFont(c.text, &font);
    EXPECT_EQ(font.height, c.new_height) << c.height << " " << c.text;
    EXPECT_EQ(font.size, c.new_size) << c.height << " " << c.text;
  }
}

TEST(FontRecord, NamedFields) {
  struct Case {
    const char* text;
    int32_t charset;
    std::string face;
    Colour colour;
    uint8_t style;
    int32_t pitch;
  };
  // Every case starts from charset 0, face "Courier", red, underlined, variable pitch.
  const Case cases[] = {
      {"DEFAULT_CHARSET,,clWindowText,-17,,,", 1, "MS Sans Serif", clWindowText, kFontUnderline, 1},
      {"SHIFTJIS_CHARSET  ", 128, "Courier", 0x0000FF, kFontUnderline, 1},
      {" OEM_CHARSET,  Arial Narrow,clLime", 255, "Arial Narrow", 0x00FF00, kFontUnderline, 1},
      {"shiftjis_charset,,clBogus", 0, "MS Sans Serif", 0x0000FF, kFontUnderline, 1},
      {",,,,,fsItalic+fsBold,", 0, "MS Sans Serif", 0x0000FF, kFontItalic | kFontBold, 1},
      {",,,,,fsNothing,", 0, "MS Sans Serif", 0x0000FF, kFontUnderline, 1},
      {",,,,,fsNothing+fsStrikeOut,fpFixed", 0, "MS Sans Serif", 0x0000FF, kFontStrikeOut, 2},
      {",,,,,,fpDefault,extra,fields", 0, "MS Sans Serif", 0x0000FF, kFontUnderline, 0},
      {",,,,,,fpfixed", 0, "MS Sans Serif", 0x0000FF, kFontUnderline, 1},
      {"", 0, "Courier", 0x0000FF, kFontUnderline, 1},
  };
  // Each case starts from the same font, one that differs from the defaults in every field, so any
  // field the text changes shows up.
  for (const Case& c : cases) {
    FontRecord font;
    font.charset = 0;
    font.face = "Courier";
    font.colour = 0x0000FF;
    font.style = kFontUnderline;
    font.pitch = 1;
    ParseFont(c.text, &font);
    EXPECT_EQ(font.charset, c.charset) << c.text;
    EXPECT_EQ(font.face, c.face) << c.text;
    EXPECT_EQ(font.colour, c.colour) << c.text;
    EXPECT_EQ(font.style, c.style) << c.text;
    EXPECT_EQ(font.pitch, c.pitch) << c.text;
  }
}

// The setting is switched back off before any check, so a failing check cannot leave it on for
// later tests.
TEST(FontRecord, JapaneseSystemsStartFromTheJapaneseFace) {
  SetJapaneseDefaultFace(true);
  FontRecord font;
  font.face = "Arial";
  ParseFont(",", &font);
  SetJapaneseDefaultFace(false);
  EXPECT_EQ(font.face, "ＭＳ Ｐゴシック");
  // A default-constructed font gets the usual face again once the setting is off.
  EXPECT_EQ(FontRecord{}.face, "MS Sans Serif");
}

// Only exact names match: a different case, a trailing space or an empty name gives no colour.
TEST(ColourTable, ExactNamesOnly) {
  EXPECT_EQ(ParseColour("clAqua"), 0xFFFF00u);
  EXPECT_EQ(ParseColour("clMaroon"), 0x000080u);
  EXPECT_EQ(ParseColour("clBtnHighlight"), 0x80000014u);
  EXPECT_EQ(ParseColour("clHightlightText"), 0x8000000Eu);
  EXPECT_EQ(ParseColour("clHighlightText"), std::nullopt);
  EXPECT_EQ(ParseColour("clblack"), std::nullopt);
  EXPECT_EQ(ParseColour("clBlack "), std::nullopt);
  EXPECT_EQ(ParseColour(""), std::nullopt);
}

}  // namespace
