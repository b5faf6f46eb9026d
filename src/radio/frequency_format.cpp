/*
 * Turns frequencies in Hz into MHz text with five decimals, and turns typed MHz text back into Hz
 * held within the band and snapped to the 6.25 kHz raster. FormatFrequency drives a frequency
 * cell: a committed edit goes through ParseFrequency and answers the new values with a status
 * notice; otherwise a key chooses how the editor opens.
 */
#include "radio/frequency_format.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr int64_t kRaster = 6250;

}  // namespace

std::string FrequencyText(uint32_t hz) {
  char buffer[32];
  // The last Hz digit is dropped: 156812500 Hz gives "156.81250".
  std::snprintf(buffer, sizeof buffer, "%" PRIu32 ".%05" PRIu32, hz / 1000000, hz % 1000000 / 10);
  return buffer;
}

namespace {

// The typed text in Hz before it is held within the band; none without a digit.
std::optional<int64_t> TypedHz(const std::string& typed) {
  const std::optional<DecimalNumber> mhz = ParseDecimalPrefix(KeepChars(typed, "0123456789.", 10));
  if (!mhz) return std::nullopt;
  // Hz = MHz × 1,000,000 + 0.5, integer part; with at most 10 digits this stays far inside
  // 64 bits.
  const int64_t unit = PowerOfTen(mhz->scale);
  // Rounds half up: "156.8125" is mantissa 1568125 at scale 4, so (3136250000000 + 10000) / 20000
  // gives 156812500.
  return (2 * mhz->mantissa * 1000000 + unit) / (2 * unit);
}

// Why the frequency stored is not the one typed, for the status bar.
std::string FrequencyNotice(const std::string& typed, std::optional<uint32_t> stored) {
  const std::optional<int64_t> hz = TypedHz(typed);
  if (!hz) return "";
  const std::string shown = KeepChars(typed, "0123456789.", 10) + " MHz";
  if (!stored) return shown + " is not on the 6.25 kHz channel raster; the frequency stays";
  if (*hz > kHighestFrequency) {
    return shown + " is above the highest frequency; set to " + FrequencyText(*stored);
  }
  if (*hz < kLowestFrequency) {
    return shown + " is below the lowest frequency; set to " + FrequencyText(*stored);
  }
  return "";
}

}  // namespace

std::optional<uint32_t> ParseFrequency(const std::string& typed) {
  const std::optional<int64_t> typed_hz = TypedHz(typed);
  if (!typed_hz) return std::nullopt;
  int64_t hz = *typed_hz;
  if (hz < kLowestFrequency) hz = kLowestFrequency;
  if (hz > kHighestFrequency) hz = kHighestFrequency;

  // precision is the largest power of ten up to 100 kHz that divides the value, which tells how
  // exactly it was typed: 156810000 gives 10000.
  int64_t precision = 100000;
  while (hz % precision != 0) precision /= 10;
  // Steps of 1,250 Hz up from the 100 kHz below reach every multiple of 6,250 Hz, so the
  // first one at or above the typed value is found directly.
  const int64_t snapped = (hz + kRaster - 1) / kRaster * kRaster;
  // The raster value must lie within the typed precision. "156.81" snaps to 156812500, below
  // 156820000, and is kept. "156.801" gives 156801000 with precision 1000; it snaps to 156806250,
  // which is not below 156802000, so it is refused.
  if (snapped >= hz + precision) return std::nullopt;
  // Rounding up can pass the clamped top, so the highest frequency is answered instead.
  if (snapped > kHighestFrequency) return static_cast<uint32_t>(kHighestFrequency);
  return static_cast<uint32_t>(snapped);
}

FrequencyAnswer FormatFrequency(CellCapsule& capsule, FrequencyCell cell, uint32_t receive,
                                uint32_t transmit) {
  FrequencyAnswer answer;
  const bool is_receive = cell == FrequencyCell::kReceive;
  const int action = capsule.action;
  enum class Editor { kNone, kKey, kOwnText, kAfterDot, kReceiveText } editor = Editor::kNone;

  if (Interactive(capsule)) {
    if (capsule.edit_mode == kEditCommit) {
      const std::optional<uint32_t> hz = ParseFrequency(capsule.edit_text);
      capsule.status_text = FrequencyNotice(capsule.edit_text, hz);
      if (hz) {
        if (is_receive) {
          answer.receive = *hz;
          // A transmit frequency equal to the receive one follows it, so both change together.
          if (receive == transmit) answer.transmit = *hz;
        } else {
          answer.transmit = *hz;
        }
      }
    } else if (capsule.edit_mode == kEditNone) {
      if (IsDigitKey(action) || action == kActionSpace) {
        editor = Editor::kKey;
      } else if (IsEnterKey(action)) {
        editor = Editor::kOwnText;
      } else if (action == '.') {
        editor = Editor::kAfterDot;
      } else if (action == '=' && !is_receive) {
        editor = Editor::kReceiveText;
      }
    }
  }

  const uint32_t new_receive = answer.receive.value_or(receive);
  const uint32_t new_transmit = answer.transmit.value_or(transmit);
  const uint32_t own = is_receive ? new_receive : new_transmit;
  const bool follows = !is_receive && new_transmit == new_receive;
  // A transmit cell that follows the receive one shows "<-", unless an editor is opening and needs
  // the digits.
  ShowText(capsule, follows && editor == Editor::kNone ? "<-" : FrequencyText(own));

  switch (editor) {
    case Editor::kNone:
      break;
    case Editor::kKey:
      answer.result = StartEditingWith(capsule, action);
      break;
    case Editor::kOwnText:
      answer.result = OpenEditorOnText(capsule);
      break;
    case Editor::kAfterDot:
      answer.result = OpenEditorOnText(capsule);
      // The shown text comes from FrequencyText, which always contains a dot, so the caret lands
      // just after it.
      capsule.caret = static_cast<int>(capsule.display_text.find('.')) + 1;
      capsule.selection_length = 0;
      break;
    case Editor::kReceiveText:
      // "=" on the transmit cell opens the editor on the receive frequency, so editing starts from
      // it.
      capsule.display_text = FrequencyText(new_receive);
      answer.result = OpenEditorOnText(capsule);
      break;
  }
  return answer;
}
