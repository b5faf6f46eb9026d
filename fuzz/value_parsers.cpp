// Feeds arbitrary bytes, as typed text, to the commit paths of the value formats (integer,
// timer, time offset, frequency, digit ID, fixed-width text, latitude and longitude) and to the
// value-edit dialog. Every accepted value must lie within its kind's limits, and the display
// text must be rebuilt with a caret and selection inside it; a violation stops the run.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/overlays.h"
#include "base/text_store.h"
#include "radio/frequency_format.h"
#include "radio/number_format.h"
#include "radio/position_format.h"
#include "radio/text_format.h"
#include "radio/value_edit.h"
#include "sheet/cell_record.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Only its address is used: it gives each capsule a non-null editing host.
int host;

// Builds a cell capsule as if the text had been typed into the cell and is now being committed in
// the given mode.
CellCapsule Commit(const std::string& text, int mode = kEditCommit) {
  CellCapsule capsule;
  capsule.editing_host = &host;
  capsule.edit_mode = mode;
  capsule.edit_text = text;
  return capsule;
}

// The caret may stand at the end of the display text, and the selection must end within it.
// Lengths are in characters as CharCount counts them, not in bytes.
void CheckDisplay(const CellCapsule& capsule) {
  const int length = CharCount(capsule.display_text);
  Check(capsule.caret >= 0 && capsule.caret <= length);
  Check(capsule.selection_length >= 0 && capsule.caret + capsule.selection_length <= length);
}

void Integers(const std::string& text) {
  // The last format spans the whole int32_t range, so its range check always holds and only the
  // sanitizers see its faults.
  const IntegerFormat formats[] = {IntegerFormat(0, 68).WithOffset(1),
                                   IntegerFormat(200, 700).WithStep(50), IntegerFormat(-50, 50),
                                   IntegerFormat(INT32_MIN, INT32_MAX)};
  for (const IntegerFormat& format : formats) {
    CellCapsule capsule = Commit(text);
    const FormatAnswer<int32_t> answer = FormatInteger(capsule, 0, format);
    if (answer.value) Check(*answer.value >= format.minimum && *answer.value <= format.maximum);
    CheckDisplay(capsule);
  }
  CellCapsule capsule = Commit(text);
  // The byte format is given 0 as its current value and takes values from 0 to 100.
  const FormatAnswer<uint8_t> byte = FormatByteInteger(capsule, 0, 0, 100);
  if (byte.value) Check(*byte.value <= 100);
}

void Timers(const std::string& text) {
  const TimerFormat formats[] = {TimerFormat(10, 50, 255).Trimmed(3),
                                 TimerFormat(1, 0, 255).WithOff("OFF"), TimerFormat(1000, 50, 200),
                                 TimerFormat(1000000, 0, INT32_MAX)};
  for (const TimerFormat& format : formats) {
    CellCapsule capsule = Commit(text);
    const FormatAnswer<int32_t> answer = FormatTimer(capsule, 100, format);
    if (answer.value) {
      // Zero is accepted outside minimum..maximum only by a format whose off value is allowed.
      Check((*answer.value >= format.minimum && *answer.value <= format.maximum) ||
            (format.off_allowed && *answer.value == 0));
    }
    CheckDisplay(capsule);
  }
}

void TimeOffsets(const std::string& text) {
  CellCapsule capsule = Commit(text);
  const FormatAnswer<int32_t> answer = FormatTimeOffset(capsule, 0);
  if (answer.value) Check(*answer.value >= -kMaxTimeOffset && *answer.value <= kMaxTimeOffset);
  CheckDisplay(capsule);
}

void Frequencies(const std::string& text) {
  for (const FrequencyCell cell : {FrequencyCell::kReceive, FrequencyCell::kTransmit}) {
    CellCapsule capsule = Commit(text);
    // Both cells start from the same receive and transmit frequency, and either answer may be set.
    // The start value lies on the 6250 Hz grid: 156050000 / 6250 = 24968. The highest frequency is
    // the one accepted value allowed off that grid.
    const FrequencyAnswer answer = FormatFrequency(capsule, cell, 156050000, 156050000);
    for (const std::optional<uint32_t>& hz : {answer.receive, answer.transmit}) {
      if (!hz) continue;
      Check(*hz >= kLowestFrequency && *hz <= kHighestFrequency);
      Check(*hz % 6250 == 0 || *hz == kHighestFrequency);
    }
    CheckDisplay(capsule);
  }
}

void DigitIds(const std::string& text) {
  // The format is tried with 9 and with 10 digits. Either an ID is set, the no-ID value is
  // accepted, or the refusal leaves a status text.
  for (const int digits : {9, 10}) {
    CellCapsule capsule = Commit(text);
    const FormatAnswer<DigitId> answer = FormatDigitId(capsule, kNoDigitId, digits);
    if (answer.value) {
      Check(DigitIdSet(*answer.value) || *answer.value == kNoDigitId);
    } else {
      // A wrong number of digits is refused, and the refusal says why.
      Check(!capsule.status_text.empty());
    }
    CheckDisplay(capsule);
  }
}

void Texts(const std::string& text) {
  for (const TextCharSet set :
       {TextCharSet::kPrintable, TextCharSet::kComment, TextCharSet::kName}) {
    CellCapsule capsule = Commit(text);
    // The current value has ten characters, and any typed text must come back as a value: exactly
    // ten printable ASCII characters for each of the three character sets.
    const FormatAnswer<std::string> answer = FormatText(capsule, "0123456789", set);
    Check(answer.value.has_value() && answer.value->size() == 10);
    for (const char c : *answer.value) Check(c >= 32 && c <= 126);
    CheckDisplay(capsule);
  }
}

void Positions(const std::string& text) {
  CellRecord chosen;
  CellCapsule owner;
  owner.cell = &chosen;
  for (const PositionAxis axis : {PositionAxis::kLatitude, PositionAxis::kLongitude}) {
    // The limit is 90 or 180 degrees in the format's units, and an accepted value may reach it in
    // either sign.
    const int64_t limit = (axis == PositionAxis::kLatitude ? 90 : 180) * kUnitsPerDegree;
    // The capsule is committed in chosen mode, and its owner points at a cell record.
    CellCapsule capsule = Commit(text, kEditChosen);
    capsule.owner = &owner;
    const FormatAnswer<int32_t> answer = FormatPosition(capsule, axis, 0);
    if (answer.value) {
      Check(*answer.value >= -limit && *answer.value <= limit);
      // What was accepted shows and reads back as the same value.
      Check(ParsePositionText(axis, PositionDialogText(axis, *answer.value)) == answer.value);
    }
    CheckDisplay(capsule);

    // The dialog on the same text: whatever it commits is the starting text or valid.
    const int kind = axis == PositionAxis::kLatitude ? kMaskLatitude : kMaskLongitude;
    const std::string start = PositionDialogText(axis, 0);
    // The dialog starts from the text of position 0. The input's first byte, or 0 when the input
    // is empty, is the third argument.
    ValueEdit edit(kind, start, text.empty() ? 0 : static_cast<unsigned char>(text[0]));
    edit.SetText(text);
    for (const char c : text) {
      // Each byte picks a key by its value mod 8: 0 erases, 1 moves left, 2 moves right, and 3 to
      // 7 type the byte. 'A' (65 % 8 = 1) therefore moves left. After each key the text must still
      // hold 13 characters, with the caret inside it.
      switch (static_cast<unsigned char>(c) % 8) {
        case 0:
          edit.Erase();
          break;
        case 1:
          edit.Left();
          break;
        case 2:
          edit.Right();
          break;
        default:
          edit.Type(c);
          break;
      }
      Check(edit.Caret() >= 0 && edit.Caret() <= 13);
      Check(CharCount(edit.Text()) == 13);
    }
    const std::string committed = edit.CommitText();
    Check(committed == start || ParsePositionText(axis, committed).has_value());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // All seven groups get the same bytes as typed text.
  const std::string text(reinterpret_cast<const char*>(data), size);
  Integers(text);
  Timers(text);
  TimeOffsets(text);
  Frequencies(text);
  DigitIds(text);
  Texts(text);
  Positions(text);
  return 0;
}
