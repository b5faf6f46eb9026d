#include "exchange/cell_address.h"

#include <map>
#include <set>

#include "exchange/cell_input.h"
#include "sheet/sheet_text.h"

namespace {

// Candidates named in a message: enough to see the mistake, not a whole channel table.
constexpr size_t kMaxNamedCandidates = 12;

std::string Escaped(const std::string& name) {
  std::string out;
  for (const char c : name) {
    if (c == ':' || c == '=' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string Canonical(Sheet& sheet, int col, int row) {
  return ExchangeCanonical(OneLineText(sheet.CellText(col, row)));
}

// A row's name: its first cell. Rows that share it (a call type's three priorities) are told
// apart by their second cell after a '/': "Group call / Urgency".
std::string RowName(Sheet& sheet, int row) {
  return OneLineText(sheet.CellText(0, row));
}
std::string LongRowName(Sheet& sheet, int row) {
  return RowName(sheet, row) + " / " + OneLineText(sheet.CellText(1, row));
}

// A name as it is compared: canonical, and blanks around a '/' left out.
std::string RowKey(std::string_view name) {
  std::string key = ExchangeCanonical(name);
  for (size_t at = key.find(" /"); at != std::string::npos; at = key.find(" /")) key.erase(at, 1);
  for (size_t at = key.find("/ "); at != std::string::npos; at = key.find("/ "))
    key.erase(at + 1, 1);
  return key;
}

bool IsBlankRow(Sheet& sheet, int row) {
  for (int c = 0; c < sheet.Columns(); ++c) {
    if (!Canonical(sheet, c, row).empty()) return false;
  }
  return true;
}

bool HasValueCell(Sheet& sheet, int row) {
  for (int c = 1; c < sheet.Columns(); ++c) {
    if (sheet.Cell(c, row).Selectable()) return true;
  }
  return false;
}

// A heading line inside a sheet of settings: no value cell, and texts in two cells or more
// ("Alarm | Sound | Volume 0-100"). A title ("Own station") has one.
bool IsHeadingRow(Sheet& sheet, int row) {
  if (HasValueCell(sheet, row)) return false;
  int texts = 0;
  for (int c = 0; c < sheet.Columns(); ++c) texts += Canonical(sheet, c, row).empty() ? 0 : 1;
  return texts >= 2;
}

bool IsTableSheet(Sheet& sheet) {
  return sheet.Grid().FixedRows() == 1 && sheet.Rows() > 1;
}

// The row whose cells name the columns of `row`: a table's heading row, or the heading line
// above it in the same block of a sheet of settings (blocks end at a blank row). -1: none.
int HeadingRowOf(Sheet& sheet, int row) {
  if (IsTableSheet(sheet)) return 0;
  for (int r = row - 1; r >= 0; --r) {
    if (IsBlankRow(sheet, r)) return -1;
    if (IsHeadingRow(sheet, r)) return r;
  }
  return -1;
}

// The title a row of a sheet of settings is under ("Own station"), to tell rows of the same
// name apart in a message; empty when none.
std::string TitleAbove(Sheet& sheet, int row) {
  for (int r = row - 1; r >= 0; --r) {
    if (IsBlankRow(sheet, r)) continue;
    if (HasValueCell(sheet, r) || IsHeadingRow(sheet, r)) continue;
    return OneLineText(sheet.CellText(0, r));
  }
  return "";
}

std::string Listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < kMaxNamedCandidates; ++i) {
    out += (out.empty() ? "" : ", ") + names[i];
  }
  if (names.size() > kMaxNamedCandidates) {
    out += " and " + std::to_string(names.size() - kMaxNamedCandidates) + " more";
  }
  return out;
}

// The rows that could be meant: a row's name starting with the typed text, or containing it.
std::vector<std::string> RowCandidates(Sheet& sheet, const std::string& wanted, int first_row) {
  std::vector<std::string> starting;
  std::vector<std::string> containing;
  for (int r = first_row; r < sheet.Rows(); ++r) {
    if (!HasValueCell(sheet, r)) continue;
    const std::string name = Canonical(sheet, 0, r);
    if (name.empty() || wanted.empty()) continue;
    if (name.rfind(wanted, 0) == 0) {
      starting.push_back(OneLineText(sheet.CellText(0, r)));
    } else if (name.find(wanted) != std::string::npos) {
      containing.push_back(OneLineText(sheet.CellText(0, r)));
    }
  }
  starting.insert(starting.end(), containing.begin(), containing.end());
  return starting;
}

}  // namespace

std::string CellAddress::Text() const {
  std::string out = Escaped(sheet) + ":" + Escaped(row);
  if (column) out += ":" + Escaped(*column);
  return out;
}

bool ParseCellAddress(std::string_view typed, CellAddress* address, std::string* error) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) about "'" + std::string(...).
  std::string quoted = "'";
  quoted.append(typed).append("'");
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < typed.size(); ++i) {
    const char c = typed[i];
    if (c == '\\') {
      if (i + 1 == typed.size()) {
        *error = quoted + " ends in a '\\': write '\\\\' for the character";
        return false;
      }
      parts.back() += typed[++i];
    } else if (c == ':') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  const std::string example = " (SHEET:ROW:COLUMN, such as int:16:Comment)";
  if (parts.size() < 2 || parts.size() > 3) {
    *error = quoted + " is no cell address" + example +
             (parts.size() > 3 ? "; write a ':' inside a name as '\\:'" : "");
    return false;
  }
  for (const std::string& part : parts) {
    if (ExchangeCanonical(part).empty()) {
      *error = quoted + " has an empty part" + example;
      return false;
    }
  }
  address->sheet = parts[0];
  address->row = parts[1];
  address->column.reset();
  if (parts.size() == 3) address->column = parts[2];
  return true;
}

bool SplitAddressAndValue(std::string_view typed, std::string* address, std::string* value,
                          std::string* error) {
  std::string quoted = "'";
  quoted.append(typed).append("'");
  for (size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == '\\') {
      ++i;  // the escaped character is the address's; ParseCellAddress takes the escape away
      continue;
    }
    if (typed[i] == '=') {
      *address = std::string(typed.substr(0, i));
      *value = std::string(typed.substr(i + 1));
      if (ExchangeCanonical(*address).empty()) {
        *error = quoted + " names no cell before its '='";
        return false;
      }
      return true;
    }
  }
  *error = quoted + " has no '=': write ADDRESS=VALUE";
  return false;
}

CellLookup FindAddressedCell(Sheet& sheet, const CellAddress& address) {
  CellLookup lookup;
  if (!sheet.Built() || sheet.Columns() < 2) {
    lookup.error = "the sheet has no values to address";
    return lookup;
  }
  const bool table = IsTableSheet(sheet);
  const int first_row = table ? 1 : 0;
  const std::string wanted_row = RowKey(OneLineText(address.row));

  std::vector<int> rows;
  for (int r = first_row; r < sheet.Rows(); ++r) {
    if (IsHeadingRow(sheet, r)) continue;
    if (RowKey(RowName(sheet, r)) == wanted_row || RowKey(LongRowName(sheet, r)) == wanted_row) {
      rows.push_back(r);
    }
  }
  if (rows.empty()) {
    const std::vector<std::string> near = RowCandidates(sheet, wanted_row, first_row);
    lookup.error = "no row '" + address.row + "'" +
                   (near.empty() ? std::string(" (the rows are named by their first cell, as "
                                               "show prints it)")
                                 : " (rows with such a name: " + Listed(near) + ")");
    return lookup;
  }

  // The column: by the heading above the row; none given, the row's first value cell.
  std::vector<CellPlace> found;
  std::vector<std::string> headings;  // of the first row found, for a message
  for (const int r : rows) {
    const bool first = r == rows.front();
    if (!address.column) {
      if (table) {
        lookup.error = "name the column too: '" + address.row + "' is a row of a table";
        const int heading = HeadingRowOf(sheet, r);
        for (int c = 1; c < sheet.Columns(); ++c) {
          headings.push_back(OneLineText(sheet.CellText(c, heading)));
        }
        lookup.error += " (" + Listed(headings) + ")";
        return lookup;
      }
      for (int c = 1; c < sheet.Columns(); ++c) {
        if (sheet.Cell(c, r).Selectable()) {
          found.push_back({c, r});
          break;
        }
      }
      continue;
    }
    const int heading = HeadingRowOf(sheet, r);
    if (heading < 0) continue;
    const std::string wanted_column = ExchangeCanonical(OneLineText(*address.column));
    std::vector<int> columns;
    for (int c = 1; c < sheet.Columns(); ++c) {
      const std::string name = Canonical(sheet, c, heading);
      if (!name.empty() && first) headings.push_back(OneLineText(sheet.CellText(c, heading)));
      if (name == wanted_column) columns.push_back(c);
    }
    if (columns.size() > 1) {
      lookup.error = "several columns are called '" + *address.column + "'";
      return lookup;
    }
    if (columns.size() == 1) found.push_back({columns.front(), r});
  }

  if (found.empty()) {
    if (!address.column) {
      lookup.error = "'" + address.row + "' is a title: it has no value";
    } else if (headings.empty()) {
      lookup.error = "the row '" + address.row +
                     "' has no column headings: leave the column out for its value";
    } else {
      lookup.error = "no column '" + *address.column + "' (the columns: " + Listed(headings) + ")";
    }
    return lookup;
  }
  if (found.size() > 1) {
    // Named as they can be typed when their second cells tell them apart, else by place.
    std::vector<std::string> names;
    std::set<std::string> distinct;
    for (const CellPlace& place : found) {
      names.push_back(LongRowName(sheet, place.row));
      distinct.insert(RowKey(names.back()));
    }
    if (distinct.size() != found.size()) {
      names.clear();
      for (const CellPlace& place : found) {
        const std::string title = TitleAbove(sheet, place.row);
        names.push_back("row " + std::to_string(place.row + 1) +
                        (title.empty() ? "" : " under '" + title + "'"));
      }
    }
    lookup.error = "several rows are called '" + address.row + "': " + Listed(names);
    return lookup;
  }
  lookup.place = found.front();
  return lookup;
}

std::vector<AddressedCell> AddressableValueCells(Sheet& sheet) {
  std::vector<AddressedCell> cells;
  if (!sheet.Built() || sheet.Columns() < 2) return cells;
  const int first_row = IsTableSheet(sheet) ? 1 : 0;
  std::map<std::string, int> rows_named;
  for (int r = first_row; r < sheet.Rows(); ++r) {
    if (HasValueCell(sheet, r) && !IsHeadingRow(sheet, r)) ++rows_named[RowKey(RowName(sheet, r))];
  }
  for (int r = first_row; r < sheet.Rows(); ++r) {
    if (!HasValueCell(sheet, r) || IsHeadingRow(sheet, r)) continue;
    const std::string name = RowName(sheet, r);
    if (RowKey(name).empty()) continue;
    const std::string row = rows_named[RowKey(name)] > 1 ? LongRowName(sheet, r) : name;
    const int heading = HeadingRowOf(sheet, r);
    bool first_value = true;
    for (int c = 1; c < sheet.Columns(); ++c) {
      if (!sheet.Cell(c, r).Selectable()) continue;
      AddressedCell cell{{c, r}, {"", row, std::nullopt}};
      const std::string column =
          heading >= 0 ? OneLineText(sheet.CellText(c, heading)) : std::string();
      if (!column.empty()) {
        cell.address.column = column;
      } else if (!first_value) {
        continue;
      }
      first_value = false;
      cells.push_back(std::move(cell));
    }
  }
  return cells;
}
