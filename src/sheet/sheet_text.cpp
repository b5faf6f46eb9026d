#include "sheet/sheet_text.h"

namespace {

std::string TabCell(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

std::vector<std::vector<std::string>> SheetTextRows(Sheet& sheet) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(static_cast<size_t>(sheet.Rows()));
  for (int r = 0; r < sheet.Rows(); ++r) {
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(sheet.Columns()));
    for (int c = 0; c < sheet.Columns(); ++c) {
      if (sheet.Cell(c, r).layout & kLayoutJoinLeft) {
        row.emplace_back();
      } else {
        row.push_back(sheet.CellText(c, r));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string SheetAsText(Sheet& sheet, SheetTextFormat format) {
  std::string out;
  for (const std::vector<std::string>& row : SheetTextRows(sheet)) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) out += format == SheetTextFormat::kCsv ? ',' : '\t';
      out += format == SheetTextFormat::kCsv ? CsvCell(row[c]) : TabCell(row[c]);
    }
    out += '\n';
  }
  return out;
}
