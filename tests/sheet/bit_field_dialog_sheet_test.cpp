// The bit-field dialog of the debug windows builds its sheet from 32 overlay lines held in
// memory; parsing them must give its heading row and its row of bit cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_store.h"
#include "sheet/body_definition.h"
#include "sheet/sheet_definition.h"

namespace {

// The dialog's lines for one byte: columns 1 to 8 headed "B7" to "B0".
std::vector<std::string> DialogLines() {
  // The heading row wraps each caption in its own pair of bars, so each pass adds an empty cell
  // and then a caption cell. Captions count down: n=1 gives "B7" and n=8 gives "B0". Eight passes
  // make sixteen cells.
  const int first = 1;
  const int last = 8;
  std::string heading;
  for (int n = first; n <= last; ++n) heading += "|{($iChI)}B" + std::to_string(last - n) + "|";
  std::string bits;
  // Each bit cell is also wrapped in bars. From the second pass on, a quarter-pillar cell goes in
  // before the opening bar, between the previous closing bar and it. The row is one empty cell
  // followed by bit, pillar, bit and so on: 1 + 8 + 7 = 16 cells. Bit n refers to CL_FBits[n], for
  // n from 1 to 8.
  for (int n = 1; n <= last - first + 1; ++n) {
    if (n > 1) bits += "{($iQp)}";
    bits += "|{($eWh)^(%CL_FBits[" + std::to_string(n) + "])}9|";
  }
  // The lines hold the style entry, the base-cell entry and a Cells entry ending at the lone "#".
  // Cell models and the two popup-menu bodies follow, then the end marker. The Cells entry's six
  // lines, the empty ones included, become six rows.
  return {
      "#GI_Sheet_FBitsR_Style",
      "(FixedCols=1)(FixedRows=1)",
      "#GI_Sheet_FBitsR_BasicCell",
      "{($Basic)(PopupMenu=GI_PMenu_NoItem)}",
      "#GI_Sheet_FBitsR_Cells",
      "",
      heading,
      "",
      bits,
      "",
      "",
      "#",
      "#CellModel_iChI",
      "^-WH(Color=clGray)(Font=,,clWhite,,,fsBold,)",
      "#CellModel_eWh",
      "S<_WHB",
      "#CellModel_iQp",
      "(%CT_Null.CL_Misc_QuarterPillar)",
      "#CellModel_Basic",
      "<-(Color=clWindow)(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)(PopupMenu=GI_PMenu_Edit)",
      "#GI_PMenu_NoItem_BasicCell",
      "{($Basic)}",
      "#GI_PMenu_NoItem_Body",
      "+No item\t{(%CT_PopupMenu.CL_PMenu_NoItem)}",
      "#",
      "#GI_PMenu_Edit_BasicCell",
      "{($Basic)(%CT_PopupMenu.)}",
      "#GI_PMenu_Edit_Body",
      "+Edit...\t{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}",
      "#",
      "#End_Of_Ovl",
      "",
  };
}

// Each test gets a fresh store filled only from the dialog's own lines.
class BitFieldDialogSheet : public ::testing::Test {
 protected:
  BitFieldDialogSheet() {
    const std::vector<std::string> lines = DialogLines();
    // The count guards the dialog's exact line list, so an added or dropped line is caught here.
    EXPECT_EQ(lines.size(), 32u);
    store_.SetLines(lines);
  }
  // A private store, as the dialog has: nothing may be looked up in the main overlay.
  TextStore store_;
};

TEST_F(BitFieldDialogSheet, HeadingAndBitRows) {
  const SheetDefinition sheet = ReadSheetDefinition(store_, "GI_Sheet_FBitsR", nullptr);
  EXPECT_EQ(sheet.style.fixed_cols, 1);
  EXPECT_EQ(sheet.style.fixed_rows, 1);
  // Empty lines in the Cells entry count as rows, so the heading row is cells[1] and the bit row
  // is cells[3].
  ASSERT_EQ(sheet.layout.rows.size(), 6u);
  // Sixteen comes from the heading and bit rows, which both split into sixteen cells.
  ASSERT_EQ(sheet.layout.columns, 16);
  ASSERT_EQ(sheet.cells.size(), 6u);

  // The base cell takes its vertical alignment and its height -17 font from the Basic model. The
  // BasicCell line's PopupMenu group follows the model, so it replaces the model's GI_PMenu_Edit.
  const CellRecord& base = *sheet.base;
  EXPECT_EQ(base.VerticalAlign(), 1);
  ASSERT_TRUE(base.font);
  EXPECT_EQ(base.font->height, -17);
  EXPECT_EQ(*base.PopupMenuName(), "GI_PMenu_NoItem");

  const std::vector<CellRecord>& heading = sheet.cells[1];
  const std::vector<CellRecord>& bits = sheet.cells[3];
  for (int column = 0; column < 16; column += 2) {
    // Empty heading cells stand over the separator cells (and the first column).
    EXPECT_FALSE(heading[column].display_text) << column;
    EXPECT_EQ(heading[column].label, kNoLabel);
    if (column > 0) {
      EXPECT_EQ(bits[column].category, CT_Null) << column;
      EXPECT_EQ(bits[column].label, CL_Misc_QuarterPillar) << column;
    }
  }
  EXPECT_FALSE(bits[0].display_text);
  EXPECT_EQ(bits[0].label, kNoLabel);

  // Caption cells sit at odd columns: heading[2n-1] reads "B" followed by 8-n.
  for (int n = 1; n <= 8; ++n) {
    const CellRecord& head = heading[2 * n - 1];
    const std::string number = std::to_string(8 - n);
    EXPECT_EQ(head.display_text, "B" + number);
    EXPECT_EQ(head.HorizontalAlign(), 1);
    EXPECT_EQ(head.VerticalAlign(), 1);
    EXPECT_EQ(head.layout & (kLayoutGrowColumn | kLayoutGrowRow),
              kLayoutGrowColumn | kLayoutGrowRow);
    // clGray and clWhite come from the iChI model's Color and Font groups.
    EXPECT_EQ(head.colour, 0x808080u);
    ASSERT_TRUE(head.font);
    EXPECT_EQ(head.font->colour, 0xFFFFFFu);
    EXPECT_EQ(head.font->style, kFontBold);
    EXPECT_EQ(head.font->height, -17);  // copied from the base cell's font

    const CellRecord& bit = bits[2 * n - 1];
    // The reference names no category and the base cell has none, so none is inherited.
    EXPECT_EQ(bit.category, kNoCategory);
    EXPECT_EQ(bit.label, CL_FBits);
    EXPECT_EQ(bit.index, n);
    EXPECT_EQ(bit.display_text, "9");
    EXPECT_TRUE(bit.Selectable());
    EXPECT_EQ(bit.HorizontalAlign(), 1);  // "^" after the model's "<"
    EXPECT_EQ(bit.VerticalAlign(), 2);
    EXPECT_TRUE(bit.layout & kLayoutBottomRule);
    // The bit cell has no popup menu of its own; the name is found through its parent, the base
    // cell.
    EXPECT_EQ(*bit.PopupMenuName(), "GI_PMenu_NoItem");
    EXPECT_EQ(bit.parent, sheet.base.get());
  }
}

TEST_F(BitFieldDialogSheet, PopupMenus) {
  const BodyDefinition no_item = ReadBody(store_, "GI_PMenu_NoItem");
  ASSERT_EQ(no_item.items.size(), 1u);
  EXPECT_EQ(no_item.items[0].cell.display_text, "No item");
  EXPECT_EQ(no_item.items[0].cell.category, CT_PopupMenu);
  EXPECT_EQ(no_item.items[0].cell.label, CL_PMenu_NoItem);

  const BodyDefinition edit = ReadBody(store_, "GI_PMenu_Edit");
  ASSERT_EQ(edit.items.size(), 1u);
  // The Edit body's base cell sets the category with an empty label after the dot, which leaves
  // kNoLabel.
  EXPECT_EQ(edit.base->category, CT_PopupMenu);
  EXPECT_EQ(edit.base->label, kNoLabel);
  EXPECT_EQ(edit.items[0].cell.display_text, "Edit...");
  EXPECT_EQ(edit.items[0].cell.label, CL_PMenu_Edit);
  // The text after ":" in the reference becomes the event text.
  EXPECT_EQ(edit.items[0].cell.event_text, "Enter");
}

}  // namespace
