#include "radio/value_format.h"

#include <gtest/gtest.h>

#include <string>

#include "radio/format_capsules.h"

namespace {

TEST(ValueFormatText, CharactersAreCountedNotBytes) {
  struct Case {
    std::string text;
    int chars;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"35\u00B041.2345'N", 12},
      {"\u65E5\u672C", 2},
      {"\xF0\x9F\x93\xA1", 1},  // four bytes, one character
      {"\u00C0", 1},            // the lowest second byte, 0x80
      {"\u1000\uFEFF", 2},      // lead bytes E1 and EF; the highest last byte, 0xBF
      {"\xE0\x80\x80", 3},      // overlong form of three bytes
      {"\xC3", 1},              // truncated sequence: the stray byte counts
      {"\x80\x80", 2},          // lone continuation bytes
      {"\xC0\xAF", 2},          // overlong form
      {"\xED\xA0\x80", 3},      // surrogate
      {"\xF4\x90\x80\x80", 4},  // beyond U+10FFFF
      {"a\xE2\x82"
       "b",
       4},  // cut short before "b"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharCount(c.text), c.chars) << c.text;
    EXPECT_EQ(static_cast<int>(SplitChars(c.text).size()), c.chars) << c.text;
  }
  CellCapsule capsule;
  ShowText(capsule, "12\u00B0");
  EXPECT_EQ(capsule.selection_length, 3);
}

TEST(ValueFormatText, DecimalPrefixIsReadWithoutTheLocale) {
  struct Case {
    std::string text;
    bool found;
    bool negative;
    int64_t mantissa;
    int scale;
  };
  const Case cases[] = {
      {"156.05", true, false, 15605, 2},
      {"-2.5x", true, true, 25, 1},
      {".5", true, false, 5, 1},
      {"7.", true, false, 7, 0},
      {"0007", true, false, 7, 0},
      {"1.2.3", true, false, 12, 1},
      {"-", false, false, 0, 0},
      {".", false, false, 0, 0},
      {"--1", false, false, 0, 0},
      {"", false, false, 0, 0},
      {"1,5", true, false, 1, 0},                   // no decimal comma, whatever the locale
      {"1234567890123456789", false, false, 0, 0},  // more than a mantissa holds
      // Eighteen significant digits, whole and fraction together; the rest is cut off.
      {"9.99999999999999999999", true, false, 999999999999999999, 17},
  };
  for (const Case& c : cases) {
    const std::optional<DecimalNumber> number = ParseDecimalPrefix(c.text);
    ASSERT_EQ(number.has_value(), c.found) << c.text;
    if (!number) continue;
    EXPECT_EQ(number->negative, c.negative) << c.text;
    EXPECT_EQ(number->mantissa, c.mantissa) << c.text;
    EXPECT_EQ(number->scale, c.scale) << c.text;
  }
  // Fraction digits beyond what the mantissa holds are cut off, not wrapped.
  const std::optional<DecimalNumber> long_fraction =
      ParseDecimalPrefix("0." + std::string(40, '9'));
  ASSERT_TRUE(long_fraction);
  EXPECT_EQ(long_fraction->scale, 18);
  EXPECT_EQ(long_fraction->mantissa, 999999999999999999);
}

TEST(ValueFormatText, KeepCharsDropsEverythingElse) {
  EXPECT_EQ(KeepChars("a1\u00B02-3", "0123456789-"), "12-3");
  EXPECT_EQ(KeepChars("123456", "0123456789", 4), "1234");
  EXPECT_EQ(KeepChars("\xB0\xC2", "\xB0"), "");  // stray bytes never match
}

}  // namespace
