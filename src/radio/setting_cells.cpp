/*
 * Runs setting cells from static SettingEntry tables. RegisterSetting points a label at the shared
 * handler and records the entry under that label, so every setting must be registered before its
 * cell runs. RunSetting finds the field's address for the row and reads the stored value, scaled
 * to the shown value. It then hands the value to the format for the entry's kind, writes back only
 * a changed answer, and then greys the cell and calls the entry's after hook. IdWithCheckByte
 * edits a digit ID kept in an identity block and keeps its check byte matching the ID.
 */
#include "radio/setting_cells.h"

#include <array>
#include <bit>

#include "base/overlays.h"
#include "radio/list_format.h"
#include "radio/text_format.h"
#include "radio/value_format.h"
#include "sheet/selection_list_cache.h"

namespace {

// The entry of every registered setting label. Filled while the label table is built; the
// entries are static tables.
std::array<const SettingEntry*, kLabelCount>& Entries() {
  // A function-local static: one array per program, zero-initialised, so an unregistered label
  // reads null.
  static std::array<const SettingEntry*, kLabelCount> entries{};
  return entries;
}

int Shift(uint8_t mask) {
  // The position of the mask's lowest set bit: 0x30 gives 4, and mask 0 gives 0.
  return mask == 0 ? 0 : std::countr_zero(static_cast<unsigned>(mask));
}

HandlerResult SettingCell(CellCall& call) {
  const int32_t label = call.label();
  // The label is bounds-checked before indexing; a label with no entry is shown as unhandled.
  const SettingEntry* entry =
      (label >= 0 && label < kLabelCount) ? Entries()[static_cast<size_t>(label)] : nullptr;
  if (entry == nullptr) return ShowUnhandled(call);
  return RunSetting(call, *entry);
}

}  // namespace

std::optional<int32_t> FieldAddress(const SettingField& field, int32_t position) {
  // A stride of 0 means one address for every row, whatever the position. Otherwise, address 0x100
  // with stride 4 at position 2 gives 0x108. A position outside 0 to rows - 1 gives none, and
  // RunSetting then refuses input.
  if (field.row_stride == 0) return field.address;
  if (position < 0 || position >= field.rows) return std::nullopt;
  return field.address + position * field.row_stride;
}

int32_t ReadField(const EepromImage& image, const SettingField& field, int32_t address) {
  int64_t stored = 0;
  switch (field.width) {
    case FieldWidth::kNone:
      return 0;
    case FieldWidth::kByte:
      // The byte is masked and then shifted down: mask 0x30 on byte 0xA7 gives 0x20, then 2.
      stored = (image.GetByte(address) & field.mask) >> Shift(field.mask);
      break;
    case FieldWidth::kWord:
    case FieldWidth::kSignedWord: {
      const auto word =
          static_cast<uint16_t>(image.GetByte(address) | (image.GetByte(address + 1) << 8));
      stored =
          field.width == FieldWidth::kWord ? int64_t{word} : int64_t{static_cast<int16_t>(word)};
      break;
    }
  }
  // Scaled in 64 bits and truncated toward zero: a stored 7 with multiply 5 and divide 2 shows as
  // 17.
  return static_cast<int32_t>(stored * field.multiply / field.divide);
}

void WriteField(EepromImage& image, const SettingField& field, int32_t address, int32_t value) {
  // The inverse scaling, also truncating: a shown 15 with multiply 5 and divide 2 stores 6.
  const int64_t stored = int64_t{value} * field.divide / field.multiply;
  switch (field.width) {
    case FieldWidth::kNone:
      break;
    case FieldWidth::kByte: {
      // The value is shifted up to the mask and cut to the mask bits; the byte's other bits are
      // kept.
      const auto bits = static_cast<uint8_t>(static_cast<uint64_t>(stored) << Shift(field.mask));
      const uint8_t kept = image.GetByte(address) & static_cast<uint8_t>(~field.mask);
      image.SetByte(address, static_cast<uint8_t>(kept | (bits & field.mask)));
      break;
    }
    case FieldWidth::kWord:
    case FieldWidth::kSignedWord: {
      // Only the low 16 bits are kept, low byte first; signed and unsigned words are written the
      // same way.
      const auto word = static_cast<uint16_t>(static_cast<uint64_t>(stored) & 0xFFFFu);
      image.SetByte(address, static_cast<uint8_t>(word & 0xFF));
      image.SetByte(address + 1, static_cast<uint8_t>(word >> 8));
      break;
    }
  }
}

void GreyWhen(CellCall& call, NoEffectWhen condition) {
  // Greying needs a condition that holds on the working image; a tip already set is kept.
  if (condition != nullptr && condition(call.data().WorkingImage())) {
    call.capsule.text_colour = kNoEffectColour;
    if (call.capsule.tip_text.empty()) {
      call.capsule.tip_text =
          call.texts().GetLine("GI_Sheet_MarkTips", static_cast<int>(MarkReason::kNoEffect));
    }
  }
}

TimerFormat SettingTimerFormat(const SettingEntry& entry, TextStore& texts) {
  TimerFormat format = TimerFormat(entry.scale, entry.minimum, entry.maximum).Trimmed(3);
  // The off text is added only when the entry allows off.
  return entry.off_allowed ? format.WithOff(texts.GetText("GI_AppInd_TimerOff")) : format;
}

HandlerResult RunSetting(CellCall& call, const SettingEntry& entry) {
  // A fixed entry shows its text read-only and never touches the image; a null text shows as
  // empty.
  if (entry.kind == SettingKind::kFixed) return ShowReadOnly(call, entry.text ? entry.text : "");
  const std::optional<int32_t> address = FieldAddress(entry.field, call.position());
  if (!address) return RefuseInput(call, "");

  EepromImage& image = call.data().WorkingImage();
  const int32_t value = ReadField(image, entry.field, *address);
  FormatAnswer<int32_t> answer;
  switch (entry.kind) {
    case SettingKind::kList:
      answer = FormatSelection(call.capsule, call.data().SelectionLists(), entry.text, value);
      break;
    case SettingKind::kInteger:
      answer = FormatInteger(call.capsule, value,
                             IntegerFormat(entry.minimum, entry.maximum)
                                 .WithStep(entry.step)
                                 .WithOffset(entry.offset));
      break;
    case SettingKind::kTimer:
      answer = FormatTimer(call.capsule, value, SettingTimerFormat(entry, call.texts()));
      break;
    case SettingKind::kTimeOffset:
      answer = FormatTimeOffset(call.capsule, value);
      break;
    case SettingKind::kFixed:
      break;
  }
  // Writing only a different value leaves the bytes alone when the answer repeats the current
  // value; the flag also tells the after hook.
  const bool changed = answer.value && *answer.value != value;
  if (changed) WriteField(image, entry.field, *address, *answer.value);
  // Greying runs after the write, so the condition sees the new value.
  GreyWhen(call, entry.grey);
  if (entry.after != nullptr) entry.after(call, changed);
  return answer.result;
}

void RegisterSetting(LabelTable& table, const SettingEntry& entry) {
  table.Set(entry.label, SettingCell);
  // Only a pointer is kept, so each entry must outlive the table.
  Entries()[static_cast<size_t>(entry.label)] = &entry;
}

HandlerResult IdWithCheckByte(CellCall& call, int32_t block, int digit_count, std::string* shown) {
  EepromImage& image = call.data().WorkingImage();
  const int32_t address = block + memory_map::kIdentityId;
  // This makes the byte loops cover exactly the stored ID length.
  static_assert(memory_map::kIdentityIdLength == std::tuple_size_v<DigitId>);
  DigitId id{};
  for (size_t i = 0; i < id.size(); ++i) {
    id[i] = image.GetByte(address + static_cast<int32_t>(i));
  }
  const FormatAnswer<DigitId> answer =
      FormatDigitId(call.capsule, id, digit_count, call.texts().GetText("GI_AppInd_Dsc_SelfIdOff"));
  if (answer.value && *answer.value != id) {
    id = *answer.value;
    for (size_t i = 0; i < id.size(); ++i) {
      image.SetByte(address + static_cast<int32_t>(i), id[i]);
    }
  }
  // The radio checks the ID against this byte; keep it true to whatever the ID is now.
  const int32_t check_address = block + memory_map::kIdentityCheckByte;
  // The check byte is worked out on every call, even without an edit, so a byte that disagrees
  // with the ID is corrected; it is written only when it differs.
  const uint8_t check = DigitIdCheckByte(id);
  if (image.GetByte(check_address) != check) image.SetByte(check_address, check);
  if (shown != nullptr) *shown = DigitIdText(id, digit_count);
  return answer.result;
}
