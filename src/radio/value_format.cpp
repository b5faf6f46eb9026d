#include "radio/value_format.h"

#include <utility>

#include "sheet/cell_record.h"

void ShowText(CellCapsule& capsule, std::string text) {
  capsule.display_text = std::move(text);
  capsule.caret = 0;
  capsule.selection_length = CharCount(capsule.display_text);
}

HandlerResult StartEditingWith(CellCapsule& capsule, int key) {
  capsule.display_text = std::string(1, static_cast<char>(key));
  capsule.caret = 1;
  capsule.selection_length = 0;
  return HandlerResult::kOpenEditor;
}

HandlerResult OpenEditorOnText(CellCapsule& capsule) {
  capsule.caret = 0;
  capsule.selection_length = CharCount(capsule.display_text);
  return HandlerResult::kOpenEditor;
}

std::optional<int32_t> ChosenValue(const CellCapsule& capsule) {
  if (capsule.edit_mode != kEditChosen) return std::nullopt;
  if (capsule.owner == nullptr || capsule.owner->cell == nullptr) return std::nullopt;
  return capsule.owner->cell->index;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of the text, or 1 when the first
// byte does not start one (a stray continuation byte, an overlong or surrogate form, a
// truncated sequence).
size_t SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80;  // allowed range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 1;
  }
  if (text.size() < length) return 1;
  if (byte(1) < low || byte(1) > high) return 1;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 1;
  }
  return length;
}

}  // namespace

int CharCount(std::string_view text) {
  int count = 0;
  while (!text.empty()) {
    text.remove_prefix(SequenceLength(text));
    ++count;
  }
  return count;
}

std::vector<std::string_view> SplitChars(std::string_view text) {
  std::vector<std::string_view> chars;
  while (!text.empty()) {
    const size_t length = SequenceLength(text);
    chars.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return chars;
}

std::string KeepChars(std::string_view text, std::string_view allowed, size_t max_length) {
  std::string kept;
  for (const char c : text) {
    if (kept.size() >= max_length) break;
    // Bytes of multi-byte characters are all >= 0x80 and never match the ASCII set.
    if (static_cast<unsigned char>(c) < 0x80 && allowed.find(c) != std::string_view::npos) {
      kept.push_back(c);
    }
  }
  return kept;
}

int64_t PowerOfTen(int n) {
  int64_t power = 1;
  for (int i = 0; i < n && i < 18; ++i) power *= 10;
  return power;
}

std::optional<DecimalNumber> ParseDecimalPrefix(std::string_view text) {
  constexpr int kMaxDigits = 18;
  DecimalNumber number;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    number.negative = true;
    ++i;
  }
  int digits = 0;  // significant digits in the mantissa
  bool any_digit = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    any_digit = true;
    if (digits == 0 && text[i] == '0') continue;  // leading zeros carry nothing
    if (digits == kMaxDigits) return std::nullopt;
    number.mantissa = number.mantissa * 10 + (text[i] - '0');
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      any_digit = true;
      // Digits past what the mantissa holds are cut off, as a rounding too small to matter.
      if (digits == kMaxDigits || number.scale == kMaxDigits) continue;
      number.mantissa = number.mantissa * 10 + (text[i] - '0');
      ++number.scale;
      if (number.mantissa != 0) ++digits;
    }
  }
  if (!any_digit) return std::nullopt;
  return number;
}
