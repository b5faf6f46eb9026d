/*
 * Parses the comma-separated millimetre line into four fields and converts each to device pixels,
 * turning the right and bottom ones into coordinates counted from the page's left and top edges.
 * ScaleRect carries such a rectangle between resolutions.
 */
#include "print/page_margins.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace {

// Millimetres per inch, as a factor: pixels = millimetres x ppi x this.
constexpr double kInchPerMillimetre = 0.03937007874015748;

std::string_view TrimBlanksAndTabs(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A decimal integer; anything that is not one reads as 0.
int32_t ReadMillimetres(std::string_view field) {
  field = TrimBlanksAndTabs(field);
  // At most six characters, sign included, keep the value far inside int32_t; a lone sign, a blank
  // field or any other character gives 0.
  if (field.empty() || field.size() > 6) return 0;
  size_t start = field.front() == '-' || field.front() == '+' ? 1 : 0;
  if (start == field.size()) return 0;
  for (size_t i = start; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
  }
  return static_cast<int32_t>(std::strtol(std::string(field).c_str(), nullptr, 10));
}

int32_t ToPixels(double millimetres, int32_t ppi) {
  return static_cast<int32_t>(millimetres * ppi * kInchPerMillimetre);
}

}  // namespace

PageRect MarginsFromLine(const std::string& line, int32_t pixels_per_inch, CanvasSize page) {
  std::array<int32_t, 4> mm{};
  std::string_view rest = line;
  for (size_t i = 0; i < mm.size(); ++i) {
    const size_t comma = rest.find(',');
    mm[i] = ReadMillimetres(rest.substr(0, comma));
    // Fewer than four fields leave the rest at 0; the fourth field ends at its comma, so anything
    // after it is ignored.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  PageRect margins;
  // Example: "10, 15" at 300 pixels per inch on a 2480 by 3508 page gives left 118, top 177, right
  // 2480 and bottom 3508.
  margins.left = ToPixels(mm[0], pixels_per_inch);
  margins.top = ToPixels(mm[1], pixels_per_inch);
  // The right and bottom margins are as wide as the left and top ones of the same size.
  margins.right = page.width - ToPixels(mm[2], pixels_per_inch);
  margins.bottom = page.height - ToPixels(mm[3], pixels_per_inch);
  return margins;
}

PageRect ReadPageMargins(TextStore& store, int32_t pixels_per_inch, CanvasSize page) {
  return MarginsFromLine(store.GetLine("GI_Sys_Printer_Margins", 0), pixels_per_inch, page);
}

PageRect ScaleRect(const PageRect& rect, int32_t to_ppi, int32_t from_ppi) {
  const auto scale = [&](int32_t value) {
    // The product is taken in 64 bits, and a source resolution below 1 counts as 1; left 1181
    // scaled from 600 to 96 gives 188.
    return static_cast<int32_t>(int64_t{value} * to_ppi / std::max(from_ppi, 1));
  };
  return {scale(rect.left), scale(rect.top), scale(rect.right), scale(rect.bottom)};
}
