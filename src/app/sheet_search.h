// Finding a value across every sheet of the document: a channel by its number or comment, a
// DSC ID by its MMSI or name, a waypoint by its name, a setting by its caption. The desktop
// program's Find and the command line's find list the same results.
#pragma once

#include <optional>
#include <string>
#include <vector>

class Workspace;

// One cell that matches, and where it is.
struct SearchResult {
  std::string sheet_key;  // GI_Sheet_IntCh
  int col = 0;            // the cell on that sheet
  int row = 0;
  std::string row_name;               // the row's name as an address gives it ("16")
  std::optional<std::string> column;  // its column's heading as an address gives it, if any
  bool name_matched = false;          // the row's name matched, not a value
  std::string text;                   // the cell's text (or the row's name), on one line
};

// Looks for `text` in the value cells and the row names of every sheet the tree shows but
// the overview, in tree order and row by row. Letter case and runs of blanks do not matter. A
// text with letters matches a cell or a name that contains it; a text of digits only (a
// channel number, an MMSI) matches a whole cell or name, so that "16" finds channel 16 and
// not 116. An empty text finds nothing. Reads the sheets only.
std::vector<SearchResult> SearchSheets(Workspace& workspace, const std::string& text);
