/*
 * Searches every sheet the tree shows, except the overview, for a text. Both the wanted text and
 * each cell's text pass through ExchangeCanonical before they are compared. AddressedSheets
 * supplies each sheet by key, and AddressableValueCells walks its value cells. Each value cell
 * that matches adds a result. A row's name, read from column 0, is checked when the walk reaches a
 * new row.
 */
#include "app/sheet_search.h"

#include <algorithm>
#include <cctype>

#include "app/addressed_sheets.h"
#include "app/workspace.h"
#include "exchange/cell_address.h"
#include "exchange/cell_input.h"
#include "sheet/sheet_text.h"

namespace {

// A byte of 0x80 or above counts as a letter, so any text with non-ASCII bytes is matched as a
// part of a cell and never as a whole cell.
bool HasLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isalpha(c) != 0 || c >= 0x80; });
}

}  // namespace

std::vector<SearchResult> SearchSheets(Workspace& workspace, const std::string& text) {
  std::vector<SearchResult> results;
  const std::string wanted = ExchangeCanonical(text);
  if (wanted.empty() || workspace.Tree() == nullptr) return results;
  // Example: "16" has no letter, so it must equal a whole canonical cell and does not find "116".
  // "dist" has letters, so it finds any cell whose canonical text contains it.
  const bool part = HasLetter(wanted);
  const auto matches = [&](const std::string& shown) {
    const std::string canonical = ExchangeCanonical(shown);
    return part ? canonical.find(wanted) != std::string::npos : canonical == wanted;
  };
  AddressedSheets sheets(workspace);
  for (const std::string& key : workspace.SheetNames()) {
    if (key == Workspace::kOverviewSheet || !workspace.ShowsSheet(key)) continue;
    Sheet& sheet = sheets.Get(key);
    int named_row = -1;  // the last row whose name was looked at
    for (const AddressedCell& cell : AddressableValueCells(sheet)) {
      const CellPlace& place = cell.place;
      // The name is checked again each time the row changes, so a row whose value cells come one
      // after another yields at most one name result.
      if (place.row != named_row) {
        named_row = place.row;
        const std::string name = OneLineText(sheet.CellText(0, place.row));
        if (matches(name)) {
          // A name result points at column 0, carries no column heading and is flagged
          // name_matched.
          results.push_back({key, 0, place.row, cell.address.row, std::nullopt, true, name});
        }
      }
      const std::string shown = OneLineText(sheet.CellText(place.col, place.row));
      if (matches(shown)) {
        results.push_back(
            {key, place.col, place.row, cell.address.row, cell.address.column, false, shown});
      }
    }
  }
  return results;
}
