/*
 * Turns marine channel numbers, and rows of the channel tables, into ship transmit and receive
 * frequencies in hertz.
 */
#include "radio/channel_frequencies.h"

namespace {

constexpr uint32_t kStepHz = 50000;
constexpr uint32_t kChannel1Hz = 156050000;
constexpr uint32_t kChannel60Hz = 156025000;

}  // namespace

std::optional<ChannelFrequencies> MarineChannelFrequencies(int32_t number, bool a_channel,
                                                           bool simplex) {
  uint32_t transmit = 0;
  if (number >= 1 && number <= 28) {
    // Channel 16 gives 156050000 + 15 × 50000 = 156800000 Hz.
    transmit = kChannel1Hz + static_cast<uint32_t>(number - 1) * kStepHz;
  } else if (number >= 60 && number <= 88) {
    transmit = kChannel60Hz + static_cast<uint32_t>(number - 60) * kStepHz;
  } else {
    return std::nullopt;
  }
  // A channels and simplex channels receive on the transmit frequency; the others receive
  // kDuplexOffsetHz above it.
  const bool on_ship_frequency = simplex || a_channel;
  return ChannelFrequencies{transmit, on_ship_frequency ? transmit : transmit + kDuplexOffsetHz};
}

std::optional<ChannelFrequencies> RowFrequencies(const PositionRecord& row) {
  if (channel_map::TableIndex(row.category) < 0 ||
      !channel_map::IsValidPosition(row.category, row.position)) {
    return std::nullopt;
  }
  const int32_t p = row.position;
  if (p < memory_map::kMarinePositions) {
    // Position 33, for example, is channel 16 with the A flag.
    return MarineChannelFrequencies(p / 2, p % 2 == 1, (row.channel_bits & kChSimplex) != 0);
  }
  if (row.image == nullptr) return std::nullopt;
  PositionRecord free_channel;
  free_channel.Load(*row.image, kPosFreeCh, p - memory_map::kMarinePositions);
  // A free channel with either frequency marked blank has no frequencies to show.
  if ((free_channel.state & (kStateReceiveBlank | kStateTransmitBlank)) != 0) return std::nullopt;
  return ChannelFrequencies{free_channel.transmit_hz, free_channel.receive_hz};
}
