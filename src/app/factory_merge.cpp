#include "app/factory_merge.h"

#include <array>
#include <string>

#include "platform/fatal.h"
#include "radio/image_fields.h"
#include "radio/memory_map.h"
#include "radio/model_types.h"

// The merge works on rows of the channel, free-channel, DSC ID and waypoint tables the way
// the channel record does: it decodes a row from the target, copies the factory bytes from
// the source, and stores the decoded row again. Storing writes back only the fields the user
// edits, so what survives of the source's bytes is exactly what the row does not hold. The
// helpers below do that per table, byte for byte, and say which fields a store writes.

namespace {

using namespace memory_map;

constexpr int kMergedWaypoints = kMobWaypoint;  // the MOB waypoint is left alone

constexpr uint32_t kCoarseStep = 12'500;
constexpr uint32_t kFineStep = 6'250;

// Channel bits a channel row holds besides simplex: inhibit, tag, Poc, TX inhibit.
constexpr auto kChannelRowBits = static_cast<uint8_t>(kChannelUserBits & ~kChannelSimplex);

class Merge {
 public:
  Merge(EepromImage& t, const EepromImage& s, MergeMode mode, int model)
      : t_(t), s_(s), mode1_(mode == MergeMode::kBeforeSave), model_(model) {}

  void Run() {
    ReStoreChannelRows();      // 1
    ReStoreFreeChannels();     // 2
    CopyPriorityChannels();    // 3
    CarryWxPlan();             // 4
    SetFirstWxChannel();       // 5
    CarryConfiguration();      // 6
    NormaliseComments();       // 7
    CheckIdentityBlock1();     // 8
    CarryIdentityBits();       // 9
    CheckIdentityBlock2();     // 10
    CarryDscCallTables();      // 11
    CarryDscCallRecords();     // 12
    ReStoreDscIds();           // 13
    CarryGroupTables();        // 14
    NormaliseWaypointNames();  // 15
    CarryNewerVersionBlock();  // 16
    WriteMirror();             // 17
  }

 private:
  bool Holds(FactoryWhen when) const {
    switch (when) {
      case FactoryWhen::kAlways:
        return true;
      case FactoryWhen::kBeforeSave:
        return mode1_;
      case FactoryWhen::kNotSetABC:
        return !IsInSetABC(model_);
      case FactoryWhen::kHighFamily:
        return IsHighFamily(model_);
      case FactoryWhen::kLowFamily:
        return IsLowFamily(model_);
      case FactoryWhen::kNotModel7:
        return model_ != 7;
    }
    return false;
  }

  void Copy(int32_t address) { t_.SetByte(address, s_.GetByte(address)); }
  void Copy(int32_t first, int32_t last) {
    for (int32_t a = first; a <= last; ++a) Copy(a);
  }
  // Takes the bits of `mask` from the source and keeps the others.
  void CopyBits(int32_t address, uint8_t mask) {
    t_.SetByte(address,
               static_cast<uint8_t>((t_.GetByte(address) & ~mask) | (s_.GetByte(address) & mask)));
  }

  void ApplyRule(int32_t address, size_t length, void (*rule)(uint8_t*, size_t)) {
    std::array<uint8_t, kTextLength> text{};
    t_.ReadBlock(address, text.data(), static_cast<int32_t>(length));
    rule(text.data(), length);
    t_.WriteBlock(address, text.data(), static_cast<int32_t>(length));
  }

  // 1. A channel row keeps the user's bits of its channel byte; the factory bits 0, 3 and 4
  // come from the source. An odd marine position (an "A" channel) is always simplex, which
  // the store writes into bit 1. The row's designation and comment are written back
  // unchanged.
  void ReStoreChannelRows() {
    for (int table = 0; table < kChannelTableCount; ++table) {  // USA, INT, CAN
      int32_t base = ChannelBits(table);
      for (int p = 0; p < kChannelPositions; ++p) {
        uint8_t own = t_.GetByte(base + p);
        bool simplex = (p % 2 == 1 && p < kMarinePositions) || (own & kChannelSimplex) != 0;
        auto user = static_cast<uint8_t>((own & kChannelRowBits) | (simplex ? kChannelSimplex : 0));
        auto factory = static_cast<uint8_t>(s_.GetByte(base + p) & ~kChannelUserBits);
        t_.SetByte(base + p, static_cast<uint8_t>(factory | user));
      }
    }
  }

  // 2. A free channel keeps its frequencies and name; the store re-encodes the frequencies
  // (12.5 kHz codes wherever they fit, 6.25 kHz codes otherwise) into the step bits 0 and 1,
  // whose other bits come from the source, and marks the channel simplex in the three
  // tables when receive and transmit are equal. The name is the radio's free-channel name:
  // two characters and a suffix "A", "B" or blank (rule N2).
  void ReStoreFreeChannels() {
    for (int k = 0; k < kFreeChannelCount; ++k) {
      int32_t a = FreeChannelRecord(k);
      uint8_t step = t_.GetByte(a + kFreeStep);
      uint32_t receive =
          Word(a + kFreeReceiveCode) * ((step & kStepReceiveFine) != 0 ? kFineStep : kCoarseStep) +
          kReceiveOffsetHz;
      uint32_t transmit =
          Word(a + kFreeTransmitCode) * ((step & kStepTransmitFine) != 0 ? kFineStep : kCoarseStep);
      std::array<uint8_t, kFreeNameLength> name{};
      t_.ReadBlock(a + kFreeName, name.data(), kFreeNameLength);

      Copy(a, a + kFreeChannelSize - 1);
      ApplyNameSuffixRule(name.data(), name.size());

      uint8_t new_step = t_.GetByte(a + kFreeStep);
      SetWord(a + kFreeReceiveCode, Encode(receive - kReceiveOffsetHz, receive % kCoarseStep != 0,
                                           kStepReceiveFine, &new_step));
      SetWord(a + kFreeTransmitCode,
              Encode(transmit, transmit % kCoarseStep != 0, kStepTransmitFine, &new_step));
      t_.WriteBlock(a + kFreeName, name.data(), kFreeNameLength);
      t_.SetByte(a + kFreeStep, new_step);
      for (int table = 0; table < kChannelTableCount; ++table) {
        int32_t bits = ChannelBits(table) + kMarinePositions + k;
        uint8_t b = t_.GetByte(bits);
        t_.SetByte(bits, static_cast<uint8_t>(receive == transmit ? (b | kChannelSimplex)
                                                                  : (b & ~kChannelSimplex)));
      }
    }
  }

  static uint16_t Encode(uint32_t hz, bool fine, uint8_t bit, uint8_t* step) {
    if (fine) {
      *step = static_cast<uint8_t>(*step | bit);
      return static_cast<uint16_t>(hz / kFineStep);
    }
    *step = static_cast<uint8_t>(*step & ~bit);
    return static_cast<uint16_t>(hz / kCoarseStep);
  }

  uint32_t Word(int32_t a) const {
    return static_cast<uint32_t>(t_.GetByte(a) | (t_.GetByte(a + 1) << 8));
  }
  void SetWord(int32_t a, uint16_t value) {
    t_.SetByte(a, static_cast<uint8_t>(value & 0xFF));
    t_.SetByte(a + 1, static_cast<uint8_t>(value >> 8));
  }

  // 3. Before a save or write the radio needs its priority channels in a second place.
  void CopyPriorityChannels() {
    if (!mode1_) return;
    for (int32_t i = 0; i < kChannelWordsLength; ++i)
      t_.SetByte(kPriorityChannelCopy + i, t_.GetByte(kPriorityChannelWords + i));
  }

  // 4. Outside sets A, B and C the weather plan is a factory matter.
  void CarryWxPlan() {
    if (IsInSetABC(model_)) return;
    Copy(kWxInhibitWord, kWxInhibitWord + 1);
    CopyBits(kWxPlanOn.address, kWxPlanOn.mask());
  }

  // 5. Before a save or write: the WX channel the radio starts on is the first one not
  // inhibited; with all inhibited the factory value stays.
  void SetFirstWxChannel() {
    if (!mode1_) return;
    Copy(kWxStartChannel);
    uint32_t inhibited = Word(kWxInhibitWord);
    for (int k = 0; k < kWxChannelCount; ++k) {
      if ((inhibited >> k & 1) == 0) {
        t_.SetByte(kWxStartChannel, static_cast<uint8_t>(k));
        break;
      }
    }
    Copy(kWxStartFactory);
  }

  // 6.
  void CarryConfiguration() {
    for (const FactoryPlace& c : kFactoryPlaces) {
      if (!Holds(c.when)) continue;
      for (int32_t a = c.first; a <= c.last; ++a) {
        if (c.mask == 0xFF) {
          Copy(a);
        } else {
          CopyBits(a, c.mask);
        }
      }
    }
  }

  // 7. Channel comments (through the USA table, which shares them) and WX comments in the
  // radio's character set; storing the rows writes nothing else that changed.
  void NormaliseComments() {
    for (int p = 0; p < kChannelPositions; ++p)
      ApplyRule(kChannelComments + kTextLength * p, kTextLength, ApplyUpperCaseRule);
    for (int k = 0; k < kWxChannelCount; ++k)
      ApplyRule(kWxComments + kTextLength * k, kTextLength, ApplyUpperCaseRule);
  }

  // An identity block: five bytes of two decimal digits each, a check byte, and ten more
  // bytes of which the first must read 0.
  bool IdentityBlockValid(int32_t block) const {
    const int32_t id = block + kIdentityId;
    for (int32_t i = 0; i < kIdentityIdLength; ++i) {
      if (t_.GetByte(id + i) > 99) return false;
    }
    return t_.GetByte(block + kIdentityCheckByte) ==
           RunCheckValue(t_, id, id + kIdentityIdLength - 1);
  }
  void CheckIdentityBlock(int32_t block, bool replace_anyway) {
    if (replace_anyway || !IdentityBlockValid(block)) {
      Copy(block, block + kIdentityBlockSize - 1);
    } else {
      t_.SetByte(block + kIdentityCleared, 0);
    }
  }

  // 8. Sets A, B and C always take the factory identity.
  void CheckIdentityBlock1() { CheckIdentityBlock(kAtisId, IsInSetABC(model_)); }

  // 9. The mobile sets take the high-power switch from the factory; sets A, B and C every
  // ATIS switch.
  void CarryIdentityBits() {
    if (IsLowFamily(model_)) CopyBits(kAtisFlags, kAtisHighPower.mask());
    if (IsInSetABC(model_)) {
      CopyBits(kAtisFlags, kAtisHighPower.mask() | kAtisTxWithoutId.mask() | kAtisOnCan.mask() |
                               kAtisOnInt.mask() | kAtisOnUsa.mask());
    }
    Copy(kAtisFactoryWord, kAtisFactoryWord + 1);
  }

  // 10.
  void CheckIdentityBlock2() { CheckIdentityBlock(kDscSelfId, false); }

  // 11. The DSC factory bytes, the factory byte of every call row and the send byte of the
  // rows whose sending the radio fixes.
  void CarryDscCallTables() {
    Copy(kDscFactoryBytes, kDscFactoryBytes + kDscFactoryLength - 1);
    for (int row = 0; row < kDscCallRows; ++row) Copy(DscCallByte(row, kDscCallFactory));
    for (int row : kDscCallFixedSendRows) Copy(DscCallByte(row, kDscCallSend));
  }

  // 12. Eleven four-byte records: byte 0 and byte 3 are factory values (only the high
  // nibble of byte 3 in records 1, 8 and 9), byte 2 repeats byte 1, and record 6 repeats
  // byte 1 of record 2 in its bytes 1 and 2.
  void CarryDscCallRecords() {
    uint8_t shared = t_.GetByte(DscAlarmByte(kAlarmDistressSent, kDscAlarmVolume));
    for (int r = 0; r < kDscAlarmCount; ++r) {
      const int32_t a = DscAlarmByte(r, 0);
      Copy(a + kDscAlarmKind);
      if (r == kAlarmDistressRepeat) {
        t_.SetByte(a + kDscAlarmVolume, shared);
        t_.SetByte(a + kDscAlarmVolumeCopy, shared);
      } else {
        t_.SetByte(a + kDscAlarmVolumeCopy, t_.GetByte(a + kDscAlarmVolume));
      }
      // The records whose stop rule the user sets keep it; the factory has the rest.
      if (r == kAlarmPositionLost || r == kAlarmPosition4h || r == kAlarmPosition23h) {
        CopyBits(a + kDscAlarmStop, static_cast<uint8_t>(~kDscAlarmStopMask));
      } else {
        Copy(a + kDscAlarmStop);
      }
    }
  }

  // 13. A DSC ID record is in use while each of its five ID bytes holds 0-99. The store
  // writes an unused record as ID 0xFF x 5, a blank name and attribute 0xFF; a used one with
  // its tenth digit 0, its name in the radio's character set, and its attribute: derived
  // from the ID when the ID does not start with two zeros (1 for a leading zero), else the
  // stored one, 0xFF read as 0.
  void ReStoreDscIds() {
    for (int k = 0; k < kDscIdCount; ++k) {
      const int32_t a = DscIdRecord(k);
      std::array<uint8_t, kDscIdLength> id{};
      t_.ReadBlock(a + kDscIdDigits, id.data(), kDscIdLength);
      bool in_use = true;
      for (uint8_t b : id) in_use = in_use && b <= 99;
      if (!in_use) {
        for (int32_t i = 0; i < kDscIdLength; ++i) t_.SetByte(a + kDscIdDigits + i, 0xFF);
        for (int32_t i = 0; i < kTextLength; ++i) t_.SetByte(a + kDscIdName + i, ' ');
        t_.SetByte(a + kDscIdAttribute, 0xFF);
        continue;
      }
      uint8_t attribute = id[0] != 0 ? (id[0] <= 9 ? 1 : 0) : t_.GetByte(a + kDscIdAttribute);
      if (attribute == 0xFF) attribute = 0;
      id[4] = static_cast<uint8_t>(id[4] - id[4] % 10);
      t_.WriteBlock(a + kDscIdDigits, id.data(), kDscIdLength);
      ApplyRule(a + kDscIdName, kTextLength, ApplyUpperCaseRule);
      t_.SetByte(a + kDscIdAttribute, attribute);
    }
  }

  // 14.
  void CarryGroupTables() {
    for (int k = 0; k < kFactoryTableLength; ++k) {
      for (int table = 0; table < kFactoryTableCount; ++table)
        Copy(kFactoryByteRuns + kFactoryByteRunStride * table + k);
      for (int table = 0; table < kFactoryTableCount; ++table) {
        const int32_t record =
            kFactoryRecords + kFactoryRecordSize * (kFactoryTableLength * table + k);
        Copy(record, record + kFactoryRecordSize - 1);
      }
    }
  }

  // 15. Names of the waypoints in use (a first name byte other than 0xFF) in the radio's
  // character set; position and the two bytes after the name are written back unchanged.
  void NormaliseWaypointNames() {
    for (int k = 0; k < kMergedWaypoints; ++k) {
      const int32_t name = WaypointRecord(k) + kWaypointName;
      if (t_.GetByte(name) == 0xFF) continue;
      ApplyRule(name, kTextLength, ApplyUpperCaseRule);
    }
  }

  // 16. An image older than the default image gets the default image's version block.
  void CarryNewerVersionBlock() {
    if (ImageDataVersion(t_, true) < ImageDataVersion(s_, false))
      Copy(kVersionBlock, kVersionBlockLast);
  }

  // 17. The radio keeps a mirror of the version block with a marker bit and a check value.
  void WriteMirror() { WriteMirrorBlock(t_); }

  EepromImage& t_;
  const EepromImage& s_;
  bool mode1_;
  int model_;
};

uint8_t UpperCase(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  if (c < 0x20 || c > 0x5F) return ' ';
  return c;
}

}  // namespace

void ApplyUpperCaseRule(uint8_t* text, size_t length) {
  for (size_t i = 0; i < length; ++i) text[i] = UpperCase(text[i]);
}

void ApplyNameSuffixRule(uint8_t* text, size_t length) {
  if (length == 0) return;
  ApplyUpperCaseRule(text, length - 1);
  uint8_t& last = text[length - 1];
  if (last == 'a' || last == 'b') last = static_cast<uint8_t>(last - 'a' + 'A');
  if (last != 'A' && last != 'B' && last != ' ') last = ' ';
}

int VersionNumber(uint8_t d0, uint8_t d1, uint8_t d2, uint8_t d3, bool zero_when_not_digits) {
  if (zero_when_not_digits && (d0 > '9' || d1 > '9' || d2 > '9' || d3 > '9')) return 0;
  return (d0 - '0') * 1000 + (d1 - '0') * 100 + (d2 - '0') * 10 + (d3 - '0');
}

int ImageDataVersion(const EepromImage& image, bool zero_when_not_digits) {
  uint8_t d[4];
  for (int i = 0; i < 4; ++i) d[i] = image.GetByte(kDataVersion + kVersionTextDigits[i]);
  return VersionNumber(d[0], d[1], d[2], d[3], zero_when_not_digits);
}

void MergeDefaults(EepromImage& target, const EepromImage& source, MergeMode mode, int model_type) {
  // Checked before the first byte moves, so that a wrong image is never half merged.
  if (target.GetSize() < kImageSize || source.GetSize() < kImageSize)
    FatalError("MergeDefaults: the image is smaller than the radio's memory.");
  Merge(target, source, mode, model_type).Run();
}
