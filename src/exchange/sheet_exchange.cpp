#include "exchange/sheet_exchange.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "base/cell_tables.h"
#include "exchange/csv_table.h"
#include "radio/position_format.h"
#include "radio/value_format.h"
#include "sheet/cell_handler.h"
#include "sheet/selection_list_cache.h"

namespace {

// How a cell takes input, as it answers Enter: an editor on typed text, a list to choose
// from, the position dialog, a channel's use (a list of commands rather than values), or none.
enum class InputKind { kTyped, kChosen, kPosition, kChannelUse, kFixed };

struct CellInput {
  InputKind kind = InputKind::kFixed;
  std::string list_name;
  int32_t list_label = 0;
  PositionAxis axis = PositionAxis::kLatitude;
};

// The lists of a channel's use hold commands ("make priority channel", "skip / use"), not
// values.
bool IsChannelUseList(const std::string& name) {
  return name == "GI_Sheet_Sel_ChATRUse" || name == "GI_Sheet_Sel_ChATRAll";
}

// IDs typed as digits: how many digits the cell keeps, and what a wrong count is told with.
struct DigitCell {
  int32_t label;
  int digits;
  const char* needs;
};
constexpr DigitCell kDigitCells[] = {
    {CL_DscIndId_Id, 9, "a ship's MMSI has 9"},
};

std::string RightTrimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text;
}

std::string OneLine(std::string_view text) {
  std::string out;
  for (const char c : text) out += (c == '\n' || c == '\r') ? ' ' : c;
  return RightTrimmed(out);
}

bool SameNumber(std::string_view a, std::string_view b) {
  // Only decimal fractions: IDs and channel numbers are texts, where "023" is not "23".
  if (a.find('.') == std::string_view::npos || b.find('.') == std::string_view::npos) return false;
  double x = 0;
  double y = 0;
  const auto ra = std::from_chars(a.data(), a.data() + a.size(), x);
  const auto rb = std::from_chars(b.data(), b.data() + b.size(), y);
  return ra.ec == std::errc() && ra.ptr == a.data() + a.size() && rb.ec == std::errc() &&
         rb.ptr == b.data() + b.size() && x == y;
}

// The value the cell shows is the one asked for: the same text as the sheet compares it, or
// the same number written another way (156.05 and 156.050).
bool SameValue(const std::string& shown, const std::string& wanted) {
  const std::string a = ExchangeCanonical(shown);
  const std::string b = ExchangeCanonical(wanted);
  return a == b || SameNumber(a, b);
}

CellInput ProbeInput(Sheet& sheet, int col, int row) {
  CellCapsule capsule = sheet.MakeCapsule(col, row);
  capsule.action = kActionEnter;
  capsule.flags |= kCapsuleQuery;
  const HandlerResult result = sheet.CallHandler(capsule, HandlerMode::kReportChanges);
  CellInput input;
  if (capsule.popup.kind == kPopupSelectionList) {
    input.list_name = capsule.popup.list_name;
    input.list_label = capsule.popup.list_label;
    input.kind = IsChannelUseList(input.list_name) ? InputKind::kChannelUse : InputKind::kChosen;
  } else if (capsule.popup.kind == kPopupValueDialog) {
    input.kind = InputKind::kPosition;
    input.axis = capsule.popup.mask_kind == kMaskLongitude ? PositionAxis::kLongitude
                                                           : PositionAxis::kLatitude;
  } else if (result == HandlerResult::kOpenEditor) {
    input.kind = InputKind::kTyped;
  }
  return input;
}

void Commit(Sheet& sheet, int col, int row, int mode, const std::string& text) {
  CellCapsule capsule = sheet.MakeCapsule(col, row);
  capsule.edit_mode = mode;
  capsule.edit_text = text;
  sheet.CallHandler(capsule, HandlerMode::kReportChanges);
}

// The choice as a drop-down gives it back: the cell's own capsule with the chosen list cell,
// whose index is the value, as its owner link.
void Choose(Sheet& sheet, int col, int row, int32_t value) {
  CellRecord chosen_cell;
  chosen_cell.index = value;
  CellCapsule chosen;
  chosen.cell = &chosen_cell;
  chosen.action = kActionEnter;
  CellCapsule capsule = sheet.MakeCapsule(col, row);
  capsule.owner = &chosen;
  capsule.edit_mode = kEditChosen;
  sheet.CallHandler(capsule, HandlerMode::kReportChanges);
}

const SelectionChoice* FindChoice(const SelectionChoices& choices, const std::string& wanted) {
  const std::string canonical = ExchangeCanonical(wanted);
  for (const SelectionChoice& choice : choices.in_layout) {
    if (ExchangeCanonical(choice.text) == canonical) return &choice;
  }
  return nullptr;
}

std::string ChoiceTexts(const SelectionChoices& choices) {
  std::string out;
  for (const SelectionChoice& choice : choices.in_layout) {
    if (!out.empty()) out += ", ";
    out += RightTrimmed(choice.text);
  }
  return out;
}

// A channel's use as the cell shows it: "Use" or "Skip", then "P" and "C" for the priority and
// call channel ("Use PC"). None for any other text.
struct ChannelUse {
  bool skip = false;
  bool priority = false;
  bool call = false;
};
std::optional<ChannelUse> ParseChannelUse(const std::string& text) {
  std::string t = ExchangeCanonical(text);
  ChannelUse use;
  if (t.rfind("SKIP", 0) == 0) {
    use.skip = true;
    t.erase(0, 4);
  } else if (t.rfind("USE", 0) == 0) {
    t.erase(0, 3);
  } else {
    return std::nullopt;
  }
  for (const char c : t) {
    if (c == 'P') {
      use.priority = true;
    } else if (c == 'C') {
      use.call = true;
    } else if (c != ' ') {
      return std::nullopt;
    }
  }
  return use;
}

// A channel's use goes in through the list's commands: making it the priority or call channel
// (which also takes it into use), then switching skip / use. Taking P or C away is done by
// giving it to another channel.
std::optional<std::string> ApplyChannelUse(Sheet& sheet, int col, int row,
                                           const std::string& wanted) {
  const std::optional<ChannelUse> want = ParseChannelUse(wanted);
  if (!want) return "write Use or Skip, followed by P or C for the priority or call channel";
  const auto run = [&](int32_t value) { Choose(sheet, col, row, value); };
  std::optional<ChannelUse> now = ParseChannelUse(sheet.CellText(col, row));
  if (now && want->priority && !now->priority) run(1);
  now = ParseChannelUse(sheet.CellText(col, row));
  if (now && want->call && !now->call) run(2);
  now = ParseChannelUse(sheet.CellText(col, row));
  if (now && want->skip != now->skip) run(3);
  return std::nullopt;
}

// A position in the sheet's form (35°41.2345'N, 139°41.2345'E; fewer digits are fine) or in
// signed decimal degrees (35.6872, -139.5); the value in the image's units, or a message.
std::optional<int32_t> ParsePosition(PositionAxis axis, const std::string& text,
                                     std::string* error) {
  const bool latitude = axis == PositionAxis::kLatitude;
  const char* name = latitude ? "latitude" : "longitude";
  const int64_t limit = latitude ? 90 : 180;
  std::string t = ExchangeCanonical(text);
  const std::string bad = std::string("not a ") + name + ": write " +
                          (latitude ? "35°41.2345'N or 35.6872" : "139°41.2345'E or -139.5");
  if (t.empty()) {
    *error = bad;
    return std::nullopt;
  }
  double degrees = 0;
  const auto decimal = std::from_chars(t.data(), t.data() + t.size(), degrees);
  if (decimal.ec == std::errc() && decimal.ptr == t.data() + t.size()) {
    if (!std::isfinite(degrees) || std::fabs(degrees) > static_cast<double>(limit)) {
      *error = std::string(name) + " " + t + "° is beyond " + std::to_string(limit) + "°";
      return std::nullopt;
    }
    return static_cast<int32_t>(std::llround(degrees * static_cast<double>(kUnitsPerDegree)));
  }
  // Degrees, "°", minutes with up to four decimals, an optional "'", and the hemisphere.
  const size_t degree_sign = t.find("\u00B0");
  if (degree_sign == std::string::npos || t.size() < degree_sign + 3) {
    *error = bad;
    return std::nullopt;
  }
  const char hemisphere = t.back();
  const bool negative = latitude ? hemisphere == 'S' : hemisphere == 'W';
  if (latitude ? (hemisphere != 'N' && hemisphere != 'S')
               : (hemisphere != 'E' && hemisphere != 'W')) {
    *error = bad;
    return std::nullopt;
  }
  std::string_view minutes_text = std::string_view(t).substr(degree_sign + 2);
  minutes_text.remove_suffix(1);
  while (!minutes_text.empty() && (minutes_text.back() == '\'' || minutes_text.back() == ' ')) {
    minutes_text.remove_suffix(1);
  }
  int64_t whole_degrees = 0;
  const auto d = std::from_chars(t.data(), t.data() + degree_sign, whole_degrees);
  const size_t dot = minutes_text.find('.');
  const std::string_view whole_minutes = minutes_text.substr(0, dot);
  std::string fraction =
      dot == std::string_view::npos ? std::string() : std::string(minutes_text.substr(dot + 1));
  int64_t minutes = 0;
  const auto m =
      std::from_chars(whole_minutes.data(), whole_minutes.data() + whole_minutes.size(), minutes);
  bool digits = fraction.size() <= 4;
  for (const char c : fraction) digits = digits && c >= '0' && c <= '9';
  if (d.ec != std::errc() || d.ptr != t.data() + degree_sign || whole_degrees < 0 ||
      m.ec != std::errc() || m.ptr != whole_minutes.data() + whole_minutes.size() || minutes < 0 ||
      !digits) {
    *error = bad;
    return std::nullopt;
  }
  fraction.resize(4, '0');
  const int64_t units =
      whole_degrees * kUnitsPerDegree + minutes * kUnitsPerMinute + std::stoll(fraction);
  if (minutes >= 60) {
    *error = std::to_string(minutes) + " minutes: a degree has 60";
    return std::nullopt;
  }
  if (units > limit * kUnitsPerDegree) {
    *error = std::string(name) + " " + std::to_string(whole_degrees) + "° is beyond " +
             std::to_string(limit) + "°";
    return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -units : units);
}

int DigitCount(const std::string& text) {
  int digits = 0;
  for (const char c : text) digits += c >= '0' && c <= '9';
  return digits;
}

// Why a typed value did not end up in the cell as given.
std::string TypedProblem(int32_t label, const std::string& wanted, const std::string& shown) {
  const std::string canonical = ExchangeCanonical(wanted);
  for (const DigitCell& cell : kDigitCells) {
    if (cell.label != label) continue;
    const int digits = DigitCount(canonical);
    if (digits != static_cast<int>(canonical.size())) return "'" + wanted + "' is not all digits";
    return std::to_string(digits) + " digits, " + cell.needs;
  }
  const std::string kept = ExchangeCanonical(shown);
  if (!kept.empty() && kept.size() < canonical.size() && canonical.rfind(kept, 0) == 0) {
    // The kept text, not its length: trailing blanks of the cut are not shown.
    return "'" + wanted + "' is too long (" + std::to_string(CharCount(canonical)) +
           " characters): the radio keeps only '" + RightTrimmed(shown) + "'";
  }
  return "'" + wanted + "' would be stored as '" + shown +
         "' (characters the radio cannot store become blanks)";
}

// One cell the file gives a value for.
struct Planned {
  int line;
  int col;
  int row;
  std::string wanted;
  CellInput input;
  bool refused = false;  // a problem was already listed when it went in
};

}  // namespace

std::string ExchangeProblem::Text() const {
  std::string out = line > 0 ? "line " + std::to_string(line) : std::string();
  if (!column.empty()) out += (out.empty() ? "" : ", ") + column;
  return out + (out.empty() ? "" : ": ") + message;
}

std::string ExchangeCanonical(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    out += c;
  }
  return out;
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
  SelectionListCache lists(sheet_.Context().texts);
  std::vector<Planned> planned;
  for (const auto& [record, row] : rows) {
    for (int c = 1; c < columns; ++c) {
      const auto field = field_of.find(c);
      if (field == field_of.end()) continue;
      Planned cell{record->line,
                   c,
                   row,
                   field->second < record->fields.size() ? record->fields[field->second] : "",
                   {}};
      cell.input = ProbeInput(sheet_, c, row);
      const std::string& wanted = cell.wanted;
      const auto refuse = [&](std::string message) {
        problems.push_back({cell.line, headings[static_cast<size_t>(c)], std::move(message)});
        cell.refused = true;
      };
      if (!SameValue(sheet_.CellText(c, row), wanted)) {
        switch (cell.input.kind) {
          case InputKind::kTyped:
            Commit(sheet_, c, row, kEditCommit, wanted);
            break;
          case InputKind::kChosen: {
            const SelectionChoices& choices =
                lists.List(cell.input.list_name, cell.input.list_label);
            if (const SelectionChoice* choice = FindChoice(choices, wanted)) {
              Choose(sheet_, c, row, choice->value);
            } else {
              refuse("'" + wanted + "' is none of " + ChoiceTexts(choices));
            }
            break;
          }
          case InputKind::kPosition: {
            std::string message;
            const std::optional<int32_t> units = ParsePosition(cell.input.axis, wanted, &message);
            if (!units) {
              refuse(message);
              break;
            }
            cell.wanted = PositionText(cell.input.axis, *units);
            Commit(sheet_, c, row, kEditChosen, PositionDialogText(cell.input.axis, *units));
            break;
          }
          case InputKind::kChannelUse:
            if (const auto message = ApplyChannelUse(sheet_, c, row, wanted)) {
              refuse(*message);
            }
            break;
          case InputKind::kFixed:
            break;
        }
      }
      planned.push_back(std::move(cell));
    }
  }

  std::vector<ExchangeProblem> fixed_problems;
  // Every value is checked once all are in: a value may change another row's (the priority
  // channel moves) or another column's (an ID decides its kind).
  for (const Planned& cell : planned) {
    if (cell.refused) continue;
    const std::string shown = sheet_.CellText(cell.col, cell.row);
    if (SameValue(shown, cell.wanted)) continue;
    if (cell.input.kind == InputKind::kFixed && ExchangeCanonical(cell.wanted).empty()) continue;
    const std::string& heading = headings[static_cast<size_t>(cell.col)];
    std::string message;
    switch (cell.input.kind) {
      case InputKind::kTyped:
        message = TypedProblem(sheet_.Cell(cell.col, cell.row).label, cell.wanted, shown);
        break;
      case InputKind::kFixed:
        message = "'" + cell.wanted + "' cannot be given: the cell shows '" + RightTrimmed(shown) +
                  "' and takes no input here (it follows from the row's other values)";
        break;
      case InputKind::kChannelUse:
        message = "'" + cell.wanted + "' would show as '" + RightTrimmed(shown) +
                  "': the priority (P) and call (C) channel move only when another channel is "
                  "made so";
        break;
      default:
        message = "'" + cell.wanted + "' would show as '" + RightTrimmed(shown) + "'";
        break;
    }
    (cell.input.kind == InputKind::kFixed ? fixed_problems : problems)
        .push_back({cell.line, heading, message});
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
