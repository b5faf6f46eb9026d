/*
 * Tests the selection-list cell formats: FormatSelection shows the item for a stored value, steps
 * through items on Space and Backspace, asks for a drop-down on Enter and stores a chosen item;
 * FormatDesignation shows channel marks after an item's short text and turns choices into commands
 * and designation bits. The fixture's overlay defines two lists whose lines pair a value in
 * %Flex0[n] with display text, and the SelectionListCache reads them from the overlay store.
 * Capsule helpers build the draw, key and chosen-item events, and the group-code and LCD list-key
 * helpers are checked on their own.
 */
#include "radio/list_format.h"

#include <gtest/gtest.h>

#include <string>

#include "radio/format_capsules.h"
#include "support/result_printers.h"
#include "support/test_overlay.h"

namespace {

// These match the overlay sections below with the leading '#' and the "_Cells" ending left off.
constexpr const char* kUnit = "GI_Sheet_Sel_Test_Unit";
constexpr const char* kAtr = "GI_Sheet_Sel_Test_Atr";

class ListFormatTest : public ::testing::Test {
 protected:
  // The unit list holds only values 0, 2 and 5, so 3 has no item; in the attribute list, items 0
  // and 3 carry a short text after ':' that the designation cell shows in place of the long label.
  TestOverlay overlay_{{
      "#GI_Sheet_Sel_Test_Unit_Cells",
      "|{(%Flex0[0])}kn|",
      "|{(%Flex0[2])}km/h|",
      "|{(%Flex0[5])}mph|",
      "#",
      "#GI_Sheet_Sel_Test_Atr_Cells",
      "|{(%Flex0[0]:Use )}Use|",
      "|{(%Flex0[1])}Make priority channel|",
      "|{(%Flex0[2])}Make call channel|",
      "|{(%Flex0[3]:Skip )}Skip / use|",
      "|{(%Flex0[4])}Show all channels|",
      "#",
  }};
  // Declared after overlay_ so that it is built from an already filled store.
  SelectionListCache cache_{overlay_.store()};
};

TEST_F(ListFormatTest, ShowsTheChoiceOfTheValue) {
  CellCapsule capsule = DrawCapsule();
  // Drawing stores nothing and selects the whole shown text; value 3 has no item and shows
  // "error".
  EXPECT_FALSE(FormatSelection(capsule, cache_, kUnit, 2).value);
  EXPECT_EQ(capsule.display_text, "km/h");
  EXPECT_EQ(capsule.selection_length, 4);
  FormatSelection(capsule, cache_, kUnit, 3);
  EXPECT_EQ(capsule.display_text, "error");
}

TEST_F(ListFormatTest, SpaceAndBackspaceStepWithWrap) {
  struct Case {
    int32_t value;
    int key;
    int32_t stored;
    std::string text;
  };
  // Space moves to the next item value and Backspace to the previous one, wrapping at the ends: 0
  // goes to 2, 5 wraps to 0, and 0 wraps back to 5.
  const Case cases[] = {
      {0, kActionSpace, 2, "km/h"},    {5, kActionSpace, 0, "kn"},
      {0, kActionBackspace, 5, "mph"}, {3, kActionSpace, 0, "kn"},  // no choice: the first
      {3, kActionBackspace, 0, "kn"},
  };
  for (const Case& c : cases) {
    CellCapsule capsule = KeyCapsule(c.key);
    const FormatAnswer<int32_t> answer = FormatSelection(capsule, cache_, kUnit, c.value);
    EXPECT_EQ(answer.value, c.stored) << c.value << " key " << c.key;
    EXPECT_EQ(answer.result, HandlerResult::kConsumed);
    EXPECT_EQ(capsule.display_text, c.text);
  }
}

TEST_F(ListFormatTest, EnterAsksForTheDropDownAndTheChoiceComesBack) {
  CellCapsule enter = KeyCapsule(kActionEnter);
  // Enter stores nothing; it only fills the popup request with the list name, its label and the
  // current value.
  const FormatAnswer<int32_t> opened = FormatSelection(enter, cache_, kUnit, 5);
  EXPECT_FALSE(opened.value);
  EXPECT_EQ(opened.result, HandlerResult::kConsumed);
  EXPECT_EQ(enter.popup.kind, kPopupSelectionList);
  EXPECT_EQ(enter.popup.list_name, kUnit);
  EXPECT_EQ(enter.popup.list_label, kListLabel);
  EXPECT_EQ(enter.popup.value, 5);

  Chooser chooser(2);
  CellCapsule chosen = chooser.Choose();
  // The chosen capsule from chooser 2 stores 2 and shows that item's text.
  EXPECT_EQ(FormatSelection(chosen, cache_, kUnit, 5).value, 2);
  EXPECT_EQ(chosen.display_text, "km/h");

  CellCapsule lost = DrawCapsule();  // a choice without its owner link changes nothing
  lost.edit_mode = kEditChosen;
  EXPECT_FALSE(FormatSelection(lost, cache_, kUnit, 5).value);

  CellCapsule printed = KeyCapsule(kActionSpace);
  // Without an editing host a key stores nothing.
  printed.editing_host = nullptr;
  EXPECT_FALSE(FormatSelection(printed, cache_, kUnit, 5).value);
}

TEST_F(ListFormatTest, DesignationShowsMarksAndReportsCommands) {
  CellCapsule drawn = DrawCapsule();
  // Bits add marks after the short text: priority and call give "Use PC", while no bits leave item
  // 3 as "Skip ".
  FormatDesignation(drawn, cache_, kAtr, 0, kDesignationPriority | kDesignationCall, false);
  EXPECT_EQ(drawn.display_text, "Use PC");
  FormatDesignation(drawn, cache_, kAtr, 3, 0, false);
  EXPECT_EQ(drawn.display_text, "Skip ");

  struct Case {
    int32_t item;
    DesignationCommand command;
    std::optional<uint8_t> bits;
    std::string text;
  };
  // Item 1 is tried with call already set, so priority is added to it; item 2 from no bits sets
  // call only; items 3 and 4 report toggles without bits, and item 0 reports nothing.
  const Case cases[] = {
      {1, DesignationCommand::kSetPriority, kDesignationPriority | kDesignationCall, "Use PC"},
      {2, DesignationCommand::kSetCall, kDesignationCall, "Use C"},
      {3, DesignationCommand::kToggleInhibit, std::nullopt, "Use "},
      {4, DesignationCommand::kToggleView, std::nullopt, "Use "},
      {0, DesignationCommand::kNone, std::nullopt, "Use "},
  };
  for (const Case& c : cases) {
    Chooser chooser(c.item);
    CellCapsule chosen = chooser.Choose();
    const DesignationAnswer answer =
        FormatDesignation(chosen, cache_, kAtr, 0, c.item == 1 ? kDesignationCall : 0, false);
    EXPECT_EQ(answer.command, c.command) << c.item;
    EXPECT_EQ(answer.designation, c.bits) << c.item;
    EXPECT_EQ(chosen.display_text, c.text) << c.item;
  }

  CellCapsule space = KeyCapsule(kActionSpace);
  // The same Space key gives a toggle when the last argument is false and no command when it is
  // true.
  EXPECT_EQ(FormatDesignation(space, cache_, kAtr, 0, 0, false).command,
            DesignationCommand::kToggleInhibit);
  EXPECT_EQ(FormatDesignation(space, cache_, kAtr, 0, 0, true).command, DesignationCommand::kNone);

  CellCapsule enter = KeyCapsule(kActionEnter);
  EXPECT_EQ(FormatDesignation(enter, cache_, kAtr, 3, 0, true).result, HandlerResult::kConsumed);
  EXPECT_EQ(enter.popup.kind, kPopupSelectionList);
  EXPECT_EQ(enter.popup.value, 3);
}

TEST(GroupCode, ValuesAndTexts) {
  struct Case {
    std::string code;
    int value;
  };
  // Codes are five characters padded with blanks; a shorter or lower-case spelling gives 0, like
  // the "---  " placeholder.
  const Case cases[] = {{"USA  ", 1}, {"INT  ", 2}, {"CAN  ", 3}, {"DSC  ", 4},
                        {"ATIS ", 5}, {"---  ", 0}, {"USA", 0},   {"usa  ", 0}};
  for (const Case& c : cases) EXPECT_EQ(GroupCodeValue(c.code), c.value) << c.code;
  // Every value from 1 to 5 survives a round trip, and any value outside that range gives the
  // placeholder text.
  for (int value = 1; value <= 5; ++value) {
    EXPECT_EQ(GroupCodeValue(GroupCodeText(value)), value);
  }
  EXPECT_EQ(GroupCodeText(0), "---  ");
  EXPECT_EQ(GroupCodeText(6), "---  ");
  EXPECT_EQ(GroupCodeText(-1), "---  ");
}

TEST(LcdUserSetList, KeyByModelAndRow) {
  // Rows 0, 1 and 2 pick the Usa, Int and Can lists and row 9 also gives Can; models 1, 8 and 14
  // add "_E" while 0, 7, 12 and 13 do not.
  EXPECT_EQ(LcdUserSetListKey(0, 0), "GI_Sheet_Sel_UserSetLcdUsa");
  EXPECT_EQ(LcdUserSetListKey(7, 1), "GI_Sheet_Sel_UserSetLcdInt");
  EXPECT_EQ(LcdUserSetListKey(13, 2), "GI_Sheet_Sel_UserSetLcdCan");
  EXPECT_EQ(LcdUserSetListKey(12, 9), "GI_Sheet_Sel_UserSetLcdCan");
  EXPECT_EQ(LcdUserSetListKey(1, 0), "GI_Sheet_Sel_UserSetLcdUsa_E");
  EXPECT_EQ(LcdUserSetListKey(8, 1), "GI_Sheet_Sel_UserSetLcdInt_E");
  EXPECT_EQ(LcdUserSetListKey(14, 2), "GI_Sheet_Sel_UserSetLcdCan_E");
}

}  // namespace
