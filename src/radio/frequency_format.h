// The receive and transmit frequencies of a free channel.
//
// Protocol and answer: radio/value_format.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "radio/value_format.h"
#include "sheet/cell_capsule.h"

// The band a free channel can be set to, in Hz.
inline constexpr uint32_t kLowestFrequency = 100000000;
inline constexpr uint32_t kHighestFrequency = 199990000;

// Which of the two frequencies a cell shows.
enum class FrequencyCell { kReceive, kTransmit };

// The answer of a frequency cell: the frequencies to store (each none when unchanged).
struct FrequencyAnswer {
  std::optional<uint32_t> receive;
  std::optional<uint32_t> transmit;
  HandlerResult result = HandlerResult::kDone;
};

// A frequency in Hz shown in MHz with five decimals ("%d.%05d"): 156,050,000 shows
// "156.05000".
std::string FrequencyText(uint32_t hz);

// The frequency a typed text stands for, or none when it is refused: the digits and "." of
// the text, at most 10 of them, read as MHz (without a digit: refused), rounded to the Hz and
// held within kLowestFrequency-kHighestFrequency, then snapped to the channel raster: the
// first multiple of 6,250 Hz at or above it, taken only when it lies closer above it than the
// precision the user typed (the largest power of ten up to 100,000 Hz that divides it).
// "156.02" gives 156,025,000 Hz, "156.0125" 156,012,500 Hz, "156.013" is refused, "99" gives
// 100,000,000 Hz.
std::optional<uint32_t> ParseFrequency(const std::string& typed);

// One frequency cell of a free channel, given both frequencies of the channel. The transmit
// cell shows "<-" while transmit equals receive.
// Commit: ParseFrequency of the text; the cell's frequency takes it, and on a simplex channel
// (receive = transmit) a new receive frequency is the new transmit frequency too.
// A typed frequency outside the band or off the raster says so in the status text ("200 MHz
// is above the highest frequency; set to 199.99000").
// Keys: digits and Space start the editor; Enter and the begin-editing key open it on the
// cell's frequency; "." opens it with the caret after the "."; "=" on the transmit cell opens
// it on the receive frequency. The editor always holds the number, never "<-".
FrequencyAnswer FormatFrequency(CellCapsule& capsule, FrequencyCell cell, uint32_t receive,
                                uint32_t transmit);
