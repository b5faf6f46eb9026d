/*
 * Tests HexDigitValue, which maps a hex digit of either case to 0-15 and anything else to -1. With
 * HexLetters::kUpperOnly, lowercase letters give -1 as well. It takes char, int and uint8_t
 * arguments and can be evaluated at compile time.
 */
#include "base/hex_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(HexDigits, DigitsOfEitherCaseHaveTheirValues) {
  const std::string upper = "0123456789ABCDEF";
  const std::string lower = "0123456789abcdef";
  for (int v = 0; v < 16; ++v) {
    EXPECT_EQ(HexDigitValue(upper[static_cast<size_t>(v)]), v) << upper[static_cast<size_t>(v)];
    EXPECT_EQ(HexDigitValue(lower[static_cast<size_t>(v)]), v) << lower[static_cast<size_t>(v)];
  }
}

TEST(HexDigits, UpperOnlyRefusesLowerCaseLetters) {
  EXPECT_EQ(HexDigitValue('7', HexLetters::kUpperOnly), 7);
  EXPECT_EQ(HexDigitValue('C', HexLetters::kUpperOnly), 12);
  for (char c : std::string("abcdef")) {
    EXPECT_EQ(HexDigitValue(c, HexLetters::kUpperOnly), -1) << c;
  }
}

TEST(HexDigits, EverythingElseIsNoDigit) {
  // The loop spans -128 to 255 so that both signed-char values and byte values are checked.
  for (int c = -128; c < 256; ++c) {
    const bool digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!digit) {
      EXPECT_EQ(HexDigitValue(c), -1) << c;
    }
  }
  // Signed chars above 127 and bytes read the same way.
  EXPECT_EQ(HexDigitValue(static_cast<char>(0xC1)), -1);
  EXPECT_EQ(HexDigitValue(uint8_t{0xC1}), -1);
  EXPECT_EQ(HexDigitValue(uint8_t{'b'}), 11);
}

TEST(HexDigits, DigitCharactersRoundTrip) {
  for (int v = 0; v < 16; ++v) {
    // kUpperHexDigits and kLowerHexDigits list the digits by value, so the digit at index v reads
    // back as v.
    EXPECT_EQ(HexDigitValue(kUpperHexDigits[v], HexLetters::kUpperOnly), v);
    EXPECT_EQ(HexDigitValue(kLowerHexDigits[v]), v);
  }
  static_assert(HexDigitValue('f') == 15, "usable in constant expressions");
}

}  // namespace
