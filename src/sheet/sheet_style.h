// The style entry of a sheet definition (N + "_Style", line 0): groups "(key=value)".
//
// Text outside groups is ignored, and so are unknown keys. Every key except "NoPrint" matches
// when the group begins with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/text_store.h"
#include "sheet/colour_table.h"
#include "sheet/font_record.h"

enum class MultiSelectMode { kOff, kCells, kLines };

struct SheetStyle {
  std::optional<std::string> title;  // "TitleString=": a title bar above the grid
  Colour title_colour = clGrayText;  // "TitleColor=": the title bar's colour
  FontRecord title_font;             // "TitleFont=": applied to the toolkit default font
  int fixed_cols = 0;                // "FixedCols=": heading columns, see LimitFixed
  int fixed_rows = 0;                // "FixedRows=": heading rows, see LimitFixed
  bool printable = true;             // "NoPrint" clears it
  int print_font_ratio = 100;        // "PrintFontRatio=": percent of the base font in print
  MultiSelectMode multi_select = MultiSelectMode::kOff;  // "MultiSelect=Cell" or "=Line"
  bool col_sizing = false;                               // "ColSizing": columns resizable
  // "FillLastCol": on the screen the last column takes the width the others leave in the
  // sheet's client area, never less than its own width.
  bool fill_last_col = false;
  bool color_select_line = false;  // "ColorSelectLine": current row in the select-line colour

  // Limits the fixed columns and rows to the sheet's size less one, and to at least 0, once
  // the size is known.
  void LimitFixed(int columns, int rows);
};

// The style that a style line describes.
SheetStyle ParseStyle(std::string_view line);

// Line 0 of name + "_Style" from the store, parsed. A missing entry is the store's lookup
// failure.
SheetStyle ReadStyle(TextStore& store, const std::string& name);
