#include "sheet/cell_parser.h"

#include <string>

#include "base/cell_tables.h"
#include "base/overlays.h"
#include "platform/fatal.h"
#include "sheet/text_scan.h"

using text_scan::IsBlank;
using text_scan::ParseInt;
using text_scan::SaturatingAdd;
using text_scan::SkipBlanks;

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Splits the first cell off a row: the cell ends at the first "|" that no "\" escapes.
std::string_view SplitCell(std::string_view row, std::string_view* rest) {
  // A "\" skips the character after it, so an escaped "|" never ends the cell.
  size_t end = 0;
  while (end < row.size() && row[end] != '|') end += (row[end] == '\\') ? 2 : 1;
  if (end >= row.size()) {
    *rest = {};
    return row;
  }
  *rest = row.substr(end + 1);
  return row.substr(0, end);
}

// The number of the channel variable named at the start of s: "@ch" and exactly one digit.
// Anything else, or no variables to name, is a fault of the definition. The name is 4
// characters long.
size_t ChannelVariable(std::string_view s, const ChannelVars* vars) {
  // Example: "@ch3" and "@ch3=5" give 3; "@ch", "@chx" and "@ch12" are fatal, because a second
  // digit is refused, so only variables 0 to 9 can be named.
  if (vars == nullptr || !StartsWith(s, "@ch") || s.size() < 4 || !IsDigit(s[3]) ||
      (s.size() > 4 && IsDigit(s[4]))) {
    FatalError("Ch No. Error");
  }
  return static_cast<size_t>(s[3] - '0');
}
constexpr size_t kChannelVariableNameLength = 4;

// Removes every "\" and keeps the character after it.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\') {
      // A final "\" with nothing after it is dropped.
      if (++i >= s.size()) break;
    }
    out += s[i];
  }
  return out;
}

// The end of a group that starts after "(": the first ")" that no "\" escapes, or the end.
size_t GroupEnd(std::string_view attributes, size_t from) {
  // An escaped ")" stays inside the group; with no closing ")" the group runs to the end of the
  // attributes.
  size_t i = from;
  while (i < attributes.size() && attributes[i] != ')') i += (attributes[i] == '\\') ? 2 : 1;
  return i < attributes.size() ? i : attributes.size();
}

// "(%[category.]label[[index]][:event])".
void ApplyReference(CellRecord* record, std::string_view ref) {
  size_t stop = 0;
  // Only a "." found here means a category name comes first, so "CT_x.CL_y" sets both, while
  // "CL_y[2]" leaves the category unchanged.
  while (stop < ref.size() && ref[stop] != '.' && ref[stop] != '[' && ref[stop] != ':') {
    stop += (ref[stop] == '\\') ? 2 : 1;
  }
  if (stop < ref.size() && ref[stop] == '.') {
    record->category = CategoryIndex(std::string(ref.substr(0, stop)));
    ref.remove_prefix(stop + 1);
  }
  // Unlike the category scan above, this search does not skip "\" escapes.
  const size_t label_end = ref.find_first_of("[:");
  record->label = CellLabelIndex(std::string(ref.substr(0, label_end)));
  ref = label_end == std::string_view::npos ? std::string_view() : ref.substr(label_end);
  if (!ref.empty() && ref.front() == '[') {
    // The index text is the inside of the brackets with leading blanks skipped, or the rest of the
    // reference when "]" is missing.
    const size_t close = ref.find(']');
    const std::string_view inner =
        SkipBlanks(ref.substr(1, close == ref.npos ? ref.npos : close - 1));
    if (!inner.empty() && inner.front() == '@') {
      const size_t number = ChannelVariable(inner, record->channel_vars);
      record->index = (*record->channel_vars)[number];
    } else {
      record->index = ParseInt(inner);
    }
    ref = close == std::string_view::npos ? std::string_view() : ref.substr(close + 1);
  }
  // The event text is whatever follows the first ":" after the index, unescaped; ":Enter" gives
  // "Enter".
  if (const size_t colon = ref.find(':'); colon != std::string_view::npos) {
    record->event_text = Unescape(ref.substr(colon + 1));
  }
}

// "(@chD++)" and "(@chD=n)"; other forms name the variable and change nothing.
void ApplyChannelGroup(CellRecord* record, std::string_view group) {
  // Example: with variable 1 at 7, "@ch1++" makes it 8 and "@ch1=20" makes it 20; "@ch1" alone
  // only checks the name.
  const size_t number = ChannelVariable(group, record->channel_vars);
  int32_t* var = &(*record->channel_vars)[number];
  const std::string_view op = group.substr(kChannelVariableNameLength);
  if (op == "++") {
    *var = SaturatingAdd(*var, 1);
  } else if (!op.empty() && op.front() == '=') {
    *var = ParseInt(op.substr(1));
  }
}

void ApplyAttributesAt(CellRecord* record, std::string_view attributes, TextStore& store,
                       int depth);

void ApplyGroup(CellRecord* record, std::string_view group, TextStore& store, int depth) {
  // The model's attributes apply in place, as if written here; depth counts the models open around
  // this one, so a model that names itself fails at kMaxCellModelDepth instead of recursing
  // forever.
  if (StartsWith(group, "$")) {
    const std::string key = "CellModel_" + std::string(group.substr(1));
    if (depth >= kMaxCellModelDepth) FatalError("Cell models nest too deeply.\n'" + key + "'");
    ApplyAttributesAt(record, store.GetLine(key, 0), store, depth + 1);
  } else if (StartsWith(group, "Color=")) {
    if (std::optional<Colour> colour = ParseColour(group.substr(6))) record->colour = *colour;
  } else if (StartsWith(group, "Font=")) {
    // The first font group starts from a copy of the parent's font, or a default FontRecord, and
    // later font groups in the same cell edit that copy.
    if (!record->font) {
      const CellRecord* parent = record->parent;
      record->font = (parent != nullptr && parent->font) ? *parent->font : FontRecord{};
    }
    ParseFont(group.substr(5), &*record->font);
  } else if (StartsWith(group, "%")) {
    ApplyReference(record, group.substr(1));
  } else if (StartsWith(group, "@")) {
    ApplyChannelGroup(record, group);
  } else if (StartsWith(group, "ImageIndex=")) {
    record->image_index = ParseInt(group.substr(11));
  } else if (StartsWith(group, "PopupMenu=")) {
    const std::string_view name = group.substr(10);
    if (name.empty()) {
      record->popup_menu.reset();
    } else {
      record->popup_menu = std::string(name);
    }
  } else if (group.size() == 7 && StartsWith(group, "Flag") && group[4] >= '0' && group[4] <= '7' &&
             group[5] == '=' && (group[6] == '0' || group[6] == '1')) {
    // Only the exact form "FlagD=0" or "FlagD=1" with D from 0 to 7 gets here; "Flag3=1" sets user
    // flag 3, while "Flag8=1" and "Flag3=2" are ignored.
    record->SetUserFlag(group[4] - '0', group[6] == '1');
  }
}

// Clears the mask bits and ORs in value, which must already lie inside the mask; that is why the
// vertical codes are shifted by 2.
void SetBits(uint8_t* bits, uint8_t mask, uint8_t value) {
  *bits = static_cast<uint8_t>((*bits & ~mask) | value);
}

void ApplyFlag(CellRecord* record, char flag, bool negated) {
  // A "!" before a switch flag clears its bits instead of setting them; the alignment flags set a
  // fixed code and ignore it.
  const auto on_off = [&](uint8_t* bits, uint8_t mask) {
    SetBits(bits, mask, negated ? uint8_t{0} : mask);
  };
  switch (flag) {
    case '<':
      SetBits(&record->layout, kLayoutHAlignMask, 0);
      break;
    case '^':
      SetBits(&record->layout, kLayoutHAlignMask, 1);
      break;
    case '>':
      SetBits(&record->layout, kLayoutHAlignMask, 2);
      break;
    case '~':
      SetBits(&record->layout, kLayoutVAlignMask, 0 << 2);
      break;
    case '-':
      SetBits(&record->layout, kLayoutVAlignMask, 1 << 2);
      break;
    case '_':
      SetBits(&record->layout, kLayoutVAlignMask, 2 << 2);
      break;
    case 'W':
      on_off(&record->layout, kLayoutGrowColumn);
      break;
    case 'H':
      on_off(&record->layout, kLayoutGrowRow);
      break;
    case '+':
      on_off(&record->layout, kLayoutJoinLeft);
      break;
    case 'B':
      on_off(&record->layout, kLayoutBottomRule);
      break;
    case 'X':
      // X and Q share one field, codes 1 and 2, so either one negated clears whichever was set.
      SetBits(&record->lines, kLinesRightRuleMask, negated ? 0 : 1);
      break;
    case 'Q':
      SetBits(&record->lines, kLinesRightRuleMask, negated ? 0 : 2);
      break;
    case 'S':
      on_off(&record->lines, kLinesSelectable);
      break;
    case 'T':
      on_off(&record->lines, kLinesRowHighlight);
      break;
    default:
      break;
  }
}

void ApplyAttributesAt(CellRecord* record, std::string_view attributes, TextStore& store,
                       int depth) {
  bool negated = false;
  size_t i = 0;
  // Negation applies only to the very next flag; a "\" pair or a group in between cancels it, so
  // "!($m)B" sets B.
  while (i < attributes.size()) {
    const char c = attributes[i];
    if (c == '\\') {
      i += 2;
      negated = false;
    } else if (c == '(') {
      const size_t end = GroupEnd(attributes, i + 1);
      ApplyGroup(record, attributes.substr(i + 1, end - i - 1), store, depth);
      // end is the closing ")" or the string's size, so end + 1 either steps past the ")" or ends
      // the loop.
      i = end + 1;
      negated = false;
    } else if (c == '!') {
      negated = true;
      ++i;
    } else {
      ApplyFlag(record, c, negated);
      negated = false;
      ++i;
    }
  }
}

bool IsTrimmed(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Blanks, every control character and DEL count as trimmable.
  return u <= ' ' || u == 0x7F;
}

// "@chD", optionally followed by "+" and a number; blanks and tabs anywhere are ignored.
std::string ChannelExpression(std::string_view expression, const ChannelVars* vars) {
  // Blanks are removed first, so "@ch 2 + 10" reads as "@ch2+10".
  std::string packed;
  for (char c : expression) {
    if (!IsBlank(c)) packed += c;
  }
  const size_t number = ChannelVariable(packed, vars);
  int32_t value = (*vars)[number];
  const size_t used = kChannelVariableNameLength;
  // Example: with variable 2 at 5, "@ch2+10" gives "15"; the result is cut to 6 characters, so
  // -1234567 shows as "-12345".
  if (used < packed.size() && packed[used] == '+') {
    value = SaturatingAdd(value, ParseInt(std::string_view(packed).substr(used + 1)));
  }
  return std::to_string(value).substr(0, 6);
}

}  // namespace

void ApplyAttributes(CellRecord* record, std::string_view attributes, TextStore* store) {
  if (store != nullptr) return ApplyAttributesAt(record, attributes, *store, 0);
  // Without a store there are no cell models: naming one is the store's "not found" fault.
  TextStore no_models;
  ApplyAttributesAt(record, attributes, no_models, 0);
}

std::string ExpandCellText(std::string_view text, const ChannelVars* vars) {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  // Trimming ran before escapes are read, so a "\_" at either end survives as a blank.
  while (i < text.size()) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    if (i + 1 >= text.size()) break;  // a lone "\" at the end stands for nothing
    const char next = text[i + 1];
    if (next == 'N' || next == 'n') {
      out += '\n';
      i += 2;
    } else if (next == '_') {
      out += ' ';
      i += 2;
    } else if (next == '(') {
      // The expression runs to the next ")", with no escapes counted, and i lands just after it,
      // or at the end when there is none.
      const size_t close = text.find(')', i + 2);
      const size_t stop = close == std::string_view::npos ? text.size() : close;
      out += ChannelExpression(text.substr(i + 2, stop - (i + 2)), vars);
      i = stop == text.size() ? stop : stop + 1;
    } else {
      // Any other escaped character stands for itself, so "\|" shows a "|".
      out += next;
      i += 2;
    }
  }
  return out;
}

std::string_view ParseCell(CellRecord* record, std::string_view row, const CellRecord* parent,
                           ChannelVars* vars, bool count_only, TextStore* store) {
  // The reset comes first even with count_only, so a counted cell still leaves the record holding
  // the parent's values.
  record->ResetFrom(parent);
  std::string_view rest;
  const std::string_view cell = SplitCell(row, &rest);
  // count_only skips all parsing, so no fatal name checks run while cells are only being counted.
  if (count_only) return rest;

  std::string attributes;
  std::string text;
  bool inside = false;
  // Braces switch between the two parts and are dropped; several pairs concatenate, so
  // "{S}Name{<}" gives attributes "S<" and text "Name".
  for (char c : cell) {
    if (!inside && c == '{') {
      inside = true;
    } else if (inside && c == '}') {
      inside = false;
    } else {
      (inside ? attributes : text) += c;
    }
  }

  ChannelVars* const previous = record->channel_vars;
  record->channel_vars = vars;
  ApplyAttributes(record, attributes, store);
  std::string shown = ExpandCellText(text, vars);
  record->channel_vars = previous;
  // An empty expanded text leaves the record with no display text at all.
  if (shown.empty()) {
    record->display_text.reset();
  } else {
    record->display_text = std::move(shown);
  }
  return rest;
}

int CountCells(std::string_view row) {
  int count = 0;
  while (!row.empty()) {
    // SplitCell writes the remainder back into row; a trailing "|" leaves it empty, so "A|" counts
    // as one cell.
    SplitCell(row, &row);
    ++count;
  }
  return count;
}
