/*
 * Supplies the channel sheets' row conditions, row positions and title change to the sheet engine.
 * RowConditionHolds answers a condition word from the clone-information options, the model type or
 * a byte of the image. OnControlWord turns a failing condition into a count of lines to skip. The
 * positions a sheet shows are computed once, when ChannelSheetControls is built, and both row and
 * loop indexes are mapped through that list.
 */
#include "radio/channel_sheet_kind.h"

#include "radio/position_record.h"
#include "sheet/font_record.h"
#include "sheet/text_scan.h"

namespace {

using namespace memory_map;

}  // namespace

std::optional<bool> RowConditionHolds(std::string_view word, const EepromImage& image,
                                      const CloneInfoRecord& info, int model_type) {
  const uint8_t options = info[kCloneInfoOptionByte];
  if (word == "OnlyVolt") return (options & kOptionVolt) != 0;
  if (word == "OnlyTemp") return (options & kOptionTemp) != 0;
  // The two tests split at 7, so each model type meets exactly one of them.
  if (word == "Only_Mobile") return model_type < 7;
  if (word == "Only_HH") return model_type > 6;
  if (word == "Only_UsaAusExpModel") {
    return model_type == 0 || model_type == 6 || model_type == 7 || model_type == 12 ||
           model_type == 13;
  }
  if (word == "Only_NoiseCancelON") {
    // The address is checked first, so an image too short to hold the byte reads as false.
    return image.IsValidAddress(kNoiseCancel.address) &&
           (image.GetByte(kNoiseCancel.address) & kNoiseCancel.mask()) != 0;
  }
  return std::nullopt;
}

std::vector<int32_t> ChannelRowPositions(const EepromImage& image, PositionCategory category,
                                         bool usable_view) {
  const int table = channel_map::TableIndex(category);
  // Filtering needs the usable view, a category with a channel table and an image of full size.
  // Otherwise every position from 0 to kChannelPositions - 1 is kept.
  const bool filter = usable_view && table >= 0 && image.GetSize() >= kImageSize;
  std::vector<int32_t> positions;
  positions.reserve(kChannelPositions);
  for (int32_t p = 0; p < kChannelPositions; ++p) {
    if (!filter || channel_map::IsUsableChannel(image, table, p)) positions.push_back(p);
  }
  return positions;
}

ChannelSheetControls::ChannelSheetControls(const EepromImage& image, const CloneInfoRecord& info,
                                           int model_type, PositionCategory category,
                                           bool usable_view)
    : image_(image),
      info_(info),
      model_type_(model_type),
      usable_view_(usable_view),
      positions_(ChannelRowPositions(image, category, usable_view)) {}

int ChannelSheetControls::DefaultLoopCount() {
  return static_cast<int>(positions_.size());
}

int ChannelSheetControls::OnControlWord(std::string_view word, std::string_view argument) {
  const std::optional<bool> holds = RowConditionHolds(word, image_, info_, model_type_);
  // An unknown word or a condition that holds skips nothing. "(Only_HH 3)" with model type 2 skips
  // 3 lines, and the same word with no argument skips 1.
  if (!holds || *holds) return 0;
  return argument.empty() ? 1 : text_scan::ParseInt(argument);
}

int32_t ChannelSheetControls::PositionOfRow(int row) const {
  // A row outside the list shows position 0.
  if (row < 0 || static_cast<size_t>(row) >= positions_.size()) return 0;
  return positions_[static_cast<size_t>(row)];
}

int32_t ChannelSheetControls::LoopCellIndex(int32_t index) {
  return PositionOfRow(index);
}

void ChannelSheetControls::AdjustStyle(SheetStyle& style, std::string_view style_line,
                                       TextStore& store) {
  ApplyUsableTitle(style, StyleMarksWithUsable(style_line), usable_view_, store);
}

bool StyleMarksWithUsable(std::string_view style_line) {
  return style_line.find("(WithUsable") != std::string_view::npos;
}

void ApplyUsableTitle(SheetStyle& style, bool with_usable, bool usable_view, TextStore& store) {
  if (!with_usable || !usable_view || !style.title) return;
  *style.title += " " + store.GetLine("GI_AppInd_chSheet_Usable_Title", 0);
  // The font starts from a default record rather than from the earlier title font.
  style.title_font = FontRecord{};
  ParseFont(store.GetLine("GI_AppInd_chSheet_Usable_Font", 0), &style.title_font);
}
