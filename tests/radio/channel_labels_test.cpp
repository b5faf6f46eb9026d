// The cells of channel rows, free channels, DSC IDs and waypoints, run through HandleCell
// against the program's own overlay.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_settings.h"
#include "base/event_codes.h"
#include "radio/cell_host_fixture.h"
#include "radio/label_dispatch.h"
#include "support/result_printers.h"

namespace {

using ChannelLabelsTest = CellHostTest;
using Events = std::vector<SeenEvent>;

// Reads a 16-bit value low byte first; for example, the bytes FF 01 give 0x01FF.
int Word(const EepromImage& image, int32_t address) {
  return image.GetByte(address) | (image.GetByte(address + 1) << 8);
}

// Writes value as two bytes, low byte first, the inverse of Word.
void SetWord(EepromImage& image, int32_t address, int value) {
  image.SetByte(address, static_cast<uint8_t>(value & 0xFF));
  image.SetByte(address + 1, static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Returns the raw bytes with padding kept, unlike the trimmed cell text.
std::string Bytes(const EepromImage& image, int32_t address, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(image.GetByte(address + i));
  return text;
}

// Writes only the characters of text, without padding or a terminator.
void PutText(EepromImage& image, int32_t address, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    image.SetByte(address + static_cast<int32_t>(i), static_cast<uint8_t>(text[i]));
  }
}

// Writes the ID bytes of DSC ID row p, whose 16-byte row starts at 0x1C20. Each byte holds two
// decimal digits, so {36, 61, 23, 45, 60} is the 366123456 typed as a duplicate below.
void PutId(EepromImage& image, int p, std::vector<uint8_t> id) {
  for (size_t i = 0; i < id.size(); ++i) {
    image.SetByte(0x1C20 + 16 * p + static_cast<int32_t>(i), id[i]);
  }
}

// One byte per INT position, at kIntBits + position. The tests below use 0x80 as skip and 0x02 as
// simplex.
constexpr int32_t kIntBits = 0x0420;

TEST_F(ChannelLabelsTest, ChannelNumbersShowTheAVariantAndTheFreeChannelsName) {
  // Puts a name in the 8-byte record of free channel 3, at byte 4. That channel shows at position
  // 234 + 3 = 237.
  PutText(image(), 0x0680 + 8 * 3 + 4, "L3\x01");
  struct Case {
    int32_t position;
    std::string text;
  };
  // Position 2 shows "1" and position 3 shows "1A", so each channel number here has a plain row
  // and an "A" row.
  const Case cases[] = {{0, "0  "}, {2, "1  "}, {3, "1A"}, {177, "88A"}, {237, "L3  "}};
  for (const Case& c : cases) EXPECT_EQ(Draw(CT_UsaCh, CL_ChList_No, c.position).text(), c.text);
}

TEST_F(ChannelLabelsTest, UseCellShowsSkipAndTheDesignationAndFlagsASkippedPriorityChannel) {
  // These words hold the positions of the INT priority and call channels.
  SetWord(image(), 0x09E4, 32);  // INT P: position 32
  SetWord(image(), 0x08E2, 18);  // INT C: position 18
  struct Case {
    int32_t position;
    uint8_t byte;
    std::string text;
    bool error;
  };
  // A skipped row that is also the priority or call channel is drawn as an error.
  const Case cases[] = {
      {32, 0x00, "Use P", false}, {18, 0x00, "Use C", false}, {20, 0x80, "Skip ", false},
      {32, 0x80, "Skip P", true}, {18, 0x80, "Skip C", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    image().SetByte(kIntBits + c.position, c.byte);
    CellRun run = Draw(CT_IntCh, CL_ChList_Atr, c.position);
    EXPECT_EQ(run.text(), c.text);
    EXPECT_EQ(run.Error(), c.error);
  }
}

TEST_F(ChannelLabelsTest, ChoosingPriorityOrCallPutsTheChannelInUseAndReopensTheSheet) {
  image().SetByte(kIntBits + 40, 0x80);
  // Item 1 makes position 40 the priority channel and also clears its skip bit, then reopens the
  // sheet with event 28.
  CellRun run = Choose(CT_IntCh, CL_ChList_Atr, 40, 1);
  EXPECT_EQ(Word(image(), 0x09E4), 40);
  EXPECT_EQ(image().GetByte(kIntBits + 40), 0x00);
  EXPECT_EQ(run.text(), "Use P");
  EXPECT_EQ(run.changes,
            std::vector<int>{kChangeAlways | kChangePositionCell | kChangeChannelAttributes});
  EXPECT_EQ(TakeEvents(), (Events{{28, 0, 0, ""}}));

  // Item 2 sets the call channel and keeps the priority word, so the row shows both, "Use PC".
  Choose(CT_IntCh, CL_ChList_Atr, 40, 2);
  EXPECT_EQ(Word(image(), 0x08E2), 40);
  EXPECT_EQ(Word(image(), 0x09E4), 40);
  EXPECT_EQ(Draw(CT_IntCh, CL_ChList_Atr, 40).text(), "Use PC");
  EXPECT_EQ(TakeEvents(), (Events{{28, 0, 0, ""}}));
}

TEST_F(ChannelLabelsTest, SkipTogglesAndTheLastItemSwitchesTheView) {
  // Item 3 sets the skip bit, and Space toggles it back off.
  CellRun skipped = Choose(CT_IntCh, CL_ChList_Atr, 40, 3);
  EXPECT_EQ(image().GetByte(kIntBits + 40), 0x80);
  EXPECT_EQ(skipped.text(), "Skip ");
  Key(CT_IntCh, CL_ChList_Atr, 40, kActionSpace);
  EXPECT_EQ(image().GetByte(kIntBits + 40), 0x00);
  EXPECT_EQ(TakeEventsButClearing(), Events{});

  const EepromImage before = image();
  // Item 4 writes nothing; it only sends event 28 with 1 as its third value, where the sheet
  // reopens above sent 0.
  Choose(CT_IntCh, CL_ChList_Atr, 40, 4);
  EXPECT_TRUE(image().IsEqual(before));
  EXPECT_EQ(TakeEvents(), (Events{{28, 0, 1, ""}}));
}

TEST_F(ChannelLabelsTest, TheUsableViewOffersItsOwnListAndSpaceDoesNotSkip) {
  // With ch_list_type set, Enter offers the "Use" list and Space leaves the skip bit clear.
  settings().ch_list_type = true;
  CellRun run = Key(CT_IntCh, CL_ChList_Atr, 40, kActionEnter);
  EXPECT_EQ(run.capsule.popup.list_name, "GI_Sheet_Sel_ChATRUse");
  Key(CT_IntCh, CL_ChList_Atr, 40, kActionSpace);
  EXPECT_EQ(image().GetByte(kIntBits + 40), 0x00);
  settings().ch_list_type = false;
  EXPECT_EQ(Key(CT_IntCh, CL_ChList_Atr, 40, kActionEnter).capsule.popup.list_name,
            "GI_Sheet_Sel_ChATRAll");
}

TEST_F(ChannelLabelsTest, BitCellsStepTheirListAndWriteOnlyTheirBit) {
  struct Case {
    int32_t label;
    uint8_t bit;
    std::string set_text;
  };
  const Case cases[] = {
      {CL_ChList_Tag, 0x40, "Yes"},
      {CL_ChList_TxInh, 0x04, "Yes"},
      {CL_ChList_Poc, 0x20, "Yes"},
      {CL_ChList_Simp, 0x02, "Simplex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CellLabelName(c.label));
    // 0x19 shares no bit with any case, so the OR and the restore after Backspace show that only
    // the cell's own bit changes.
    image().SetByte(0x02F0 + 10, 0x19);  // USA position 10 with factory bits
    CellRun stepped = Key(CT_UsaCh, c.label, 10, kActionSpace);
    EXPECT_EQ(stepped.result, HandlerResult::kConsumed);
    EXPECT_EQ(stepped.text(), c.set_text);
    EXPECT_EQ(image().GetByte(0x02F0 + 10), 0x19 | c.bit);
    Key(CT_UsaCh, c.label, 10, kActionBackspace);
    EXPECT_EQ(image().GetByte(0x02F0 + 10), 0x19);
  }
}

TEST_F(ChannelLabelsTest, CommentsTakeTheCommentCharacterSet) {
  // Lower case is stored upper-cased, the '~' is not stored, and the field is padded with spaces
  // to ten bytes.
  CellRun run = Commit(CT_CanCh, CL_ChList_Comment, 12, "abc~");
  EXPECT_EQ(Bytes(image(), 0x0D60 + 120, 10), "ABC       ");
  EXPECT_EQ(run.text(), "ABC");
  // One comment serves all three tables.
  EXPECT_EQ(Draw(CT_IntCh, CL_ChList_Comment, 12).text(), "ABC");
}

TEST_F(ChannelLabelsTest, DscChannelsOfferChannel16AlwaysAndHideTheRestWhenSkipped) {
  // Channel 16 is drawn read-only. Space is consumed but its byte stays 0.
  CellRun sixteen = Draw(CT_DscCh, CL_DSC_ChAtr, 16);
  EXPECT_EQ(sixteen.text(), "Appear");
  EXPECT_EQ(sixteen.capsule.text_colour, kReadOnlyColour);
  EXPECT_EQ(Key(CT_DscCh, CL_DSC_ChAtr, 16, kActionSpace).result, HandlerResult::kConsumed);
  EXPECT_EQ(image().GetByte(0x19E0 + 15), 0x00);

  // Space on channel 72 sets its skip bit 0x80.
  CellRun skipped = Key(CT_DscCh, CL_DSC_ChAtr, 72, kActionSpace);
  EXPECT_EQ(skipped.text(), "Skip");
  EXPECT_EQ(image().GetByte(0x19E0 + 72 - 32), 0x80);
  EXPECT_EQ(TakeEventsButClearing(), (Events{{15, 0, CL_DSC_ChAtr, ""}}));

  // While the row is skipped, its other cells show "---" and swallow keys without writing.
  for (const int32_t label : {CL_DSC_TxInh, CL_DSC_Poc, CL_DSC_ChSimp, CL_DSC_Comment}) {
    EXPECT_EQ(Draw(CT_DscCh, label, 72).text(), "---") << CellLabelName(label);
    EXPECT_EQ(Key(CT_DscCh, label, 72, kActionSpace).result, HandlerResult::kConsumed);
  }
  EXPECT_EQ(image().GetByte(0x19E0 + 72 - 32), 0x80);

  // Unskipping and setting the transmit-inhibit bit leaves 0x04 alone in the byte, and the comment
  // can be entered again.
  Key(CT_DscCh, CL_DSC_ChAtr, 72, kActionSpace);
  Key(CT_DscCh, CL_DSC_TxInh, 72, kActionSpace);
  Commit(CT_DscCh, CL_DSC_Comment, 72, "port ops");
  EXPECT_EQ(image().GetByte(0x19E0 + 72 - 32), 0x04);
  EXPECT_EQ(Bytes(image(), 0x0D60 + 20 * 72, 10), "PORT OPS  ");
}

TEST_F(ChannelLabelsTest, SkippingEveryWeatherChannelIsAnError) {
  // Bits 0 to 8 are set, so nine of the ten weather channels are skipped.
  SetWord(image(), 0x09E0, 0x01FF);
  EXPECT_FALSE(Draw(CT_WxCh, CL_WX_ChAtr, 0).Error());
  EXPECT_EQ(Draw(CT_WxCh, CL_WX_ChComment, 0).text(), "---");
  // Skipping channel 9 sets bit 9, giving 0x03FF: every channel is now skipped. The error shows on
  // every row, not just the one changed.
  CellRun last = Key(CT_WxCh, CL_WX_ChAtr, 9, kActionSpace);
  EXPECT_EQ(Word(image(), 0x09E0), 0x03FF);
  EXPECT_TRUE(last.Error());
  EXPECT_TRUE(Draw(CT_WxCh, CL_WX_ChAtr, 3).Error());
  EXPECT_EQ(TakeEventsButClearing(), (Events{{15, 0, CL_WX_ChAtr, ""}}));
  EXPECT_EQ(Draw(CT_WxCh, CL_WX_ChComment, 9).text(), "---");
}

TEST_F(ChannelLabelsTest, FreeChannelFrequenciesAndNames) {
  const int p = 2;
  // The receive word stores (Hz - 21700000) / 12500; 156.025 MHz gives 134325000 / 12500 = 10746.
  CellRun receive = Commit(CT_FreeCh, CL_Fch_FreqR, p, "156.025");
  EXPECT_EQ(receive.text(), "156.02500");
  EXPECT_EQ(Word(image(), 0x0680 + 8 * p), (156025000 - 21700000) / 12500);
  EXPECT_EQ(Draw(CT_FreeCh, CL_Fch_FreqT, p).text(), "0.00000");

  // A transmit frequency equal to the receive one shows "<-" and sets the simplex bit 0x02 of INT
  // position 234 + p.
  Commit(CT_FreeCh, CL_Fch_FreqT, p, "156.025");
  EXPECT_EQ(Draw(CT_FreeCh, CL_Fch_FreqT, p).text(), "<-");
  EXPECT_EQ(image().GetByte(kIntBits + 234 + p) & 0x02, 0x02);

  // A simplex channel's transmit frequency follows its receive frequency.
  Commit(CT_FreeCh, CL_Fch_FreqR, p, "156.03125");
  EXPECT_EQ(Draw(CT_FreeCh, CL_Fch_FreqT, p).text(), "<-");
  EXPECT_EQ(image().GetByte(0x0680 + 8 * p + 7), 0x03);
  EXPECT_EQ(Draw(CT_IntCh, CL_ChList_Simp, 234 + p).text(), "Simplex");

  // Only three name bytes are stored, and "ch1" comes back as "CH ".
  Commit(CT_FreeCh, CL_Fch_ChName, p, "ch1");
  EXPECT_EQ(Bytes(image(), 0x0680 + 8 * p + 4, 3), "CH ");
  EXPECT_EQ(Draw(CT_IntCh, CL_ChList_No, 234 + p).text(), "CH  ");
}

TEST_F(ChannelLabelsTest, DscIdsWarnOfDuplicatesKeepOnAWrongDigitCountAndClearWhenEmpty) {
  PutId(image(), 0, {36, 61, 23, 45, 60});
  PutId(image(), 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  // Row 0 already holds this ID, so the new entry is kept but drawn with a warning. The first row
  // is not flagged.
  CellRun typed = Commit(CT_DscIndId, CL_DscIndId_Id, 1, "366123456");
  EXPECT_EQ(typed.text(), "366123456");
  EXPECT_TRUE(typed.Warning());
  EXPECT_FALSE(Draw(CT_DscIndId, CL_DscIndId_Id, 0).Warning());  // the first one is fine
  // The repaint of the ID column, and what the ID is on the status line.
  const Events events = TakeEventsButClearing();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (SeenEvent{15, 0, CL_DscIndId_Id, ""}));
  EXPECT_EQ(events[1].type, kEvStatusText);
  EXPECT_EQ(events[1].text, "366123456 is a ship station's MMSI.");

  // A mistyped ID is refused and says why; the valid ID stays.
  const std::string kept = Bytes(image(), 0x1C20 + 16, 5);
  // Eight digits are refused with a reason on the status line, and the stored five bytes stay as
  // they were.
  CellRun refused = Commit(CT_DscIndId, CL_DscIndId_Id, 1, "36612345");
  EXPECT_EQ(refused.text(), "366123456");
  EXPECT_EQ(Bytes(image(), 0x1C20 + 16, 5), kept);
  const Events said = TakeEventsButClearing();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].type, 4);  // the status line
  EXPECT_EQ(said[0].text, "An MMSI has 9 digits, not 8; the ID stays as it was");

  // Only an empty entry clears it.
  Commit(CT_DscIndId, CL_DscIndId_Id, 1, "");
  EXPECT_EQ(Bytes(image(), 0x1C20 + 16, 5), std::string(5, '\xFF'));
  EXPECT_EQ(image().GetByte(0x1C20 + 16 + 15), 0xFF);
  EXPECT_EQ(Draw(CT_DscIndId, CL_DscIndId_Comment, 1).text(), "");
}

TEST_F(ChannelLabelsTest, DscIdKindIsReadOnlyWhileTheIdDecidesIt) {
  // The leading 0 makes this ID a group. The kind cell turns read-only, and Space leaves byte 15
  // at 0.
  PutId(image(), 2, {3, 66, 12, 34, 50});  // 036612345: a group by its ID
  CellRun derived = Draw(CT_DscIndId, CL_DscIndId_Atr, 2);
  EXPECT_EQ(derived.text(), "Group");
  EXPECT_EQ(derived.capsule.text_colour, kReadOnlyColour);
  EXPECT_EQ(Key(CT_DscIndId, CL_DscIndId_Atr, 2, kActionSpace).result, HandlerResult::kConsumed);
  EXPECT_EQ(image().GetByte(0x1C20 + 32 + 15), 0x00);

  // A 00 prefix leaves the kind to the stored byte, which Space steps from 0 to 1, "Individual" to
  // "Group".
  PutId(image(), 3, {0, 36, 61, 23, 40});  // 003661234: a coast station, kind stored
  EXPECT_EQ(Draw(CT_DscIndId, CL_DscIndId_Atr, 3).text(), "Individual");
  Key(CT_DscIndId, CL_DscIndId_Atr, 3, kActionSpace);
  EXPECT_EQ(image().GetByte(0x1C20 + 48 + 15), 0x01);
  EXPECT_EQ(Draw(CT_DscIndId, CL_DscIndId_Atr, 3).text(), "Group");
}

TEST_F(ChannelLabelsTest, ADscIdWithoutANameIsAnError) {
  PutId(image(), 5, {36, 61, 23, 45, 60});
  // The name is ten bytes at byte 5 of the DSC ID row; all spaces counts as no name.
  PutText(image(), 0x1C20 + 80 + 5, "          ");
  EXPECT_TRUE(Draw(CT_DscIndId, CL_DscIndId_Comment, 5).Error());
  CellRun named = Commit(CT_DscIndId, CL_DscIndId_Comment, 5, "tug");
  EXPECT_FALSE(named.Error());
  EXPECT_EQ(Bytes(image(), 0x1C20 + 80 + 5, 10), "TUG       ");
}

TEST_F(ChannelLabelsTest, EditingAnUnusedWaypointPutsItIntoUse) {
  // Ten 0xFF name bytes mark waypoint 7 unused, and its name cell draws empty.
  for (int i = 0; i < 10; ++i) image().SetByte(0x3AA0 + 20 * 7 + i, 0xFF);
  EXPECT_EQ(Draw(CT_Waypoint, CL_Waypt_Name, 7).text(), "");
  Commit(CT_Waypoint, CL_Waypt_Name, 7, "home");
  EXPECT_EQ(Bytes(image(), 0x3AA0 + 140, 10), "HOME      ");

  // Choosing with no text is refused, and the latitude shows its zero value.
  CellRun latitude = Choose(CT_Waypoint, CL_Waypt_Lat, 7, 0);  // no text: refused
  EXPECT_EQ(latitude.text(), "00°00.0000'N");
  CellRun dialog = Key(CT_Waypoint, CL_Waypt_Lat, 7, kActionEnter);
  EXPECT_EQ(dialog.capsule.popup.kind, kPopupValueDialog);
  EXPECT_EQ(dialog.capsule.popup.mask_kind, kMaskLatitude);

  // A text chosen in the dialog is stored, and the name written earlier stays.
  Run(CT_Waypoint, CL_Waypt_Lon, 7, [](CellCapsule& c) {
    c.edit_mode = kEditChosen;
    c.edit_text = "139°41.2345'E";
  });
  EXPECT_EQ(Draw(CT_Waypoint, CL_Waypt_Lon, 7).text(), "139°41.2345'E");
  EXPECT_EQ(Bytes(image(), 0x3AA0 + 140, 10), "HOME      ");
}

}  // namespace
