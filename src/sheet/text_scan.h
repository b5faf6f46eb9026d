// Small scanning helpers shared by the parsers of the sheet definition language.
#pragma once

#include <cstdint>
#include <string_view>

namespace text_scan {

// True for the blanks the definition language skips: space and tab.
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

inline std::string_view SkipBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

inline std::string_view TrimTrailingBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

inline std::string_view TrimBlanks(std::string_view s) {
  return TrimTrailingBlanks(SkipBlanks(s));
}

// A decimal number the way the overlay writes them: leading blanks, an optional sign, digits;
// reading stops at the first other character. No digits gives 0; values beyond the 32-bit
// range are held at its ends instead of overflowing. *used (optional) receives the number of
// characters taken, blanks included (0 when there were no digits).
inline int32_t ParseInt(std::string_view s, size_t* used = nullptr) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const size_t digits_start = i;
  int64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (value <= INT32_MAX) value = value * 10 + (s[i] - '0');
  }
  if (used != nullptr) *used = i == digits_start ? 0 : i;
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// a + b without overflow: the result is held at the ends of the 32-bit range.
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

}  // namespace text_scan
