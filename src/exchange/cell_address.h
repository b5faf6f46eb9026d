// CellAddress: one cell of a clone file's sheets named in words, SHEET:ROW:COLUMN, as a
// technician types it on the command line ("int:16:Comment", "dscset:DSC self ID (your
// MMSI)").
//
// SHEET is a sheet's name (its key, short form or caption). ROW is the row's first cell as
// the sheet shows it: a channel number ("16", "22A"), an entry's number, or a setting's
// caption; rows that share their first cell are told apart by the second after a '/'
// ("Group call / Urgency"). COLUMN is the heading above the cell as CSV export writes it: the
// sheet's heading row, or on a sheet of settings the heading line of the small table the row is in.
// On a sheet of settings the column may be left out: it then means the row's first value cell.
// Letter case and runs of blanks do not matter; a ':' (or '=' or '\') inside a name is
// written with a '\' before it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet.h"

struct CellAddress {
  std::string sheet;
  std::string row;
  std::optional<std::string> column;  // none: the row's first value cell

  // The address written back in its typed form, escapes included.
  std::string Text() const;
};

// Splits the typed address at its unescaped ':'. False with the reason in *error for an
// empty part, more than three parts, fewer than two, or a '\' at the end.
bool ParseCellAddress(std::string_view typed, CellAddress* address, std::string* error);

// Splits "ADDRESS=VALUE" at the first '=' that is not escaped. False with the reason when
// there is none or the address is empty.
bool SplitAddressAndValue(std::string_view typed, std::string* address, std::string* value,
                          std::string* error);

// A cell found in a built sheet.
struct CellPlace {
  int col = 0;
  int row = 0;
};

// What looking up a row and column in a sheet found: the cell, or why there is none. For an
// unknown or ambiguous name the candidates are named in the message.
struct CellLookup {
  std::optional<CellPlace> place;
  std::string error;
};

// Finds the address's row and column in a built sheet (its sheet part is not looked at).
// Reads cell texts only; changes nothing.
CellLookup FindAddressedCell(Sheet& sheet, const CellAddress& address);

// A value cell of a built sheet and the address that names it (its sheet part left empty).
struct AddressedCell {
  CellPlace place;
  CellAddress address;
};

// Every value cell of a built sheet (a cell that takes input, right of the row's name) that
// an address can name: by its row's name, or the long name where rows share theirs, and its
// column's heading; a cell of a row without headings only when it is the row's first value
// cell (the address then has no column). In sheet order. Reads cell texts only.
std::vector<AddressedCell> AddressableValueCells(Sheet& sheet);
