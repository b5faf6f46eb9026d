// Menu, toolbar and tree commands and the miscellaneous cells, run through HandleCell with a
// recording host.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/program_settings.h"
#include "radio/cell_host_fixture.h"
#include "radio/label_dispatch.h"
#include "support/result_printers.h"

namespace {

using CommandLabelsTest = CellHostTest;
using Calls = std::vector<std::string>;
using Events = std::vector<SeenEvent>;

// One command to run: the window calls the host should record on Enter, in order. When event_text
// is set, it is placed in the cell before each run; an empty event text gives no call and a kDone
// result.
struct CommandCase {
  int32_t label;
  int32_t index;
  Calls calls;
  std::optional<std::string> event_text = std::nullopt;
};

TEST_F(CommandLabelsTest, CommandsCallTheWindowOnEnterOnly) {
  host().document_path = "/x/a.icf";
  const std::vector<CommandCase> cases = {
      {CL_Menu_File_New, 0, {"NewDocument"}},
      {CL_Menu_File_Open, 0, {"OpenDocument"}},
      {CL_Menu_File_Save, 0, {"SaveDocument /x/a.icf"}},
      {CL_Menu_File_SaveAs, 0, {"SaveDocumentAs"}},
      {CL_Menu_File_OpenBackup, 0, {"OpenBackup"}},
      {CL_Menu_File_Print_Current, 0, {"PrintCurrent"}},
      {CL_Menu_File_Print_All, 0, {"PrintAll"}},
      {CL_Menu_File_ExportPdf, 0, {"ExportPdf current"}},
      {CL_Menu_File_ExportPdf, 1, {"ExportPdf all"}},
      {CL_Menu_File_Exit, 0, {"CloseMainForm"}},
      {CL_Menu_View_FontSize, 125, {"RelayoutSheet"}},
      {CL_Menu_View_ToolBar, 0, {"ToggleToolbar"}},
      {CL_Menu_Port_Usb, 0, {"OpenPortDialog 0"}},
      {CL_Menu_Port_ComList0, 0, {"OpenPortDialog 0"}},
      {CL_Menu_Port_ComList1, 0, {"OpenPortDialog 1"}},
      {CL_Menu_Port_ComList2, 0, {"OpenPortDialog 2"}},
      {CL_Menu_Clone_Read, 0, {"CloneRead"}},
      {CL_Menu_Clone_Write, 0, {"CloneWrite"}},
      {CL_Menu_Clone_Info, 0, {"CloneInfo"}},
      {CL_Model, 3, {"ChangeModel 3 ask"}},
      {CL_Help_Contents, 0, {"ShowHelpContents /opt/pst/help/index.html"}},
      {CallSheet, 0, {"OpenSheet GI_Sheet_WxCh"}, "GI_Sheet_WxCh"},
      {CallSheet, 0, {}, ""},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(CellLabelName(c.label));
    // Builds the preparation for one action. The action is captured by value because the returned
    // lambda outlives this call, while c stays alive for the whole loop iteration in which the
    // lambda is used.
    const auto prepare = [&](int action) {
      return [&c, action](CellCapsule& capsule) {
        capsule.action = action;
        if (c.event_text) capsule.cell->event_text = c.event_text;
      };
    };
    Run(CT_Null, c.label, c.index, prepare(kActionDraw));
    Run(CT_Null, c.label, c.index, prepare(kActionSpace));
    // TakeCalls empties the record, so drawing and Space are shown to call nothing and the next
    // check sees only what Enter did.
    EXPECT_EQ(host().TakeCalls(), Calls{});
    CellRun run = Run(CT_Null, c.label, c.index, prepare(kActionEnter));
    EXPECT_EQ(host().TakeCalls(), c.calls);
    EXPECT_EQ(run.result, c.calls.empty() ? HandlerResult::kDone : HandlerResult::kConsumed);
  }
  // The FontSize item set the percentage to its index, 125, besides asking for a new layout.
  EXPECT_EQ(settings().font_size_percentage, 125);

  host().document_path.clear();  // an untitled document is saved under a new name
  Key(CT_Null, CL_Menu_File_Save, 0, kActionEnter);
  EXPECT_EQ(host().TakeCalls(), Calls{"SaveDocumentAs"});
}

TEST_F(CommandLabelsTest, ItemsAreCheckedForTheCurrentChoice) {
  settings().font_size_percentage = 110;
  settings().toolbar_visible = false;
  settings().com_port = 3;
  settings().com_speed_high = 1;
  host().model_type = 12;
  struct Case {
    int32_t label;
    int32_t index;
    bool checked;
  };
  const Case cases[] = {
      {CL_Menu_View_FontSize, 110, true},
      {CL_Menu_View_FontSize, 100, false},
      {CL_Menu_View_ToolBar, 0, false},
      {CL_Menu_Port_Com, 3, true},
      {CL_Menu_Port_Com, 4, false},
      {CL_Menu_Port_Usb, 0, false},
      {CL_Menu_Port_SpeedHigh, 1, true},
      {CL_Menu_Port_SpeedHigh, 0, false},
      {CL_Model, 12, true},
      {CL_Model, 7, false},
  };
  // Each item is only drawn; its check mark comes from the settings and model set above.
  for (const Case& c : cases) {
    EXPECT_EQ(Draw(CT_Null, c.label, c.index).Flag(kUserFlagChecked), c.checked)
        << CellLabelName(c.label) << "[" << c.index << "]";
  }
  settings().toolbar_visible = true;
  settings().com_port = 5;  // a port beyond COM4 counts as the "other port" item
  EXPECT_TRUE(Draw(CT_Null, CL_Menu_View_ToolBar, 0).Flag(kUserFlagChecked));
  EXPECT_TRUE(Draw(CT_Null, CL_Menu_Port_Usb, 0).Flag(kUserFlagChecked));
}

// The port items say which device they open; "Other port..." names the chosen one.
TEST_F(CommandLabelsTest, PortItemsShowTheDeviceTheyStandFor) {
  // Draws a port item with the given caption as its display text; the handler returns the caption
  // with the device appended and sets the own-caption flag when it does.
  const auto drawn = [this](int32_t label, int32_t index, const char* caption) {
    return Run(CT_Null, label, index, [caption](CellCapsule& capsule) {
      capsule.action = kActionDraw;
      capsule.cell->display_text = caption;
    });
  };
  settings().com_port = 3;
  CellRun com = drawn(CL_Menu_Port_Com, 3, "COM&3");
  EXPECT_TRUE(com.Flag(kUserFlagOwnCaption));
  // COM3 stands for /dev/ttyS2, the port number less one.
  EXPECT_EQ(com.text(), "COM&3 (/dev/ttyS2)");
  // With port 3 chosen, the other-port item adds nothing and leaves its own-caption flag off.
  EXPECT_FALSE(drawn(CL_Menu_Port_Usb, 0, "&Other port...").Flag(kUserFlagOwnCaption));
  settings().com_port = 34;
  CellRun other = drawn(CL_Menu_Port_Usb, 0, "&Other port...");
  EXPECT_TRUE(other.Flag(kUserFlagOwnCaption));
  // Port 34 shows its number with the device /dev/ttyUSB1, while port 200 shows only its number.
  EXPECT_EQ(other.text(), "&Other port... (34: /dev/ttyUSB1)");
  settings().com_port = 200;
  EXPECT_EQ(drawn(CL_Menu_Port_Usb, 0, "&Other port...").text(), "&Other port... (200)");
}

TEST_F(CommandLabelsTest, PortAndSpeedItemsSetTheirSettings) {
  Key(CT_Null, CL_Menu_Port_Com, 2, kActionEnter);
  EXPECT_EQ(settings().com_port, 2);
  // Choosing a port stores it and posts one event of type 2.
  EXPECT_EQ(TakeEventsButClearing(), (Events{{2, 0, 0, ""}}));
  Key(CT_Null, CL_Menu_Port_SpeedHigh, 1, kActionEnter);
  EXPECT_EQ(settings().com_speed_high, 1);
}

// Undo and Redo name their step, with any "&" of it shown as such, and are disabled without
// one; the read-back setting is a check mark that each choice flips.
TEST_F(CommandLabelsTest, UndoRedoAndTheReadBackSetting) {
  // With nothing to undo, the item keeps its bare caption, is disabled and calls nothing even on
  // Enter.
  CellRun undo = Key(CT_Null, CL_Menu_Edit_Undo, 0, kActionEnter);
  EXPECT_EQ(undo.text(), "&Undo");
  EXPECT_TRUE(undo.Flag(kUserFlagOwnCaption));
  EXPECT_TRUE(undo.Flag(kUserFlagDisabled));
  EXPECT_EQ(host().TakeCalls(), Calls{});

  host().can_undo = true;
  host().undo_name = "Comment of INT 16";
  host().can_redo = true;
  host().redo_name = "Name of R&D";
  undo = Key(CT_Null, CL_Menu_Edit_Undo, 0, kActionEnter);
  EXPECT_EQ(undo.text(), "&Undo Comment of INT 16");
  EXPECT_FALSE(undo.Flag(kUserFlagDisabled));
  const CellRun redo = Key(CT_Null, CL_Menu_Edit_Redo, 0, kActionEnter);
  // The "&" in the step's name is doubled, so the menu shows it rather than taking it as an
  // accelerator.
  EXPECT_EQ(redo.text(), "&Redo Name of R&&D");
  EXPECT_EQ(host().TakeCalls(), (Calls{"Undo", "Redo"}));

  EXPECT_FALSE(Draw(CT_Null, CL_Menu_Clone_Verify, 0).Flag(kUserFlagChecked));
  TakeEventsButClearing();
  // Each Enter flips verify_after_write and posts an event of type 9.
  Key(CT_Null, CL_Menu_Clone_Verify, 0, kActionEnter);
  EXPECT_TRUE(settings().verify_after_write);
  EXPECT_EQ(TakeEventsButClearing(), (Events{{9, 0, 0, ""}}));
  EXPECT_TRUE(Draw(CT_Null, CL_Menu_Clone_Verify, 0).Flag(kUserFlagChecked));
  Key(CT_Null, CL_Menu_Clone_Verify, 0, kActionEnter);
  EXPECT_FALSE(settings().verify_after_write);
}

TEST_F(CommandLabelsTest, PrintingTheCurrentSheetIsDisabledWhenItCannotPrint) {
  // Print this sheet and Export this sheet as PDF; exporting all sheets stays enabled.
  const struct {
    int32_t label;
    int32_t index;
  } current_sheet[] = {{CL_Menu_File_Print_Current, 0}, {CL_Menu_File_ExportPdf, 0}};
  for (const auto& item : current_sheet) {
    SCOPED_TRACE(CellLabelName(item.label));
    host().can_print = false;
    // Without printing the item is disabled and Enter calls nothing; with it, the item is enabled
    // again.
    CellRun run = Key(CT_Null, item.label, item.index, kActionEnter);
    EXPECT_TRUE(run.Flag(kUserFlagDisabled));
    EXPECT_EQ(host().TakeCalls(), Calls{});
    host().can_print = true;
    EXPECT_FALSE(Draw(CT_Null, item.label, item.index).Flag(kUserFlagDisabled));
  }
  host().can_print = false;
  // Index 1 exports every sheet and stays enabled even though can_print is false.
  EXPECT_FALSE(Draw(CT_Null, CL_Menu_File_ExportPdf, 1).Flag(kUserFlagDisabled));
}

// A command whose window the program does not have is disabled and does nothing when
// chosen, instead of looking available and staying silent.
TEST_F(CommandLabelsTest, CommandsOfWindowsTheProgramLacksAreDisabledAndInert) {
  struct Case {
    WindowFeature feature;
    int32_t label;
  } cases[] = {
      {WindowFeature::kPrinting, CL_Menu_File_Print_Current},
      {WindowFeature::kPrinting, CL_Menu_File_Print_All},
      {WindowFeature::kPortDialogs, CL_Menu_Port_Usb},
      {WindowFeature::kPortDialogs, CL_Menu_Port_ComList0},
      {WindowFeature::kPortDialogs, CL_Menu_Port_ComList2},
      {WindowFeature::kHelp, CL_Help_Contents},
      {WindowFeature::kHelp, CL_PMenu_Help},
      {WindowFeature::kMakerTools, CL_Menu_Debug_Compare},
      {WindowFeature::kMakerTools, CL_Menu_Debug_EeWindow},
  };
  // Maker mode is on so the debug tools are offered at all; only the missing feature makes an item
  // disabled.
  host().maker = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(CellLabelName(c.label));
    // One feature is missing per case. Enter must then make no call and post no event, and
    // clearing the list enables the item again.
    host().missing = {c.feature};
    EXPECT_TRUE(Draw(CT_Null, c.label, 0).Flag(kUserFlagDisabled));
    Key(CT_Null, c.label, 0, kActionEnter);
    EXPECT_EQ(host().TakeCalls(), Calls{});
    EXPECT_TRUE(TakeEventsButClearing().empty());
    host().missing.clear();
    EXPECT_FALSE(Draw(CT_Null, c.label, 0).Flag(kUserFlagDisabled)) << "offered again";
  }
}

TEST_F(CommandLabelsTest, RecentFilesShowTheirNumberAndNameAndOpenTheFullPath) {
  settings().recent.Append("/home/u/radios/a.icf");
  settings().recent.Append("/other/b&c.icf");
  struct Case {
    int32_t index;
    std::string caption;
    bool disabled;
    bool hidden;
  };
  // A path's "&" is doubled in the caption; index 2, past the two entries, is a disabled, hidden
  // "&3 ".
  const Case cases[] = {
      {0, "&1 a.icf", false, false},
      {1, "&2 /other/b&&c.icf", false, false},
      {2, "&3 ", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    CellRun run = Draw(CT_Null, CL_Menu_File_Recent, c.index);
    EXPECT_EQ(run.text(), c.caption);
    EXPECT_TRUE(run.Flag(kUserFlagOwnCaption));
    EXPECT_EQ(run.Flag(kUserFlagDisabled), c.disabled);
    EXPECT_EQ(run.Flag(kUserFlagHidden), c.hidden);
  }
  Key(CT_Null, CL_Menu_File_Recent, 0, kActionEnter);
  // Enter on the first item loads its full path, not the shown name; Enter on the empty third item
  // loads nothing.
  Key(CT_Null, CL_Menu_File_Recent, 2, kActionEnter);
  EXPECT_EQ(host().TakeCalls(), Calls{"LoadDocument /home/u/radios/a.icf"});

  // An empty list shows no item at all: not even a bare, disabled "1".
  settings().recent.Clear();
  CellRun first = Draw(CT_Null, CL_Menu_File_Recent, 0);
  EXPECT_TRUE(first.Flag(kUserFlagDisabled));
  EXPECT_TRUE(first.Flag(kUserFlagHidden));
}

TEST_F(CommandLabelsTest, EventCommandsPostTheirEvents) {
  Key(CT_Null, CL_Help_About, 0, kActionEnter);
  // About posts a single event of type 3 with no arguments.
  EXPECT_EQ(TakeEventsButClearing(), (Events{{3, 0, 0, ""}}));

  Key(CT_Null, CL_Menu_Edit_Top, 0, kActionEnter);
  // Edit_Top posts one event of type 11 carrying the main menu as its first argument, the label as
  // its second and the text GI_PMenu_NoItem.
  const Events mirror = TakeEventsButClearing();
  ASSERT_EQ(mirror.size(), 1u);
  EXPECT_EQ(mirror[0].type, 11);
  EXPECT_EQ(mirror[0].first, EvObjectArg(host().MainMenu()));
  EXPECT_EQ(mirror[0].second, CL_Menu_Edit_Top);
  EXPECT_EQ(mirror[0].text, "GI_PMenu_NoItem");
}

// Outside maker mode the tools are hidden, not greyed: a grey item would advertise the mode.
TEST_F(CommandLabelsTest, MakerToolsWorkInMakerModeOnly) {
  const int32_t tools[] = {CL_Menu_Debug_Compare, CL_Menu_Debug_CorrectComp, CL_Menu_Debug_Window,
                           CL_Menu_Debug_EeWindow};
  for (const int32_t label : tools) {
    CellRun run = Key(CT_Null, label, 0, kActionEnter);
    EXPECT_TRUE(run.Flag(kUserFlagDisabled));
    EXPECT_TRUE(run.Flag(kUserFlagHidden));
    // Outside maker mode the caption is the label's number followed by " *Yet*".
    EXPECT_EQ(run.text(), std::to_string(label) + " *Yet*");
  }
  EXPECT_EQ(TakeEventsButClearing(), Events{});

  host().maker = true;
  for (const int32_t label : tools) {
    CellRun run = Key(CT_Null, label, 0, kActionEnter);
    EXPECT_FALSE(run.Flag(kUserFlagDisabled));
    EXPECT_FALSE(run.Flag(kUserFlagHidden));
  }
  // In maker mode each tool posts its own event, here 7, 8, 5 and 6 in the order of the tools
  // array.
  EXPECT_EQ(TakeEventsButClearing(),
            (Events{{7, 0, 0, ""}, {8, 0, 0, ""}, {5, 0, 0, ""}, {6, 0, 0, ""}}));
}

// --- Miscellaneous cells ---

TEST_F(CommandLabelsTest, CaptionAndNumberCells) {
  const auto with_caption = [](CellCapsule& c) { c.cell->display_text = "Scan"; };
  // Flex0 and CL_FlexMarking show the caption as given; CL_Dummy shows it in the read-only colour
  // and consumes typed keys; CL_Null shows nothing.
  EXPECT_EQ(Run(CT_Null, Flex0, 0, with_caption).text(), "Scan");
  EXPECT_EQ(Run(CT_Null, CL_FlexMarking, 0, with_caption).text(), "Scan");
  CellRun dummy = Run(CT_Null, CL_Dummy, 0, with_caption);
  EXPECT_EQ(dummy.text(), "Scan");
  EXPECT_EQ(dummy.capsule.text_colour, kReadOnlyColour);
  EXPECT_EQ(Key(CT_Null, CL_Dummy, 0, 'a').result, HandlerResult::kConsumed);
  EXPECT_EQ(Run(CT_Null, CL_Null, 0, with_caption).text(), "");
  EXPECT_EQ(Draw(CT_Null, CL_Free_Byte_Hex, 0).text(), "");
  // Channel number cells show the row as it is or plus one: row 60 shows 60 and 61.
  EXPECT_EQ(Draw(CT_Null, CL_Misc_ChNo_0Base, 60).text(), "60");
  EXPECT_EQ(Draw(CT_Null, CL_Misc_ChNo_1Base, 60).text(), "61");
  // The address cell shows the row times 16 in hex, padded to four places: 0x12 gives " 120" and
  // 0x406 gives "4060".
  EXPECT_EQ(Draw(CT_Null, CL_EeDebugWin_Adr, 0x12).text(), " 120");
  EXPECT_EQ(Draw(CT_Null, CL_EeDebugWin_Adr, 0x406).text(), "4060");
}

TEST_F(CommandLabelsTest, MemoryWindowBytesShowEditAndSearchDifferences) {
  image().SetByte(0x0123, 0x0A);
  host().compare.SetByte(0x0123, 0x0A);
  // Column 3 of row 0x12 is byte 0x0123: the row gives the upper digits and the label's last digit
  // the lowest one.
  CellRun same = Draw(CT_Null, CL_EeDebugWin_3, 0x12);
  EXPECT_EQ(same.text(), "0A");
  EXPECT_NE(same.capsule.text_colour, 0x0000FF);
  host().compare.SetByte(0x0050, 0x01);  // differences at 0x0050 and 0x0123
  image().SetByte(0x0123, 0x0B);
  // Once the image byte differs from the compare copy, it is drawn in colour 0x0000FF.
  EXPECT_EQ(Draw(CT_Null, CL_EeDebugWin_3, 0x12).capsule.text_colour, 0x0000FF);

  // Column F of row 0x20 is byte 0x020F; the text is read as hex, and the edit posts an event of
  // type 13.
  Commit(CT_Null, CL_EeDebugWin_F, 0x20, "c3");
  EXPECT_EQ(image().GetByte(0x020F), 0xC3);
  EXPECT_EQ(TakeEventsButClearing(), (Events{{13, 0, 0, ""}}));
  // Restores the byte so the only differences left for the searches are at 0x0050 and 0x0123.
  image().SetByte(0x020F, 0x00);

  struct Search {
    int32_t row;
    int32_t label;
    int action;
    std::optional<intptr_t> found;
  };
  // A search starts at the cell's byte and posts an event of type 24 with the address of the next
  // difference as its second argument; going back from 0x0050 finds nothing and posts no event.
  const Search searches[] = {
      {0x05, CL_EeDebugWin_0, kActionSearchForward, 0x0123},  // from the byte after 0x0050
      {0x12, CL_EeDebugWin_3, kActionSearchForward, 0x0050},  // wraps at 0x4000
      {0x12, CL_EeDebugWin_3, kActionSearchBack, 0x0050},
      {0x05, CL_EeDebugWin_0, kActionSearchBack, std::nullopt},  // stops at 0
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(s.action);
    CellRun run = Key(CT_Null, s.label, s.row, s.action);
    EXPECT_EQ(run.result, HandlerResult::kConsumed);
    Events expected;
    if (s.found) expected.push_back({24, 0, *s.found, ""});
    EXPECT_EQ(TakeEventsButClearing(), expected);
  }
  // Rows past the image show nothing and take nothing.
  EXPECT_EQ(Draw(CT_Null, CL_EeDebugWin_F, 0x406).text(), "");
  // The commit on a row far past the image writes nothing, so byte 0x406C, still inside the image,
  // keeps its 00.
  Commit(CT_Null, CL_EeDebugWin_F, 0x7FFFFFFF, "12");
  EXPECT_EQ(Draw(CT_Null, CL_EeDebugWin_C, 0x406).text(), "00");
}

TEST_F(CommandLabelsTest, FreeByteCellsEditAnyByteWithinTheImage) {
  // The row number is the byte address itself; at kImageSize the cell shows nothing, and a commit
  // at -1 is not handled, giving kDone.
  Commit(CT_Null, CL_Free_Byte_Dec, 0x0D39, "12");
  EXPECT_EQ(image().GetByte(0x0D39), 12);
  EXPECT_EQ(Draw(CT_Null, CL_Free_Byte_Dec, 0x0D39).text(), "12");
  EXPECT_EQ(Draw(CT_Null, CL_Free_Byte_Dec, kImageSize).text(), "");
  EXPECT_EQ(Commit(CT_Null, CL_Free_Byte_Dec, -1, "5").result, HandlerResult::kDone);
}

TEST_F(CommandLabelsTest, PaintedCellsPaintOnlyWithACanvas) {
  int surface = 0;
  const auto on_canvas = [&](CellCapsule& c) {
    c.canvas = reinterpret_cast<Canvas*>(&surface);
    c.rect = CanvasRect{10, 20, 49, 39};
  };
  // Within the cell 10 20 49 39, QuarterPillar paints a grey rectangle from y 34 down to the
  // bottom. CannotEdit draws a grey line from the top right to the bottom left corner and sets the
  // read-only colour.
  Run(CT_Null, CL_Misc_QuarterPillar, 0, on_canvas);
  CellRun cannot = Run(CT_Null, CL_CannotEdit, 0, on_canvas);
  EXPECT_EQ(cannot.capsule.text_colour, kReadOnlyColour);
  EXPECT_EQ(host().TakeCalls(), (Calls{"PaintRect 10 34 49 39 " + std::to_string(0x808080),
                                       "PaintLine 49 20 10 39 " + std::to_string(0x808080)}));
  // Without a canvas neither cell paints.
  Draw(CT_Null, CL_Misc_QuarterPillar, 0);
  Draw(CT_Null, CL_CannotEdit, 0);
  EXPECT_EQ(host().TakeCalls(), Calls{});
}

TEST_F(CommandLabelsTest, TheNoCommandsItemShowsOnlyAlone) {
  // With a single edit item the no-commands item shows, disabled; with four it is hidden.
  host().edit_items = 1;
  CellRun alone = Draw(CT_PopupMenu, CL_PMenu_NoItem, 0);
  EXPECT_TRUE(alone.Flag(kUserFlagDisabled));
  EXPECT_FALSE(alone.Flag(kUserFlagHidden));
  host().edit_items = 4;
  EXPECT_TRUE(Draw(CT_PopupMenu, CL_PMenu_NoItem, 0).Flag(kUserFlagHidden));
}

}  // namespace
