#include "app/factory_merge.h"

#include <array>
#include <span>
#include <string>

#include "app/channel_layout.h"
#include "platform/fatal.h"
#include "radio/model_types.h"

// The merge works on rows of the channel, free-channel, DSC ID and waypoint tables the way
// the channel record does: it decodes a row from the target, copies the factory bytes from
// the source, and stores the decoded row again. Storing writes back only the fields the user
// edits, so what survives of the source's bytes is exactly what the row does not hold. The
// helpers below do that per table, byte for byte, and say which fields a store writes.

namespace {

constexpr int32_t kFreeChannels = 0x0680;  // 70 x 8 bytes
constexpr int kFreeChannelCount = 70;
constexpr int32_t kWxInhibitWord = 0x09E0;
constexpr int32_t kPlanBits = 0x09E8;
constexpr int32_t kWxComments = 0x1940;  // 10 x 10 bytes
constexpr int kWxChannelCount = 10;
constexpr int32_t kDscIds = 0x1C20;  // 100 x 16 bytes
constexpr int kDscIdCount = 100;
constexpr int32_t kWaypoints = 0x3AA0;  // 20 bytes each
constexpr int kMergedWaypoints = 50;    // waypoint 50 (MOB) is left alone
constexpr int32_t kVersionBlock = 0x0050;
constexpr int32_t kVersionBlockLast = 0x0163;
constexpr int32_t kMirrorBlock = 0x01A0;
constexpr int32_t kMirrorBlockLast = 0x02B3;

constexpr uint32_t kReceiveBase = 21'700'000;  // Hz of receive code 0
constexpr uint32_t kCoarseStep = 12'500;
constexpr uint32_t kFineStep = 6'250;

// Channel bits a channel row holds (inhibit, tag, Poc, TX inhibit); simplex is bit 1.
constexpr uint8_t kChannelRowBits = 0xE4;
constexpr uint8_t kSimplex = 0x02;

enum class When { kAlways, kMode1, kNotSetABC, kHighFamily, kLowFamily, kNotModel7 };

struct Carried {
  int32_t first;
  int32_t last;
  uint8_t mask;  // 0xFF: whole bytes
  When when;
};

// The configuration bytes and bits carried from the default image (step 6), in image order.
constexpr Carried kCarried[] = {
    {0x08B8, 0x08B8, 0xFF, When::kAlways},     {0x08E6, 0x08E6, 0xFF, When::kMode1},
    {0x08E7, 0x08E9, 0xFF, When::kAlways},     {0x08EA, 0x08EB, 0xFF, When::kMode1},
    {0x08EE, 0x08FD, 0xFF, When::kAlways},     {0x08FE, 0x090D, 0xFF, When::kAlways},
    {0x090E, 0x090E, 0xFF, When::kMode1},      {0x0911, 0x0911, 0xFF, When::kAlways},
    {0x0913, 0x0914, 0xFF, When::kAlways},     {0x0921, 0x0921, 0xFF, When::kNotSetABC},
    {0x0922, 0x0925, 0xFF, When::kHighFamily}, {0x093E, 0x093E, 0xFF, When::kHighFamily},
    {0x0944, 0x0944, 0xFF, When::kAlways},     {0x0947, 0x0948, 0xFF, When::kAlways},
    {0x0949, 0x0949, 0xFF, When::kLowFamily},  {0x094F, 0x094F, 0xFF, When::kAlways},
    {0x0950, 0x0950, 0xFF, When::kLowFamily},  {0x0951, 0x0951, 0xFF, When::kNotModel7},
    {0x0952, 0x0952, 0xFF, When::kLowFamily},  {0x0955, 0x095B, 0xFF, When::kAlways},
    {0x09E8, 0x09E8, 0x40, When::kHighFamily}, {0x09EC, 0x09ED, 0xFF, When::kAlways},
    {0x09F8, 0x09FB, 0xFF, When::kAlways},     {0x09FF, 0x09FF, 0xFF, When::kAlways},
    {0x0A16, 0x0CCD, 0xFF, When::kAlways},     {0x0CD0, 0x0CD0, 0x17, When::kHighFamily},
    {0x0CD1, 0x0CD1, 0xFF, When::kAlways},     {0x0CD8, 0x0CD8, 0x38, When::kNotModel7},
    {0x0CD8, 0x0CD8, 0x03, When::kLowFamily},  {0x0CF0, 0x0CF7, 0xFF, When::kAlways},
    {0x0D30, 0x0D38, 0xFF, When::kAlways},     {0x0D3A, 0x0D3A, 0xFF, When::kAlways},
    {0x0D4B, 0x0D4B, 0xFF, When::kAlways},
};

// Single bytes of the DSC call tables carried in step 11.
constexpr int32_t kCarriedCallBytes[] = {0x1A4C, 0x1A61, 0x1A6F, 0x1A76, 0x1A7D, 0x1A84,
                                         0x1AA0, 0x1AA7, 0x1AAE, 0x1ACA, 0x1AD1, 0x1AD8,
                                         0x1B1E, 0x1B25, 0x1B2C, 0x1B48, 0x1B4F, 0x1B56};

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
    WriteMirrorBlock();        // 17
  }

 private:
  bool Holds(When when) const {
    switch (when) {
      case When::kAlways:
        return true;
      case When::kMode1:
        return mode1_;
      case When::kNotSetABC:
        return !IsInSetABC(model_);
      case When::kHighFamily:
        return IsHighFamily(model_);
      case When::kLowFamily:
        return IsLowFamily(model_);
      case When::kNotModel7:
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

  // The field is worked on in a buffer as long as the longest text field; a longer field is
  // a program fault, which must not write past the buffer.
  void ApplyRule(int32_t address, size_t length, void (*rule)(uint8_t*, size_t)) {
    std::array<uint8_t, kTextLength> buffer{};
    if (length > buffer.size()) FatalError("A text field is longer than the merge's buffer.");
    const std::span<uint8_t> text = std::span(buffer).first(length);
    t_.ReadBlock(address, text);
    rule(text.data(), text.size());
    t_.WriteBlock(address, text);
  }

  // 1. A channel row keeps the user's bits of its channel byte; the factory bits 0, 3 and 4
  // come from the source. An odd marine position (an "A" channel) is always simplex, which
  // the store writes into bit 1. The row's designation and comment are written back
  // unchanged.
  void ReStoreChannelRows() {
    for (int table = 0; table < 3; ++table) {  // USA, INT, CAN
      int32_t base = ChannelBitsBase(table);
      for (int p = 0; p < kChannelPositions; ++p) {
        uint8_t own = t_.GetByte(base + p);
        bool simplex = (p % 2 == 1 && p < kMarinePositions) || (own & kSimplex) != 0;
        auto user = static_cast<uint8_t>((own & kChannelRowBits) | (simplex ? kSimplex : 0));
        auto factory = static_cast<uint8_t>(s_.GetByte(base + p) & ~(kChannelRowBits | kSimplex));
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
      int32_t a = kFreeChannels + 8 * k;
      uint8_t step = t_.GetByte(a + 7);
      uint32_t receive = Word(a) * ((step & 1) != 0 ? kFineStep : kCoarseStep) + kReceiveBase;
      uint32_t transmit = Word(a + 2) * ((step & 2) != 0 ? kFineStep : kCoarseStep);
      std::array<uint8_t, 3> name{};
      t_.ReadBlock(a + 4, name);

      Copy(a, a + 7);
      ApplyNameSuffixRule(name.data(), name.size());

      uint8_t new_step = t_.GetByte(a + 7);
      SetWord(a, Encode(receive - kReceiveBase, receive % kCoarseStep != 0, 0x01, &new_step));
      SetWord(a + 2, Encode(transmit, transmit % kCoarseStep != 0, 0x02, &new_step));
      t_.WriteBlock(a + 4, name);
      t_.SetByte(a + 7, new_step);
      for (int table = 0; table < 3; ++table) {
        int32_t bits = ChannelBitsBase(table) + kMarinePositions + k;
        uint8_t b = t_.GetByte(bits);
        t_.SetByte(bits,
                   static_cast<uint8_t>(receive == transmit ? (b | kSimplex) : (b & ~kSimplex)));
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
    for (int32_t i = 0; i < 6; ++i) t_.SetByte(0x08B0 + i, t_.GetByte(kPriorityChannelWords + i));
  }

  // 4. Outside sets A, B and C the weather plan is a factory matter.
  void CarryWxPlan() {
    if (IsInSetABC(model_)) return;
    Copy(kWxInhibitWord, kWxInhibitWord + 1);
    CopyBits(kPlanBits, 0x02);
  }

  // 5. Before a save or write: the WX channel the radio starts on is the first one not
  // inhibited; with all inhibited the factory value stays.
  void SetFirstWxChannel() {
    if (!mode1_) return;
    Copy(0x08B6);
    uint32_t inhibited = Word(kWxInhibitWord);
    for (int k = 0; k < kWxChannelCount; ++k) {
      if ((inhibited >> k & 1) == 0) {
        t_.SetByte(0x08B6, static_cast<uint8_t>(k));
        break;
      }
    }
    Copy(0x08B7);
  }

  // 6.
  void CarryConfiguration() {
    for (const Carried& c : kCarried) {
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
    for (int32_t i = 0; i < 5; ++i) {
      if (t_.GetByte(block + i) > 99) return false;
    }
    return t_.GetByte(block + 5) == RunCheckValue(t_, block, block + 4);
  }
  void CheckIdentityBlock(int32_t block, bool replace_anyway) {
    if (replace_anyway || !IdentityBlockValid(block)) {
      Copy(block, block + 15);
    } else {
      t_.SetByte(block + 6, 0);
    }
  }

  // 8. Sets A, B and C always take the factory identity.
  void CheckIdentityBlock1() { CheckIdentityBlock(0x19B0, IsInSetABC(model_)); }

  // 9.
  void CarryIdentityBits() {
    if (IsLowFamily(model_)) CopyBits(0x19C0, 0x10);
    if (IsInSetABC(model_)) CopyBits(0x19C0, 0x1F);
    Copy(0x19C2, 0x19C3);
  }

  // 10.
  void CheckIdentityBlock2() { CheckIdentityBlock(0x1A20, false); }

  // 11.
  void CarryDscCallTables() {
    Copy(0x1A30, 0x1A33);
    for (int k = 0; k < 59; ++k) Copy(0x1A3A + 7 * k);
    for (int32_t a : kCarriedCallBytes) Copy(a);
    for (int k = 0; k < 6; ++k) Copy(0x1B72 + 7 * k);
    Copy(0x1BB1);
    Copy(0x1BB8);
    Copy(0x1BBF);
  }

  // 12. Eleven four-byte records: byte 0 and byte 3 are factory values (only the high
  // nibble of byte 3 in records 1, 8 and 9), byte 2 repeats byte 1, and record 6 repeats
  // byte 1 of record 2 in its bytes 1 and 2.
  void CarryDscCallRecords() {
    uint8_t shared = t_.GetByte(0x1BD4 + 4 * 2 + 1);
    for (int r = 0; r < 11; ++r) {
      int32_t a = 0x1BD4 + 4 * r;
      Copy(a);
      if (r == 6) {
        t_.SetByte(a + 1, shared);
        t_.SetByte(a + 2, shared);
      } else {
        t_.SetByte(a + 2, t_.GetByte(a + 1));
      }
      if (r == 1 || r == 8 || r == 9) {
        CopyBits(a + 3, 0xF0);
      } else {
        Copy(a + 3);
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
      int32_t a = kDscIds + 16 * k;
      std::array<uint8_t, 5> id{};
      t_.ReadBlock(a, id);
      bool in_use = true;
      for (uint8_t b : id) in_use = in_use && b <= 99;
      if (!in_use) {
        for (int32_t i = 0; i < 5; ++i) t_.SetByte(a + i, 0xFF);
        for (int32_t i = 0; i < kTextLength; ++i) t_.SetByte(a + 5 + i, ' ');
        t_.SetByte(a + 15, 0xFF);
        continue;
      }
      uint8_t attribute = id[0] != 0 ? (id[0] <= 9 ? 1 : 0) : t_.GetByte(a + 15);
      if (attribute == 0xFF) attribute = 0;
      id[4] = static_cast<uint8_t>(id[4] - id[4] % 10);
      t_.WriteBlock(a, id);
      ApplyRule(a + 5, kTextLength, ApplyUpperCaseRule);
      t_.SetByte(a + 15, attribute);
    }
  }

  // 14.
  void CarryGroupTables() {
    for (int k = 0; k < 50; ++k) {
      Copy(0x2260 + k);
      Copy(0x22A0 + k);
      Copy(0x22E0 + k);
      Copy(0x2320 + 40 * k, 0x2320 + 40 * k + 39);
      Copy(0x2AF0 + 40 * k, 0x2AF0 + 40 * k + 39);
      Copy(0x32C0 + 40 * k, 0x32C0 + 40 * k + 39);
    }
  }

  // 15. Names of the waypoints in use (a first name byte other than 0xFF) in the radio's
  // character set; position and the two bytes after the name are written back unchanged.
  void NormaliseWaypointNames() {
    for (int k = 0; k < kMergedWaypoints; ++k) {
      int32_t a = kWaypoints + 20 * k;
      if (t_.GetByte(a) == 0xFF) continue;
      ApplyRule(a, kTextLength, ApplyUpperCaseRule);
    }
  }

  // 16. An image older than the default image gets the default image's version block.
  void CarryNewerVersionBlock() {
    if (ImageDataVersion(t_, true) < ImageDataVersion(s_, false))
      Copy(kVersionBlock, kVersionBlockLast);
  }

  // 17. The radio keeps a mirror of the version block with a marker bit and a check value.
  void WriteMirrorBlock() {
    for (int32_t i = 0; i <= kVersionBlockLast - kVersionBlock; ++i)
      t_.SetByte(kMirrorBlock + i, t_.GetByte(kVersionBlock + i));
    t_.SetByte(kMirrorBlockLast - 1, static_cast<uint8_t>(t_.GetByte(kMirrorBlockLast - 1) | 0x80));
    t_.SetByte(kMirrorBlockLast, RunCheckValue(t_, kMirrorBlock, kMirrorBlockLast - 1));
  }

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

uint8_t RunCheckValue(const EepromImage& image, int32_t first, int32_t last) {
  unsigned sum = 0;
  for (int32_t a = first; a <= last; ++a) sum += image.GetByte(a);
  return static_cast<uint8_t>(~sum & 0xFF);
}

int VersionNumber(uint8_t d0, uint8_t d1, uint8_t d2, uint8_t d3, bool zero_when_not_digits) {
  if (zero_when_not_digits && (d0 > '9' || d1 > '9' || d2 > '9' || d3 > '9')) return 0;
  return (d0 - '0') * 1000 + (d1 - '0') * 100 + (d2 - '0') * 10 + (d3 - '0');
}

int ImageDataVersion(const EepromImage& image, bool zero_when_not_digits) {
  return VersionNumber(image.GetByte(0x015A), image.GetByte(0x015C), image.GetByte(0x015D),
                       image.GetByte(0x015E), zero_when_not_digits);
}

void MergeDefaults(EepromImage& target, const EepromImage& source, MergeMode mode, int model_type) {
  // Checked before the first byte moves, so that a wrong image is never half merged.
  if (target.GetSize() < kImageSize || source.GetSize() < kImageSize)
    FatalError("MergeDefaults: the image is smaller than the radio's memory.");
  Merge(target, source, mode, model_type).Run();
}
