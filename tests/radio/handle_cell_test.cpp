// HandleCell's own steps: the fresh answer, pop-up commands, the category gates, the change
// report, the window's refresh and the restricted-edit notice.

#include "radio/handle_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fatal.h"
#include "radio/cell_host_fixture.h"
#include "radio/label_dispatch.h"
#include "support/result_printers.h"

namespace {

using HandleCellTest = CellHostTest;
using Events = std::vector<SeenEvent>;

// The notice expected on the status line when editing begins on a skipped channel's comment.
const std::string kRestricted =
    "This channel is skipped. Set it to Use in the Use column before changing it.";

// Sets bit 0x80 of the byte at 0x0420 + p and keeps its other bits. The tests below show the
// channel at p then reads "Skip " in its attribute column.
void SkipIntChannel(EepromImage& image, int32_t p) {
  image.SetByte(0x0420 + p, static_cast<uint8_t>(image.GetByte(0x0420 + p) | 0x80));
}

TEST_F(HandleCellTest, LabelsWithoutHandlingShowTheirNumberAndYet) {
  struct Case {
    int32_t category;
    int32_t label;
  };
  // These labels have no handler and draw their label number followed by " *Yet*". The position is
  // not part of the text, so CL_Fch_WN shows "118 *Yet*" at position 3 just as at position 0.
  const Case cases[] = {
      {CT_FreeCh, CL_Fch_WN},   {CT_Null, CL_FBits},        {CT_Null, CL_Free_DscId},
      {CT_IntCh, CL_INT_ChNo},  {CT_Null, CL_ComSet_Light}, {CT_Null, CL_ComDsc_CallRepeatF},
      {CT_Null, CL_PMenu_Copy}, {CT_Null, CL_PMenu_Help},   {CT_Null, CL_PMenu_Edit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Draw(c.category, c.label, 0).text(), std::to_string(c.label) + " *Yet*");
  }
  EXPECT_EQ(Draw(CT_FreeCh, CL_Fch_WN, 3).text(), "118 *Yet*");
}

TEST_F(HandleCellTest, EveryRequestStartsAFreshAnswer) {
  // The lambda dirties the capsule before the handler runs. Afterwards the warning and error flags
  // and the old text are gone, kCapsuleSelected stays, and index 4 shows its 1-based number 5.
  // move_to names the cell itself and no move is requested.
  CellRun run = Run(CT_Null, CL_Misc_ChNo_1Base, 4, [](CellCapsule& c) {
    c.flags = kCapsuleWarning | kCapsuleError | kCapsuleSelected;
    c.display_text = "old";
  });
  EXPECT_EQ(run.text(), "5");
  EXPECT_EQ(run.capsule.flags, kCapsuleSelected);
  EXPECT_EQ(run.capsule.move_to, (CellKey{CT_Null, CL_Misc_ChNo_1Base, 4}));
  EXPECT_FALSE(run.capsule.move_request);
}

TEST_F(HandleCellTest, InputClearsTheStatusLineAndRefreshesTheWindowButADrawDoesNot) {
  // A draw sends no event and notes no edit.
  Draw(CT_Null, CL_Misc_ChNo_0Base, 1);
  EXPECT_EQ(TakeEvents(), Events{});
  EXPECT_EQ(host().edits_noted, 0);

  // A key sends one event of type 4 with empty text, clearing the status line, and notes one edit.
  Key(CT_Null, CL_Misc_ChNo_0Base, 1, 'x');
  const Events events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, 4);
  EXPECT_EQ(events[0].text, "");
  EXPECT_EQ(host().edits_noted, 1);

  Commit(CT_Null, CL_Misc_ChNo_0Base, 1, "1");  // an edit without a key refreshes too
  EXPECT_EQ(host().edits_noted, 2);
  // A commit notes an edit but sends no clearing event.
  EXPECT_EQ(TakeEvents(), Events{});
}

TEST_F(HandleCellTest, ADoubleClickActsAsEnter) {
  // kActionExecute is handled as Enter, so the File New menu cell calls NewDocument on the host.
  Key(CT_Null, CL_Menu_File_New, 0, kActionExecute);
  EXPECT_EQ(host().TakeCalls(), std::vector<std::string>{"NewDocument"});
}

TEST_F(HandleCellTest, ChangeFlagsReportRowCellsAndChannelAttributes) {
  // Every cell reports kChangeAlways. Channel-table cells add kChangePositionCell, and Space on
  // the attribute cell adds kChangeChannelAttributes too.
  EXPECT_EQ(Draw(CT_Null, CL_Misc_ChNo_0Base, 0).changes, std::vector<int>{kChangeAlways});
  EXPECT_EQ(Draw(CT_IntCh, CL_ChList_Tag, 20).changes,
            std::vector<int>{kChangeAlways | kChangePositionCell});
  EXPECT_EQ(Key(CT_IntCh, CL_ChList_Atr, 20, kActionSpace).changes,
            std::vector<int>{kChangeAlways | kChangePositionCell | kChangeChannelAttributes});

  // Without report nobody is called.
  CellRecord cell;
  cell.category = CT_IntCh;
  cell.label = CL_ChList_Tag;
  CellCapsule capsule;
  capsule.cell = &cell;
  bool called = false;
  capsule.on_change = [&](int) { called = true; };
  // kQuiet mode skips the change report, so on_change is not called.
  HandleCell(host(), capsule, HandlerMode::kQuiet);
  EXPECT_FALSE(called);
}

TEST_F(HandleCellTest, PopupEditIsEnterOnTheCell) {
  // CL_PMenu_Edit on the tag cell opens the channel-tag selection list, as Enter does, and returns
  // kConsumed.
  CellRun run =
      Run(CT_IntCh, CL_ChList_Tag, 20, [](CellCapsule& c) { c.popup_command = CL_PMenu_Edit; });
  EXPECT_EQ(run.result, HandlerResult::kConsumed);
  EXPECT_EQ(run.capsule.popup.kind, kPopupSelectionList);
  EXPECT_EQ(run.capsule.popup.list_name, "GI_Sheet_Sel_ChTag");
}

TEST_F(HandleCellTest, RowCommandsRunWithinTheCategoryRangeOnly) {
  struct Case {
    int32_t category;
    int32_t position;
    int32_t command;
    std::vector<std::string> expected;
  };
  // Copy, paste and clear reach the clipboard as "command category/position" only inside the
  // category's row range. Waypoints run at 0 and 50 but not at 51, channel tables only at 0, and
  // Insert on DSC ID row 1 does nothing.
  const std::vector<Case> cases = {
      {CT_Waypoint, 0, CL_PMenu_Copy, {"CL_PMenu_Copy 8/0"}},
      {CT_Waypoint, 50, CL_PMenu_Clear, {"CL_PMenu_Clear 8/50"}},
      {CT_Waypoint, 51, CL_PMenu_Paste, {}},
      {CT_IntCh, 0, CL_PMenu_Paste, {"CL_PMenu_Paste 1/0"}},
      {CT_IntCh, 5, CL_PMenu_Copy, {}},  // channel tables have the range 0-0
      {CT_DscIndId, 1, CL_PMenu_Insert, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.position));
    CellRun run = Run(c.category, CL_Waypt_Name, c.position,
                      [&](CellCapsule& capsule) { capsule.popup_command = c.command; });
    EXPECT_EQ(host().clipboard.commands, c.expected);
    // The pop-up command takes the place of the label's own handling, so the text stays empty and
    // the result is kDone.
    EXPECT_EQ(run.text(), "");  // the label does not run
    EXPECT_EQ(run.result, HandlerResult::kDone);
    host().clipboard.commands.clear();
  }
  // Each run notes one edit, including the runs whose command was refused.
  EXPECT_EQ(host().edits_noted, static_cast<int>(cases.size()));
}

TEST_F(HandleCellTest, PopupHelpShowsTheCellsTopic) {
  // The topic is the help index path followed by 1000 plus the cell's label.
  Run(CT_IntCh, CL_ChList_Comment, 7, [](CellCapsule& c) { c.popup_command = CL_PMenu_Help; });
  EXPECT_EQ(host().TakeCalls(), std::vector<std::string>{"ShowHelpTopic /opt/pst/help/index.html " +
                                                         std::to_string(1000 + CL_ChList_Comment)});
}

// F1 is the pop-up's help command as a key: the cell's topic, and the cell only draws (a
// value cell that opens a list or an editor on other keys does neither here).
TEST_F(HandleCellTest, F1ShowsTheCellsTopicWhereTheWindowOffersHelp) {
  const std::string topic = "ShowHelpTopic /opt/pst/help/index.html ";
  // Comparing against this snapshot shows that F1 writes nothing to the image.
  const EepromImage before = image();
  CellRun run = Key(CT_Null, CL_ComConf_Unit, 0, kActionHelp);
  EXPECT_EQ(host().TakeCalls(),
            std::vector<std::string>{topic + std::to_string(1000 + CL_ComConf_Unit)});
  EXPECT_EQ(run.result, HandlerResult::kDone);
  EXPECT_EQ(run.capsule.popup.kind, kPopupNone);
  EXPECT_FALSE(image().IsDifferent(before));

  // A choice of a drop-down list has the help of the value that opened the list.
  CellRecord value;
  value.category = CT_Null;
  value.label = CL_ComConf_Horn;
  CellCapsule owner;
  owner.cell = &value;
  // The Flex0 cell is a drop-down choice whose owner capsule points at the Horn value cell, so
  // that cell's label picks the topic.
  Run(CT_Null, Flex0, 2, [&owner](CellCapsule& c) {
    c.owner = &owner;
    c.action = kActionHelp;
  });
  EXPECT_EQ(host().TakeCalls(),
            std::vector<std::string>{topic + std::to_string(1000 + CL_ComConf_Horn)});

  // Once the host lacks WindowFeature::kHelp, F1 calls nothing.
  host().missing = {WindowFeature::kHelp};
  Key(CT_Null, CL_ComConf_Unit, 0, kActionHelp);
  EXPECT_EQ(host().TakeCalls(), std::vector<std::string>{});
}

TEST_F(HandleCellTest, ASkippedChannelShowsDashesAndTakesNoInput) {
  SkipIntChannel(image(), 20);
  image().SetByte(0x0D60 + 200, 'X');
  // The snapshot includes the skip bit and the byte set above. The IsEqual check after the loop
  // shows that no key, commit or choice below wrote to the image.
  const EepromImage before = image();
  const int32_t labels[] = {CL_ChList_Tag,  CL_ChList_TxInh,   CL_ChList_Poc,
                            CL_ChList_Simp, CL_ChList_Comment, CL_INT_ChTag};
  // Each cell of the skipped channel draws "---" in kReadOnlyColour. It consumes Space, letters
  // and BeginEdit, opens no pop-up on Enter, and ignores commits and choices.
  for (const int32_t label : labels) {
    SCOPED_TRACE(CellLabelName(label));
    CellRun drawn = Draw(CT_IntCh, label, 20);
    EXPECT_EQ(drawn.text(), "---");
    EXPECT_EQ(drawn.capsule.text_colour, kReadOnlyColour);
    EXPECT_EQ(Key(CT_IntCh, label, 20, kActionSpace).result, HandlerResult::kConsumed);
    EXPECT_EQ(Key(CT_IntCh, label, 20, 'A').result, HandlerResult::kConsumed);
    EXPECT_EQ(Key(CT_IntCh, label, 20, kActionEnter).capsule.popup.kind, kPopupNone);
    EXPECT_EQ(Key(CT_IntCh, label, 20, kActionBeginEdit).result, HandlerResult::kConsumed);
    Commit(CT_IntCh, label, 20, "1");
    Choose(CT_IntCh, label, 20, 1);
  }
  EXPECT_TRUE(image().IsEqual(before));
  // The number and the use of the channel stay as they are.
  EXPECT_EQ(Draw(CT_IntCh, CL_ChList_No, 20).text(), "10  ");
  EXPECT_EQ(Draw(CT_IntCh, CL_ChList_Atr, 20).text(), "Skip ");
}

TEST_F(HandleCellTest, BeginEditingASkippedChannelsCommentSaysWhyNot) {
  SkipIntChannel(image(), 20);
  // BeginEdit on the comment first clears the status line and then posts kRestricted as a type 4
  // event.
  Key(CT_IntCh, CL_ChList_Comment, 20, kActionBeginEdit);
  const Events events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].text, "");  // the line is cleared first
  EXPECT_EQ(events[1].type, 4);
  EXPECT_EQ(events[1].text, kRestricted);

  Key(CT_IntCh, CL_ChList_Tag, 20, kActionBeginEdit);  // only the comment says so
  EXPECT_EQ(TakeEventsButClearing(), Events{});
}

TEST_F(HandleCellTest, SimplexIsFixedForAChannelsAndFollowsTheFreeChannels) {
  // Bit 0x02 at 0x0420 + p holds simplex: positions 2 and 240 get it, so they draw "Simplex",
  // while position 4 without it draws "Duplex".
  image().SetByte(0x0420 + 2, 0x02);
  image().SetByte(0x0420 + 240, 0x02);
  const EepromImage before = image();

  CellRun a_channel = Draw(CT_IntCh, CL_ChList_Simp, 3);  // channel 1A
  EXPECT_EQ(a_channel.text(), "---");
  EXPECT_EQ(a_channel.capsule.text_colour, kReadOnlyColour);
  EXPECT_EQ(Draw(CT_IntCh, CL_ChList_Simp, 2).text(), "Simplex");
  EXPECT_EQ(Draw(CT_IntCh, CL_ChList_Simp, 4).text(), "Duplex");

  // Position 240 shows Simplex read-only and consumes Space without writing, and Space on position
  // 3 writes nothing either.
  CellRun free_channel = Draw(CT_IntCh, CL_ChList_Simp, 240);
  EXPECT_EQ(free_channel.text(), "Simplex");
  EXPECT_EQ(free_channel.capsule.text_colour, kReadOnlyColour);
  EXPECT_EQ(Key(CT_IntCh, CL_ChList_Simp, 240, kActionSpace).result, HandlerResult::kConsumed);
  Key(CT_IntCh, CL_ChList_Simp, 3, kActionSpace);
  EXPECT_TRUE(image().IsEqual(before));

  // On an editable channel Space toggles the bit, clearing it back to 0x00.
  Key(CT_IntCh, CL_ChList_Simp, 2, kActionSpace);
  EXPECT_EQ(image().GetByte(0x0420 + 2), 0x00);
}

TEST_F(HandleCellTest, AnUnusedDscIdRowSendsInputToItsIdCell) {
  // Setting all five ID bytes of row 4 to 0xFF makes the row unused, as the test name says.
  for (int i = 0; i < 5; ++i) image().SetByte(0x1C20 + 16 * 4 + i, 0xFF);
  for (const int32_t label : {CL_DscIndId_Atr, CL_DscIndId_Comment}) {
    CellRun drawn = Draw(CT_DscIndId, label, 4);
    EXPECT_EQ(drawn.text(), "");
    EXPECT_FALSE(drawn.capsule.move_request);
    EXPECT_FALSE(drawn.Error());  // a row without an ID needs no name

    // A key on such a row is consumed and passed on. move_request targets CL_DscIndId_Id at the
    // same position, and repeat_code carries the '3' so it can be replayed there.
    CellRun typed = Key(CT_DscIndId, label, 4, '3');
    EXPECT_EQ(typed.result, HandlerResult::kConsumed);
    EXPECT_TRUE(typed.capsule.move_request);
    EXPECT_EQ(typed.capsule.move_to, (CellKey{CT_DscIndId, CL_DscIndId_Id, 4}));
    EXPECT_EQ(typed.capsule.repeat_code, '3');
  }
  // The Id cell itself opens its editor and requests no move.
  CellRun id = Key(CT_DscIndId, CL_DscIndId_Id, 4, '3');
  EXPECT_EQ(id.result, HandlerResult::kOpenEditor);
  EXPECT_FALSE(id.capsule.move_request);
}

TEST_F(HandleCellTest, PopupItemsActOnTheRowOfTheCellTheMenuWasOpenedOn) {
  // The clipboard reports waypoint content, so Paste is enabled only over a waypoint row.
  host().clipboard.pastes = kPosWaypoint;
  // Builds a pop-up menu cell whose owner capsule points at a row-3 cell of owner_category. Both
  // owner objects live until Run returns.
  const auto item = [&](int32_t label, int32_t owner_category) {
    CellRecord owner_cell;
    owner_cell.category = owner_category;
    owner_cell.index = 3;
    CellCapsule owner;
    owner.cell = &owner_cell;
    return Run(CT_PopupMenu, label, 0, [&](CellCapsule& c) { c.owner = &owner; });
  };
  EXPECT_FALSE(item(CL_PMenu_Paste, CT_Waypoint).Flag(kUserFlagDisabled));
  EXPECT_TRUE(item(CL_PMenu_Paste, CT_DscIndId).Flag(kUserFlagDisabled));
  EXPECT_FALSE(item(CL_PMenu_Clear, CT_Waypoint).Flag(kUserFlagDisabled));
  EXPECT_TRUE(item(CL_PMenu_Clear, CT_IntCh).Flag(kUserFlagDisabled));
  // Carrying rows up or down, deleting and inserting all stay disabled on waypoint row 3.
  for (const int32_t label :
       {CL_PMenu_CarryUp, CL_PMenu_CarryDown, CL_PMenu_Delete, CL_PMenu_Insert}) {
    EXPECT_TRUE(item(label, CT_Waypoint).Flag(kUserFlagDisabled)) << CellLabelName(label);
  }
  // Without an owner there is no row: nothing to paste into or clear.
  EXPECT_TRUE(Draw(CT_PopupMenu, CL_PMenu_Paste, 0).Flag(kUserFlagDisabled));
}

TEST_F(HandleCellTest, HelpersRunTheHandlerOnATemporaryCapsule) {
  CellRecord cell;
  cell.label = CL_Misc_ChNo_1Base;
  cell.index = 9;
  // CellDisplayText runs the handler on a temporary capsule, so index 9 shows as its 1-based 10.
  EXPECT_EQ(CellDisplayText(host(), cell), "10");

  CellRecord model;
  model.label = CL_Model;
  model.index = 7;
  // ExecuteCell sets kUserFlagChecked on the record passed in and calls ChangeModel 7 with "ask"
  // on the host.
  EXPECT_EQ(ExecuteCell(host(), model, kActionEnter), HandlerResult::kConsumed);
  EXPECT_TRUE(model.UserFlag(kUserFlagChecked));
  EXPECT_EQ(host().TakeCalls(), std::vector<std::string>{"ChangeModel 7 ask"});

  // Skipping the INT priority channel is an error; a duplicate DSC ID a warning.
  image().SetByte(0x09E4, 16);
  SkipIntChannel(image(), 16);
  EXPECT_EQ(CellCheckBits(host(), CT_IntCh, CL_ChList_Atr, 16), kCapsuleError);
  EXPECT_EQ(CellCheckBits(host(), CT_IntCh, CL_ChList_Atr, 18), 0);
  // Rows 0 and 1 get the same five ID bytes. Only the later row, 1, is flagged kCapsuleWarning,
  // and row 0 is not.
  for (const int p : {0, 1}) {
    const uint8_t id[] = {36, 61, 23, 45, 60};
    for (int i = 0; i < 5; ++i) image().SetByte(0x1C20 + 16 * p + i, id[i]);
  }
  EXPECT_EQ(CellCheckBits(host(), CT_DscIndId, CL_DscIndId_Id, 1), kCapsuleWarning);
  EXPECT_EQ(CellCheckBits(host(), CT_DscIndId, CL_DscIndId_Id, 0), 0);
}

TEST_F(HandleCellTest, ACapsuleWithoutACellGetsAnEmptyText) {
  // With no cell the handler only starts a fresh answer: the text is emptied and the result is
  // kDone.
  CellCapsule capsule;
  capsule.display_text = "old";
  EXPECT_EQ(HandleCell(host(), capsule, HandlerMode::kReportChanges), HandlerResult::kDone);
  EXPECT_EQ(capsule.display_text, "");
}

TEST(LabelTableTest, EveryGroupRegistersItsLabelsOnce) {
  // Get returns nullptr for labels without a handler, such as CL_Fch_WN, as well as for -1 and
  // kNoLabel.
  const LabelTable& table = Labels();  // a label set twice would have ended the program
  EXPECT_NE(table.Get(CL_ChList_Atr), nullptr);
  EXPECT_NE(table.Get(CL_Menu_File_New), nullptr);
  EXPECT_NE(table.Get(CL_Fch_FreqR), nullptr);
  EXPECT_EQ(table.Get(CL_Fch_WN), nullptr);
  EXPECT_EQ(table.Get(-1), nullptr);
  EXPECT_EQ(table.Get(kNoLabel), nullptr);

  // A second Set for the same label, even in a fresh table, ends the process with "set twice".
  LabelTable twice;
  twice.Set(CL_Dummy, [](CellCall&) { return HandlerResult::kDone; });
  EXPECT_EXIT(twice.Set(CL_Dummy, [](CellCall&) { return HandlerResult::kDone; }),
              ::testing::ExitedWithCode(kFatalExitStatus), "set twice");
}

}  // namespace
