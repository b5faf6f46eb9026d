/*
 * Converts latitude and longitude, stored as signed counts of units, to and from a fixed-place
 * text: degrees, "°", two minute digits, ".", four fraction digits, "'" and a hemisphere letter.
 * PositionText builds the display. ParsePosition reads the same layout place by place from
 * SplitChars, so the degree sign takes one place. ParsePositionText keeps the parsed value and
 * PositionTextProblem keeps only the reason for a refusal. FormatPosition never edits in the cell:
 * a key asks for the masked value dialog, whose text comes back through the parser.
 */
#include "radio/position_format.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

namespace {

// The widest value of each axis: 90° and 180°, as degrees, minutes and fraction run together.
int64_t LargestDigits(PositionAxis axis) {
  // Example against degrees × 1,000,000 + minutes × 10,000 + fraction: 90°00.0000' passes and
  // 90°00.0001' is refused.
  return axis == PositionAxis::kLatitude ? 90000000 : 180000000;
}

char Hemisphere(PositionAxis axis, int32_t value) {
  if (axis == PositionAxis::kLatitude) return value < 0 ? 'S' : 'N';
  // A value of 0 shows N as latitude and W as longitude.
  return value > 0 ? 'E' : 'W';
}

// A field of ASCII digits, with blanks allowed in front when leading_blanks is set; none when
// it holds anything else or no digit.
std::optional<int64_t> ReadField(const std::vector<std::string_view>& chars, size_t first,
                                 size_t count, bool leading_blanks) {
  int64_t value = 0;
  bool any_digit = false;
  // A blank after a digit refuses the field, and so does any place that is not one ASCII
  // character: "  5" reads as 5 degrees, " 5 " is refused.
  for (size_t i = first; i < first + count; ++i) {
    const std::string_view c = chars[i];
    if (c.size() != 1) return std::nullopt;
    if (c[0] == ' ' && leading_blanks && !any_digit) continue;
    if (c[0] < '0' || c[0] > '9') return std::nullopt;
    value = value * 10 + (c[0] - '0');
    any_digit = true;
  }
  if (!any_digit) return std::nullopt;
  return value;
}

}  // namespace

std::string PositionText(PositionAxis axis, int32_t value) {
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  const int64_t degrees = magnitude / kUnitsPerDegree;
  const int64_t rest = magnitude % kUnitsPerDegree;
  char buffer[64];
  // Latitude pads its degrees to two digits and longitude to three.
  std::snprintf(buffer, sizeof buffer,
                axis == PositionAxis::kLatitude
                    ? "%02" PRId64 "\u00B0%02" PRId64 ".%04" PRId64 "'%c"
                    : "%03" PRId64 "\u00B0%02" PRId64 ".%04" PRId64 "'%c",
                degrees, rest / kUnitsPerMinute, rest % kUnitsPerMinute, Hemisphere(axis, value));
  return buffer;
}

std::string PositionDialogText(PositionAxis axis, int32_t value) {
  const std::string text = PositionText(axis, value);
  // The leading blank gives latitude the same three degree places as longitude, the layout the
  // parser reads.
  return axis == PositionAxis::kLatitude ? " " + text : text;
}

namespace {

// ParsePositionText, with the reason of a refusal in *problem (when given).
std::optional<int32_t> ParsePosition(PositionAxis axis, std::string_view text,
                                     std::string* problem) {
  const bool latitude = axis == PositionAxis::kLatitude;
  const auto refuse = [problem](const char* why) -> std::optional<int32_t> {
    if (problem != nullptr) *problem = why;
    return std::nullopt;
  };
  const std::vector<std::string_view> chars = SplitChars(text);
  // Places 3, 6 and 11 hold the separators and are not read, and places after the 13th are
  // ignored.
  if (chars.size() < 13) return refuse("The position is incomplete");
  const std::optional<int64_t> degrees = ReadField(chars, 0, 3, true);
  const std::optional<int64_t> minutes = ReadField(chars, 4, 2, false);
  const std::optional<int64_t> fraction = ReadField(chars, 7, 4, false);
  if (!degrees || !minutes || !fraction) return refuse("Only digits go into the number places");
  if (*minutes >= 60) return refuse("Minutes are at most 59");
  if (*degrees * 1000000 + *minutes * 10000 + *fraction > LargestDigits(axis)) {
    return refuse(latitude ? "Latitude is at most 90\u00B0" : "Longitude is at most 180\u00B0");
  }

  const std::string_view letter = chars[12];
  // A multi-byte last place becomes '\0' and fails the hemisphere test; lower case is folded to
  // upper case without the locale.
  const char typed = letter.size() == 1 ? letter[0] : '\0';
  const char hemisphere =
      typed >= 'a' && typed <= 'z' ? static_cast<char>(typed - 'a' + 'A') : typed;
  bool negative = false;
  if (latitude) {
    if (hemisphere != 'N' && hemisphere != 'S') return refuse("The last place takes N or S");
    negative = hemisphere == 'S';
  } else {
    if (hemisphere != 'E' && hemisphere != 'W') return refuse("The last place takes E or W");
    negative = hemisphere == 'W';
  }
  // An S or W hemisphere makes the stored value negative.
  const int64_t value = *degrees * kUnitsPerDegree + *minutes * kUnitsPerMinute + *fraction;
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<int32_t> ParsePositionText(PositionAxis axis, std::string_view text) {
  return ParsePosition(axis, text, nullptr);
}

std::string PositionTextProblem(PositionAxis axis, std::string_view text) {
  std::string problem;
  // Returns an empty string when the text is accepted.
  ParsePosition(axis, text, &problem);
  return problem;
}

FormatAnswer<int32_t> FormatPosition(CellCapsule& capsule, PositionAxis axis, int32_t value) {
  FormatAnswer<int32_t> answer;
  const int action = capsule.action;
  if (Interactive(capsule)) {
    if (capsule.edit_mode == kEditChosen || capsule.edit_mode == kEditCommit) {
      // A dialog answer and a plain commit are parsed the same way; a refused text leaves
      // answer.value empty, so the old position stays shown.
      answer.value = ParsePositionText(axis, capsule.edit_text);
    } else if (capsule.edit_mode == kEditNone &&
               (IsEnterKey(action) || action == kActionSpace || action == kActionBackspace ||
                IsDigitKey(action))) {
      // Every accepted key, digits included, opens the value dialog with the current position and
      // the axis's mask, and carries the key with the request.
      capsule.popup = PopupRequest{};
      capsule.popup.kind = kPopupValueDialog;
      capsule.popup.text = PositionDialogText(axis, value);
      capsule.popup.mask_kind = axis == PositionAxis::kLatitude ? kMaskLatitude : kMaskLongitude;
      capsule.popup.key = action;
      answer.result = HandlerResult::kConsumed;
    }
  }
  ShowText(capsule, PositionText(axis, answer.value.value_or(value)));
  return answer;
}
