// The cells of the settings sheets (DSC, common, configuration, ATIS, maker): where each
// setting lies in the image, how its cell shows and takes a value, and when it is drawn grey.
//
// Most settings are one value in one place: some bits of a byte, a byte, or a 16-bit word,
// shown through one value kind (a selection list, an integer, a timer, a time offset) or a
// fixed text. Such a setting is described by a SettingEntry in a table, and one function
// serves all of them: it reads the value from the working image on every call, hands it to
// the value kind, and writes it back only when the value kind reports a different value.
// Writing is a read-modify-write of the setting's own bits, so every other bit of the byte
// stays as it was. Settings with rules of their own (IDs with a check byte, the two-byte
// channel 70 watch, the LCD symbols, the soft keys) have functions of their own that use the
// same field helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "radio/eeprom_image.h"
#include "radio/label_dispatch.h"
#include "radio/memory_map.h"
#include "radio/number_format.h"

// The colour of a setting that has no effect at present (0x00BBGGRR). The cell stays editable.
inline constexpr int32_t kNoEffectColour = 0xC0C0C0;

// The two lists most settings use.
inline constexpr const char* kOnOffList = "GI_Sheet_Sel_Misc_OnOff";
inline constexpr const char* kAbleList = "GI_Sheet_Sel_Misc_Able";

enum class FieldWidth : uint8_t {
  kNone,        // no place in the image (fixed texts)
  kByte,        // the masked bits of a byte
  kWord,        // unsigned 16-bit little-endian
  kSignedWord,  // signed 16-bit little-endian
};

// Where a setting's value lies, and how the cell's value relates to the stored one:
// value = stored × multiply / divide, stored = value × divide / multiply.
struct SettingField {
  int32_t address = 0;
  FieldWidth width = FieldWidth::kNone;
  uint8_t mask = 0xFF;  // the bits of the byte that hold the value (kByte)
  int32_t multiply = 1;
  int32_t divide = 1;
  int32_t row_stride = 0;  // 0: one value; else row n lies at address + n × row_stride
  int32_t rows = 0;        // with a stride: the rows 0 .. rows − 1 exist

  constexpr SettingField Scaled(int32_t mul, int32_t div) const {
    SettingField copy = *this;
    copy.multiply = mul;
    copy.divide = div;
    return copy;
  }
  constexpr SettingField Rows(int32_t count, int32_t stride) const {
    SettingField copy = *this;
    copy.rows = count;
    copy.row_stride = stride;
    return copy;
  }
};

// Fields: the masked bits of a byte, one bit of the memory map, a whole byte, and an
// unsigned or signed little-endian word. The addresses are names of radio/memory_map.h.
constexpr SettingField Bits(int32_t address, uint8_t mask) {
  return {address, FieldWidth::kByte, mask};
}
constexpr SettingField Bit(ImageBit bit) {
  return Bits(bit.address, bit.mask());
}
constexpr SettingField Byte(int32_t address) {
  return {address, FieldWidth::kByte, 0xFF};
}
constexpr SettingField Word(int32_t address) {
  return {address, FieldWidth::kWord};
}
constexpr SettingField SignedWord(int32_t address) {
  return {address, FieldWidth::kSignedWord};
}

// The address of the field for a cell at this position: the field's own address, or that of
// row `position`. None for a row that does not exist (such a cell shows nothing and takes no
// input, so that no position can reach a byte of another setting).
std::optional<int32_t> FieldAddress(const SettingField& field, int32_t position);

// The cell's value of the field at the address (FieldAddress), and its write-back: only the
// field's bits change; a word takes the low 16 bits of the stored value.
int32_t ReadField(const EepromImage& image, const SettingField& field, int32_t address);
void WriteField(EepromImage& image, const SettingField& field, int32_t address, int32_t value);

// A condition under which a setting has no effect; its text is then drawn grey.
using NoEffectWhen = bool (*)(const EepromImage& image);

template <ImageBit B>
bool BitClear(const EepromImage& image) {
  return (image.GetByte(B.address) & B.mask()) == 0;
}

// Draws the cell's text grey when the condition holds (a null condition never holds).
void GreyWhen(CellCall& call, NoEffectWhen condition);

enum class SettingKind : uint8_t { kFixed, kList, kInteger, kTimer, kTimeOffset };

// What runs after the value kind, with whether the value was written: marks and flags that
// depend on the new value.
using AfterSetting = void (*)(CellCall& call, bool changed);

// One setting. Built with the functions below and the With... members, e.g.
//   Timer(CL_ComCom_VolTimer, Byte(kBeepLength), 1000, 120, 255).Grey(BitClear<kBeepVolume>)
struct SettingEntry {
  int32_t label = 0;
  SettingKind kind = SettingKind::kFixed;
  SettingField field;
  const char* text = nullptr;  // kList: the list key; kFixed: the text shown
  int32_t minimum = 0;         // kInteger, kTimer: limits of the cell's value
  int32_t maximum = 0;
  int32_t step = 1;          // kInteger
  int32_t offset = 0;        // kInteger: the cell shows value + offset
  int32_t scale = 1;         // kTimer: units per second
  bool off_allowed = false;  // kTimer: 0 shows the off text
  NoEffectWhen grey = nullptr;
  AfterSetting after = nullptr;

  constexpr SettingEntry Grey(NoEffectWhen condition) const {
    SettingEntry copy = *this;
    copy.grey = condition;
    return copy;
  }
  constexpr SettingEntry Step(int32_t v) const {
    SettingEntry copy = *this;
    copy.step = v;
    return copy;
  }
  constexpr SettingEntry Offset(int32_t v) const {
    SettingEntry copy = *this;
    copy.offset = v;
    return copy;
  }
  constexpr SettingEntry OffAllowed() const {
    SettingEntry copy = *this;
    copy.off_allowed = true;
    return copy;
  }
  constexpr SettingEntry After(AfterSetting hook) const {
    SettingEntry copy = *this;
    copy.after = hook;
    return copy;
  }
};

// Settings of each value kind: a constant text in the read-only colour that takes no input;
// a selection list (on/off and able are the two common lists) whose entry values are stored
// as they are; an integer within limits (in the cell's units); a timer counting 1/scale
// seconds within limits; a signed offset in minutes.
constexpr SettingEntry Fixed(int32_t label, const char* text) {
  SettingEntry entry;
  entry.label = label;
  entry.kind = SettingKind::kFixed;
  entry.text = text;
  return entry;
}
constexpr SettingEntry List(int32_t label, SettingField field, const char* list) {
  SettingEntry entry;
  entry.label = label;
  entry.kind = SettingKind::kList;
  entry.field = field;
  entry.text = list;
  return entry;
}
constexpr SettingEntry OnOff(int32_t label, SettingField field) {
  return List(label, field, kOnOffList);
}
constexpr SettingEntry Able(int32_t label, SettingField field) {
  return List(label, field, kAbleList);
}
constexpr SettingEntry Integer(int32_t label, SettingField field, int32_t minimum,
                               int32_t maximum) {
  SettingEntry entry;
  entry.label = label;
  entry.kind = SettingKind::kInteger;
  entry.field = field;
  entry.minimum = minimum;
  entry.maximum = maximum;
  return entry;
}
constexpr SettingEntry Timer(int32_t label, SettingField field, int32_t scale, int32_t minimum,
                             int32_t maximum) {
  SettingEntry entry = Integer(label, field, minimum, maximum);
  entry.kind = SettingKind::kTimer;
  entry.scale = scale;
  return entry;
}
constexpr SettingEntry TimeOffset(int32_t label, SettingField field) {
  SettingEntry entry;
  entry.label = label;
  entry.kind = SettingKind::kTimeOffset;
  entry.field = field;
  return entry;
}

// How settings timers are shown: trailing fraction zeros go, so 1.500 s shows "1.5".
TimerFormat SettingTimerFormat(const SettingEntry& entry, TextStore& texts);

// Registers the setting under its label, served by one function for all settings. The entry
// must live as long as the program (an element of a static table). A label registered twice
// is fatal (LabelTable::Set).
void RegisterSetting(LabelTable& table, const SettingEntry& entry);

// Registers every setting of a static table.
template <size_t N>
void RegisterSettings(LabelTable& table, const SettingEntry (&entries)[N]) {
  for (const SettingEntry& entry : entries) RegisterSetting(table, entry);
}

// Runs a setting cell as its SettingEntry says (for functions that add to a setting).
HandlerResult RunSetting(CellCall& call, const SettingEntry& entry);

// An ID of digit_count (9 or 10) digits in the identity block at `block` (DSC self ID, ATIS
// ID): the 5 ID bytes and their check byte (memory_map::kIdentityId, kIdentityCheckByte). While no
// ID is set the cell shows the text of GI_AppInd_Dsc_SelfIdOff and the check byte is kept at 0xFF;
// otherwise the check byte is brought in line with the ID on every call. Answers the ID as shown
// ("" while unset) through `shown` when it is not null.
HandlerResult IdWithCheckByte(CellCall& call, int32_t block, int digit_count, std::string* shown);
