/*
 * Splits CSV text into records of fields and writes rows back as CSV text. Parse drops a leading
 * byte order mark, picks the separator from the first line, then walks the text byte by byte
 * through advance, which keeps the line and column used in messages. Characters gather in field
 * and fields in record, and end_record keeps a record only when one of its fields is non-empty.
 * Write is static and shares only the byte order mark with Parse.
 */
#include "exchange/csv_table.h"

#include <cstddef>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The separator of the file: ";" when the first line (outside quotes) holds more of them than
// commas, else ",".
char DetectSeparator(std::string_view text) {
  int commas = 0;
  int semicolons = 0;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    if (c == ',') ++commas;
    if (c == ';') ++semicolons;
  }
  return semicolons > commas ? ';' : ',';
}

bool AllEmpty(const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    if (!field.empty()) return false;
  }
  return true;
}

std::string Where(int line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

bool CsvTable::Parse(std::string_view text, std::string* error) {
  records_.clear();
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  separator_ = DetectSeparator(text);

  int line = 1;
  int column = 1;  // of the next character, counted in UTF-8 characters
  size_t i = 0;
  // Moves past one byte, keeping line and column. A CR LF pair is one line break.
  const auto advance = [&] {
    const char c = text[i++];
    if (c == '\n' || (c == '\r' && (i >= text.size() || text[i] != '\n'))) {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r') {
      ++column;
    }
  };

  CsvRecord record{line, {}};
  std::string field;
  const auto end_record = [&] {
    record.fields.push_back(std::move(field));
    field.clear();
    if (!AllEmpty(record.fields)) records_.push_back(std::move(record));
    record = CsvRecord{line, {}};
  };

  while (i < text.size()) {
    const char c = text[i];
    // A quote opens a quoted field only at the start of a field; in ab"c it is kept as text.
    if (c == '"' && field.empty()) {
      const int open_line = line;
      const int open_column = column;
      advance();
      bool closed = false;
      while (i < text.size()) {
        const char q = text[i];
        if (q == '"') {
          advance();
          if (i < text.size() && text[i] == '"') {
            field += '"';
            advance();
            continue;
          }
          closed = true;
          break;
        }
        if (q == '\r') {
          advance();
          if (i < text.size() && text[i] == '\n') advance();
          field += '\n';
          continue;
        }
        field += q;
        advance();
      }
      if (!closed) {
        *error = Where(open_line, open_column) + ": the quote opened here is never closed";
        // The records read so far are dropped, so a failed parse leaves the table empty.
        records_.clear();
        return false;
      }
      if (i < text.size() && text[i] != separator_ && text[i] != '\n' && text[i] != '\r') {
        *error = Where(line, column) + ": text after the closing quote of a field";
        records_.clear();
        return false;
      }
      continue;
    }
    if (c == separator_) {
      record.fields.push_back(std::move(field));
      field.clear();
      advance();
      continue;
    }
    if (c == '\n' || c == '\r') {
      advance();
      if (c == '\r' && i < text.size() && text[i] == '\n') advance();
      end_record();
      continue;
    }
    field += c;
    advance();
  }
  // Text that does not end in a line break still gives its last record, and text that does end in
  // one adds no empty record.
  if (!field.empty() || !record.fields.empty()) end_record();
  return true;
}

std::string CsvTable::Write(const std::vector<std::vector<std::string>>& rows, char separator,
                            bool with_bom) {
  std::string out = with_bom ? std::string(kByteOrderMark) : std::string();
  for (const std::vector<std::string>& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) out += separator;
      const std::string& field = row[c];
      // Both separators are quoted whichever is used, so that a reader that guesses the
      // separator from the first line cannot take the other one.
      const bool quote = field.find_first_of(",;\"\r\n") != std::string::npos ||
                         (!field.empty() && (field.front() == ' ' || field.back() == ' '));
      if (!quote) {
        out += field;
        continue;
      }
      // For example, say "hi" is written as "say ""hi""".
      out += '"';
      for (const char ch : field) {
        if (ch == '"') out += '"';
        out += ch;
      }
      out += '"';
    }
    out += "\r\n";
  }
  return out;
}
