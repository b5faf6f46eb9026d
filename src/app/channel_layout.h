// Where the three marine channel tables lie in the image, as far as the controller needs it:
// the factory-value merge re-stores channel rows, and re-opening a channel sheet looks for
// the nearest usable channel.
//
// The tables come in image order USA, INT, CAN (table index 0, 1, 2). Each has one byte of
// channel bits per position (bit 7 inhibit, bit 6 tag, bit 5 Poc, bit 2 TX inhibit, bit 1
// simplex; bits 0, 3 and 4 belong to the factory) and a 16-bit priority ("P") and call ("C")
// position. The comment of position p is shared by the three tables.
#pragma once

#include <cstdint>

#include "radio/cell_tables.h"
#include "radio/eeprom.h"

inline constexpr int kChannelPositions = 304;
inline constexpr int kMarinePositions = 234;  // 0-233 marine, 234-303 the free channels
inline constexpr int kLastChannelPosition = kChannelPositions - 1;

inline constexpr int32_t kChannelBitsUsa = 0x02F0;
inline constexpr int32_t kChannelBitsInt = 0x0420;
inline constexpr int32_t kChannelBitsCan = 0x0550;
inline constexpr int32_t kCallChannelWords = 0x08E0;      // 3 x 16-bit, table order
inline constexpr int32_t kPriorityChannelWords = 0x09E2;  // 3 x 16-bit, table order
inline constexpr int32_t kChannelComments = 0x0D60;       // 304 x 10 bytes
inline constexpr int kTextLength = 10;

inline constexpr uint8_t kChannelInhibit = 0x80;

// The table index of a channel position category: USA 0, INT 1, CAN 2; -1 for any other.
constexpr int ChannelTableIndex(int32_t position_category) {
  switch (position_category) {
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

// The address of the channel bits of table t (0-2).
constexpr int32_t ChannelBitsBase(int table) {
  return table == 0 ? kChannelBitsUsa : table == 1 ? kChannelBitsInt : kChannelBitsCan;
}

// A little-endian 16-bit word of the image, signed as the position words are.
inline int32_t ImageWord(const cmcEeprom& image, int32_t address) {
  auto word = static_cast<uint16_t>(image.GetByte(address) | (image.GetByte(address + 1) << 8));
  return static_cast<int16_t>(word);
}

// Whether position p of table t shows in the usable-channels view: not inhibited, or the
// table's priority or call channel.
inline bool IsChannelUsable(const cmcEeprom& image, int table, int p) {
  if ((image.GetByte(ChannelBitsBase(table) + p) & kChannelInhibit) == 0) return true;
  return ImageWord(image, kPriorityChannelWords + 2 * table) == p ||
         ImageWord(image, kCallChannelWords + 2 * table) == p;
}
