// PositionRecord: one row of the radio's row tables, decoded from the image and encoded back.
//
// The radio keeps eight kinds of rows (position categories, radio/cell_tables.h): the INT, USA
// and CAN channel tables of 304 positions each, the DSC channel list, 10 WX channels, 70 free
// channels, 100 DSC individual IDs and 51 waypoints. A cell of such a row loads the record of
// its position, shows or edits one field, and stores the record back; the row clipboard moves
// whole records between positions. Loading and storing touch only the bytes and bits that
// belong to the row (radio/memory_map.h says where they lie); every other bit of the image is
// left as it was.
//
// A position outside its category's table never reaches the image: loading it gives a cleared
// record and storing it writes nothing.
#pragma once

#include <array>
#include <cstdint>

#include "base/cell_tables.h"
#include "radio/eeprom_image.h"
#include "radio/memory_map.h"
#include "radio/text_format.h"

// The row tables' logic over the memory map (radio/memory_map.h says where the rows lie).
namespace channel_map {

// The table index of a channel table's position category (USA 0, INT 1, CAN 2); -1 otherwise.
int TableIndex(PositionCategory category);

// Whether the position is a row of the category's table. Category kPosNone has no rows.
bool IsValidPosition(PositionCategory category, int32_t position);

// Whether position p of channel table t shows in the usable-channels view: not inhibited, or
// the table's priority or call channel.
bool IsUsableChannel(const EepromImage& image, int table, int32_t position);

// The 16-bit little-endian word at the address, unsigned and signed.
uint32_t Word(const EepromImage& image, int32_t address);
int32_t SignedWord(const EepromImage& image, int32_t address);

}  // namespace channel_map

// Designation bits (PositionRecord::designation).
inline constexpr uint8_t kDesignateP = 0x01;  // the table's priority channel
inline constexpr uint8_t kDesignateC = 0x02;  // the table's call channel

// Channel bits (PositionRecord::channel_bits).
inline constexpr uint8_t kChInhibit = 0x01;
inline constexpr uint8_t kChTag = 0x02;
inline constexpr uint8_t kChTxInhibit = 0x04;
inline constexpr uint8_t kChPoc = 0x08;
inline constexpr uint8_t kChSimplex = 0x10;

// State bits (PositionRecord::state).
inline constexpr uint8_t kStateInUse = 0x01;  // DSC IDs and waypoints
inline constexpr uint8_t kStateReceiveBlank = 0x02;
inline constexpr uint8_t kStateTransmitBlank = 0x04;

// The clipboard range of a position category and what its pop-up commands may do.
struct PositionRange {
  int32_t first = 0;
  int32_t last = 0;
  uint8_t flags = 0;  // bit 0: the rows may be cleared
};
inline constexpr uint8_t kRangeMayClear = 0x01;

// First and last position and flags: waypoints 0-50 with clearing allowed, every other
// category 0-0 without.
PositionRange RangeOf(PositionCategory category);

struct PositionRecord {
  PositionCategory category = kPosNone;
  int32_t position = 0;
  EepromImage* image = nullptr;  // the image loaded from and stored into; not owned

  uint8_t designation = 0;                  // kDesignate* (channel tables)
  uint8_t channel_bits = 0;                 // kCh* (channel tables, DSC and WX channels)
  std::array<uint8_t, 10> text{};           // channel or WX comment, DSC ID name
  uint32_t dsc_attribute = 0;               // 0 individual, 1 group (DSC IDs)
  uint8_t attribute_derived = 0;            // bit 0: the attribute follows from the ID
  DigitId dsc_id{};                         // two decimal digits per byte (DSC IDs)
  uint8_t state = 0;                        // kState*
  uint32_t receive_hz = 0;                  // free channels
  uint32_t transmit_hz = 0;                 // free channels
  std::array<uint8_t, 3> free_name{};       // free channels
  std::array<uint8_t, 10> waypoint_name{};  // waypoints
  int32_t latitude = 0;                     // waypoints, 1/10,000 minute
  int32_t longitude = 0;

  // Clears the record, sets the in-use bit, keeps the image, category and position, and
  // decodes the row. A position outside the category's table decodes nothing.
  void Load(EepromImage& source, PositionCategory row_category, int32_t row_position);

  // Encodes the record into its image at its category and position. Nothing happens without
  // an image or for a position outside the category's table.
  void Store() const;

  // Store followed by Load: the record then shows what the image holds.
  void Commit();

  bool InUse() const { return (state & kStateInUse) != 0; }
  bool Inhibited() const { return (channel_bits & kChInhibit) != 0; }

  // A record of the category to be stored over rows that are cleared: all fields zero, both
  // frequencies marked blank, not in use. Stored, a blank waypoint or DSC ID is the unused
  // form of its row.
  static PositionRecord Blank(PositionCategory row_category);
};
