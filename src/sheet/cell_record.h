// The cell record: the parsed form of one cell description of the definition language.
//
// Grid cells, menu items, toolbar buttons, tree nodes and the choices of selection lists all
// carry one. It is plain data: the parser (sheet/cell_parser.h) fills it, the sheet engine,
// the tree and the menus read it, and the per-cell handler dispatches on its category, label
// and index.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/cell_tables.h"
#include "sheet/colour_table.h"
#include "sheet/font_record.h"

// A sheet's channel variables @ch0 to @ch9. They start at 0 when a sheet is created and keep
// their values from cell to cell and row to row while its cells are parsed.
using ChannelVars = std::array<int32_t, 10>;

// Layout flag bits (CellRecord::layout).
inline constexpr uint8_t kLayoutHAlignMask = 0x03;  // 0 left, 1 centre, 2 right
inline constexpr uint8_t kLayoutVAlignMask = 0x0C;  // (value >> 2): 0 top, 1 centre, 2 bottom
inline constexpr uint8_t kLayoutGrowColumn = 0x10;  // "W": the column grows to fit the text
inline constexpr uint8_t kLayoutGrowRow = 0x20;     // "H": the row grows to fit the text
inline constexpr uint8_t kLayoutJoinLeft = 0x40;    // "+": drawn as one with the cell on the left
inline constexpr uint8_t kLayoutBottomRule = 0x80;  // "B": 1-pixel rule along the bottom

// Line flag bits (CellRecord::lines); bits 4-7 are user flags 0 to 3.
inline constexpr uint8_t kLinesRightRuleMask = 0x03;  // 0 none, 1 full height ("X"), 2 lower ("Q")
inline constexpr uint8_t kLinesSelectable = 0x04;     // "S": can become the current cell
inline constexpr uint8_t kLinesRowHighlight = 0x08;   // "T": drawn selected in the current row

// User flags as the per-cell handler uses them on menu items and buttons.
inline constexpr int kUserFlagChecked = 0;
inline constexpr int kUserFlagHidden = 1;
inline constexpr int kUserFlagDisabled = 2;
inline constexpr int kUserFlagOwnCaption = 3;

class CellRecord {
 public:
  // Not owned: the model this cell inherits from (the sheet's base cell) and, for the duration
  // of one parse only, the owning sheet's channel variables. The owner of the record keeps the
  // parent alive as long as the record is used; copies share the parent.
  const CellRecord* parent = nullptr;
  ChannelVars* channel_vars = nullptr;

  int32_t category = kNoCategory;         // CT_ index, kNoCategory for none
  int32_t label = kNoLabel;               // CL_ index; kNoLabel: a static cell showing its own text
  int32_t index = 0;                      // the number in square brackets of the cell reference
  std::optional<std::string> event_text;  // the text after ":" in the cell reference
  int32_t image_index = -1;               // "ImageIndex=": tree and menu images
  uint8_t layout = 0;                     // kLayout* bits
  uint8_t lines = 0;                      // kLines* bits and user flags 0 to 3
  uint8_t more_user_flags = 0;            // bits 0-3: user flags 4 to 7
  Colour colour = clWindow;               // background
  std::optional<FontRecord> font;         // own font; none: the base cell's font is used
  std::optional<std::string> popup_menu;  // own pop-up menu definition name
  std::optional<std::string> display_text;  // own text after escape processing

  // Resets the record before a cell description is applied. With a parent: every plain field,
  // the event text and the display text are copied from it, while the font and the pop-up
  // menu are cleared (they are found through the parent instead). Without a parent: label
  // kNoLabel, image index -1, all flags 0, colour clWindow, no event text, no font, no pop-up
  // menu; category and index keep their values, so that the cells of a selection list read
  // into one record inherit them from the cell before.
  void ResetFrom(const CellRecord* model);

  int HorizontalAlign() const { return layout & kLayoutHAlignMask; }
  int VerticalAlign() const { return (layout & kLayoutVAlignMask) >> 2; }
  int RightRule() const { return lines & kLinesRightRuleMask; }
  bool Selectable() const { return (lines & kLinesSelectable) != 0; }

  // User flag d (0 to 7); other numbers read false and are not set.
  bool UserFlag(int d) const;
  void SetUserFlag(int d, bool on);

  // The pop-up menu name of this record or of the nearest ancestor that has one; null when
  // none has. Points into the record that holds it.
  const std::string* PopupMenuName() const;

  // The own font of this record or of the nearest ancestor that has one; null when none has
  // (the toolkit's default font is meant).
  const FontRecord* EffectiveFont() const;
};
