#include "radio/frequency_format.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr int64_t kRaster = 6250;

}  // namespace

std::string FrequencyText(uint32_t hz) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%" PRIu32 ".%05" PRIu32, hz / 1000000, hz % 1000000 / 10);
  return buffer;
}

std::optional<uint32_t> ParseFrequency(const std::string& typed) {
  const std::optional<DecimalNumber> mhz = ParseDecimalPrefix(KeepChars(typed, "0123456789.", 10));
  if (!mhz) return std::nullopt;

  // Hz = MHz × 1,000,000 + 0.5, integer part; with at most 10 digits this stays far inside
  // 64 bits.
  const int64_t unit = PowerOfTen(mhz->scale);
  int64_t hz = (2 * mhz->mantissa * 1000000 + unit) / (2 * unit);
  if (hz < kLowestFrequency) hz = kLowestFrequency;
  if (hz > kHighestFrequency) hz = kHighestFrequency;

  int64_t precision = 100000;
  while (hz % precision != 0) precision /= 10;
  // Steps of 1,250 Hz up from the 100 kHz below reach every multiple of 6,250 Hz, so the
  // first one at or above the typed value is found directly.
  const int64_t snapped = (hz + kRaster - 1) / kRaster * kRaster;
  if (snapped >= hz + precision) return std::nullopt;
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
      if (const std::optional<uint32_t> hz = ParseFrequency(capsule.edit_text)) {
        if (is_receive) {
          answer.receive = *hz;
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
      capsule.caret = static_cast<int>(capsule.display_text.find('.')) + 1;
      capsule.selection_length = 0;
      break;
    case Editor::kReceiveText:
      capsule.display_text = FrequencyText(new_receive);
      answer.result = OpenEditorOnText(capsule);
      break;
  }
  return answer;
}
