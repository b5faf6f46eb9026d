// Hexadecimal digits: their values and their characters, for every reader and writer of
// hexadecimal text (clone files, clone frames, byte buffers, the memory window).
#pragma once

enum class HexLetters {
  kAnyCase,    // a-f and A-F
  kUpperOnly,  // A-F only: the radio's clone frames are upper case
};

// The value 0-15 of the hexadecimal digit c, or -1 when c is none. Takes a char (of either
// signedness) or a byte.
constexpr int HexDigitValue(int c, HexLetters letters = HexLetters::kAnyCase) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (letters == HexLetters::kAnyCase && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The digit characters by value.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";
