// The frequencies of the marine VHF channels of the channel tables, from the channel's number
// and its simplex or duplex setting, as the public channel chart gives them.
//
// Channels 1-28 lie from 156.050 MHz and channels 60-88 from 156.025 MHz, in 50 kHz steps; the
// ship transmits on that frequency. A duplex channel receives 4.6 MHz above it (the coast
// station's frequency); a simplex channel, and every "A" channel, receives on the ship
// frequency itself. Positions of the free channels take the free channel's own frequencies.
#pragma once

#include <cstdint>
#include <optional>

#include "radio/position_record.h"

struct ChannelFrequencies {
  uint32_t ship_transmit_hz = 0;
  uint32_t receive_hz = 0;
  bool operator==(const ChannelFrequencies&) const = default;
};

// Offset of a duplex channel's receive frequency above its transmit frequency.
inline constexpr uint32_t kDuplexOffsetHz = 4600000;

// The frequencies of marine channel number (0-116; "A" when a_channel) with the simplex flag;
// nothing for a number the channel chart has no frequency for (0, 29-59, 89 and above).
std::optional<ChannelFrequencies> MarineChannelFrequencies(int32_t number, bool a_channel,
                                                           bool simplex);

// The frequencies of a loaded row of a channel table (INT, USA or CAN): the marine channel of
// positions 0-233 (channel p / 2, "A" for odd p) with the row's simplex bit, the free channel
// p - 234 of the row's image for the rest. Nothing for a position without frequencies, a free
// channel whose frequencies are blank, or a row of another table.
std::optional<ChannelFrequencies> RowFrequencies(const PositionRecord& row);
