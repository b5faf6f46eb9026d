// Actions on cells: repeats with their shrinking pauses, move requests, the in-place editor,
// the cell pop-up menu with its events, repaint requests and the events a sheet sends.
#include <gtest/gtest.h>

#include <cstring>

#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "sheet/menu_model.h"
#include "sheet/sheet.h"
#include "sheet_test_support.h"

namespace {

// Rows 1-4: index 0-3 in columns Tag (pop-up menu A) and Comment (pop-up menu B, bottom
// aligned, 3 lines high). A "T" column follows the comment.
std::vector<std::string> ActionLines() {
  // The overlay holds the sheet's style, a base cell that every cell starts from, one heading row,
  // a row template repeated four times, and the bodies of the two pop-up menus. Menu A has Copy
  // and Paste; menu B has only Edit.
  return {
      "#GI_Sheet_A_Style",
      "(FixedRows=1)(MultiSelect=Line)",
      "#GI_Sheet_A_BasicCell",
      "{<(Font=,,,-10,,,)(PopupMenu=GI_PMenu_A)}",
      "#GI_Sheet_A_Cells",
      "H|H|H",
      ":(LoopFrom 4)",
      "{S(%CT_IntCh.CL_ChList_Tag[0])}|{S_H(%CT_IntCh.CL_ChList_Comment[0])(PopupMenu=GI_PMenu_B)"
      "}a\\nb\\nc|{T}",
      ":(LoopTo)",
      "#",
      "#GI_PMenu_A_BasicCell",
      "",
      "#GI_PMenu_A_Body",
      "+Copy{(%CT_PopupMenu.CL_PMenu_Copy)}",
      "+Paste{(%CT_PopupMenu.CL_PMenu_Paste)}",
      "#",
      "#GI_PMenu_B_BasicCell",
      "",
      "#GI_PMenu_B_Body",
      "+Edit{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}",
      "#",
  };
}

// SetOverlay runs before Build so that the build finds the GI_Sheet_A sections. Each test
// therefore starts with a freshly built sheet.
class SheetActionsTest : public SheetTest {
 protected:
  SheetActionsTest() {
    SetOverlay(ActionLines());
    sheet_ = Build("GI_Sheet_A");
  }
  std::unique_ptr<Sheet> sheet_;
};

TEST_F(SheetActionsTest, RepeatPausesShrinkBySixMillisecondsThenStop) {
  // Seven reports ask for a repeat. The eighth finds left at 0 and asks for nothing, so the
  // handler sees the typed 'x' and then seven 'r' actions.
  int left = 7;
  handler_.respond = [&](CellCapsule& capsule, HandlerMode mode) {
    if (mode == HandlerMode::kReportChanges && left-- > 0) capsule.repeat_code = 'r';
    return HandlerResult::kDone;
  };
  sheet_->Char('x');
  const std::vector<HandlerCall> calls = handler_.Actions();
  ASSERT_EQ(calls.size(), 8u);
  std::vector<uint64_t> pauses;
  for (size_t i = 1; i < calls.size(); ++i) pauses.push_back(calls[i].time - calls[i - 1].time);
  // The first pause is 30 and each later one is 6 shorter, never below 0: 30, 24, 18, 12, 6, then
  // 0 for the last two repeats.
  EXPECT_EQ(pauses, (std::vector<uint64_t>{30, 24, 18, 12, 6, 0, 0}));
  EXPECT_EQ(calls[0].action, 'x');
  EXPECT_EQ(calls[1].action, 'r');
  EXPECT_EQ(view_.repaint_now, 5);
}

TEST_F(SheetActionsTest, AHandlerThatAlwaysRepeatsIsStopped) {
  // This handler never stops asking, so only the sheet's own limit ends the chain.
  handler_.respond = [](CellCapsule& capsule, HandlerMode mode) {
    if (mode == HandlerMode::kReportChanges) capsule.repeat_code = 'r';
    return HandlerResult::kDone;
  };
  sheet_->Char('x');
  // kMaxRepeats repeats, plus the original typed action.
  EXPECT_EQ(handler_.Actions().size(), static_cast<size_t>(Sheet::kMaxRepeats) + 1);
}

TEST_F(SheetActionsTest, AMoveRequestMovesAndTheRepeatGoesToTheNewCell) {
  bool first = true;
  handler_.respond = [&](CellCapsule& capsule, HandlerMode mode) {
    // Only the first report moves, so a second report cannot move again and the chain ends after
    // one repeat.
    if (mode == HandlerMode::kReportChanges && first) {
      first = false;
      capsule.move_request = true;
      capsule.move_to = {CT_IntCh, CL_ChList_Comment, 2};
      capsule.repeat_code = 'z';
    }
    return HandlerResult::kDone;
  };
  sheet_->Char('x');
  // Comment index 2 is in column 1, row 3. The heading takes row 0, so index n sits in row n + 1.
  EXPECT_EQ(sheet_->Current(), (GridCell{1, 3}));
  const std::vector<HandlerCall> calls = handler_.Actions();
  ASSERT_EQ(calls.size(), 2u);
  // The repeat is sent to the cell that was moved to, not to the cell that was current when 'x'
  // was typed.
  EXPECT_EQ(calls[1].key, (CellKey{CT_IntCh, CL_ChList_Comment, 2}));
  EXPECT_EQ(calls[1].action, 'z');
}

TEST_F(SheetActionsTest, EveryActionIsFollowedByEventNine) {
  // Clearing first means only events caused by this one character are counted.
  ClearEvents();
  sheet_->Char('x');
  EXPECT_FALSE(EventsOf(kEvCommandStates).empty());
}

TEST_F(SheetActionsTest, TheCellActedOnIsRepaintedWithoutMovingTheCursor) {
  // The handler changes the value without asking for a repaint, as a list does on Space.
  sheet_->SelectCell(1, 2);
  struct Case {
    const char* what;
    std::function<void(Sheet&)> act;
  };
  const Case cases[] = {
      {"Space", [](Sheet& s) { s.Char(' '); }},
      {"Backspace", [](Sheet& s) { s.Char(kActionBackspace); }},
      {"a pop-up command (Paste)", [](Sheet& s) { s.PopupCommand(CL_PMenu_Paste); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no invalid cells, so a cell left over from an earlier case cannot pass
    // the check.
    view_.invalid.clear();
    c.act(*sheet_);
    EXPECT_EQ(sheet_->Current(), (GridCell{1, 2}));
    EXPECT_TRUE(view_.invalid.count({1, 2}));
    EXPECT_TRUE(view_.invalid.count({2, 2}));  // the "T" cell of its row follows it
  }
}

// The editor tests share the base fixture's sheet; Open sets the handler up so that it answers the
// begin-edit action with the editor's starting text and selection.
class SheetEditorTest : public SheetActionsTest {
 protected:
  // Opens the editor on the comment of index 1 with "hello", caret 1, 3 selected.
  void Open() {
    sheet_->SelectCell(1, 2);
    handler_.respond = [](CellCapsule& capsule, HandlerMode mode) {
      if (mode == HandlerMode::kReportChanges && capsule.action == kActionBeginEdit) {
        capsule.display_text = "hello";
        capsule.caret = 1;
        capsule.selection_length = 3;
        return HandlerResult::kOpenEditor;
      }
      return HandlerResult::kDone;
    };
    // The handler opens the editor only for kActionBeginEdit, so this key must reach the handler
    // as that action for the editor to open.
    sheet_->KeyDown(kKeyF1 + 1, 0);
    // The begin-edit call is cleared away, so Commits and Actions see only what happens after
    // Open.
    handler_.Clear();
  }
  // The commit actions seen since Open.
  std::vector<HandlerCall> Commits() const {
    std::vector<HandlerCall> out;
    for (const HandlerCall& call : handler_.Actions()) {
      // Only calls made in commit mode are kept; the other calls the close may cause are dropped.
      if (call.edit_mode == kEditCommit) out.push_back(call);
    }
    return out;
  }
};

TEST_F(SheetEditorTest, OpensOverTheCellOneLineHighAtItsAlignment) {
  Open();
  const SheetEditor& editor = sheet_->Editor();
  ASSERT_TRUE(editor.open);
  EXPECT_EQ(editor.col, 1);
  EXPECT_EQ(editor.row, 2);
  EXPECT_EQ(editor.text, "hello");
  EXPECT_EQ(editor.caret, 1);
  EXPECT_EQ(editor.selection_length, 3);
  EXPECT_EQ(editor.font.height, -10);
  // The editor is placed against this cell's rectangle in the grid.
  const CanvasRect cell = *sheet_->Grid().CellRectOf(1, 2);
  // Bottom aligned in a cell three lines high: its top one line and a pixel above the
  // cell's bottom.
  EXPECT_EQ(editor.rect.top, cell.bottom - 10 - 1);
  // One line of the -10 font, 10 pixels, whatever the cell's height.
  EXPECT_EQ(editor.rect.bottom - editor.rect.top + 1, 10);
  EXPECT_EQ(editor.rect.left, cell.left);
}

TEST_F(SheetEditorTest, EscapeKeepsTheValueAndCommitsSendTheText) {
  struct Case {
    const char* what;
    std::function<void(Sheet&, EventManager&)> close;
    size_t commits;
    GridCell after;
  };
  const Case cases[] = {
      {"Escape",
       [](Sheet& s, EventManager&) { EXPECT_TRUE(s.EditorKeyDown(kKeyEscape, 0)); },
       0,
       {1, 2}},
      {"Enter",
       [](Sheet& s, EventManager&) { EXPECT_TRUE(s.EditorKeyDown(kKeyEnter, 0)); },
       1,
       {1, 2}},
      {"Up commits and moves",
       [](Sheet& s, EventManager&) { s.EditorKeyDown(kKeyUp, 0); },
       1,
       {1, 1}},
      {"Page Down commits and pages",
       [](Sheet& s, EventManager&) { s.EditorKeyDown(kKeyPageDown, 0); },
       1,
       {1, 4}},
      {"a click elsewhere",
       [](Sheet& s, EventManager&) { s.MouseDown(MouseButton::kLeft, 0, 4, 0); },
       1,
       {0, 4}},
      {"kEvCommitEditors",
       [](Sheet&, EventManager& man) { man.Send(kEvCommitEditors); },
       1,
       {1, 2}},
  };
  // Each case opens a new editor, so an editor closed by the case before does not carry over.
  for (const Case& c : cases) {
    Open();
    // The text is changed to "world" before closing, so a commit must carry the edited text rather
    // than the "hello" the handler gave.
    sheet_->EditorTextChanged("world", 5, 0);
    EXPECT_FALSE(sheet_->EditorKeyDown('a', 0)) << c.what;  // typing is the editor's
    c.close(*sheet_, man_);
    EXPECT_FALSE(sheet_->Editor().open) << c.what;
    const std::vector<HandlerCall> commits = Commits();
    // Escape closes without a commit; every other way of closing sends exactly one.
    ASSERT_EQ(commits.size(), c.commits) << c.what;
    if (!commits.empty()) {
      EXPECT_EQ(commits[0].edit_text, "world") << c.what;
      // A commit reaches the handler as kActionDraw, with the text in edit_text.
      EXPECT_EQ(commits[0].action, kActionDraw) << c.what;
      // The commit always goes to the cell the editor was opened on, even when closing moves the
      // cursor elsewhere, as Up, Page Down and the click do.
      EXPECT_EQ(commits[0].key, (CellKey{CT_IntCh, CL_ChList_Comment, 1})) << c.what;
    }
    EXPECT_EQ(sheet_->Current(), c.after) << c.what;
  }
}

TEST_F(SheetEditorTest, TextIsHeldAtTheEditorLimit) {
  Open();
  std::string long_text;
  // 1100 characters of two bytes each, more than the editor keeps.
  for (int i = 0; i < 1100; ++i) long_text += "\xC3\xA9";  // é, two bytes each
  sheet_->EditorTextChanged(long_text, 2000, 5);
  // The limit counts characters, not bytes, so the kept text is twice kMaxEditorChars bytes long.
  EXPECT_EQ(sheet_->Editor().text.size(), 2u * Sheet::kMaxEditorChars);
  // The caret of 2000 is pulled back to the end of the kept text, and the selection of 5 is
  // dropped to 0.
  EXPECT_EQ(sheet_->Editor().caret, Sheet::kMaxEditorChars);
  EXPECT_EQ(sheet_->Editor().selection_length, 0);
}

TEST_F(SheetEditorTest, TheFieldsLimitsHoldTheTextAsItIsTyped) {
  // A 10-character comment field of capitals and digits, opened by a typed "a".
  sheet_->SelectCell(1, 2);
  handler_.respond = [](CellCapsule& capsule, HandlerMode mode) {
    if (mode != HandlerMode::kReportChanges || capsule.action != 'a') return HandlerResult::kDone;
    capsule.display_text = "a";
    capsule.caret = 1;
    // Up to 10 characters, from the listed set only. The test shows a typed lower-case letter kept
    // as a capital.
    capsule.editor_limits = EditorLimits{10, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ", true};
    return HandlerResult::kOpenEditor;
  };
  sheet_->Char('a');
  ASSERT_TRUE(sheet_->Editor().open);
  // The opening "a" from the handler is already held to the limits.
  EXPECT_EQ(sheet_->Editor().text, "A");
  struct Case {
    std::string typed;
    std::string held;
  };
  const Case cases[] = {
      {"abcdefghijklmnop", "ABCDEFGHIJ"},  // the 11th character is refused
      {"ch 16@dock", "CH 16DOCK"},         // "@" is not a character the field stores
      {"\xC3\xA9t\xC3\xA9", "T"},          // nor anything outside ASCII
  };
  for (const Case& c : cases) {
    // Each case replaces the whole text, so one case's result does not feed the next.
    sheet_->EditorTextChanged(c.typed, 0, 0);
    EXPECT_EQ(sheet_->Editor().text, c.held) << c.typed;
  }
  // The limits stay with the editor while the handler reopens it on the same cell.
  handler_.respond = [](CellCapsule& capsule, HandlerMode mode) {
    if (mode == HandlerMode::kReportChanges && capsule.reopen_editor)
      capsule.reopen_editor("xyz@", 0, 0);
    return HandlerResult::kDone;
  };
  // The draw action runs the handler, which reopens the editor with "xyz@". The field's limits
  // then turn that into "XYZ".
  sheet_->Action(1, 2, kActionDraw, 0);
  EXPECT_EQ(sheet_->Editor().text, "XYZ");
}

TEST_F(SheetActionsTest, CurrentCellChangesArePostedAsEventNineteen) {
  ClearEvents();
  // From the first selectable cell, tag index 0, Down moves to tag index 1.
  sheet_->KeyDown(kKeyDown, 0);
  EXPECT_TRUE(EventsOf(kEvCurrentCellChanged).empty());  // posted, not sent
  // Tick delivers the posted events.
  Tick();
  const std::vector<SeenEvent> changed = EventsOf(kEvCurrentCellChanged);
  ASSERT_EQ(changed.size(), 1u);
  // The data is three 32-bit integers: category, label and index of the new current cell.
  ASSERT_EQ(changed[0].data.size(), 12u);
  int32_t key[3];
  std::memcpy(key, changed[0].data.data(), sizeof key);
  EXPECT_EQ(key[0], CT_IntCh);
  EXPECT_EQ(key[1], CL_ChList_Tag);
  EXPECT_EQ(key[2], 1);
  ClearEvents();
  sheet_->KeyDown(kKeyUp, kModCtrl);  // swallowed: no change
  Tick();
  EXPECT_TRUE(EventsOf(kEvCurrentCellChanged).empty());
}

TEST_F(SheetActionsTest, PopupMenuIsNotMirroredWhenNoMenuItemIsNamed) {
  // popup_mirror_label is left unset here, so the menu is built on focus but no mirror event is
  // sent.
  ClearEvents();
  sheet_->FocusChanged(true);
  ASSERT_NE(sheet_->PopupMenu(), nullptr);
  EXPECT_TRUE(EventsOf(kEvMirror).empty());
  EXPECT_TRUE(EventsOf(kEvUnmirror).empty());
}

TEST_F(SheetActionsTest, PopupMenuFollowsTheCurrentCellWhileFocused) {
  // Naming a menu item makes every built pop-up menu mirrored under that item.
  settings_.popup_mirror_label = CL_Menu_Edit_Top;
  ClearEvents();
  sheet_->KeyDown(kKeyDown, 0);
  EXPECT_EQ(sheet_->PopupMenu(), nullptr);  // not focused: nothing built
  sheet_->FocusChanged(true);
  ASSERT_NE(sheet_->PopupMenu(), nullptr);
  EXPECT_EQ(sheet_->PopupMenuName(), "GI_PMenu_A");
  ASSERT_EQ(EventsOf(kEvMirror).size(), 1u);
  EXPECT_EQ(EventsOf(kEvMirror)[0].first, EvObjectArg(sheet_->PopupMenu()));
  EXPECT_EQ(EventsOf(kEvMirror)[0].second, CL_Menu_Edit_Top);
  EXPECT_EQ(EventsOf(kEvMirror)[0].text, "GI_PMenu_A");
  // Even the first build sends one kEvUnmirror alongside its kEvMirror.
  EXPECT_EQ(EventsOf(kEvUnmirror).size(), 1u);
  EXPECT_FALSE(EventsOf(kEvCommandStates).empty());

  // Same name: nothing is rebuilt; kEvCommandStates still goes out.
  ClearEvents();
  // The pointer is kept so that the next check can show the menu object was not replaced.
  MenuModel* menu = sheet_->PopupMenu();
  // Down stays in the Tag column, whose cells all name GI_PMenu_A.
  sheet_->KeyDown(kKeyDown, 0);
  EXPECT_EQ(sheet_->PopupMenu(), menu);
  EXPECT_TRUE(EventsOf(kEvMirror).empty());
  EXPECT_FALSE(EventsOf(kEvCommandStates).empty());

  // Another name: rebuilt.
  ClearEvents();
  // Right moves to the Comment column, whose cells name GI_PMenu_B instead.
  sheet_->KeyDown(kKeyRight, 0);
  EXPECT_EQ(sheet_->PopupMenuName(), "GI_PMenu_B");
  EXPECT_EQ(EventsOf(kEvUnmirror).size(), 1u);
  EXPECT_EQ(EventsOf(kEvMirror).size(), 1u);

  // Losing the focus removes it.
  ClearEvents();
  sheet_->FocusChanged(false);
  EXPECT_EQ(sheet_->PopupMenu(), nullptr);
  EXPECT_EQ(EventsOf(kEvUnmirror).size(), 1u);
  // The unmirror names the same item the menu was mirrored under.
  EXPECT_EQ(EventsOf(kEvUnmirror)[0].second, CL_Menu_Edit_Top);
  EXPECT_FALSE(EventsOf(kEvCommandStates).empty());
}

TEST_F(SheetActionsTest, PopupItemsActOnTheCurrentCellAndEventTwelveFindsIt) {
  sheet_->FocusChanged(true);
  MenuModel* menu = sheet_->PopupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Root().items.size(), 2u);
  handler_.Clear();
  // Item 1 is Paste, the second line of GI_PMenu_A's body.
  menu->Click(*menu->Root().items[1]);
  ASSERT_EQ(handler_.Actions().size(), 1u);
  EXPECT_EQ(handler_.Actions()[0].action, kActionDraw);
  EXPECT_EQ(handler_.Actions()[0].popup_command, CL_PMenu_Paste);
  // The current cell after focusing is tag index 0, in column 0, row 1.
  EXPECT_EQ(handler_.Actions()[0].key, (CellKey{CT_IntCh, CL_ChList_Tag, 0}));

  // Asking with the menu's root id finds the sheet that owns the menu, which answers with its
  // current cell's record.
  const EventAnswer* answer = man_.Ask(kEvAskCurrentCell, EvObjectArg(menu->RootId()));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(EvObject<const CellRecord>(answer->First()), &sheet_->Cell(0, 1));
  // Any other object gets no answer.
  EXPECT_EQ(man_.Ask(kEvAskCurrentCell, EvObjectArg(&handler_)), nullptr);
}

TEST_F(SheetActionsTest, RightClickSelectsTheCellAndOpensItsMenu) {
  sheet_->MouseDown(MouseButton::kRight, 2, 3, 0, 40, 50);  // a "T" cell: its left cell
  EXPECT_EQ(sheet_->Current(), (GridCell{1, 3}));
  EXPECT_EQ(sheet_->PopupMenuName(), "GI_PMenu_B");
  ASSERT_EQ(view_.popups.size(), 1u);
  // The menu is shown at the pixel position passed to MouseDown.
  EXPECT_EQ(view_.popups[0], (std::pair<int32_t, int32_t>{40, 50}));
}

TEST_F(SheetActionsTest, DoubleClickExecutesOnlyTheCurrentCell) {
  // A double click on a cell that is not current runs nothing.
  sheet_->DoubleClick(1, 1, 0, 0, 0);  // not current
  EXPECT_TRUE(handler_.Actions().empty());
  sheet_->SelectCell(1, 1);
  sheet_->DoubleClick(2, 1, 0, 0, 0);  // the "T" cell stands for its left cell
  ASSERT_EQ(handler_.Actions().size(), 1u);
  EXPECT_EQ(handler_.Actions()[0].action, kActionExecute);
}

TEST_F(SheetActionsTest, RepaintRequestsAndEventsInvalidateMatchingCells) {
  struct Case {
    const char* what;
    std::function<void()> request;
    std::set<std::pair<int, int>> expected;
  };
  // The handler hands out the repaint callback in its capsule; the cases call it afterwards.
  std::function<void(uint8_t)> repaint;
  handler_.respond = [&](CellCapsule& capsule, HandlerMode mode) {
    if (mode == HandlerMode::kReportChanges) repaint = capsule.repaint;
    return HandlerResult::kDone;
  };
  sheet_->SelectCell(1, 3);  // comment of index 2
  // Typing runs the handler, which captures the repaint callback for comment index 2.
  sheet_->Char('x');
  ASSERT_TRUE(repaint);
  const Case cases[] = {
      {"same label and index", [&] { repaint(kRepaintSameCell); }, {{1, 3}}},
      {"index and neighbours",
       [&] { repaint(kRepaintNeighbours); },
       {{0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}, {1, 4}}},
      {"index up to",
       [&] { repaint(kRepaintIndexUpTo); },
       {{0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}}},
      {"kEvRepaintLabel: label",
       [&] { man_.Post(kEvRepaintLabel, 0, CL_ChList_Tag); },
       {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
      {"kEvRepaintIndexFrom: index from",
       [&] { man_.Post(kEvRepaintIndexFrom, 0, 3); },
       {{0, 4}, {1, 4}}},
      {"kEvRepaintCategory: another category",
       [&] { man_.Post(kEvRepaintCategory, 0, CT_UsaCh); },
       {}},
  };
  for (const Case& c : cases) {
    view_.invalid.clear();
    c.request();
    // Posted events wait for Tick, so the check must come after it.
    Tick();
    EXPECT_EQ(view_.invalid, c.expected) << c.what;
  }
}

TEST_F(SheetActionsTest, DestroyingTheSheetSaysSoAndRemovesItsMirroredItems) {
  settings_.popup_mirror_label = CL_Menu_Edit_Top;
  sheet_->FocusChanged(true);
  // The address is kept for comparison with the kEvGoingAway argument, sent after the sheet is
  // gone.
  const Sheet* address = sheet_.get();
  ClearEvents();
  // Destroying the sheet sends kEvGoingAway and removes the menu it mirrored while focused.
  sheet_.reset();
  ASSERT_EQ(EventsOf(kEvGoingAway).size(), 1u);
  EXPECT_EQ(EventsOf(kEvGoingAway)[0].second, EvObjectArg(address));
  EXPECT_EQ(EventsOf(kEvUnmirror).size(), 1u);
}

}  // namespace
