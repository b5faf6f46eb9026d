/*
 * Turns a sheet into plain text. SheetTextRows collects each cell's text row by row and leaves
 * cells joined to their left neighbour empty. SheetAsText flattens each text with OneLineText and
 * joins the cells with tabs or with commas, and CsvCell quotes the CSV cells that need it.
 */
#include "sheet/sheet_text.h"

namespace {

std::string CsvCell(const std::string& one_line) {
  const std::string& text = one_line;
  // A text with neither a comma nor a quote is written bare; the only caller passes OneLineText's
  // result, so no line break reaches here.
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    // Each quote is doubled inside the quoted field: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

std::string OneLineText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The CR of a CR LF pair is dropped so the pair yields one blank, not two; a lone CR still
    // becomes a blank below.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // one break
    out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
  }
  const size_t first = out.find_first_not_of(' ');
  // An empty text, or one of only blanks, tabs and breaks, gives the empty string.
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::vector<std::vector<std::string>> SheetTextRows(Sheet& sheet) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(static_cast<size_t>(sheet.Rows()));
  for (int r = 0; r < sheet.Rows(); ++r) {
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(sheet.Columns()));
    for (int c = 0; c < sheet.Columns(); ++c) {
      // A cell joined to its left neighbour adds an empty text, so every row keeps one entry per
      // column.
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
      // The separator goes before every cell but the first, so no row ends with one.
      if (c > 0) out += format == SheetTextFormat::kCsv ? ',' : '\t';
      const std::string text = OneLineText(row[c]);
      out += format == SheetTextFormat::kCsv ? CsvCell(text) : text;
    }
    out += '\n';
  }
  return out;
}
