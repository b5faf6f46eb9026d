/*
 * Puts a wanted text into one sheet cell through the cell's handler, the way the user's own input
 * would, and checks what the cell then shows. Give first probes the cell with a queried Enter to
 * learn its kind of input. It then commits typed text, chooses the matching entry of a selection
 * list, converts a position into the image's units, or runs a channel's use commands. A cell that
 * already shows the value is left untouched. Check reads the kind and the refusal that Give
 * recorded in the entry, and explains any remaining difference accordingly. ExchangeCanonical is
 * the form every comparison uses.
 */
#include "exchange/cell_input.h"

#include <charconv>
#include <cmath>

#include "base/cell_tables.h"
#include "radio/position_format.h"
#include "radio/value_format.h"
#include "sheet/cell_handler.h"

namespace {

// What a cell answers Enter with: its kind of input, and the list or the axis it takes.
struct ProbedInput {
  // Stays kFixed when the probe shows neither a list, a position dialog nor an editor, so the cell
  // takes no input.
  CellInputKind kind = CellInputKind::kFixed;
  std::string list_name;
  int32_t list_label = 0;
  // Read only when the kind is kPosition.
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
// A count other than the one listed ends the message with the text here, such as "8 digits, an
// MMSI has 9".
constexpr DigitCell kDigitCells[] = {
    {CL_DscIndId_Id, 9, "a ship's MMSI has 9"},
    {CL_ComDsc_SelfId, 9, "an MMSI has 9"},
    {CL_ComAtis_AtisId, 10, "an ATIS ID has 10"},
};

// "12.50" and "12.5" are the same number. "12" and "12.0" are not, since both texts need a dot.
bool SameNumber(std::string_view a, std::string_view b) {
  // Only decimal fractions: IDs and channel numbers are texts, where "023" is not "23".
  if (a.find('.') == std::string_view::npos || b.find('.') == std::string_view::npos) return false;
  double x = 0;
  double y = 0;
  const auto ra = std::from_chars(a.data(), a.data() + a.size(), x);
  const auto rb = std::from_chars(b.data(), b.data() + b.size(), y);
  // Both parses must use the whole text, so "1.5X" is not taken as 1.5.
  return ra.ec == std::errc() && ra.ptr == a.data() + a.size() && rb.ec == std::errc() &&
         rb.ptr == b.data() + b.size() && x == y;
}

// Sends Enter with the query flag and reads what the handler left in the capsule's popup, or
// whether it answered by opening an editor.
ProbedInput ProbeInput(Sheet& sheet, int col, int row) {
  CellCapsule capsule = sheet.MakeCapsule(col, row);
  capsule.action = kActionEnter;
  capsule.flags |= kCapsuleQuery;
  const HandlerResult result = sheet.CallHandler(capsule, HandlerMode::kReportChanges);
  ProbedInput input;
  if (capsule.popup.kind == kPopupSelectionList) {
    input.list_name = capsule.popup.list_name;
    input.list_label = capsule.popup.list_label;
    // Channel-use lists get their own kind because choosing one of their entries runs a command.
    input.kind =
        IsChannelUseList(input.list_name) ? CellInputKind::kChannelUse : CellInputKind::kChosen;
  } else if (capsule.popup.kind == kPopupValueDialog) {
    input.kind = CellInputKind::kPosition;
    // Every mask other than the longitude mask counts as latitude.
    input.axis = capsule.popup.mask_kind == kMaskLongitude ? PositionAxis::kLongitude
                                                           : PositionAxis::kLatitude;
  } else if (result == HandlerResult::kOpenEditor) {
    input.kind = CellInputKind::kTyped;
  }
  return input;
}

// The text goes to the handler with the given edit mode, just as a finished edit would.
void Commit(Sheet& sheet, int col, int row, int mode, const std::string& text) {
  CellCapsule capsule = sheet.MakeCapsule(col, row);
  capsule.edit_mode = mode;
  capsule.edit_text = text;
  sheet.CallHandler(capsule, HandlerMode::kReportChanges);
}

// The choice as a drop-down gives it back: the cell's own capsule with the chosen list cell,
// whose index is the value, as its owner link.
void Choose(Sheet& sheet, int col, int row, int32_t value) {
  // The list cell and its capsule are locals that the cell's capsule points to. They only need to
  // live through the CallHandler below.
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

// Returns the first entry in layout order whose canonical text matches, so "high" finds "HIGH  ".
// The pointer refers into the cached list.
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
    // List texts may be padded, so they are trimmed before they are joined.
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
// "use pc" becomes "USE PC": use, priority and call. Letters may come in any order and may repeat.
// "USE" alone sets neither flag, and "SKIPX" gives none.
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
  // The cell text is read again after each command, so each decision sees what the previous
  // command left. Once the text no longer parses, the remaining steps are skipped.
  if (now && want->priority && !now->priority) run(1);
  now = ParseChannelUse(sheet.CellText(col, row));
  if (now && want->call && !now->call) run(2);
  now = ParseChannelUse(sheet.CellText(col, row));
  if (now && want->skip != now->skip) run(3);
  // No message even when a step was skipped; Check reports whatever still differs.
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
  // Decimal degrees are tried first, so "-139.5" is parsed whole; a negative value is south or
  // west.
  const auto decimal = std::from_chars(t.data(), t.data() + t.size(), degrees);
  if (decimal.ec == std::errc() && decimal.ptr == t.data() + t.size()) {
    if (!std::isfinite(degrees) || std::fabs(degrees) > static_cast<double>(limit)) {
      *error = std::string(name) + " " + t + "° is beyond " + std::to_string(limit) + "°";
      return std::nullopt;
    }
    // Rounded to the nearest unit.
    return static_cast<int32_t>(std::llround(degrees * static_cast<double>(kUnitsPerDegree)));
  }
  // Degrees, "°", minutes with up to four decimals, an optional "'", and the hemisphere.
  const size_t degree_sign = t.find("\u00B0");
  // The degree sign takes two bytes in UTF-8, and one more byte must follow for the hemisphere
  // letter.
  if (degree_sign == std::string::npos || t.size() < degree_sign + 3) {
    *error = bad;
    return std::nullopt;
  }
  const char hemisphere = t.back();
  // The canonical text is upper case, so "35°41N" and "35°41n" both give N.
  const bool negative = latitude ? hemisphere == 'S' : hemisphere == 'W';
  if (latitude ? (hemisphere != 'N' && hemisphere != 'S')
               : (hemisphere != 'E' && hemisphere != 'W')) {
    *error = bad;
    return std::nullopt;
  }
  // Skips the two bytes of the degree sign, then drops the hemisphere letter and any trailing
  // apostrophes or blanks: "35°41.2345'N" leaves "41.2345".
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
  // At most four fraction digits, all of them decimal.
  bool digits = fraction.size() <= 4;
  for (const char c : fraction) digits = digits && c >= '0' && c <= '9';
  if (d.ec != std::errc() || d.ptr != t.data() + degree_sign || whole_degrees < 0 ||
      m.ec != std::errc() || m.ptr != whole_minutes.data() + whole_minutes.size() || minutes < 0 ||
      !digits) {
    *error = bad;
    return std::nullopt;
  }
  // Padding makes "41.2" add 2000 units, the same as "41.2000". An absent fraction becomes "0000",
  // so stoll always has digits to read.
  fraction.resize(4, '0');
  const int64_t units =
      whole_degrees * kUnitsPerDegree + minutes * kUnitsPerMinute + std::stoll(fraction);
  if (minutes >= 60) {
    *error = std::to_string(minutes) + " minutes: a degree has 60";
    return std::nullopt;
  }
  // The limit applies to the magnitude before the sign, so 90°00.0001'N and 90°00.0001'S are both
  // refused.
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
  // For the ID cells the digit count is checked first; any other cell is judged by what it kept of
  // the text.
  const std::string canonical = ExchangeCanonical(wanted);
  for (const DigitCell& cell : kDigitCells) {
    if (cell.label != label) continue;
    const int digits = DigitCount(canonical);
    // Any character other than a digit, an inner blank included, makes the length differ from the
    // digit count.
    if (digits != static_cast<int>(canonical.size())) return "'" + wanted + "' is not all digits";
    if (digits != cell.digits) return std::to_string(digits) + " digits, " + cell.needs;
    return "'" + wanted + "' is not taken: the cell shows '" + RightTrimmed(shown) + "'";
  }
  const std::string kept = ExchangeCanonical(shown);
  // When the cell kept a leading part of the wanted text, the text was cut. "HARBOUR MASTER" shown
  // as "HARBOUR MA" is reported as too long.
  if (!kept.empty() && kept.size() < canonical.size() && canonical.rfind(kept, 0) == 0) {
    // The kept text, not its length: trailing blanks of the cut are not shown.
    return "'" + wanted + "' is too long (" + std::to_string(CharCount(canonical)) +
           " characters): the radio keeps only '" + RightTrimmed(shown) + "'";
  }
  return "'" + wanted + "' would be stored as '" + shown +
         "' (characters the radio cannot store become blanks)";
}

}  // namespace

std::string RightTrimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text;
}

std::string OneLine(std::string_view text) {
  std::string out;
  // Line breaks become blanks, so a text of several lines fits on one line.
  for (const char c : text) out += (c == '\n' || c == '\r') ? ' ' : c;
  return RightTrimmed(out);
}

// "  Group\tcall\n" becomes "GROUP CALL". Leading blanks are dropped because a blank is only noted
// once the output has text, and trailing blanks are dropped because a blank is only written before
// a following character. Only ASCII letters change case.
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

bool SameCellValue(const std::string& shown, const std::string& wanted) {
  const std::string a = ExchangeCanonical(shown);
  const std::string b = ExchangeCanonical(wanted);
  return a == b || SameNumber(a, b);
}

// lists_ is bound to *own_lists_ when no cache is given, so own_lists_ must be declared before
// lists_ for it to exist at that point.
CellInput::CellInput(Sheet& sheet, SelectionListCache* lists)
    : sheet_(sheet),
      own_lists_(lists != nullptr ? nullptr
                                  : std::make_unique<SelectionListCache>(sheet.Context().texts)),
      lists_(lists != nullptr ? *lists : *own_lists_) {}

// Probes the cell on every call; nothing is cached.
CellInputKind CellInput::KindOf(int col, int row) {
  return ProbeInput(sheet_, col, row).kind;
}

std::optional<std::string> CellInput::Give(CellEntry& entry) {
  const int col = entry.col;
  const int row = entry.row;
  // The probe comes before the comparison, so entry.kind is recorded even when nothing is given,
  // and Check can use it.
  const ProbedInput input = ProbeInput(sheet_, col, row);
  entry.kind = input.kind;
  const auto refuse = [&entry](std::string message) {
    entry.refused = true;
    return std::optional<std::string>(std::move(message));
  };
  // A cell already showing the value gets nothing, and the entry is not marked refused.
  if (SameCellValue(sheet_.CellText(col, row), entry.wanted)) return std::nullopt;
  switch (input.kind) {
    case CellInputKind::kTyped:
      Commit(sheet_, col, row, kEditCommit, entry.wanted);
      break;
    case CellInputKind::kChosen: {
      const SelectionChoices& choices = lists_.List(input.list_name, input.list_label);
      const SelectionChoice* choice = FindChoice(choices, entry.wanted);
      if (choice == nullptr) {
        return refuse("'" + entry.wanted + "' is none of " + ChoiceTexts(choices));
      }
      Choose(sheet_, col, row, choice->value);
      break;
    }
    case CellInputKind::kPosition: {
      std::string message;
      const std::optional<int32_t> units = ParsePosition(input.axis, entry.wanted, &message);
      if (!units) return refuse(message);
      // The wanted text is rewritten into the sheet's own form so that Check compares like with
      // like; otherwise a value typed in decimal degrees would always differ.
      entry.wanted = PositionText(input.axis, *units);
      Commit(sheet_, col, row, kEditChosen, PositionDialogText(input.axis, *units));
      break;
    }
    case CellInputKind::kChannelUse:
      if (std::optional<std::string> message = ApplyChannelUse(sheet_, col, row, entry.wanted)) {
        return refuse(std::move(*message));
      }
      break;
    case CellInputKind::kFixed:
      // Nothing is given to a fixed cell; Check reports it unless the wanted text is blank.
      break;
  }
  return std::nullopt;
}

std::optional<std::string> CellInput::Check(const CellEntry& entry) {
  // A refused entry already had its message from Give.
  if (entry.refused) return std::nullopt;
  const std::string shown = sheet_.CellText(entry.col, entry.row);
  if (SameCellValue(shown, entry.wanted)) return std::nullopt;
  switch (entry.kind) {
    case CellInputKind::kTyped:
      return TypedProblem(sheet_.Cell(entry.col, entry.row).label, entry.wanted, shown);
    case CellInputKind::kFixed:
      // A blank wanted text on a fixed cell is not a problem.
      if (ExchangeCanonical(entry.wanted).empty()) return std::nullopt;
      return "'" + entry.wanted + "' cannot be given: the cell shows '" + RightTrimmed(shown) +
             "' and takes no input here (it follows from the row's other values)";
    case CellInputKind::kChannelUse:
      return "'" + entry.wanted + "' would show as '" + RightTrimmed(shown) +
             "': the priority (P) and call (C) channel move only when another channel is made so";
    default:
      return "'" + entry.wanted + "' would show as '" + RightTrimmed(shown) + "'";
  }
}
