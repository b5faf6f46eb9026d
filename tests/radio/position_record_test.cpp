/*
 * Checks how PositionRecord maps a row, given by category and position, onto bytes of an EEPROM
 * image. The rows cover the USA, INT and CAN channel tables, the DSC channel list, weather
 * channels, free channels, DSC individual IDs and waypoints. Load reads a row into the record's
 * fields, and Store writes those fields back into the image the record points at. So each test
 * loads a row, edits fields, stores, then inspects raw bytes through the little-endian helpers
 * below. The last test checks, over random images and rows, that a load and store changes only the
 * bits the memory map gives that row.
 */
#include "radio/position_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

EepromImage NewImage() {
  EepromImage image;
  image.SetSize(kImageSize);
  return image;
}

// Little-endian: SetWord(a, 0x8200) puts 0x00 at a and 0x82 at a + 1, and Word reads the pair back
// the same way.
void SetWord(EepromImage& image, int32_t address, int value) {
  image.SetByte(address, static_cast<uint8_t>(value & 0xFF));
  image.SetByte(address + 1, static_cast<uint8_t>((value >> 8) & 0xFF));
}

int Word(const EepromImage& image, int32_t address) {
  return image.GetByte(address) | (image.GetByte(address + 1) << 8);
}

// Returns the raw bytes as a string, so rows compare directly with plain text or escaped byte
// literals.
std::string Bytes(const EepromImage& image, int32_t address, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(image.GetByte(address + i));
  return text;
}

void PutBytes(EepromImage& image, int32_t address, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    image.SetByte(address + static_cast<int32_t>(i), bytes[i]);
  }
}

// N is the literal's character count without its terminating NUL. So Text<10>("CH 20     ") needs
// exactly ten characters and copies those ten bytes, dropping the NUL.
template <size_t N>
std::array<uint8_t, N> Text(const char (&text)[N + 1]) {
  std::array<uint8_t, N> bytes{};
  std::memcpy(bytes.data(), text, N);
  return bytes;
}

// The three channel tables: where their bits and their P and C words lie.
struct Table {
  PositionCategory category;
  // Address of position 0's flag byte; position p's byte is at bits + p.
  int32_t bits;
  // Address of the word holding the position that loads with designation P.
  int32_t priority;
  // Address of the word holding the position that loads with designation C.
  int32_t call;
};
// Kept in USA, INT, CAN order, because OwnedBits picks kTables[t] with t = 0, 1, 2 for those
// categories.
const Table kTables[] = {
    {kPosUsa, 0x02F0, 0x09E2, 0x08E0},
    {kPosInt, 0x0420, 0x09E4, 0x08E2},
    {kPosCan, 0x0550, 0x09E6, 0x08E4},
};

// In every table, position 40's byte is 0xFF, the P word holds 40 and the C word holds 18. All
// five flags load from 0xFF, even though bits 0, 3 and 4 are factory bits outside the row's mask
// 0xE6. The comment is read from 0x0D60 + 10 × 40, an address that does not depend on the table.
// Position 18 then loads as C, and its zero flag byte gives no flags.
TEST(PositionRecordTest, ChannelTableRowsDecodeBitsWordsAndTheSharedComment) {
  for (const Table& t : kTables) {
    SCOPED_TRACE(t.category);
    EepromImage image = NewImage();
    image.SetByte(t.bits + 40, 0xFF);  // every bit, the factory's 0, 3 and 4 included
    SetWord(image, t.priority, 40);
    SetWord(image, t.call, 18);
    PutBytes(image, 0x0D60 + 10 * 40, {'C', 'H', ' ', '2', '0', ' ', ' ', ' ', ' ', ' '});

    PositionRecord r;
    r.Load(image, t.category, 40);
    EXPECT_EQ(r.designation, kDesignateP);
    EXPECT_EQ(r.channel_bits, kChInhibit | kChTag | kChTxInhibit | kChPoc | kChSimplex);
    EXPECT_EQ(r.text, (Text<10>("CH 20     ")));
    EXPECT_TRUE(r.InUse());

    r.Load(image, t.category, 18);
    EXPECT_EQ(r.designation, kDesignateC);
    EXPECT_EQ(r.channel_bits, 0);
  }
}

// Uses the INT table at 0x0420. Positions 3 and 233 load as simplex even with a zero byte.
// Position 2 and free position 235 take simplex from bit 1 (0x02) alone.
TEST(PositionRecordTest, OddMarinePositionsAreAlwaysSimplex) {
  struct Case {
    int32_t position;
    uint8_t byte;
    bool simplex;
  };
  const Case cases[] = {
      {3, 0x00, true},     // channel 1A: simplex whatever its byte says
      {2, 0x00, false},    // channel 1: from bit 1
      {2, 0x02, true},     //
      {233, 0x00, true},   // the last A channel
      {235, 0x00, false},  // free channels follow bit 1, odd or not
      {235, 0x02, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EepromImage image = NewImage();
    image.SetByte(0x0420 + c.position, c.byte);
    PositionRecord r;
    r.Load(image, kPosInt, c.position);
    EXPECT_EQ((r.channel_bits & kChSimplex) != 0, c.simplex);
  }
}

// The starting byte 0x1B holds factory bits 0x19 plus simplex bit 0x02. Storing four flags without
// simplex gives 0xE4 | 0x19: bit 1 is cleared, the factory bits stay, and the four flags fill bits
// 2, 5, 6 and 7. The comment lands at 0x0D60 + 10 × 16 = 0x0D60 + 160. Setting C afterwards writes
// 16 into the INT call word only, and the priority word still holds 16.
TEST(PositionRecordTest, StoringAChannelWritesItsBitsAndSetsButNeverClearsTheWords) {
  EepromImage image = NewImage();
  SetWord(image, 0x09E4, 16);        // INT priority channel: position 16
  SetWord(image, 0x08E2, 18);        // INT call channel: position 18
  image.SetByte(0x0420 + 16, 0x1B);  // factory bits 0, 3, 4 and simplex

  PositionRecord r;
  r.Load(image, kPosInt, 16);
  ASSERT_EQ(r.designation, kDesignateP);
  r.designation = 0;  // clearing P does not move the priority channel
  r.channel_bits = kChInhibit | kChTag | kChPoc | kChTxInhibit;
  r.text = Text<10>("SAFETY    ");
  r.Store();
  EXPECT_EQ(Word(image, 0x09E4), 16);
  EXPECT_EQ(image.GetByte(0x0420 + 16), 0xE4 | 0x19);
  EXPECT_EQ(Bytes(image, 0x0D60 + 160, 10), "SAFETY    ");

  r.designation = kDesignateC;
  r.Store();
  EXPECT_EQ(Word(image, 0x08E2), 16);
  EXPECT_EQ(Word(image, 0x09E4), 16);
  // The other tables keep theirs.
  EXPECT_EQ(Word(image, 0x08E0), 0);
  EXPECT_EQ(Word(image, 0x08E4), 0);
}

// DSC channels 1 to 28 use flag bytes 0x19E0 to 0x19FB (at channel − 1). Channels 60 to 88 use
// 0x19FC to 0x1A18 (at channel − 32), so channel 60 directly follows channel 28; for example, 88 −
// 32 = 56 = 0x38 past 0x19E0. Comments sit at 0x0D60 + 20 × channel, twice the channel-table
// stride. Only mask 0xA6 belongs to the row, so a byte of 0xE6 loads four flags.
TEST(PositionRecordTest, DscChannelsMapChannelNumbersToBytesAndDoubleComments) {
  struct Case {
    int32_t channel;
    int32_t byte;
  };
  const Case cases[] = {{1, 0x19E0}, {28, 0x19FB}, {60, 0x19FC}, {88, 0x1A18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    EepromImage image = NewImage();
    image.SetByte(c.byte, 0xE6);
    PutBytes(image, 0x0D60 + 20 * c.channel, {'D', 'S', 'C'});
    PositionRecord r;
    r.Load(image, kPosDscCh, c.channel);
    // No tag bit in the DSC list.
    EXPECT_EQ(r.channel_bits, kChInhibit | kChTxInhibit | kChPoc | kChSimplex);
    EXPECT_EQ(r.text[0], 'D');

    r.channel_bits = kChTag;
    // The DSC list has no tag bit, so storing only kChTag clears all four owned bits, and 0xE6
    // becomes 0x40.
    r.Store();
    EXPECT_EQ(image.GetByte(c.byte), 0x40);  // bit 6 is not the channel's
  }
}

// Each listed row lies just outside its table, or is kPosNone: -1 and 304 around channel positions
// 0 to 303, and DSC 0, 29, 59 and 89 around 1 to 28 and 60 to 88. The rest are weather 10, free
// channel 70, ID 100, and waypoints 51 and -7. Such a row loads with no flags and reads as in use.
// A store with every field changed leaves the 0x5A-filled image equal to the copy taken before.
TEST(PositionRecordTest, PositionsOutsideTheTablesNeverReachTheImage) {
  struct Case {
    PositionCategory category;
    int32_t position;
  };
  const Case cases[] = {
      {kPosInt, -1},    {kPosUsa, 304},      {kPosDscCh, 0},      {kPosDscCh, 29},
      {kPosDscCh, 59},  {kPosDscCh, 89},     {kPosDscCh, 100000}, {kPosWx, 10},
      {kPosFreeCh, 70}, {kPosDscIndId, 100}, {kPosWaypoint, 51},  {kPosWaypoint, -7},
      {kPosNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.position));
    EepromImage image = NewImage();
    image.Fill(0x5A);
    const EepromImage before = image;
    PositionRecord r;
    r.Load(image, c.category, c.position);
    EXPECT_EQ(r.channel_bits, 0);
    EXPECT_TRUE(r.InUse());
    r.channel_bits = 0xFF;
    r.designation = 0xFF;
    r.dsc_id = {1, 2, 3, 4, 5};
    r.Store();
    EXPECT_TRUE(image.IsEqual(before));
  }
}

// Weather channel p is bit p of the little-endian word at 0x09E0, and it carries inhibit only. In
// 0x8200, bit 9 (0x0200) is channel 9, and bit 15 lies outside the ten channels. Clearing channel
// 9 leaves 0x8000, and inhibiting channel 0 then gives 0x8001. Names are ten bytes at 0x1940 + 10
// × p, so channel 9's name starts 90 bytes in.
TEST(PositionRecordTest, WeatherChannelsUseOneBitOfTheInhibitWord) {
  EepromImage image = NewImage();
  SetWord(image, 0x09E0, 0x8200);  // channel 9 and a bit the table does not use
  PositionRecord r;
  r.Load(image, kPosWx, 9);
  EXPECT_TRUE(r.Inhibited());
  r.channel_bits = 0;
  r.text = Text<10>("NOAA 9    ");
  r.Store();
  EXPECT_EQ(Word(image, 0x09E0), 0x8000);
  EXPECT_EQ(Bytes(image, 0x1940 + 90, 10), "NOAA 9    ");
  r.Load(image, kPosWx, 0);
  r.channel_bits = kChInhibit;
  r.Store();
  EXPECT_EQ(Word(image, 0x09E0), 0x8001);
}

// A free channel row is 8 bytes at 0x0680 + 8 × p: a receive code word, a transmit code word, a
// 3-byte name, and a step byte. The cases fit receive code = (Hz − 21,700,000) / step and transmit
// code = Hz / step. The step is 12,500 Hz, or 6,250 Hz when 12,500 does not divide the frequency;
// so 156,025,000 gives 10,746 and 12,482, and 156,031,250 gives 21,493 and 24,965. Equal
// frequencies set simplex bit 0x02 at 234 + p in all three tables. Each byte starts with that bit
// the other way, so Store has to flip it.
TEST(PositionRecordTest, FreeChannelsChooseTheStepAndMarkSimplexInAllThreeTables) {
  struct Case {
    uint32_t receive;
    uint32_t transmit;
    int receive_code;
    int transmit_code;
    uint8_t steps;  // bit 0 receive fine, bit 1 transmit fine
    bool simplex;
  };
  const Case cases[] = {
      {156025000, 156025000, 10746, 12482, 0x00, true},
      {156031250, 156031250, 21493, 24965, 0x03, true},
      {156025000, 160625000, 10746, 12850, 0x00, false},
      {156031250, 156025000, 21493, 12482, 0x01, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.receive);
    EepromImage image = NewImage();
    const int p = 5;
    const int32_t base = 0x0680 + 8 * p;
    image.SetByte(base + 7, 0xF0);  // the step byte's other bits are not the channel's
    for (int32_t table : {0x02F0, 0x0420, 0x0550}) {
      image.SetByte(table + 234 + p, c.simplex ? 0x81 : 0x83);
    }
    PositionRecord r;
    r.Load(image, kPosFreeCh, p);
    r.receive_hz = c.receive;
    r.transmit_hz = c.transmit;
    r.free_name = Text<3>("M1 ");
    r.Store();
    EXPECT_EQ(Word(image, base), c.receive_code);
    EXPECT_EQ(Word(image, base + 2), c.transmit_code);
    EXPECT_EQ(Bytes(image, base + 4, 3), "M1 ");
    EXPECT_EQ(image.GetByte(base + 7), 0xF0 | c.steps);
    for (int32_t table : {0x02F0, 0x0420, 0x0550}) {
      EXPECT_EQ(image.GetByte(table + 234 + p), c.simplex ? 0x83 : 0x81) << table;
    }

    PositionRecord back;
    back.Load(image, kPosFreeCh, p);
    EXPECT_EQ(back.receive_hz, c.receive);
    EXPECT_EQ(back.transmit_hz, c.transmit);
    EXPECT_EQ(back.free_name, (Text<3>("M1 ")));
  }
}

// An ID row is 16 bytes at 0x1C20 + 16 × p: five bytes each holding two decimal digits, a ten-byte
// name, and an attribute byte at offset 15. So {36, 61, 23, 45, 60} reads as 366123456, with the
// tenth digit dropped. In the cases, a non-zero first digit derives attribute 0 and a zero derives
// 1. An ID starting 00 keeps the stored byte instead and is not marked derived. Any byte above 99
// makes the row unused, with dsc_id set to kNoDigitId, while the name is still read.
TEST(PositionRecordTest, DscIdAttributeFollowsTheIdUnlessItStartsWithTwoZeros) {
  struct Case {
    std::vector<uint8_t> id;
    uint8_t stored_attribute;
    bool in_use;
    uint32_t attribute;
    bool derived;
  };
  const Case cases[] = {
      {{36, 61, 23, 45, 60}, 1, true, 0, true},  // 366123456: a ship
      {{3, 66, 12, 34, 50}, 0, true, 1, true},   // 036612345: a group
      {{0, 36, 61, 23, 40}, 1, true, 1, false},  // 003661234: the stored attribute
      {{0xA0, 0, 0, 0, 0}, 0, false, 0, false},  // a byte above 99: no ID
      {{12, 34, 56, 78, 100}, 0, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.id[0]));
    EepromImage image = NewImage();
    const int32_t base = 0x1C20 + 16 * 7;
    PutBytes(image, base, c.id);
    PutBytes(image, base + 5, {'S', 'H', 'I', 'P', ' ', ' ', ' ', ' ', ' ', ' '});
    image.SetByte(base + 15, c.stored_attribute);
    PositionRecord r;
    r.Load(image, kPosDscIndId, 7);
    EXPECT_EQ(r.InUse(), c.in_use);
    EXPECT_EQ(r.dsc_attribute, c.attribute);
    EXPECT_EQ(r.attribute_derived, c.derived ? 1 : 0);
    EXPECT_EQ(r.text, (Text<10>("SHIP      ")));
    if (!c.in_use) {
      EXPECT_EQ(r.dsc_id, kNoDigitId);
    }
  }
}

// Storing {36, 61, 23, 45, 67} writes 0x24 0x3D 0x17 0x2D 0x3C: the last byte 67 becomes 60
// because the tenth digit is written as 0. Attribute 0xFF becomes 0 for this ID starting with 3.
// An ID with a byte above 99 stores five 0xFF bytes, a blank name and attribute 0xFF instead, and
// reloads as unused.
TEST(PositionRecordTest, StoringADscIdWritesNineDigitsOrTheUnusedForm) {
  EepromImage image = NewImage();
  const int32_t base = 0x1C20 + 16 * 3;
  PositionRecord r;
  r.Load(image, kPosDscIndId, 3);
  r.dsc_id = {36, 61, 23, 45, 67};
  r.text = Text<10>("HARBOUR   ");
  r.dsc_attribute = 0xFF;
  r.Store();
  EXPECT_EQ(Bytes(image, base, 5), std::string("\x24\x3D\x17\x2D\x3C", 5));  // tenth digit 0
  EXPECT_EQ(Bytes(image, base + 5, 10), "HARBOUR   ");
  EXPECT_EQ(image.GetByte(base + 15), 0);  // an ID in use never keeps attribute 0xFF

  r.dsc_id[0] = 0xA0;  // one byte beyond 99 makes the whole row unused
  r.Store();
  EXPECT_EQ(Bytes(image, base, 5), std::string(5, '\xFF'));
  EXPECT_EQ(Bytes(image, base + 5, 10), std::string(10, ' '));
  EXPECT_EQ(image.GetByte(base + 15), 0xFF);
  r.Load(image, kPosDscIndId, 3);
  EXPECT_FALSE(r.InUse());
}

// A waypoint row is 20 bytes at 0x3AA0 + 20 × p: a ten-byte name, two bytes at offset 10 that
// Store leaves alone, and eight further bytes. Position 50 stores MOB when the name is blank or
// begins with 0xFF, while position 49 stores blanks for such a name. A row with state 0 stores ten
// 0xFF name bytes and reloads as unused, with latitude and longitude 0.
TEST(PositionRecordTest, WaypointsStoreNamesPositionsAndTheUnusedForm) {
  struct Case {
    int32_t position;
    bool in_use;
    std::array<uint8_t, 10> name;
    std::string stored_name;
  };
  const Case cases[] = {
      {50, true, Text<10>("          "), "MOB       "},
      {50, true, {0xFF, 'X', 'Y', 'Z', ' ', ' ', ' ', ' ', ' ', ' '}, "MOB       "},
      {49, true, {0xFF, 'X', 'Y', 'Z', ' ', ' ', ' ', ' ', ' ', ' '}, "          "},
      {49, true, Text<10>("          "), "          "},
      {50, true, Text<10>("HOME      "), "HOME      "},
      {50, false, Text<10>("HOME      "), std::string(10, '\xFF')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored_name);
    EepromImage image = NewImage();
    const int32_t base = 0x3AA0 + 20 * c.position;
    PutBytes(image, base + 10, {0x12, 0x34});  // the radio's own bytes
    PositionRecord r;
    r.Load(image, kPosWaypoint, c.position);
    r.waypoint_name = c.name;
    r.latitude = -21412345;
    r.longitude = 83812345;
    if (!c.in_use) r.state = 0;
    r.Store();
    EXPECT_EQ(Bytes(image, base, 10), c.stored_name);
    EXPECT_EQ(Bytes(image, base + 10, 2), "\x12\x34");
    PositionRecord back;
    back.Load(image, kPosWaypoint, c.position);
    EXPECT_EQ(back.InUse(), c.in_use);
    EXPECT_EQ(back.latitude, c.in_use ? -21412345 : 0);
    EXPECT_EQ(back.longitude, c.in_use ? 83812345 : 0);
  }
}

// The loop assumes kPosNone to kPosDscIndId are consecutive values and kPosWaypoint lies outside
// them. Only waypoints get a clipboard range, positions 0 to 50, together with the flag that lets
// them be cleared.
TEST(PositionRecordTest, OnlyWaypointsHaveAClipboardRangeAndMayBeCleared) {
  for (int c = kPosNone; c <= kPosDscIndId; ++c) {
    const PositionRange range = RangeOf(static_cast<PositionCategory>(c));
    EXPECT_EQ(range.first, 0);
    EXPECT_EQ(range.last, 0);
    EXPECT_EQ(range.flags & kRangeMayClear, 0);
  }
  const PositionRange waypoints = RangeOf(kPosWaypoint);
  EXPECT_EQ(waypoints.first, 0);
  EXPECT_EQ(waypoints.last, 50);
  EXPECT_NE(waypoints.flags & kRangeMayClear, 0);
}

// Blank records get their image and position set by hand rather than through Load. The blank
// waypoint stores ten 0xFF bytes at 0x3AA0 + 20 × 4, and the blank ID row reloads as unused.
TEST(PositionRecordTest, BlankRecordsStoreTheUnusedFormOfTheirRows) {
  EepromImage image = NewImage();
  image.Fill(0x11);
  PositionRecord waypoint = PositionRecord::Blank(kPosWaypoint);
  waypoint.image = &image;
  waypoint.position = 4;
  waypoint.Store();
  EXPECT_EQ(Bytes(image, 0x3AA0 + 80, 10), std::string(10, '\xFF'));

  PositionRecord id = PositionRecord::Blank(kPosDscIndId);
  id.image = &image;
  id.position = 4;
  id.Store();
  PositionRecord back;
  back.Load(image, kPosDscIndId, 4);
  EXPECT_FALSE(back.InUse());
}

// --- Property: a row owns certain bits of the image and never touches any other. ---

// The bits row (category, position) may change, worked out from the memory map on its own.
std::vector<uint8_t> OwnedBits(PositionCategory category, int32_t p) {
  // Holds one mask byte per image byte, where a set bit is one the row may change. Out-of-range
  // rows break out of the switch and own nothing, so any write for them fails the check.
  std::vector<uint8_t> owned(kImageSize, 0);
  const auto own = [&](int32_t address, int length, uint8_t mask = 0xFF) {
    for (int i = 0; i < length; ++i) owned[static_cast<size_t>(address + i)] |= mask;
  };
  switch (category) {
    case kPosInt:
    case kPosUsa:
    case kPosCan: {
      // Channel positions run from 0 to 303. Whatever its position, a row owns its own table's P
      // and C words, mask 0xE6 of its flag byte, and the ten-byte comment that all three tables
      // share.
      if (p < 0 || p >= 304) break;
      // t indexes kTables, so USA = 0, INT = 1 and CAN = 2 must match that array's order.
      const int t = category == kPosUsa ? 0 : category == kPosInt ? 1 : 2;
      own(0x09E2 + 2 * t, 2);
      own(0x08E0 + 2 * t, 2);
      own(kTables[t].bits + p, 1, 0xE6);
      own(0x0D60 + 10 * p, 10);
      break;
    }
    case kPosDscCh:
      if (!((p >= 1 && p <= 28) || (p >= 60 && p <= 88))) break;
      // Channel 1 maps to 0x19E0 and channel 60 to 0x19E0 + 28. Mask 0xA6 is 0xE6 without bit 6.
      // The comment for DSC channel p is the one at channel-table position 2p's address.
      own(0x19E0 + (p <= 59 ? p - 1 : p - 32), 1, 0xA6);
      own(0x0D60 + 20 * p, 10);
      break;
    case kPosWx:
      if (p < 0 || p >= 10) break;
      // For p = 9 this is byte 0x09E1 bit 1, which is 0x0200 of the word.
      own(0x09E0 + p / 8, 1, static_cast<uint8_t>(1 << (p % 8)));
      own(0x1940 + 10 * p, 10);
      break;
    case kPosFreeCh:
      if (p < 0 || p >= 70) break;
      // The row owns its seven code and name bytes, only the two low step bits of byte 7, and bit
      // 0x02 of its byte at 234 + p in each channel table.
      own(0x0680 + 8 * p, 7);
      own(0x0680 + 8 * p + 7, 1, 0x03);
      for (int32_t table : {0x02F0, 0x0420, 0x0550}) own(table + 234 + p, 1, 0x02);
      break;
    case kPosDscIndId:
      if (p < 0 || p >= 100) break;
      own(0x1C20 + 16 * p, 16);
      break;
    case kPosWaypoint:
      if (p < 0 || p >= 51) break;
      // The row owns name bytes 0 to 9 and bytes 12 to 19; bytes 10 and 11 stay out.
      own(0x3AA0 + 20 * p, 10);
      own(0x3AA0 + 20 * p + 12, 8);
      break;
    default:
      break;
  }
  return owned;
}

// 32 random bits.
struct Random {
  // Kept public so the std distributions can draw from the same engine that the call operator
  // uses.
  std::mt19937 engine;
  uint32_t operator()() { return static_cast<uint32_t>(engine()); }
};

template <size_t N>
void Scramble(Random& random, std::array<uint8_t, N>& bytes) {
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
}

// A fixed seed makes the 3000 rounds repeat exactly. Each round refills the whole image and picks
// a category from kPosNone to kPosWaypoint and a position from -3 to 310, past both ends of every
// table. It then loads, stores, and compares every byte against that row's owned mask. Every third
// round stores the fields as loaded; the other rounds scramble all fields first.
TEST(PositionRecordTest, LoadingAndStoringChangesOnlyTheBitsTheRowOwns) {
  Random random{std::mt19937(20261212)};
  std::uniform_int_distribution<int32_t> category_of(kPosNone, kPosWaypoint);
  std::uniform_int_distribution<int32_t> position_of(-3, 310);
  EepromImage image = NewImage();
  for (int round = 0; round < 3000; ++round) {
    for (int32_t a = 0; a < kImageSize; a += 4) {
      const uint32_t bits = random();
      for (int32_t i = 0; i < 4 && a + i < kImageSize; ++i) {
        image.SetByte(a + i, static_cast<uint8_t>(bits >> (8 * i)));
      }
    }
    const auto category = static_cast<PositionCategory>(category_of(random.engine));
    // Odd rounds reduce the position modulo 100 so it falls inside the small tables more often.
    // C++ keeps the sign of the remainder, so -3 stays -3.
    const int32_t p =
        round % 2 == 0 ? position_of(random.engine) : position_of(random.engine) % 100;
    const EepromImage before = image;

    PositionRecord r;
    r.Load(image, category, p);
    if (round % 3 != 0) {  // and with every field changed on the way
      r.designation = static_cast<uint8_t>(random());
      r.channel_bits = static_cast<uint8_t>(random());
      Scramble(random, r.text);
      r.dsc_attribute = random();
      Scramble(random, r.dsc_id);
      if (round % 5 == 0) r.dsc_id[random() % 5] = 7;  // mostly a valid ID
      r.state = static_cast<uint8_t>(random());
      r.receive_hz = random();
      // Every fourth round makes transmit equal to receive, which reaches the free channels'
      // simplex path.
      r.transmit_hz = round % 4 == 0 ? r.receive_hz : static_cast<uint32_t>(random());
      Scramble(random, r.free_name);
      Scramble(random, r.waypoint_name);
      r.latitude = static_cast<int32_t>(random());
      r.longitude = static_cast<int32_t>(random());
    }
    r.Store();

    const std::vector<uint8_t> owned = OwnedBits(category, p);
    for (int32_t a = 0; a < kImageSize; ++a) {
      // The XOR gives a 1 for each bit that changed. Any such bit outside the owned mask fails,
      // reporting the address and both byte values.
      const auto changed = static_cast<uint8_t>(image.GetByte(a) ^ before.GetByte(a));
      if ((changed & ~owned[static_cast<size_t>(a)]) != 0) {
        FAIL() << "category " << category << " position " << p << " changed 0x" << std::hex << a
               << " from 0x" << int{before.GetByte(a)} << " to 0x" << int{image.GetByte(a)};
      }
    }
  }
}

}  // namespace
