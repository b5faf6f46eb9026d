/*
 * Decodes one row of the radio's tables from an EEPROM image into a PositionRecord and encodes it
 * back, byte by byte. The channel_map helpers map a channel-table category to its table index,
 * check that a position lies inside its category's table, and read little-endian 16-bit words.
 * Load clears the record and then reads the row's bytes for its category. Store writes the fields
 * back; bytes that a row shares with others are rewritten through masks, so bits outside the row
 * keep their values. Commit runs Store and then Load, so the record shows what the image really
 * took.
 */
#include "radio/position_record.h"

#include <algorithm>

using namespace memory_map;

namespace channel_map {

// The index picks the channel-bit table (ChannelBits(t)) and the word at 2 * t in the priority and
// call arrays. In the code shown it is used only after the category has been matched to a channel
// table.
int TableIndex(PositionCategory category) {
  switch (category) {
    case kPosUsa:
      return 0;
    case kPosInt:
      return 1;
    case kPosCan:
      return 2;
    default:
      return -1;
  }
}

// Load and Store both check this before they work out any address, so an out-of-range row never
// reaches the image; kPosNone and any unknown category fall to false.
bool IsValidPosition(PositionCategory category, int32_t position) {
  switch (category) {
    case kPosInt:
    case kPosUsa:
    case kPosCan:
      return position >= 0 && position < kChannelPositions;
    case kPosDscCh:
      // The radio's DSC list holds channels 1-28 and 60-88; the channels in between would
      // share bytes with 60 and above, and those past 88 lie on the DSC self ID.
      return IsDscChannel(position);
    case kPosWx:
      return position >= 0 && position < kWxChannelCount;
    case kPosFreeCh:
      return position >= 0 && position < kFreeChannelCount;
    case kPosDscIndId:
      return position >= 0 && position < kDscIdCount;
    case kPosWaypoint:
      return position >= 0 && position < kWaypointCount;
    default:
      return false;
  }
}

// The low byte comes first: bytes 0x34 then 0x12 read as 0x1234.
uint32_t Word(const EepromImage& image, int32_t address) {
  return static_cast<uint32_t>(image.GetByte(address) | (image.GetByte(address + 1) << 8));
}

// The 16 bits are read as two's complement, so a stored 0xFFFF reads as -1 and equals no position
// of 0 or more.
int32_t SignedWord(const EepromImage& image, int32_t address) {
  return static_cast<int16_t>(static_cast<uint16_t>(Word(image, address)));
}

// An inhibited channel still counts when the table's priority or call word names its position.
bool IsUsableChannel(const EepromImage& image, int table, int32_t position) {
  if ((image.GetByte(ChannelBits(table) + position) & kChannelInhibit) == 0) return true;
  return SignedWord(image, kPriorityChannelWords + 2 * table) == position ||
         SignedWord(image, kCallChannelWords + 2 * table) == position;
}

}  // namespace channel_map

namespace {

using namespace channel_map;

// The low byte is written first, mirroring Word; bits above 16 are dropped.
void SetWord(EepromImage& image, int32_t address, uint32_t value) {
  image.SetByte(address, static_cast<uint8_t>(value & 0xFF));
  image.SetByte(address + 1, static_cast<uint8_t>((value >> 8) & 0xFF));
}

int32_t GetLong(const EepromImage& image, int32_t address) {
  uint32_t value = 0;
  // Bytes are taken from the highest address down, so the byte at address is the least
  // significant; bytes FF FF FF FF read as -1 after the cast.
  for (int i = 3; i >= 0; --i) value = (value << 8) | image.GetByte(address + i);
  return static_cast<int32_t>(value);
}

// The inverse of GetLong: least significant byte first.
void SetLong(EepromImage& image, int32_t address, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) image.SetByte(address + i, static_cast<uint8_t>(bits >> (8 * i)));
}

template <size_t N>
void ReadBytes(const EepromImage& image, int32_t address, std::array<uint8_t, N>& out) {
  for (size_t i = 0; i < N; ++i) out[i] = image.GetByte(address + static_cast<int32_t>(i));
}

template <size_t N>
void WriteBytes(EepromImage& image, int32_t address, const std::array<uint8_t, N>& bytes) {
  for (size_t i = 0; i < N; ++i) image.SetByte(address + static_cast<int32_t>(i), bytes[i]);
}

// Sets or clears the bits of mask in the byte, keeping the others.
void SetBits(EepromImage& image, int32_t address, uint8_t mask, bool on) {
  const uint8_t old = image.GetByte(address);
  image.SetByte(address, static_cast<uint8_t>(on ? (old | mask) : (old & ~mask)));
}

// The channel bits of a channel byte. The tag bit exists in the three channel tables only.
uint8_t DecodeChannelByte(uint8_t b, bool with_tag) {
  // Each image bit is tested and translated on its own, so the image layout and the kCh* layout
  // need not match.
  uint8_t bits = 0;
  if (b & kChannelInhibit) bits |= kChInhibit;
  if (with_tag && (b & kChannelTag)) bits |= kChTag;
  if (b & kChannelTxInhibit) bits |= kChTxInhibit;
  if (b & kChannelPoc) bits |= kChPoc;
  if (b & kChannelSimplex) bits |= kChSimplex;
  return bits;
}

// Only the bits in mask are replaced; any other bit of the byte is kept. Without with_tag the
// byte's tag bit is left as it was, and a kChTag in bits is ignored.
void EncodeChannelByte(EepromImage& image, int32_t address, uint8_t bits, bool with_tag) {
  uint8_t mask = kChannelInhibit | kChannelPoc | kChannelTxInhibit | kChannelSimplex;
  uint8_t value = 0;
  if (bits & kChInhibit) value |= kChannelInhibit;
  if (bits & kChPoc) value |= kChannelPoc;
  if (bits & kChTxInhibit) value |= kChannelTxInhibit;
  if (bits & kChSimplex) value |= kChannelSimplex;
  if (with_tag) {
    mask |= kChannelTag;
    if (bits & kChTag) value |= kChannelTag;
  }
  const uint8_t old = image.GetByte(address);
  image.SetByte(address, static_cast<uint8_t>((old & ~mask) | value));
}

// The 16-bit code of a free-channel frequency and whether it counts 6,250 Hz steps. A
// frequency below the offset, or one beyond what 16 bits hold, is held to the nearest code.
uint32_t FrequencyCode(uint32_t hz, uint32_t offset, bool* fine) {
  *fine = hz % 12500 != 0;
  // The step is chosen from the full frequency. Examples with offset 0: 156,025,000 Hz divides by
  // 12,500, so coarse code 12482; 156,031,250 Hz leaves 6,250, so fine code 24965.
  const uint32_t above = hz > offset ? hz - offset : 0;
  return std::min<uint32_t>(above / (*fine ? 6250u : 12500u), 0xFFFF);
}

bool IsBlankName(const std::array<uint8_t, 10>& name) {
  // All ten bytes must be spaces; a name of zero bytes is not blank.
  return std::all_of(name.begin(), name.end(), [](uint8_t b) { return b == ' '; });
}

}  // namespace

PositionRange RangeOf(PositionCategory category) {
  // Only waypoints have a clipboard range, positions 0 to kWaypointCount - 1, with flags 0x03,
  // which include kRangeMayClear.
  if (category == kPosWaypoint) return {0, kWaypointCount - 1, 0x03};
  return {0, 0, 0};
}

void PositionRecord::Load(EepromImage& source, PositionCategory row_category,
                          int32_t row_position) {
  *this = PositionRecord{};
  // Every row starts in use; the DSC ID and waypoint cases clear the bit when their row holds the
  // unused form.
  state = kStateInUse;
  image = &source;
  category = row_category;
  position = row_position;
  // Image, category and position are kept even for an invalid position, so a later Store of this
  // record returns without writing.
  if (!IsValidPosition(category, position)) return;
  const int32_t p = position;

  switch (category) {
    case kPosInt:
    case kPosUsa:
    case kPosCan: {
      const int t = TableIndex(category);
      // P and C are found by comparing the table's words with the position, not read from a
      // per-row bit.
      if (SignedWord(source, kPriorityChannelWords + 2 * t) == p) designation |= kDesignateP;
      if (SignedWord(source, kCallChannelWords + 2 * t) == p) designation |= kDesignateC;
      channel_bits = DecodeChannelByte(source.GetByte(ChannelBits(t) + p), true);
      // The "A" channels are simplex by definition, whatever their byte says.
      if (p % 2 == 1 && p < kMarinePositions) channel_bits |= kChSimplex;
      ReadBytes(source, kChannelComments + kTextLength * p, text);
      break;
    }
    case kPosDscCh:
      channel_bits = DecodeChannelByte(source.GetByte(DscChannelByte(p)), false);
      // The stride is twice kTextLength, so DSC channel p's comment starts at the comment bytes of
      // channel-table position 2p.
      ReadBytes(source, kChannelComments + 2 * kTextLength * p, text);
      break;
    case kPosWx:
      // One bit per WX channel in a 16-bit word: channel p is bit p.
      if ((Word(source, kWxInhibitWord) >> p) & 1) channel_bits |= kChInhibit;
      ReadBytes(source, kWxComments + kTextLength * p, text);
      break;
    case kPosFreeCh: {
      const int32_t base = FreeChannelRecord(p);
      const uint8_t step = source.GetByte(base + kFreeStep);
      const uint32_t rx_step = (step & kStepReceiveFine) ? 6250 : 12500;
      const uint32_t tx_step = (step & kStepTransmitFine) ? 6250 : 12500;
      // Receive codes count from kReceiveOffsetHz; transmit codes count from 0. A fine receive
      // code of 24965 gives 156,031,250 Hz plus the offset.
      receive_hz = Word(source, base + kFreeReceiveCode) * rx_step + kReceiveOffsetHz;
      transmit_hz = Word(source, base + kFreeTransmitCode) * tx_step;
      ReadBytes(source, base + kFreeName, free_name);
      break;
    }
    case kPosDscIndId: {
      const int32_t base = DscIdRecord(p);
      ReadBytes(source, base + kDscIdDigits, dsc_id);
      // A row without a set ID is unused, and its ID is replaced by kNoDigitId so that a later
      // Store writes the unused form.
      if (!DigitIdSet(dsc_id)) {
        state &= static_cast<uint8_t>(~kStateInUse);
        dsc_id = kNoDigitId;
      } else if (dsc_id[0] != 0) {
        // An ID that starts with one 0 is a group ID; one without is an individual station.
        dsc_attribute = dsc_id[0] <= 9 ? 1 : 0;
        attribute_derived = 1;
      } else {
        // An ID whose first byte is 0 starts with two 0 digits, so the stored attribute byte
        // decides; attribute_derived stays 0 and the kind stays editable.
        dsc_attribute = source.GetByte(base + kDscIdAttribute);
      }
      ReadBytes(source, base + kDscIdName, text);
      break;
    }
    case kPosWaypoint: {
      const int32_t base = WaypointRecord(p);
      ReadBytes(source, base + kWaypointName, waypoint_name);
      latitude = GetLong(source, base + kWaypointLatitude);
      longitude = GetLong(source, base + kWaypointLongitude);
      // A name starting with 0xFF marks the row unused; the latitude and longitude are still read.
      if (waypoint_name[0] == 0xFF) state &= static_cast<uint8_t>(~kStateInUse);
      break;
    }
    default:
      break;
  }
}

void PositionRecord::Store() const {
  // With no image, nothing is written; an invalid position is handled as in Load.
  if (image == nullptr || !IsValidPosition(category, position)) return;
  EepromImage& target = *image;
  const int32_t p = position;

  switch (category) {
    case kPosInt:
    case kPosUsa:
    case kPosCan: {
      const int t = TableIndex(category);
      // Clearing a designation bit leaves the word alone: the table keeps its P and C.
      if (designation & kDesignateP)
        SetWord(target, kPriorityChannelWords + 2 * t, static_cast<uint32_t>(p));
      if (designation & kDesignateC)
        SetWord(target, kCallChannelWords + 2 * t, static_cast<uint32_t>(p));
      // The tag bit is included for the three channel tables only.
      EncodeChannelByte(target, ChannelBits(t) + p, channel_bits, true);
      WriteBytes(target, kChannelComments + kTextLength * p, text);
      break;
    }
    case kPosDscCh:
      EncodeChannelByte(target, DscChannelByte(p), channel_bits, false);
      WriteBytes(target, kChannelComments + 2 * kTextLength * p, text);
      break;
    case kPosWx: {
      uint32_t word = Word(target, kWxInhibitWord);
      // p is below kWxChannelCount here, so the shift stays inside the word.
      word = Inhibited() ? (word | (1u << p)) : (word & ~(1u << p));
      SetWord(target, kWxInhibitWord, word);
      WriteBytes(target, kWxComments + kTextLength * p, text);
      break;
    }
    case kPosFreeCh: {
      const int32_t base = FreeChannelRecord(p);
      bool rx_fine = false;
      bool tx_fine = false;
      // FrequencyCode sets rx_fine and tx_fine as it encodes, and the step bits are written from
      // those same flags, so each code and its step bit agree.
      SetWord(target, base + kFreeReceiveCode,
              FrequencyCode(receive_hz, kReceiveOffsetHz, &rx_fine));
      SetWord(target, base + kFreeTransmitCode, FrequencyCode(transmit_hz, 0, &tx_fine));
      WriteBytes(target, base + kFreeName, free_name);
      SetBits(target, base + kFreeStep, kStepReceiveFine, rx_fine);
      SetBits(target, base + kFreeStep, kStepTransmitFine, tx_fine);
      // The channel tables show the free channel as simplex when it sends where it listens.
      const bool simplex = receive_hz == transmit_hz;
      // Free channel p sits at position kMarinePositions + p in every channel table, so its
      // simplex bit is kept the same in each table.
      for (int t = 0; t < kChannelTableCount; ++t) {
        SetBits(target, ChannelBits(t) + kMarinePositions + p, kChannelSimplex, simplex);
      }
      break;
    }
    case kPosDscIndId: {
      const int32_t base = DscIdRecord(p);
      if (!DigitIdSet(dsc_id)) {
        // The unused form is no ID, a name of spaces and an attribute byte of 0xFF.
        WriteBytes(target, base + kDscIdDigits, kNoDigitId);
        for (int32_t i = 0; i < kTextLength; ++i) target.SetByte(base + kDscIdName + i, ' ');
        target.SetByte(base + kDscIdAttribute, 0xFF);
        break;
      }
      DigitId id = dsc_id;
      // For example, a last byte of 47 is stored as 40.
      id[4] = static_cast<uint8_t>(id[4] / 10 * 10);  // the ID has nine digits, not ten
      WriteBytes(target, base + kDscIdDigits, id);
      WriteBytes(target, base + kDscIdName, text);
      const auto attribute = static_cast<uint8_t>(dsc_attribute & 0xFF);
      // An in-use ID stores 0 in place of 0xFF, the value that the unused form writes.
      target.SetByte(base + kDscIdAttribute, attribute == 0xFF ? 0 : attribute);
      break;
    }
    case kPosWaypoint: {
      const int32_t base = WaypointRecord(p);
      if (!InUse()) {
        // The 0xFF name bytes are what Load reads as unused; both coordinates are zeroed.
        for (int32_t i = 0; i < kTextLength; ++i) target.SetByte(base + kWaypointName + i, 0xFF);
        SetLong(target, base + kWaypointLatitude, 0);
        SetLong(target, base + kWaypointLongitude, 0);
        break;
      }
      std::array<uint8_t, 10> name = waypoint_name;
      // A name starting 0xFF would read back as an unused waypoint.
      if (name[0] == 0xFF) name.fill(' ');
      // The man-overboard waypoint always carries a name.
      if (p == kMobWaypoint && IsBlankName(name)) {
        name[0] = 'M';
        name[1] = 'O';
        name[2] = 'B';
      }
      WriteBytes(target, base + kWaypointName, name);
      SetLong(target, base + kWaypointLatitude, latitude);
      SetLong(target, base + kWaypointLongitude, longitude);
      break;
    }
    default:
      break;
  }
}

// Reloading shows what Store changed, for example a clamped frequency code, a forced simplex bit,
// the MOB name or the cut tenth ID digit.
void PositionRecord::Commit() {
  Store();
  if (image != nullptr) Load(*image, category, position);
}

PositionRecord PositionRecord::Blank(PositionCategory row_category) {
  // The blank record has no image and position 0, so storing it writes nothing until a caller sets
  // both.
  PositionRecord record;
  record.category = row_category;
  record.state = kStateReceiveBlank | kStateTransmitBlank;
  // A zero ID would store as the ID 000000000 in use; the blank row has none.
  record.dsc_id = kNoDigitId;
  return record;
}
