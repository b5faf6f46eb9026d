/*
 * Checks the name tables for cell labels and cell categories. The tests confirm that every label
 * index maps to a name and back, that chosen labels and categories sit at fixed indexes, and how
 * each category maps to its position category. They also cover empty, unknown, wrong-kind and
 * out-of-range input. Empty names quietly give the none values, with a ScriptedUi recording
 * whether any message was shown, while unknown names and indexes end the process with
 * kFatalExitStatus and quote the offending name or number as a regular-expression match.
 */
#include "base/cell_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fatal.h"
#include "support/scripted_ui.h"

namespace {

TEST(CellTables, EveryLabelIsFoundByNameAndBack) {
  // Covers every index below kLabelCount, so a missing or doubled name anywhere in the table fails
  // here.
  for (int32_t i = 0; i < kLabelCount; ++i) {
    const std::string name = CellLabelName(i);
    ASSERT_FALSE(name.empty()) << i;
    EXPECT_EQ(CellLabelIndex(name), i) << name;
  }
  // Indexes outside the table, whether negative or kNoLabel, give an empty name instead of a fatal
  // exit.
  EXPECT_EQ(CellLabelName(-1), "");
  EXPECT_EQ(CellLabelName(kNoLabel), "");
}

// Anchors at the edges of every run of the list: one label lost or doubled anywhere shifts
// every index after it, and the per-cell handler would show the wrong values.
TEST(CellTables, LabelsStandAtTheirIndexes) {
  struct Case {
    int32_t index;
    const char* name;
  };
  const Case cases[] = {
      {0, "CL_Null"},
      {1, "Flex0"},
      {3, "CL_FBits"},
      {5, "CL_EeDebugWin_0"},
      {14, "CL_EeDebugWin_9"},
      {15, "CL_EeDebugWin_A"},
      {20, "CL_EeDebugWin_F"},
      {21, "CL_Free_Byte_Dec"},
      {41, "CL_Menu_Clone_Read"},
      {51, "CallSheet"},
      {64, "CL_PMenu_Edit"},
      {72, "CL_PMenu_Help"},
      {75, "CL_Misc_QuarterPillar"},
      {118, "CL_Fch_WN"},
      {141, "CL_ComDsc_AllCall_Distress"},
      {144, "CL_ComDsc_AllCall_Routine"},
      {145, "CL_ComDsc_AllCall_Distress_Pow"},
      {148, "CL_ComDsc_AllCall_Routine_Pow"},
      {153, "CL_ComDsc_IndvCall_Distress_Pow"},
      {161, "CL_ComDsc_GroupCall_Distress_Pow"},
      {164, "CL_ComDsc_GroupCall_Routine_Pow"},
      {176, "CL_ComDsc_Alarm_OnOff_Discrete"},
      {177, "CL_ComDsc_Alarm_Kind_Tx"},
      {186, "CL_ComDsc_Alarm_Kind_Inactivity"},
      {187, "CL_ComDsc_Alarm_Vol_Tx"},
      {203, "CL_ComDsc_Alarm_Shutdown_SelfTerm"},
      {216, "CL_ComDsc_Alarm_Visual_Inactivity"},
      {217, "CL_ComDsc_AllCall_ChCall"},
      {236, "CL_DscCall_Alarm_Visual"},
      {266, "CL_ComCom_PowSave2nd"},
      {288, "CL_ComConf_KeyAssign_SoftKey"},
      {295, "CL_Waypt_Name"},
      {316, "CL_MakerR_RX_PLLOpt1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellLabelName(c.index), c.name) << c.index;
  }
  // The enum constants have to agree with the table positions checked above.
  EXPECT_EQ(CL_Fch_WN, 118);
  EXPECT_EQ(CL_ComDsc_Alarm_Visual_Inactivity, 216);
}

TEST(CellTables, CategoriesAndTheirPositionCategories) {
  struct Case {
    const char* name;
    int32_t index;
    PositionCategory position;
  };
  // The ten categories run from 0 to 9 in this order, and each has its own position category
  // except the first two, which have none.
  const Case cases[] = {
      {"CT_Null", 0, kPosNone},         {"CT_PopupMenu", 1, kPosNone},
      {"CT_IntCh", 2, kPosInt},         {"CT_UsaCh", 3, kPosUsa},
      {"CT_CanCh", 4, kPosCan},         {"CT_DscCh", 5, kPosDscCh},
      {"CT_WxCh", 6, kPosWx},           {"CT_FreeCh", 7, kPosFreeCh},
      {"CT_DscIndId", 8, kPosDscIndId}, {"CT_Waypoint", 9, kPosWaypoint},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CategoryIndex(c.name), c.index) << c.name;
    EXPECT_EQ(CategoryName(c.index), c.name);
    EXPECT_EQ(PositionCategoryOf(c.index), c.position) << c.name;
  }
  // kNoCategory is accepted here without a fatal exit, and it has no position category and an
  // empty name.
  EXPECT_EQ(PositionCategoryOf(kNoCategory), kPosNone);
  EXPECT_EQ(CategoryName(kNoCategory), "");
}

TEST(CellTables, EmptyNamesMeanNoneWithoutAMessage) {
  // ScriptedUi records messages that would be shown, so an empty record shows that the empty names
  // raised none.
  ScriptedUi ui;
  EXPECT_EQ(CategoryIndex(""), kNoCategory);
  EXPECT_EQ(CellLabelIndex(""), kNoLabel);
  EXPECT_TRUE(ui.shown().empty());
}

TEST(CellTablesDeathTest, UnknownNamesAreFatal) {
  EXPECT_EXIT(CategoryIndex("CT_Nothing"), ::testing::ExitedWithCode(kFatalExitStatus),
              "Cannot use the specified category.\n'CT_Nothing'");
  EXPECT_EXIT(CellLabelIndex("CL_Nothing"), ::testing::ExitedWithCode(kFatalExitStatus),
              "Cannot use the specified cell.\n'CL_Nothing'");
  // Names are exact: case and blanks count.
  EXPECT_EXIT(CellLabelIndex("cl_null"), ::testing::ExitedWithCode(kFatalExitStatus), "'cl_null'");
  // The trailing blank makes the name unknown, and the message quotes it exactly as given.
  EXPECT_EXIT(CategoryIndex("CT_Null "), ::testing::ExitedWithCode(kFatalExitStatus), "'CT_Null '");
}

// Both lists live in one hash; a name of one kind must not be taken for the other.
TEST(CellTablesDeathTest, NamesOfTheOtherListAreFatal) {
  // Both valid lookups succeed first, so the fatal exits below come only from asking one kind of
  // list for a name of the other kind.
  CategoryIndex("CT_Null");
  CellLabelIndex("CL_Null");
  EXPECT_EXIT(CategoryIndex("CL_Model"), ::testing::ExitedWithCode(kFatalExitStatus),
              "Cannot use the specified category.\n'CL_Model'");
  EXPECT_EXIT(CellLabelIndex("CT_IntCh"), ::testing::ExitedWithCode(kFatalExitStatus),
              "Cannot use the specified cell.\n'CT_IntCh'");
}

TEST(CellTablesDeathTest, CategoryIndexOutOfRangeIsFatal) {
  // Parentheses are escaped because the expected message is a regular expression; an index above
  // the table and a negative index both end the process.
  EXPECT_EXIT(PositionCategoryOf(11), ::testing::ExitedWithCode(kFatalExitStatus),
              "Unknown Cell Category. \\(11\\)");
  EXPECT_EXIT(PositionCategoryOf(-1), ::testing::ExitedWithCode(kFatalExitStatus),
              "Unknown Cell Category. \\(-1\\)");
}

}  // namespace
