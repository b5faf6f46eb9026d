/*
 * Turns a style line into a SheetStyle. ParseStyle cuts out each parenthesised group and
 * ApplyStyleGroup matches it against the keys in order, with later groups overwriting earlier
 * ones. ReadStyle fetches the line from the store first.
 */
#include "sheet/sheet_style.h"

#include <algorithm>

#include "sheet/text_scan.h"

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

void ApplyStyleGroup(std::string_view group, SheetStyle* style) {
  if (StartsWith(group, "TitleString=")) {
    // 12 is the length of "TitleString="; an empty value leaves title unset.
    if (group.size() > 12) style->title = std::string(group.substr(12));
  } else if (StartsWith(group, "TitleColor=")) {
    // A colour that fails to parse keeps the previous one.
    if (std::optional<Colour> colour = ParseColour(group.substr(11))) {
      style->title_colour = *colour;
    }
  } else if (StartsWith(group, "TitleFont=")) {
    ParseFont(group.substr(10), &style->title_font);
  } else if (StartsWith(group, "FixedCols=")) {
    style->fixed_cols = text_scan::ParseInt(group.substr(10));
  } else if (StartsWith(group, "FixedRows=")) {
    style->fixed_rows = text_scan::ParseInt(group.substr(10));
  } else if (group == "NoPrint") {
    style->printable = false;
  } else if (StartsWith(group, "PrintFontRatio=")) {
    style->print_font_ratio = text_scan::ParseInt(group.substr(15));
  } else if (StartsWith(group, "MultiSelect=")) {
    const std::string_view value = group.substr(12);
    // Any value other than "Cell" or "Line" turns multi-select off, even after an earlier group
    // turned it on.
    style->multi_select = value == "Cell"   ? MultiSelectMode::kCells
                          : value == "Line" ? MultiSelectMode::kLines
                                            : MultiSelectMode::kOff;
  } else if (StartsWith(group, "ColSizing")) {
    style->col_sizing = true;
  } else if (StartsWith(group, "ColorSelectLine")) {
    style->color_select_line = true;
  } else if (StartsWith(group, "FillLastCol")) {
    style->fill_last_col = true;
  }
}

}  // namespace

void SheetStyle::LimitFixed(int columns, int rows) {
  // Five fixed columns in a 3-column sheet become 2; with no columns, max(-1, 0) gives 0.
  fixed_cols = std::clamp(fixed_cols, 0, std::max(columns - 1, 0));
  fixed_rows = std::clamp(fixed_rows, 0, std::max(rows - 1, 0));
}

SheetStyle ParseStyle(std::string_view line) {
  SheetStyle style;
  size_t open = line.find('(');
  while (open != std::string_view::npos) {
    const size_t close = line.find(')', open + 1);
    // An unclosed group runs to the end of the line and is the last one read. A "(" inside a group
    // belongs to it, so "(a(b)" gives "a(b".
    const size_t length = close == std::string_view::npos ? close : close - open - 1;
    ApplyStyleGroup(line.substr(open + 1, length), &style);
    if (close == std::string_view::npos) break;
    open = line.find('(', close + 1);
  }
  return style;
}

SheetStyle ReadStyle(TextStore& store, const std::string& name) {
  return ParseStyle(store.GetLine(name + "_Style", 0));
}
