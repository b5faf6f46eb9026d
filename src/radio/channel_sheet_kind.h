// What the channel sheets add to the sheet definition language, as functions of the image, the
// clone-information record and the settings, for the sheet engine to plug in.
//
// - Row conditions: a control word "(Only_Mobile n)", "(Only_HH n)", "(Only_UsaAusExpModel n)",
//   "(Only_NoiseCancelON n)", "(OnlyVolt n)" or "(OnlyTemp n)" keeps the n row lines after it
//   only while its condition holds (n is 1 when not written).
// - "(LoopFrom)" without a count repeats its rows once per channel position: 304 times, or,
//   in the usable view of the INT, USA and CAN tables, once per usable channel (not skipped,
//   or the table's priority or call channel). In that view row i shows the i-th usable
//   position instead of position i.
// - A sheet title marked "(WithUsable)" says so while the usable view is on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/cell_tables.h"
#include "base/text_store.h"
#include "radio/cell_host.h"
#include "radio/eeprom_image.h"
#include "sheet/cells_entry.h"
#include "sheet/sheet_style.h"

// Whether the condition of a row-condition word holds; none for a word that is not one.
//   OnlyVolt             the clone-information option bit kOptionVolt
//   OnlyTemp             either option bit of kOptionTemp
//   Only_Mobile          model type below 7
//   Only_HH              model type above 6
//   Only_UsaAusExpModel  model type 0, 6, 7, 12 or 13
//   Only_NoiseCancelON   the image's noise-cancelling switch (kNoiseCancel)
// (names of radio/memory_map.h)
std::optional<bool> RowConditionHolds(std::string_view word, const EepromImage& image,
                                      const CloneInfoRecord& info, int model_type);

// The positions the rows of a channel sheet show, in order: every position 0-303, or, in the
// usable view of an INT, USA or CAN sheet, the usable positions only. Other categories always
// get every position.
std::vector<int32_t> ChannelRowPositions(const EepromImage& image, PositionCategory category,
                                         bool usable_view);

// The control words of a channel sheet over one image. The image and the record must outlive
// the object; it reads them when it is made.
class ChannelSheetControls : public CellsControlHook {
 public:
  ChannelSheetControls(const EepromImage& image, const CloneInfoRecord& info, int model_type,
                       PositionCategory category, bool usable_view);

  // The number of positions the sheet shows (ChannelRowPositions).
  int DefaultLoopCount() override;

  // A row condition that does not hold skips its count of lines (1 when none is written); one
  // that holds, and any other word, skips nothing.
  int OnControlWord(std::string_view word, std::string_view argument) override;

  // The position row i of a count-less loop shows; rows beyond the positions (a loop keeps
  // at least one row) show position 0.
  int32_t PositionOfRow(int row) const;

  // The cells of loop row i are the cells of the position that row shows (PositionOfRow): in
  // the usable view the rows skip the positions out of use.
  int32_t LoopCellIndex(int32_t index) override;

  // A title marked "(WithUsable)" says so while the usable view is on (ApplyUsableTitle).
  void AdjustStyle(SheetStyle& style, std::string_view style_line, TextStore& store) override;

 private:
  const EepromImage& image_;
  const CloneInfoRecord& info_;
  int model_type_;
  bool usable_view_;
  std::vector<int32_t> positions_;
};

// Whether a sheet's style line holds the group "(WithUsable)".
bool StyleMarksWithUsable(std::string_view style_line);

// For a sheet whose style marks the title "WithUsable", while the usable view is on: the title
// becomes "<title> <line 0 of GI_AppInd_chSheet_Usable_Title>" and takes the font described by
// GI_AppInd_chSheet_Usable_Font. Nothing changes otherwise or without a title.
void ApplyUsableTitle(SheetStyle& style, bool with_usable, bool usable_view, TextStore& store);
