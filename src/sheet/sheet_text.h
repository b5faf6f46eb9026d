// A sheet as text: every row as the program draws it, for the command-line "show" and for
// tests.
#pragma once

#include <string>
#include <vector>

#include "sheet/sheet.h"

// Either way each cell is written on one line (OneLineText): a heading of two lines becomes
// one with a blank, and the blanks that pad a text to its column's width go.
enum class SheetTextFormat {
  kTabs,  // cells separated by tabs
  kCsv,   // comma-separated values; cells with a comma or a quote are quoted
};

// A cell text on one line: each line break (LF, CR LF, CR) and tab becomes a blank and the
// blanks at the ends go; blanks inside stay, since they may be part of a value.
std::string OneLineText(const std::string& text);

// The texts of every cell, row by row (a row line's empty leading cell included). A bound
// cell shows the handler's text, another its own; a cell joined to the one on its left is
// empty, since that one's text covers both. Multi-line texts keep their line feeds.
std::vector<std::vector<std::string>> SheetTextRows(Sheet& sheet);

// The rows in the format, each ended by a line feed.
std::string SheetAsText(Sheet& sheet, SheetTextFormat format);
