// CsvTable: comma-separated values as spreadsheets write and read them.
//
// Reading follows RFC 4180 and what spreadsheets add to it: fields may be quoted, quoted
// fields may hold the separator, doubled quotes and line breaks; lines end in CR LF, LF or CR;
// a UTF-8 byte order mark at the start is dropped; and the separator is ";" instead of ","
// when the first line uses more of those (spreadsheets in locales with a decimal comma write
// ";"). Writing quotes only the fields that need it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One record: its fields and the line of the file it starts on (1-based), so that a problem
// can name the line the user sees in an editor.
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};

class CsvTable {
 public:
  // Reads a whole file's text. Line breaks inside quoted fields become "\n". Records whose
  // fields are all empty (blank lines, lines of separators only) are left out. False with a
  // message naming the line and column (1-based, in characters) for a quote that is never
  // closed or text between a closing quote and the next separator; the table is then empty.
  bool Parse(std::string_view text, std::string* error);

  const std::vector<CsvRecord>& records() const { return records_; }
  // The separator Parse found (',' or ';').
  char separator() const { return separator_; }

  // The rows as CSV text with the separator: a field holding a comma, a semicolon, a quote, a
  // line break or a blank at either end is quoted (quotes doubled). Lines end in CR LF; with_bom
  // puts the UTF-8 byte order mark in front, which spreadsheets need to read the "°" of a
  // position as one character.
  static std::string Write(const std::vector<std::vector<std::string>>& rows, char separator,
                           bool with_bom);

 private:
  std::vector<CsvRecord> records_;
  char separator_ = ',';
};
