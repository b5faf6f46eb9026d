// The frequency columns of the channel tables: the public channel chart, simplex and duplex,
// the "A" channels, the free-channel positions, and the cells that show them.
#include "radio/channel_frequencies.h"

#include <gtest/gtest.h>

#include "radio/cell_host_fixture.h"
#include "radio/label_dispatch.h"

namespace {

// The ship transmit frequencies of the public VHF channel chart, in kHz, written out from the
// chart rather than computed, so that a wrong base or step shows.
struct ChartRow {
  int channel;
  uint32_t ship_khz;
};
constexpr ChartRow kChart[] = {
    {1, 156050},  {2, 156100},  {3, 156150},  {4, 156200},  {5, 156250},  {6, 156300},
    {7, 156350},  {8, 156400},  {9, 156450},  {10, 156500}, {11, 156550}, {12, 156600},
    {13, 156650}, {14, 156700}, {15, 156750}, {16, 156800}, {17, 156850}, {18, 156900},
    {19, 156950}, {20, 157000}, {21, 157050}, {22, 157100}, {23, 157150}, {24, 157200},
    {25, 157250}, {26, 157300}, {27, 157350}, {28, 157400}, {60, 156025}, {61, 156075},
    {62, 156125}, {63, 156175}, {64, 156225}, {65, 156275}, {66, 156325}, {67, 156375},
    {68, 156425}, {69, 156475}, {70, 156525}, {71, 156575}, {72, 156625}, {73, 156675},
    {74, 156725}, {75, 156775}, {76, 156825}, {77, 156875}, {78, 156925}, {79, 156975},
    {80, 157025}, {81, 157075}, {82, 157125}, {83, 157175}, {84, 157225}, {85, 157275},
    {86, 157325}, {87, 157375}, {88, 157425},
};

TEST(ChannelFrequencies, EveryChannelOfTheChartSimplexDuplexAndA) {
  for (const ChartRow& row : kChart) {
    SCOPED_TRACE(row.channel);
    const uint32_t ship = row.ship_khz * 1000;
    EXPECT_EQ(MarineChannelFrequencies(row.channel, false, false),
              (ChannelFrequencies{ship, ship + 4600000}));  // duplex: the coast station's
    EXPECT_EQ(MarineChannelFrequencies(row.channel, false, true), (ChannelFrequencies{ship, ship}));
    // An "A" channel is simplex on the ship frequency, whatever its flag says.
    EXPECT_EQ(MarineChannelFrequencies(row.channel, true, false), (ChannelFrequencies{ship, ship}));
  }
  for (const int none : {0, 29, 45, 59, 89, 116}) {
    EXPECT_FALSE(MarineChannelFrequencies(none, false, true)) << none;
  }
}

using ChannelFrequencyCellsTest = CellHostTest;

constexpr int32_t kUsaBits = 0x02F0;
constexpr int32_t kIntBits = 0x0420;
constexpr uint8_t kSimplexBit = 0x02;
constexpr uint8_t kSkipBit = 0x80;

TEST_F(ChannelFrequencyCellsTest, CellsShowTheRowsFrequenciesAndFollowTheSimplexSwitch) {
  image().SetByte(kIntBits + 32, kSimplexBit);  // INT 16 simplex
  image().SetByte(kIntBits + 44, 0);            // INT 22 duplex
  image().SetByte(kUsaBits + 45, 0);            // USA 22A, whatever its byte says
  image().SetByte(kIntBits + 40, kSkipBit);     // INT 20 duplex, skipped
  struct Case {
    int32_t category;
    int32_t position;
    std::string transmit;
    std::string receive;
  };
  const Case cases[] = {
      {CT_IntCh, 32, "156.80000", "156.80000"},
      {CT_IntCh, 44, "157.10000", "161.70000"},
      {CT_UsaCh, 45, "157.10000", "157.10000"},
      {CT_IntCh, 40, "157.00000", "161.60000"},  // shown on a skipped channel too
      {CT_IntCh, 0, "", ""},                     // channel 0 has no frequency
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(Draw(c.category, CL_ChList_FreqTx, c.position).text(), c.transmit);
    EXPECT_EQ(Draw(c.category, CL_ChList_FreqRx, c.position).text(), c.receive);
  }

  // Read-only: typing changes nothing.
  const EepromImage before = image();
  Key(CT_IntCh, CL_ChList_FreqRx, 44, '1');
  Key(CT_IntCh, CL_ChList_FreqRx, 44, kActionBeginEdit);
  EXPECT_TRUE(image().IsEqual(before));

  // INT 20 used and switched to simplex: it now listens on its ship frequency, and the row
  // is repainted so that the receive cell shows it at once.
  image().SetByte(kIntBits + 40, 0);
  std::vector<uint8_t> repaints;
  Run(CT_IntCh, CL_ChList_Simp, 40, [&](CellCapsule& capsule) {
    capsule.action = kActionSpace;
    capsule.repaint = [&](uint8_t flags) { repaints.push_back(flags); };
  });
  EXPECT_EQ(image().GetByte(kIntBits + 40), kSimplexBit);
  EXPECT_EQ(Draw(CT_IntCh, CL_ChList_FreqRx, 40).text(), "157.00000");
  EXPECT_EQ(repaints, std::vector<uint8_t>{kRepaintIndex});
}

TEST_F(ChannelFrequencyCellsTest, FreeChannelPositionsShowTheFreeChannelsFrequencies) {
  // Free channel 3 at position 234 + 3: receive 160.0125, transmit 155.5 MHz.
  PositionRecord free_channel;
  free_channel.Load(image(), kPosFreeCh, 3);
  free_channel.receive_hz = 160012500;
  free_channel.transmit_hz = 155500000;
  free_channel.state = 0;
  free_channel.Commit();
  EXPECT_EQ(Draw(CT_UsaCh, CL_ChList_FreqTx, 237).text(), "155.50000");
  EXPECT_EQ(Draw(CT_UsaCh, CL_ChList_FreqRx, 237).text(), "160.01250");
}

}  // namespace
