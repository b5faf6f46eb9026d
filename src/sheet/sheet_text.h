// A sheet as text: every row as the program draws it, for the command-line "show" and for
// tests.
#pragma once

#include <string>
#include <vector>

#include "sheet/sheet.h"

enum class SheetTextFormat {
  kTabs,  // cells separated by tabs; tabs and line feeds inside a cell become blanks
  kCsv,   // comma-separated values; cells with a comma, a quote or a line feed are quoted
};

// The texts of every cell, row by row (a row line's empty leading cell included). A bound
// cell shows the handler's text, another its own; a cell joined to the one on its left is
// empty, since that one's text covers both. Multi-line texts keep their line feeds.
std::vector<std::vector<std::string>> SheetTextRows(Sheet& sheet);

// The rows in the format, each ended by a line feed.
std::string SheetAsText(Sheet& sheet, SheetTextFormat format);
