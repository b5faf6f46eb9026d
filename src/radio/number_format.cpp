/*
 * Turns stored numbers into cell text, and turns typed text or keys back into stored values, for
 * integers, image bytes, timers, UTC offsets and hexadecimal debug bytes. Each Format function
 * keeps the same order. On an interactive call it first reads a committed edit text or a dialog
 * answer into answer.value, or maps a key to a step, an editor or a dialog request. It then shows
 * the answered value, or the old one when nothing was answered, and only after that opens any
 * editor that was asked for. Arithmetic runs in 64 bits and is narrowed only at the end.
 */
#include "radio/number_format.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "base/hex_digits.h"
#include "base/overlays.h"

namespace {

// A time-offset text must hold at least one of these, and a shifted-byte answer may hold nothing
// else.
constexpr const char* kDecimalChars = "0123456789";

// Neither limit wins silently over the other: with minimum > maximum the minimum is taken.
int64_t Clamp(int64_t value, int64_t minimum, int64_t maximum) {
  // Example with inverted limits: value 5, minimum 10, maximum 3 gives 10.
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

// C++ division truncates toward zero; this rounds toward minus infinity instead, so -7 / 2 gives
// -4, not -3. b must not be 0, and every caller passes a step of at least 1.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The number rounded to the nearest integer, halves away from zero.
int64_t RoundToInteger(const DecimalNumber& number) {
  const int64_t unit = PowerOfTen(number.scale);
  // The sign is kept apart in negative, so halves round away from zero: mantissa 25 at scale 1
  // (2.5) gives (50 + 10) / 20 = 3, and -2.5 gives -3.
  const int64_t magnitude = (2 * number.mantissa + unit) / (2 * unit);
  return number.negative ? -magnitude : magnitude;
}

// One step of Space or Backspace, wrapping at the limits, then down to the step's raster.
int64_t StepValue(int64_t value, int64_t step, int direction, int64_t minimum, int64_t maximum) {
  // Example: value 3, step 5, limits 2-98, Backspace gives -2, which wraps to 98 and floors to 95.
  int64_t next = value + direction * step;
  if (next < minimum) {
    next = maximum;
  } else if (next > maximum) {
    next = minimum;
  }
  // Flooring can drop below the minimum, and the Clamp after it catches that: minimum 3, step 5,
  // next 3 floors to 0 and is clamped back to 3.
  next = FloorDiv(next, step) * step;
  return Clamp(next, minimum, maximum);
}

// The PRId64 or PRIX64 formats the callers pass keep the format in step with int64_t; 32 bytes
// hold any int64 in those forms.
std::string Printf64(const char* format, int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Why a typed value was not stored as typed, for the status bar: "" when it was.
// Why a typed number was held at a limit, for the status bar; both as the cell shows them.
std::string ClampNotice(int64_t typed, int64_t shown) {
  // Example, with the offset included in both numbers: typed -5 held at 0 gives "-5 is below the
  // lowest value; set to 0".
  return Printf64("%" PRId64, typed) +
         (typed > shown ? " is above the highest value; set to "
                        : " is below the lowest value; set to ") +
         Printf64("%" PRId64, shown);
}

}  // namespace

FormatAnswer<int32_t> FormatInteger(CellCapsule& capsule, int32_t value,
                                    const IntegerFormat& format) {
  FormatAnswer<int32_t> answer;
  const int64_t step = format.step < 1 ? 1 : format.step;
  const int64_t minimum = format.minimum;
  const int64_t maximum = format.maximum;
  // Every value handed to store has already been clamped to the int32 limits, so the narrowing
  // never changes it.
  const auto store = [&](int64_t v) { answer.value = static_cast<int32_t>(v); };

  // This runs before the Interactive test, so a drawing call also answers the clamped value.
  if (format.clamp && (value < minimum || value > maximum)) {
    store(Clamp(value, minimum, maximum));
  }
  if (Interactive(capsule)) {
    // Key steps start from the clamped value when one was just stored.
    const int64_t current = answer.value.value_or(value);
    if (capsule.edit_mode == kEditCommit) {
      const std::string kept = KeepChars(capsule.edit_text, "0123456789.-", 9);
      if (const std::optional<DecimalNumber> number = ParseDecimalPrefix(kept)) {
        const int64_t read = RoundToInteger(*number);
        // Limits are in stored units, so the offset comes off first: offset 1, typed 10 stores 9.
        int64_t typed = read - format.offset;
        // Adds half a step and floors, with step 50: 174 goes to 150 and 175 to 200.
        if (step != 1) typed = FloorDiv(typed + step / 2, step) * step;
        store(Clamp(typed, minimum, maximum));
        // The status text is set only when clamping changed the value; rounding to the step alone
        // goes unreported.
        if (typed != *answer.value) {
          capsule.status_text = ClampNotice(read, *answer.value + int64_t{format.offset});
        }
      }
    } else if (capsule.edit_mode == kEditNone) {
      const int action = capsule.action;
      if (action == kActionSpace || action == kActionBackspace) {
        store(StepValue(current, step, action == kActionSpace ? +1 : -1, minimum, maximum));
        answer.result = HandlerResult::kConsumed;
      } else if (IsDigitKey(action) || (action == '-' && minimum + format.offset < 0)) {
        answer.result = HandlerResult::kOpenEditor;
      } else if (IsEnterKey(action)) {
        answer.result = HandlerResult::kOpenEditor;
      }
    }
  }

  const int64_t shown = answer.value.value_or(value);
  ShowText(capsule,
           format.fixed_text ? *format.fixed_text : Printf64("%" PRId64, shown + format.offset));
  // Enter opens the editor on the text just shown; any other opening key starts editing with that
  // key.
  if (answer.result == HandlerResult::kOpenEditor) {
    if (IsEnterKey(capsule.action)) {
      OpenEditorOnText(capsule);
    } else {
      StartEditingWith(capsule, capsule.action);
    }
  }
  return answer;
}

FormatAnswer<uint8_t> FormatByteInteger(CellCapsule& capsule, uint8_t value, int32_t minimum,
                                        int32_t maximum) {
  const IntegerFormat format(static_cast<int32_t>(Clamp(minimum, 0, 255)),
                             static_cast<int32_t>(Clamp(maximum, 0, 255)));
  const FormatAnswer<int32_t> wide = FormatInteger(capsule, value, format);
  FormatAnswer<uint8_t> answer;
  answer.result = wide.result;
  if (wide.value) answer.value = static_cast<uint8_t>(Clamp(*wide.value, 0, 255));
  return answer;
}

namespace {

constexpr int64_t kMaxTimerScale = 1000000;

// Keeps the divisor between 1 and a million, whatever the format holds.
int64_t TimerScale(const TimerFormat& format) {
  return Clamp(format.scale, 1, kMaxTimerScale);
}

// The stored value of a typed number of seconds: (seconds + 0.0005) × scale, integer part,
// computed without floating point so that a typed "0.1" is not a hair below a tenth.
int64_t TimerUnits(const DecimalNumber& seconds, int64_t scale) {
  // Example: "0.1" (mantissa 1, scale 1, unit 10) at scale 10 gives numerator 2010 and denominator
  // 20000. The quotient is 0, and 2010 × 10 / 20000 = 1 unit.
  const int64_t unit = PowerOfTen(seconds.scale);
  const int64_t numerator = 2000 * seconds.mantissa + unit;
  const int64_t denominator = 2000 * unit;
  return (numerator / denominator) * scale + (numerator % denominator) * scale / denominator;
}

}  // namespace

std::string TimerText(int32_t value, const TimerFormat& format) {
  const int64_t scale = TimerScale(format);
  // The magnitude is taken in 64 bits so that INT32_MIN negates without overflow.
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  // Example: value -5 at scale 10 gives "  0" and "500", and the sign goes before the first digit:
  // "  -0.500".
  std::string text = Printf64("%3" PRId64, magnitude / scale) + "." +
                     Printf64("%03" PRId64, magnitude * 1000 / scale % 1000);
  // One character rather than a text: inserting a text before the first digit is what GCC
  // 12's optimiser misjudges as an overlapping copy in a Release build.
  if (value < 0) text.insert(text.find_first_not_of(' '), 1, '-');
  // Each pass drops the leading blanks and one trailing "0". It stops at a non-zero digit, or
  // after the "." goes: 123 at scale 100 with 2 trimmed digits gives "1.230", then "1.23".
  for (int i = 0; i < format.trimmed_digits; ++i) {
    text.erase(0, text.find_first_not_of(' '));
    if (text.empty() || text.back() != '0') break;
    text.pop_back();
    if (!text.empty() && text.back() == '.') {
      text.pop_back();
      break;
    }
  }
  return text;
}

FormatAnswer<int32_t> FormatTimer(CellCapsule& capsule, int32_t value, const TimerFormat& format) {
  FormatAnswer<int32_t> answer;
  const int64_t minimum = format.minimum;
  const int64_t maximum = format.maximum;
  if (Interactive(capsule)) {
    if (capsule.edit_mode == kEditCommit) {
      // Only o, O, f and F are kept, so "Off" and even "xoyfz" read as off, while "o" alone does
      // not.
      const std::string letters = KeepChars(capsule.edit_text, "oOfF");
      const bool off =
          letters.size() >= 2 && std::tolower(letters[0]) == 'o' && std::tolower(letters[1]) == 'f';
      if (off) {
        // Off while off is not allowed leaves answer.value empty, so the commit is refused.
        if (format.off_allowed) answer.value = 0;
      } else if (const std::optional<DecimalNumber> seconds =
                     ParseDecimalPrefix(KeepChars(capsule.edit_text, "0123456789.", 9))) {
        // The parsed text holds only digits and ".", so the seconds are never negative.
        const int64_t typed = TimerUnits(*seconds, TimerScale(format));
        answer.value = static_cast<int32_t>(Clamp(typed, minimum, maximum));
        if (typed != *answer.value) {
          capsule.status_text =
              (typed > maximum ? "The longest time is " : "The shortest time is ") +
              TimerText(*answer.value, format) + " s; set to it";
        }
      }
    } else if (capsule.edit_mode == kEditNone) {
      const int action = capsule.action;
      if (action == kActionSpace || action == kActionBackspace) {
        // Steps go by one stored unit rather than one shown digit: at scale 10, Space adds 0.1 s.
        answer.value = static_cast<int32_t>(
            StepValue(value, 1, action == kActionSpace ? +1 : -1, minimum, maximum));
        answer.result = HandlerResult::kConsumed;
      } else if (IsDigitKey(action) || action == '.' || action == 'o' || action == 'O' ||
                 IsEnterKey(action)) {
        answer.result = HandlerResult::kOpenEditor;
      }
    }
  }

  const int32_t shown = answer.value.value_or(value);
  // The off text shows only on a draw call; during keys and commits a 0 shows as its number.
  if (format.off_allowed && shown == 0 && capsule.action == kActionDraw) {
    ShowText(capsule, format.off_text);
  } else {
    ShowText(capsule, TimerText(shown, format));
  }
  if (answer.result == HandlerResult::kOpenEditor) {
    if (IsEnterKey(capsule.action)) {
      OpenEditorOnText(capsule);
    } else {
      StartEditingWith(capsule, capsule.action);
    }
  }
  return answer;
}

std::string TimeOffsetText(int32_t minutes) {
  // Example: 45 shows "+0:45" and 0 shows "0:00"; 64 bits keep INT32_MIN from overflowing.
  const int64_t magnitude = minutes < 0 ? -static_cast<int64_t>(minutes) : minutes;
  std::string text = minutes > 0 ? "+" : minutes < 0 ? "-" : "";
  text += Printf64("%" PRId64, magnitude / 60) + ":" + Printf64("%02" PRId64, magnitude % 60);
  return text;
}

namespace {

std::optional<int32_t> ParseTimeOffset(const std::string& typed) {
  const std::string signed_text = KeepChars(typed, "0123456789+-:");
  // Only the first kept character decides the sign, so "+-3" is positive, and signs after it are
  // dropped.
  const bool negative = !signed_text.empty() && signed_text[0] == '-';
  const std::string text = KeepChars(signed_text, "0123456789:");
  // More than five digits and colons are refused, which also keeps strtol's result small.
  if (text.size() > 5) return std::nullopt;
  // An emptied editor, or a text of signs and colons only, is refused.
  if (text.find_first_of(kDecimalChars) == std::string::npos) return std::nullopt;
  const size_t colon = text.find(':');
  if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos) {
    return std::nullopt;
  }
  const std::string hours_text = text.substr(0, colon);
  // "5" alone is 5 hours and ":30" is 30 minutes; strtol reads an empty part as 0.
  const std::string minutes_text = colon == std::string::npos ? "" : text.substr(colon + 1);
  const int32_t hours = static_cast<int32_t>(std::strtol(hours_text.c_str(), nullptr, 10));
  const int32_t minutes = static_cast<int32_t>(std::strtol(minutes_text.c_str(), nullptr, 10));
  // "14:00" is accepted; "14:01" and "9:60" are refused.
  if (minutes >= 60 || hours * 60 + minutes > kMaxTimeOffset) return std::nullopt;
  const int32_t total = hours * 60 + minutes;
  return negative ? -total : total;
}

}  // namespace

FormatAnswer<int32_t> FormatTimeOffset(CellCapsule& capsule, int32_t minutes) {
  FormatAnswer<int32_t> answer;
  if (Interactive(capsule)) {
    if (capsule.edit_mode == kEditCommit) {
      // A refused commit leaves answer.value empty, so the old offset is shown and no status text
      // is set.
      answer.value = ParseTimeOffset(capsule.edit_text);
    } else if (capsule.edit_mode == kEditNone) {
      const int action = capsule.action;
      if (IsDigitKey(action) || action == '-' || action == '+' || action == ':' ||
          IsEnterKey(action) || action == kActionSpace || action == kActionBackspace) {
        answer.result = HandlerResult::kOpenEditor;
      }
    }
  }
  ShowText(capsule, TimeOffsetText(answer.value.value_or(minutes)));
  if (answer.result == HandlerResult::kOpenEditor) {
    const int action = capsule.action;
    if (IsEnterKey(action) || action == kActionSpace || action == kActionBackspace) {
      OpenEditorOnText(capsule);
    } else {
      StartEditingWith(capsule, action);
    }
  }
  return answer;
}

namespace {

std::optional<uint8_t> ParseHexByte(const std::string& typed) {
  // Only the first two hexadecimal digits are kept: "1f7" reads as 0x1F and "a" as 0x0A.
  const std::string digits = KeepChars(typed, "0123456789abcdefABCDEF", 2);
  if (digits.empty()) return std::nullopt;
  if (digits.size() == 1) return static_cast<uint8_t>(HexDigitValue(digits[0]));
  return static_cast<uint8_t>(HexDigitValue(digits[0]) * 16 + HexDigitValue(digits[1]));
}

// The bit-field dialog answers the decimal text of the shifted byte.
std::optional<uint8_t> ParseShiftedByte(const std::string& typed) {
  const size_t first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const size_t last = typed.find_last_not_of(' ');
  // Blanks around the text are trimmed; a blank inside it then fails the digit check.
  const std::string_view text = std::string_view(typed).substr(first, last - first + 1);
  // Ten digits at most keep strtoll far from overflow.
  if (text.size() > 10 || text.find_first_not_of(kDecimalChars) != std::string_view::npos) {
    return std::nullopt;
  }
  const int64_t shifted = std::strtoll(std::string(text).c_str(), nullptr, 10);
  // A value at or above 256 << 18 cannot come back to a byte and is refused. The low bits are
  // dropped: 0x41 << 18 = 17039360 reads back as 0x41.
  if (shifted >= (int64_t{256} << kBitEditorShift)) return std::nullopt;
  return static_cast<uint8_t>(shifted >> kBitEditorShift);
}

}  // namespace

FormatAnswer<uint8_t> FormatHexByte(CellCapsule& capsule, uint8_t value, uint8_t compare) {
  FormatAnswer<uint8_t> answer;
  const int action = capsule.action;
  // The range test keeps action codes that are not ASCII characters out of the char cast.
  const bool hex_key = action >= 0 && action < 128 && HexDigitValue(static_cast<char>(action)) >= 0;
  if (Interactive(capsule)) {
    if (capsule.edit_mode == kEditCommit) {
      answer.value = ParseHexByte(capsule.edit_text);
    } else if (capsule.edit_mode == kEditChosen) {
      answer.value = ParseShiftedByte(capsule.edit_text);
    } else if (capsule.edit_mode == kEditNone) {
      if (hex_key || action == kActionBeginEdit) {
        answer.result = HandlerResult::kOpenEditor;
      } else if (action == kActionEnter || action == kActionExecute) {
        // Enter or Execute asks the host for the bit-field dialog with the shifted byte, and its
        // answer returns as a kEditChosen commit.
        capsule.popup = PopupRequest{};
        capsule.popup.kind = kPopupBitEditor;
        capsule.popup.value = int32_t{value} << kBitEditorShift;
        capsule.popup.key = action;
        answer.result = HandlerResult::kConsumed;
      }
    }
  }
  const uint8_t shown = answer.value.value_or(value);
  ShowText(capsule, Printf64("%02" PRIX64, shown));
  // The colour follows the shown value, so a byte just typed turns red, or back, on the same call.
  capsule.text_colour = shown != compare ? kDifferentByteColour : kOwnTextColour;
  if (answer.result == HandlerResult::kOpenEditor) {
    if (hex_key) {
      // Lower-case digits enter the editor in upper case, matching the %02X display.
      StartEditingWith(capsule, std::toupper(action));
    } else {
      OpenEditorOnText(capsule);
    }
  }
  return answer;
}
