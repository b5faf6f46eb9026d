/*
 * Checks how a channel sheet kind decides which rows a sheet lays out. It covers how condition
 * words are judged against the model, the clone-information record and the image, and how
 * conditional layout lines drop the rows they govern. It also covers which channel positions a
 * sheet loops over in the full and in-use views, and how a marked title changes in the in-use
 * view. Each test sizes a fresh image with NewImage, sets only the bytes it needs, and hands it
 * with a CloneInfoRecord and a model number to the functions or to a ChannelSheetControls passed
 * into the layout. Two tests read real sheet definitions through a TextStore.
 */
#include "radio/channel_sheet_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_store.h"
#include "sheet/colour_table.h"
#include "sheet/font_record.h"

namespace {

// Every test starts from such a freshly sized image and changes only the bytes it names, so
// expectations like INT having no skipped channel rest on the untouched bytes.
EepromImage NewImage() {
  EepromImage image;
  image.SetSize(kImageSize);
  return image;
}

TEST(ChannelSheetKindTest, RowConditionsFollowTheModelTheRadioAndTheImage) {
  struct Case {
    std::string word;
    int model;
    uint8_t options;     // clone-information byte 23
    uint8_t noise_byte;  // image byte 0x09E9
    // Empty where the word is no condition at all: the expected result is then std::nullopt rather
    // than false.
    std::optional<bool> holds;
  };
  // OnlyVolt turns on bit 0x10 of the options byte, and OnlyTemp on either 0x04 or 0x08, since
  // each fails on a value lacking those bits; Only_NoiseCancelON likewise tests bit 0x08 of byte
  // 0x09E9. The last two rows show that a word that is no condition, and a condition word in the
  // wrong case, both give no answer.
  const Case cases[] = {
      {"Only_Mobile", 6, 0, 0, true},
      {"Only_Mobile", 7, 0, 0, false},
      {"Only_HH", 7, 0, 0, true},
      {"Only_HH", 6, 0, 0, false},
      {"Only_UsaAusExpModel", 0, 0, 0, true},
      {"Only_UsaAusExpModel", 6, 0, 0, true},
      {"Only_UsaAusExpModel", 13, 0, 0, true},
      {"Only_UsaAusExpModel", 8, 0, 0, false},
      {"Only_UsaAusExpModel", 14, 0, 0, false},
      {"OnlyVolt", 7, 0x10, 0, true},
      {"OnlyVolt", 7, 0xEF, 0, false},
      {"OnlyTemp", 7, 0x04, 0, true},
      {"OnlyTemp", 7, 0x08, 0, true},
      {"OnlyTemp", 7, 0xF3, 0, false},
      {"Only_NoiseCancelON", 7, 0, 0x08, true},
      {"Only_NoiseCancelON", 7, 0, 0xF7, false},
      {"LoopFrom", 7, 0xFF, 0xFF, std::nullopt},
      {"only_hh", 7, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word + " " + std::to_string(c.model));
    EepromImage image = NewImage();
    image.SetByte(0x09E9, c.noise_byte);
    CloneInfoRecord info{};
    info[23] = c.options;
    EXPECT_EQ(RowConditionHolds(c.word, image, info, c.model), c.holds);
  }
}

TEST(ChannelSheetKindTest, ConditionalRowsAreSkippedWhenTheirConditionFails) {
  const std::vector<std::string> lines = {
      "{(%CL_Dummy)}always",   ":(Only_Mobile 2)", "{(%CL_Dummy)}mobile 1",
      "{(%CL_Dummy)}mobile 2", ":(Only_HH)",       "{(%CL_Dummy)}handheld",
      "{(%CL_Dummy)}last"};
  const EepromImage image = NewImage();
  const CloneInfoRecord info{};
  // Lays the lines out for one model, with no channel positions and the full view, and returns the
  // source line index of each row produced.
  const auto row_lines = [&](int model) {
    ChannelSheetControls controls(image, info, model, kPosNone, false);
    std::vector<int> used;
    for (const LayoutRow& row : LayOutCells(lines, &controls).rows) used.push_back(row.line);
    return used;
  };
  EXPECT_EQ(row_lines(3), (std::vector<int>{0, 2, 3, 6}));
  EXPECT_EQ(row_lines(9), (std::vector<int>{0, 5, 6}));
}

TEST(ChannelSheetKindTest, TheUsableViewShowsChannelsInUseAndThePriorityAndCallChannels) {
  EepromImage image = NewImage();
  for (int32_t p = 0; p < 304; ++p) image.SetByte(0x02F0 + p, 0x80);  // USA: all skipped
  for (const int32_t p : {5, 40, 300}) image.SetByte(0x02F0 + p, 0x00);
  image.SetByte(0x09E2, 32);  // USA priority channel, skipped itself
  image.SetByte(0x08E0, 18);  // USA call channel, skipped itself
  const CloneInfoRecord info{};

  // In the in-use view the three cleared positions come back together with call channel 18 and
  // priority channel 32, although both are marked skipped, in ascending order.
  EXPECT_EQ(ChannelRowPositions(image, kPosUsa, true), (std::vector<int32_t>{5, 18, 32, 40, 300}));
  EXPECT_EQ(ChannelRowPositions(image, kPosUsa, false).size(), 304u);
  EXPECT_EQ(ChannelRowPositions(image, kPosInt, true).size(), 304u);  // INT has none skipped
  EXPECT_EQ(ChannelRowPositions(image, kPosDscCh, true).size(), 304u);

  ChannelSheetControls usable(image, info, 7, kPosUsa, true);
  // The default loop count is the number of positions in the view; a row past that count, or a
  // negative one, maps to position 0.
  EXPECT_EQ(usable.DefaultLoopCount(), 5);
  EXPECT_EQ(usable.PositionOfRow(0), 5);
  EXPECT_EQ(usable.PositionOfRow(4), 300);
  EXPECT_EQ(usable.PositionOfRow(5), 0);
  EXPECT_EQ(usable.PositionOfRow(-1), 0);
  // The cells of loop row i are those of the i-th usable position.
  EXPECT_EQ(usable.LoopCellIndex(1), 18);
  EXPECT_EQ(usable.LoopCellIndex(4), 300);
  ChannelSheetControls all(image, info, 7, kPosUsa, false);
  EXPECT_EQ(all.DefaultLoopCount(), 304);
  EXPECT_EQ(all.PositionOfRow(77), 77);
}

TEST(ChannelSheetKindTest, TheProgramsChannelSheetsLoopOverTheirPositions) {
  TextStore store;
  store.SetFile(std::string(PST_SOURCE_DATA_DIR) + "/PST58A_T312.OVL");
  EepromImage image = NewImage();
  // CAN: 300-303 in use, and position 0, skipped but the priority and call channel (words 0).
  for (int32_t p = 0; p < 300; ++p) image.SetByte(0x0550 + p, 0x80);
  const CloneInfoRecord info{};

  ChannelSheetControls all(image, info, 7, kPosCan, false);
  // One row more than the positions: 304 in the full view, and in the in-use view positions 300 to
  // 303 plus position 0, which is kept because the priority and call words are both 0.
  EXPECT_EQ(ReadCellsLayout(store, "GI_Sheet_CanCh", &all).rows.size(), 1u + 304u);
  ChannelSheetControls usable(image, info, 7, kPosCan, true);
  EXPECT_EQ(ReadCellsLayout(store, "GI_Sheet_CanCh", &usable).rows.size(), 1u + 5u);
  // Counted loops keep their count.
  ChannelSheetControls dsc(image, info, 7, kPosDscCh, true);
  // The 28 and 29 rows come from the sheet's own loop counts, not from the in-use positions.
  EXPECT_EQ(ReadCellsLayout(store, "GI_Sheet_DscCh", &dsc).rows.size(), 1u + 28u + 29u);
}

TEST(ChannelSheetKindTest, MarkedTitlesSayWhenOnlyChannelsInUseAreShown) {
  TextStore store;
  store.SetFile(std::string(PST_SOURCE_DATA_DIR) + "/PST58A_T312.OVL");
  const std::string int_style = store.GetLine("GI_Sheet_IntCh_Style", 0);
  const std::string dsc_style = store.GetLine("GI_Sheet_DscCh_Style", 0);
  EXPECT_TRUE(StyleMarksWithUsable(int_style));
  EXPECT_FALSE(StyleMarksWithUsable(dsc_style));

  SheetStyle style = ParseStyle(int_style);
  const SheetStyle plain = style;
  // The title changes only when both flags are true; either one alone leaves it as parsed.
  ApplyUsableTitle(style, true, false, store);
  EXPECT_EQ(style.title, plain.title);
  ApplyUsableTitle(style, false, true, store);
  EXPECT_EQ(style.title, plain.title);

  // Then " - channels in use only" is appended and the title font becomes bold maroon.
  ApplyUsableTitle(style, true, true, store);
  EXPECT_EQ(style.title, "International channels - channels in use only");
  EXPECT_EQ(style.title_font.colour, ParseColour("clMaroon"));
  EXPECT_EQ(style.title_font.style, kFontBold);

  SheetStyle untitled;
  ApplyUsableTitle(untitled, true, true, store);
  EXPECT_FALSE(untitled.title.has_value());

  // The sheet kind applies it to the style the sheet reads.
  const EepromImage image = NewImage();
  const CloneInfoRecord info{};
  for (const bool usable_view : {false, true}) {
    ChannelSheetControls controls(image, info, 7, kPosInt, usable_view);
    SheetStyle read = plain;
    // AdjustStyle gives the in-use title exactly when the controls were built for the in-use view.
    controls.AdjustStyle(read, int_style, store);
    EXPECT_EQ(read.title, usable_view ? "International channels - channels in use only"
                                      : "International channels");
  }
}

}  // namespace
