// Numbers typed into cells: integers, bytes, timers, the signed hours:minutes offset and the
// hexadecimal bytes of the debug windows.
//
// Protocol and answer: radio/value_format.h. Every commit that is refused leaves the value
// as it is (no value in the answer); a text without a digit is always refused, so that an
// emptied editor never writes a number the user did not type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "radio/value_format.h"
#include "sheet/cell_capsule.h"

// Parameters of an integer. The limits are in stored units; the cell shows value + offset.
// Built from the limits, with the rest added as needed:
// IntegerFormat(200, 700).WithStep(50).
struct IntegerFormat {
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t offset = 0;
  int32_t step = 1;                       // values below 1 count as 1
  std::optional<std::string> fixed_text;  // shown instead of the number
  bool clamp = false;  // force a stored value outside the limits into them on every call

  IntegerFormat(int32_t min, int32_t max) : minimum(min), maximum(max) {}
  IntegerFormat WithOffset(int32_t v) const { return With(&IntegerFormat::offset, v); }
  IntegerFormat WithStep(int32_t v) const { return With(&IntegerFormat::step, v); }
  IntegerFormat WithFixedText(std::string text) const {
    IntegerFormat copy = *this;
    copy.fixed_text = std::move(text);
    return copy;
  }
  IntegerFormat Clamped() const { return With(&IntegerFormat::clamp, true); }

 private:
  template <typename T>
  IntegerFormat With(T IntegerFormat::*field, T v) const {
    IntegerFormat copy = *this;
    copy.*field = v;
    return copy;
  }
};

// An integer shown as "%d" of value + offset (or the fixed text).
// Commit: the digits, "." and "-" of the text, at most 9 of them, read as a decimal number
// rounded to the nearest integer (halves away from zero), less the offset, rounded to the
// nearest multiple of the step, clamped to the limits; a clamped value says so in the status
// text ("900 is above the highest value; set to 700"). Refused without a digit.
// Keys: Space adds the step and Backspace subtracts it, wrapping below the minimum to the
// maximum and above the maximum to the minimum, then rounding down to a multiple of the step;
// digits, "-" (only while the minimum is negative) start the editor; Enter opens it.
// With clamp a value outside the limits is answered clamped on any call.
FormatAnswer<int32_t> FormatInteger(CellCapsule& capsule, int32_t value,
                                    const IntegerFormat& format);

// One image byte as an integer within [minimum, maximum] (limits outside 0-255 are cut to
// it); everything else as FormatInteger.
FormatAnswer<uint8_t> FormatByteInteger(CellCapsule& capsule, uint8_t value, int32_t minimum = 0,
                                        int32_t maximum = 255);

// Parameters of a timer. The stored value counts units of 1/scale second. Built from scale
// and limits: TimerFormat(10, 50, 255).Trimmed(3).
struct TimerFormat {
  int32_t scale = 1;  // held within 1-1,000,000
  int32_t minimum = 0;
  int32_t maximum = 0;
  bool off_allowed = false;  // 0 means "off" and shows off_text
  std::string off_text;      // the overlay's GI_AppInd_TimerOff
  int trimmed_digits = 0;    // how many trailing fraction zeros may go

  TimerFormat(int32_t s, int32_t min, int32_t max) : scale(s), minimum(min), maximum(max) {}
  TimerFormat WithOff(std::string text) const {
    TimerFormat copy = *this;
    copy.off_allowed = true;
    copy.off_text = std::move(text);
    return copy;
  }
  TimerFormat Trimmed(int digits) const {
    TimerFormat copy = *this;
    copy.trimmed_digits = digits;
    return copy;
  }
};

// A timer shown as "%3d.%03d" of the seconds and thousandths, with up to trimmed_digits
// trailing "0" removed (a "." left at the end goes with the last of them) and the leading
// blanks removed whenever anything is trimmed: scale 10, 3 trimmed digits: 25 shows "2.5",
// 20 shows "2". While off is allowed a value of 0 shows the off text on calls without a key.
// Commit: the digits and "." of the text, at most 9 of them; value = (seconds + 0.0005) ×
// scale, integer part, clamped to the limits (saying so in the status text). A text whose first two
// letters among o, f, O, F are "of" in any case means off: 0 while off is allowed, refused
// otherwise. Keys: Space and Backspace step by one unit, wrapping as integers do; digits, ".", "o"
// and "O" start the editor; Enter opens it.
FormatAnswer<int32_t> FormatTimer(CellCapsule& capsule, int32_t value, const TimerFormat& format);

// The display text of a timer value, without the off text.
std::string TimerText(int32_t value, const TimerFormat& format);

// Longest offset from UTC the radio takes, in minutes (14 hours).
inline constexpr int32_t kMaxTimeOffset = 14 * 60;

// A signed offset in minutes, shown "%d:%02d" of the hours and minutes with "+" or "-" in
// front unless it is 0: -330 shows "-5:30".
// Commit: the digits and "+-:" of the text; negative when the first of them is "-"; then the
// digits and ":" alone, at most "hh:mm" (5 characters) with at most one ":"; the part before
// the ":" is the hours and the part after it the minutes, each 0 when empty. Accepted when the
// minutes are below 60 and the whole is at most 14 hours; refused without a digit.
// Keys: digits, "-", "+" and ":" start the editor; Enter, Space, Backspace open it.
FormatAnswer<int32_t> FormatTimeOffset(CellCapsule& capsule, int32_t minutes);

// The text of an offset in minutes.
std::string TimeOffsetText(int32_t minutes);

// The red in which a debug byte that differs from the compare reference is drawn.
inline constexpr int32_t kDifferentByteColour = 0x0000FF;

// How far the bit-field dialog shifts the byte it edits.
inline constexpr int kBitEditorShift = 18;

// A debug byte shown as two hexadecimal digits ("%02X"), in red when it differs from the
// compare value.
// Commit: the hexadecimal digits of the text; the first two are read, the first as the high
// nibble; a single digit is the value of that digit; refused without a digit. The answer of
// the bit-field dialog (kEditChosen) is the decimal text of the byte shifted left by 18 bits;
// its byte is taken, a text that is no such number is refused.
// Keys: hexadecimal digits start the editor (lower case shown upper case); Enter asks for the
// bit-field dialog (kPopupBitEditor with the shifted byte) and answers HandlerResult::kConsumed;
// the begin-editing key opens the editor.
FormatAnswer<uint8_t> FormatHexByte(CellCapsule& capsule, uint8_t value, uint8_t compare);
