/*
 * Tests the frequency cell format. FrequencyText shows hertz as megahertz with five decimals.
 * ParseFrequency puts typed text onto a 6.25 kHz channel raster between 100.00000 and 199.99000
 * MHz. FormatFrequency drives a receive or transmit cell through a CellCapsule for drawing, keys
 * and editor commits. It takes the current receive and transmit frequencies and returns a
 * FrequencyAnswer, whose receive and transmit fields are set only for frequencies to be stored.
 */
#include "radio/frequency_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "radio/format_capsules.h"
#include "support/result_printers.h"

namespace {

TEST(FrequencyFormat, ShowsMegahertzWithFiveDecimals) {
  // The hertz value is divided by 1,000,000 and padded to five decimals, e.g. 156012500 gives
  // 156.0125, shown as 156.01250.
  EXPECT_EQ(FrequencyText(156050000), "156.05000");
  EXPECT_EQ(FrequencyText(156012500), "156.01250");
  EXPECT_EQ(FrequencyText(100000000), "100.00000");
  EXPECT_EQ(FrequencyText(199990000), "199.99000");
}

TEST(FrequencyFormat, TypedTextSnapsToTheChannelRaster) {
  struct Case {
    std::string typed;
    std::optional<uint32_t> hz;
  };
  // Refused text gives nullopt. In these cases a value is moved up to the next raster frequency
  // only when that is less than one unit of the last typed digit away: "156.0187" is 50 Hz under
  // 156.01875 and is taken, "156.0186" is 150 Hz under and is refused. Values outside the range
  // are held at the nearest limit.
  const Case cases[] = {
      {"156.05", 156050000},
      {"156.02", 156025000},      // precision 10 kHz: the next raster frequency is taken
      {"156.0125", 156012500},    // on the raster already
      {"156.013", std::nullopt},  // precision 1 kHz: 156.01875 is too far
      {"156.01875", 156018750},
      {"156.0186", std::nullopt},  // precision 100 Hz: 156.01875 is too far
      {"156.0187", 156018750},
      {"156", 156000000},
      {"99", 100000000},  // held at the lowest frequency
      {"250", 199990000},
      {"156.05000049", 156050000},    // cut to 10 characters
      {"156.0499995", std::nullopt},  // cut to 156.049999: 1 Hz below the raster
      {"MHz 157.1", 157100000},       // only digits and "." are read
      {"156.050.1", 156050000},       // the number ends at the second "."
      {"1560500000000", 199990000},   // cut to 10 characters
      {"", std::nullopt},
      {".", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    // The typed text is printed with any failure so the failing case can be seen.
    EXPECT_EQ(ParseFrequency(c.typed), c.hz) << "\"" << c.typed << "\"";
  }
}

// The transmit cell shows "<-" when transmit equals receive and its own frequency otherwise; the
// receive cell always shows its number.
TEST(FrequencyFormat, TransmitShowsArrowWhileSimplex) {
  CellCapsule capsule = DrawCapsule();
  FormatFrequency(capsule, FrequencyCell::kTransmit, 156050000, 156050000);
  EXPECT_EQ(capsule.display_text, "<-");
  FormatFrequency(capsule, FrequencyCell::kTransmit, 156050000, 160650000);
  EXPECT_EQ(capsule.display_text, "160.65000");
  FormatFrequency(capsule, FrequencyCell::kReceive, 156050000, 156050000);
  EXPECT_EQ(capsule.display_text, "156.05000");
}

TEST(FrequencyFormat, CommitOnReceiveCarriesASimplexTransmitAlong) {
  struct Case {
    FrequencyCell cell;
    uint32_t receive;
    uint32_t transmit;
    std::optional<uint32_t> new_receive;
    std::optional<uint32_t> new_transmit;
  };
  // In a simplex pair (receive equal to transmit) a receive commit stores both sides, while a
  // duplex pair keeps its transmit. A transmit commit stores only the transmit side.
  const Case cases[] = {
      {FrequencyCell::kReceive, 156000000, 156000000, 157100000, 157100000},
      {FrequencyCell::kReceive, 156000000, 160600000, 157100000, std::nullopt},
      {FrequencyCell::kTransmit, 156000000, 156000000, std::nullopt, 157100000},
  };
  for (const Case& c : cases) {
    CellCapsule capsule = CommitCapsule("157.1");
    const FrequencyAnswer answer = FormatFrequency(capsule, c.cell, c.receive, c.transmit);
    EXPECT_EQ(answer.receive, c.new_receive);
    EXPECT_EQ(answer.transmit, c.new_transmit);
  }
  // Text off the raster stores nothing on either side.
  CellCapsule refused = CommitCapsule("156.013");
  const FrequencyAnswer answer =
      FormatFrequency(refused, FrequencyCell::kReceive, 156000000, 156000000);
  EXPECT_FALSE(answer.receive);
  EXPECT_FALSE(answer.transmit);
}

TEST(FrequencyFormat, ACommitNotStoredAsTypedSaysWhy) {
  struct Case {
    std::string typed;
    std::string notice;
  };
  // Text outside the range is clamped and the notice gives the value stored. Off-raster text keeps
  // the old frequency. Accepted or empty text leaves status_text empty.
  const Case cases[] = {
      {"157.1", ""},
      {"200", "200 MHz is above the highest frequency; set to 199.99000"},
      {"99", "99 MHz is below the lowest frequency; set to 100.00000"},
      {"156.013", "156.013 MHz is not on the 6.25 kHz channel raster; the frequency stays"},
      {"", ""},
  };
  for (const Case& c : cases) {
    CellCapsule capsule = CommitCapsule(c.typed);
    FormatFrequency(capsule, FrequencyCell::kTransmit, 156000000, 160600000);
    EXPECT_EQ(capsule.status_text, c.notice) << c.typed;
  }
}

TEST(FrequencyFormat, KeysOpenTheEditorOnTheRightText) {
  struct Case {
    FrequencyCell cell;
    int key;
    std::string text;
    int caret;
    int selection;
  };
  // Each of these keys opens the editor. A typed character starts fresh text with the caret after
  // it. Enter and BeginEdit select all nine characters. '.' puts the caret at 4, just after
  // "156.", with nothing selected. The transmit cell edits its number even while it shows "<-".
  const Case cases[] = {
      {FrequencyCell::kReceive, '1', "1", 1, 0},
      {FrequencyCell::kReceive, kActionSpace, " ", 1, 0},
      {FrequencyCell::kReceive, kActionEnter, "156.05000", 0, 9},
      {FrequencyCell::kReceive, kActionBeginEdit, "156.05000", 0, 9},
      {FrequencyCell::kReceive, '.', "156.05000", 4, 0},
      {FrequencyCell::kTransmit, kActionEnter, "156.05000", 0, 9},  // the number, not "<-"
      {FrequencyCell::kTransmit, '.', "156.05000", 4, 0},
  };
  for (const Case& c : cases) {
    CellCapsule capsule = KeyCapsule(c.key);
    EXPECT_EQ(FormatFrequency(capsule, c.cell, 156050000, 156050000).result,
              HandlerResult::kOpenEditor)
        << c.key;
    EXPECT_EQ(capsule.display_text, c.text) << c.key;
    EXPECT_EQ(capsule.caret, c.caret) << c.key;
    EXPECT_EQ(capsule.selection_length, c.selection) << c.key;
  }

  // On the transmit cell '=' opens the editor on the receive frequency, 156.05000, although
  // transmit is 160.65000. On the receive cell it returns kDone and opens nothing.
  CellCapsule equals = KeyCapsule('=');
  EXPECT_EQ(FormatFrequency(equals, FrequencyCell::kTransmit, 156050000, 160650000).result,
            HandlerResult::kOpenEditor);
  EXPECT_EQ(equals.display_text, "156.05000");
  CellCapsule on_receive = KeyCapsule('=');
  EXPECT_EQ(FormatFrequency(on_receive, FrequencyCell::kReceive, 156050000, 160650000).result,
            HandlerResult::kDone);
}

}  // namespace
