/*
 * Tests for CellRecord: the defaults of a fresh record and what ResetFrom copies or clears with
 * and without a parent. They also check how user flag numbers map onto the lines byte and the
 * more_user_flags byte.
 */
#include "sheet/cell_record.h"

#include <gtest/gtest.h>

namespace {

// Every field gets a value unlike its default, so a copied field can be told from one left at its
// default.
CellRecord Model() {
  CellRecord model;
  model.category = CT_UsaCh;
  model.label = CL_Dummy;
  model.index = 12;
  model.event_text = "Enter";
  model.image_index = 3;
  model.layout = 0x91;
  model.lines = 0x35;
  model.more_user_flags = 0x0A;
  model.colour = 0x123456;
  model.font = FontRecord{};
  model.popup_menu = "GI_PMenu_Edit";
  model.display_text = "caption";
  return model;
}

TEST(CellObj, FreshRecordDefaults) {
  const CellRecord cell;
  EXPECT_EQ(cell.category, 10);
  EXPECT_EQ(cell.label, kNoLabel);
  EXPECT_EQ(cell.index, 0);
  EXPECT_EQ(cell.image_index, -1);
  EXPECT_EQ(cell.colour, 0x80000005u);
  EXPECT_EQ(cell.layout | cell.lines | cell.more_user_flags, 0);
  EXPECT_FALSE(cell.event_text || cell.font || cell.popup_menu || cell.display_text);
}

// The cell starts with its own font and popup menu to show that ResetFrom clears them rather than
// keeping them.
TEST(CellObj, ResetFromAParentCopiesAllButFontAndPopupMenu) {
  const CellRecord model = Model();
  CellRecord cell;
  cell.font = FontRecord{};
  cell.popup_menu = "old";
  cell.ResetFrom(&model);
  EXPECT_EQ(cell.parent, &model);
  EXPECT_EQ(cell.category, CT_UsaCh);
  EXPECT_EQ(cell.label, CL_Dummy);
  EXPECT_EQ(cell.index, 12);
  EXPECT_EQ(cell.event_text, "Enter");
  EXPECT_EQ(cell.image_index, 3);
  EXPECT_EQ(cell.layout, 0x91);
  EXPECT_EQ(cell.lines, 0x35);
  EXPECT_EQ(cell.more_user_flags, 0x0A);
  EXPECT_EQ(cell.colour, 0x123456u);
  EXPECT_EQ(cell.display_text, "caption");
  EXPECT_FALSE(cell.font);
  EXPECT_FALSE(cell.popup_menu);
  // Both are found through the parent instead.
  EXPECT_EQ(cell.EffectiveFont(), &*model.font);
  ASSERT_NE(cell.PopupMenuName(), nullptr);
  EXPECT_EQ(*cell.PopupMenuName(), "GI_PMenu_Edit");
}

TEST(CellObj, ResetWithoutAParentKeepsCategoryAndIndex) {
  CellRecord cell = Model();
  // The parent is set to the record itself so the test can show that ResetFrom(nullptr) clears it.
  // Only category and index survive the reset.
  cell.parent = &cell;
  cell.ResetFrom(nullptr);
  EXPECT_EQ(cell.parent, nullptr);
  EXPECT_EQ(cell.category, CT_UsaCh);
  EXPECT_EQ(cell.index, 12);
  EXPECT_EQ(cell.label, kNoLabel);
  EXPECT_EQ(cell.image_index, -1);
  EXPECT_EQ(cell.layout | cell.lines | cell.more_user_flags, 0);
  EXPECT_EQ(cell.colour, clWindow);
  EXPECT_FALSE(cell.event_text);
  EXPECT_FALSE(cell.font);
  EXPECT_FALSE(cell.popup_menu);
  EXPECT_EQ(cell.PopupMenuName(), nullptr);
  EXPECT_EQ(cell.EffectiveFont(), nullptr);
}

TEST(CellObj, UserFlagsSpanTwoBytes) {
  CellRecord cell;
  // Flags 0 to 3 sit in the top bits of lines from 0x80 down, and flags 4 to 7 fill
  // more_user_flags from 0x08 down. Setting 0, 3, 4 and 7 gives 0x90 and 0x09.
  for (int d : {0, 3, 4, 7}) cell.SetUserFlag(d, true);
  EXPECT_EQ(cell.lines, 0x90);
  EXPECT_EQ(cell.more_user_flags, 0x09);
  cell.SetUserFlag(3, false);
  cell.SetUserFlag(8, true);
  // Flag numbers outside 0 to 7 are ignored, so lines keeps only flag 0's 0x80 once flag 3 is
  // cleared.
  cell.SetUserFlag(-1, true);
  EXPECT_EQ(cell.lines, 0x10);
  EXPECT_TRUE(cell.UserFlag(kUserFlagChecked));
  EXPECT_FALSE(cell.UserFlag(kUserFlagOwnCaption));
  EXPECT_TRUE(cell.UserFlag(7));
  EXPECT_FALSE(cell.UserFlag(8));
}

}  // namespace
