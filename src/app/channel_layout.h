// Where the three marine channel tables lie in the image, under the names the controller
// uses: the factory-value merge re-stores channel rows, and re-opening a channel sheet looks
// for the nearest usable channel. The layout itself belongs to the channel memory map.
//
// The tables come in image order USA, INT, CAN (table index 0, 1, 2). Each has one byte of
// channel bits per position (bit 7 inhibit, bit 6 tag, bit 5 Poc, bit 2 TX inhibit, bit 1
// simplex; bits 0, 3 and 4 belong to the factory) and a 16-bit priority ("P") and call ("C")
// position. The comment of position p is shared by the three tables.
#pragma once

#include <cstdint>

#include "base/cell_tables.h"
#include "radio/eeprom_image.h"
#include "radio/position_record.h"

inline constexpr int kChannelPositions = channel_map::kPositions;
inline constexpr int kMarinePositions = channel_map::kMarinePositions;
inline constexpr int kLastChannelPosition = kChannelPositions - 1;

inline constexpr int32_t kChannelBitsUsa = channel_map::kBitsUsa;
inline constexpr int32_t kChannelBitsInt = channel_map::kBitsInt;
inline constexpr int32_t kChannelBitsCan = channel_map::kBitsCan;
inline constexpr int32_t kCallChannelWords = channel_map::kCallWords;
inline constexpr int32_t kPriorityChannelWords = channel_map::kPriorityWords;
inline constexpr int32_t kChannelComments = channel_map::kComments;
inline constexpr int kTextLength = channel_map::kTextLength;

inline constexpr uint8_t kChannelInhibit = channel_map::kByteInhibit;

// The table index of a channel position category: USA 0, INT 1, CAN 2; -1 for any other.
inline int ChannelTableIndex(int32_t position_category) {
  return channel_map::TableIndex(static_cast<PositionCategory>(position_category));
}

// The address of the channel bits of table t (0-2).
inline int32_t ChannelBitsBase(int table) {
  return channel_map::TableBits(table);
}

// A little-endian 16-bit word of the image, signed as the position words are.
inline int32_t ImageWord(const EepromImage& image, int32_t address) {
  return channel_map::SignedWord(image, address);
}

// Whether position p of table t shows in the usable-channels view: not inhibited, or the
// table's priority or call channel.
inline bool IsChannelUsable(const EepromImage& image, int table, int p) {
  return channel_map::IsUsableChannel(image, table, p);
}
