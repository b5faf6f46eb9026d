// SheetExchange: a table sheet (channel tables, free channels, DSC IDs, waypoints) written as
// CSV and read back from CSV.
//
// The CSV's first line names the columns as the sheet's heading row does (a heading's line
// break becomes a blank); every further line is one row of the sheet. Import matches the
// columns by their heading, in any order and any case, and the rows by the sheet's first
// column (channel or entry number) when that column is there, else in order.
//
// Every value goes into its cell the way the user's input does (exchange/cell_input.h), and
// is checked once all values went in. Import is all or nothing: with any problem, the working
// image is put back as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/cell_input.h"
#include "radio/eeprom_image.h"
#include "sheet/sheet.h"

// One value that cannot be imported, or a fault of the file as a whole (line 0: the file has
// no rows to read; column empty: the whole line).
struct ExchangeProblem {
  int line = 0;
  std::string column;  // the column's heading as the sheet shows it
  std::string message;
  // "line 7, MMSI or group ID: 8 digits, a ship's MMSI has 9".
  std::string Text() const;
};

// One cell the import changes: its row (the sheet's first column) and column headings, and
// the cell's text before and after.
struct ExchangeChange {
  int line = 0;
  std::string row;
  std::string column;
  std::string before;
  std::string after;
};

struct ImportReport {
  std::vector<ExchangeProblem> problems;  // in line order; empty: the file was taken
  std::vector<ExchangeChange> changes;    // the cells whose text changed
  bool applied = false;                   // the changes stay in the working image
};

class SheetExchange {
 public:
  // Works on a built sheet shown on the screen target (the cells take input only there),
  // whose handler writes into `image`, the working image. Neither is owned; both must outlive
  // this object.
  SheetExchange(Sheet& sheet, EepromImage& image);

  // A table sheet: one heading row above the rows, and at least one row.
  bool IsTable() const;

  // The sheet's heading row and every row as CSV (CsvTable::Write with the UTF-8 mark and
  // CR LF). Trailing blanks of cell texts are left out. Empty for a sheet that is no table.
  std::string ExportCsv(char separator = ',') const;

  // Reads the CSV text into the sheet. With apply false (a preview), or when any problem is
  // found, the working image is put back byte for byte afterwards; the report lists every
  // problem and the cells that change (or would change). Positions are taken in the sheet's
  // own form (35°41.2345'N) and as signed decimal degrees (35.6872, -139.5).
  ImportReport ImportCsv(std::string_view text, bool apply);

 private:
  Sheet& sheet_;
  EepromImage& image_;
};
