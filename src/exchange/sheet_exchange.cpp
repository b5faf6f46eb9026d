#include "exchange/sheet_exchange.h"

#include <algorithm>
#include <map>
#include <optional>

#include "exchange/cell_input.h"
#include "exchange/csv_table.h"

namespace {

// One cell the file gives a value for, on its line.
struct Planned {
  int line = 0;
  CellEntry entry;
};

}  // namespace

std::string ExchangeProblem::Text() const {
  std::string out = line > 0 ? "line " + std::to_string(line) : std::string();
  if (!column.empty()) out += (out.empty() ? "" : ", ") + column;
  return out + (out.empty() ? "" : ": ") + message;
}

SheetExchange::SheetExchange(Sheet& sheet, EepromImage& image) : sheet_(sheet), image_(image) {}

bool SheetExchange::IsTable() const {
  return sheet_.Built() && sheet_.Grid().FixedRows() == 1 && sheet_.Rows() > 1 &&
         sheet_.Columns() > 1;
}

std::string SheetExchange::ExportCsv(char separator) const {
  if (!IsTable()) return "";
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < sheet_.Rows(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < sheet_.Columns(); ++c) {
      const std::string text = sheet_.CellText(c, r);
      row.push_back(r == 0 ? OneLine(text) : RightTrimmed(text));
    }
    rows.push_back(std::move(row));
  }
  return CsvTable::Write(rows, separator, true);
}

ImportReport SheetExchange::ImportCsv(std::string_view text, bool apply) {
  ImportReport report;
  auto& problems = report.problems;
  if (!IsTable()) {
    problems.push_back({0, "", "this sheet is not a table of rows"});
    return report;
  }
  CsvTable table;
  std::string error;
  if (!table.Parse(text, &error)) {
    problems.push_back({0, "", error});
    return report;
  }
  if (table.records().empty()) {
    problems.push_back({0, "", "the file is empty: its first line names the columns"});
    return report;
  }

  // Columns by heading.
  const int columns = sheet_.Columns();
  std::vector<std::string> headings;
  std::map<std::string, int> column_of;
  for (int c = 0; c < columns; ++c) {
    headings.push_back(OneLine(sheet_.CellText(c, 0)));
    column_of.emplace(ExchangeCanonical(headings.back()), c);
  }
  const CsvRecord& header = table.records().front();
  std::map<int, size_t> field_of;  // sheet column -> field
  for (size_t f = 0; f < header.fields.size(); ++f) {
    const std::string& name = header.fields[f];
    const auto found = column_of.find(ExchangeCanonical(name));
    if (ExchangeCanonical(name).empty()) continue;
    if (found == column_of.end()) {
      std::string known;
      for (const std::string& h : headings) known += (known.empty() ? "" : ", ") + h;
      problems.push_back(
          {header.line, name, "no column of this sheet is called so (" + known + ")"});
      continue;
    }
    if (field_of.count(found->second) != 0) {
      problems.push_back({header.line, name, "the column is named twice"});
      continue;
    }
    field_of[found->second] = f;
  }

  // Rows: by the first column's text when the file has it, else in order. A text that names
  // no row or several (free channels without a name in a channel table) stands for the row
  // after the one before, as in a file written by export, when that row shows the same text.
  const bool keyed = field_of.count(0) != 0;
  std::map<std::string, int> row_of;  // -1: several rows
  for (int r = 1; r < sheet_.Rows(); ++r) {
    const auto [at, added] = row_of.emplace(ExchangeCanonical(sheet_.CellText(0, r)), r);
    if (!added) at->second = -1;
  }
  std::map<int, int> line_of_row;
  std::vector<std::pair<const CsvRecord*, int>> rows;  // record, sheet row
  int next_row = 1;
  for (size_t i = 1; i < table.records().size(); ++i) {
    const CsvRecord& record = table.records()[i];
    int row = -1;
    if (keyed) {
      const size_t f = field_of[0];
      const std::string key = f < record.fields.size() ? record.fields[f] : std::string();
      const std::string canonical = ExchangeCanonical(key);
      const auto found = row_of.find(canonical);
      if (found != row_of.end() && found->second > 0) {
        row = found->second;
      } else if (next_row < sheet_.Rows() &&
                 ExchangeCanonical(sheet_.CellText(0, next_row)) == canonical) {
        row = next_row;
      } else {
        problems.push_back({record.line, headings[0],
                            found == row_of.end()
                                ? "this sheet has no row '" + key + "'"
                                : "several rows are called '" + key +
                                      "': give them in the sheet's order after the row before"});
        continue;
      }
      next_row = row + 1;
    } else {
      row = next_row++;
      if (row >= sheet_.Rows()) {
        problems.push_back({record.line, "",
                            "this sheet has " + std::to_string(sheet_.Rows() - 1) +
                                " rows; the file has " +
                                std::to_string(table.records().size() - 1)});
        break;
      }
    }
    if (const auto earlier = line_of_row.find(row); earlier != line_of_row.end()) {
      problems.push_back({record.line, headings[0],
                          "row '" + OneLine(sheet_.CellText(0, row)) + "' is given on line " +
                              std::to_string(earlier->second) + " already"});
      continue;
    }
    line_of_row[row] = record.line;
    rows.emplace_back(&record, row);
  }

  // Before: every cell's text, for the list of changes.
  std::vector<std::string> before;
  before.reserve(static_cast<size_t>(sheet_.Rows() * columns));
  for (int r = 0; r < sheet_.Rows(); ++r) {
    for (int c = 0; c < columns; ++c) before.push_back(sheet_.CellText(c, r));
  }
  EepromImage saved;
  saved.CopyFrom(image_);

  // In: row by row, column by column in the sheet's order, as the user would type them (a
  // DSC ID's number before its name, since the name cell takes input only once there is one).
  CellInput input(sheet_);
  std::vector<Planned> planned;
  for (const auto& [record, row] : rows) {
    for (int c = 1; c < columns; ++c) {
      const auto field = field_of.find(c);
      if (field == field_of.end()) continue;
      Planned cell{
          record->line,
          {c, row, field->second < record->fields.size() ? record->fields[field->second] : ""}};
      if (std::optional<std::string> message = input.Give(cell.entry)) {
        problems.push_back({cell.line, headings[static_cast<size_t>(c)], std::move(*message)});
      }
      planned.push_back(std::move(cell));
    }
  }

  std::vector<ExchangeProblem> fixed_problems;
  // Every value is checked once all are in: a value may change another row's (the priority
  // channel moves) or another column's (an ID decides its kind).
  for (const Planned& cell : planned) {
    std::optional<std::string> message = input.Check(cell.entry);
    if (!message) continue;
    (cell.entry.kind == CellInputKind::kFixed ? fixed_problems : problems)
        .push_back({cell.line, headings[static_cast<size_t>(cell.entry.col)], std::move(*message)});
  }
  // A cell that takes no input is told about only on lines without another problem: a
  // refused DSC ID leaves its row unused, and the row's name then has nowhere to go.
  for (ExchangeProblem& problem : fixed_problems) {
    const bool line_has_other = std::any_of(problems.begin(), problems.end(),
                                            [&](const auto& p) { return p.line == problem.line; });
    if (!line_has_other) problems.push_back(std::move(problem));
  }

  // What changed, cell by cell.
  for (int r = 1; r < sheet_.Rows(); ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::string& old_text = before[static_cast<size_t>(r * columns + c)];
      const std::string new_text = sheet_.CellText(c, r);
      if (new_text == old_text) continue;
      const auto line = line_of_row.find(r);
      report.changes.push_back({line != line_of_row.end() ? line->second : 0,
                                OneLine(sheet_.CellText(0, r)), headings[static_cast<size_t>(c)],
                                RightTrimmed(old_text), RightTrimmed(new_text)});
    }
  }

  std::stable_sort(
      problems.begin(), problems.end(),
      [](const ExchangeProblem& a, const ExchangeProblem& b) { return a.line < b.line; });
  report.applied = apply && problems.empty();
  if (!report.applied) image_.CopyFrom(saved);
  return report;
}
