// MenuModel: items from a body definition, their states from the handler on kEvCommandStates, the
// default click, and the mirroring of a sheet's pop-up menu into the main menu.
#include "sheet/menu_model.h"

#include <gtest/gtest.h>

#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "sheet/sheet.h"
#include "sheet_test_support.h"
#include "support/result_printers.h"

namespace {

std::vector<std::string> MenuLines() {
  return {
      "#GI_Menu_Main_BasicCell",
      "{(Font=,,,-10,,,)}",
      "#GI_Menu_Main_Body",
      "+&File",
      " +&Open{(%CL_Menu_File_Open:Ctrl+O)(ImageIndex=3)}",
      " +&Recent{(%CL_Menu_File_Recent[0])}",
      "+&Edit{(%CL_Menu_Edit_Top)}",
      "#",
      "#GI_Sheet_P_Style",
      "",
      "#GI_Sheet_P_BasicCell",
      "{S(PopupMenu=GI_PMenu_P)}",
      "#GI_Sheet_P_Cells",
      "{(%CT_IntCh.CL_ChList_Tag[7])}a",
      "#",
      "#GI_PMenu_P_BasicCell",
      "{(%CT_PopupMenu.)}",
      "#GI_PMenu_P_Body",
      "+Copy{(%CL_PMenu_Copy)}",
      "+Paste{(%CL_PMenu_Paste)}",
      "#",
  };
}

class MenuModelTest : public SheetTest {
 protected:
  MenuModelTest() {
    SetOverlay(MenuLines());
    menu_ = std::make_unique<MenuModel>(context(), "GI_Menu_Main");
    menu_->Build();
  }
  MenuItem& Item(std::initializer_list<size_t> path) {
    MenuItem* item = &menu_->Root();
    for (const size_t i : path) item = item->items.at(i).get();
    return *item;
  }
  std::unique_ptr<MenuModel> menu_;
};

TEST_F(MenuModelTest, ItemsComeFromTheBodyWithCaptionsShortcutsAndImages) {
  ASSERT_EQ(menu_->Root().items.size(), 2u);
  EXPECT_EQ(Item({0}).caption, "&File");
  ASSERT_EQ(Item({0}).items.size(), 2u);
  EXPECT_EQ(Item({0, 0}).caption, "&Open");
  EXPECT_EQ(Item({0, 0}).shortcut, "Ctrl+O");
  EXPECT_EQ(Item({0, 0}).image_index, 3);
  EXPECT_EQ(Item({0, 0}).cell->label, CL_Menu_File_Open);
  EXPECT_EQ(menu_->FindByLabel(CL_Menu_File_Recent), &Item({0, 1}));
  EXPECT_EQ(menu_->FindByLabel(CL_Menu_Clone_Read), nullptr);
  menu_->Build();  // built again from scratch
  EXPECT_EQ(menu_->Root().items.size(), 2u);
}

TEST_F(MenuModelTest, StatesFollowTheHandlersUserFlagsOnEventNine) {
  uint8_t flags = 0;
  handler_.respond = [&](CellCapsule& capsule, HandlerMode) {
    if (capsule.cell->label == CL_Menu_File_Recent) {
      for (int f = 0; f < 4; ++f) capsule.cell->SetUserFlag(f, (flags >> f) & 1);
      capsule.display_text = "&1 file.icf";
    }
    return HandlerResult::kDone;
  };
  struct Case {
    uint8_t flags;
    bool checked;
    bool visible;
    bool enabled;
    std::string caption;
  };
  const Case cases[] = {
      {0x1, true, true, true, "&Recent"},   {0x2, false, false, true, "&Recent"},  // hidden ...
      {0x0, false, true, true, "&Recent"},  // ... and shown again
      {0x4, false, true, false, "&Recent"}, {0x8, false, true, true, "&1 file.icf"},
  };
  for (const Case& c : cases) {
    flags = c.flags;
    man_.Send(kEvCommandStates);
    const MenuItem& item = Item({0, 1});
    EXPECT_EQ(item.checked, c.checked) << int{c.flags};
    EXPECT_EQ(item.visible, c.visible) << int{c.flags};
    EXPECT_EQ(item.enabled, c.enabled) << int{c.flags};
    EXPECT_EQ(item.caption, c.caption) << int{c.flags};
  }
}

// A sub-menu with nothing left to show but separators is hidden with its items, and comes
// back with the first of them.
TEST_F(MenuModelTest, ASubMenuWhoseItemsAreAllHiddenIsHidden) {
  SetOverlay({"#GI_Menu_T_BasicCell", "{}", "#GI_Menu_T_Body", "+&Tools",
              " +&One{(%CL_Menu_Debug_Compare)}", " +-", " +&Two{(%CL_Menu_Debug_Window)}",
              "+&Help{(%CL_Help_About)}", "#"});
  MenuModel menu(context(), "GI_Menu_T");
  menu.Build();
  bool hide_one = true;
  handler_.respond = [&](CellCapsule& capsule, HandlerMode) {
    const int32_t label = capsule.cell->label;
    if (label == CL_Menu_Debug_Window || (label == CL_Menu_Debug_Compare && hide_one)) {
      capsule.cell->SetUserFlag(kUserFlagHidden, true);
    }
    return HandlerResult::kDone;
  };
  menu.RefreshStates();
  const MenuItem& tools = *menu.Root().items.at(0);
  EXPECT_FALSE(tools.visible);
  EXPECT_TRUE(menu.Root().items.at(1)->visible) << "an item without sub-items keeps its state";
  hide_one = false;
  menu.RefreshStates();
  EXPECT_TRUE(tools.visible);
}

TEST_F(MenuModelTest, DefaultClickRunsTheCommandAndRefreshesTheStates) {
  handler_.Clear();
  menu_->Click(Item({0, 0}));
  ASSERT_FALSE(handler_.calls.empty());
  EXPECT_EQ(handler_.calls[0].action, kActionEnter);
  EXPECT_EQ(handler_.calls[0].key.label, CL_Menu_File_Open);
  EXPECT_EQ(handler_.calls[0].mode, HandlerMode::kQuiet);
  EXPECT_GT(handler_.calls.size(), 1u);  // then every item was asked for its state
}

TEST_F(MenuModelTest, ASheetsPopupMenuIsMirroredUnderTheEditItem) {
  settings_.popup_mirror_label = CL_Menu_Edit_Top;
  auto sheet = Build("GI_Sheet_P");
  sheet->FocusChanged(true);
  MenuItem* edit = menu_->FindByLabel(CL_Menu_Edit_Top);
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->items.size(), 2u);
  EXPECT_EQ(edit->items[1]->caption, "Paste");

  // A mirrored item acts on the sheet's current cell.
  handler_.Clear();
  menu_->Click(*edit->items[1]);
  ASSERT_EQ(handler_.Actions().size(), 1u);
  EXPECT_EQ(handler_.Actions()[0].popup_command, CL_PMenu_Paste);
  EXPECT_EQ(handler_.Actions()[0].key, (CellKey{CT_IntCh, CL_ChList_Tag, 7}));

  // Its state is asked with the sheet's current cell as owner.
  handler_.Clear();
  menu_->RefreshStates();
  bool seen = false;
  for (const HandlerCall& call : handler_.calls) {
    if (call.key.label != CL_PMenu_Copy) continue;
    seen = true;
    EXPECT_TRUE(call.has_owner);
    EXPECT_EQ(call.owner_key, (CellKey{CT_IntCh, CL_ChList_Tag, 7}));
  }
  EXPECT_TRUE(seen);

  // A handler that takes the mirrored items away while they are being asked about: they go
  // once the refresh is over.
  handler_.respond = [this](CellCapsule& capsule, HandlerMode) {
    if (capsule.cell->label == CL_PMenu_Copy) {
      man_.Send(kEvUnmirror, 0, CL_Menu_Edit_Top);
      man_.Send(kEvCommandStates);
    }
    return HandlerResult::kDone;
  };
  menu_->RefreshStates();
  EXPECT_TRUE(edit->items.empty());
  handler_.respond = nullptr;
  sheet->FocusChanged(false);
  sheet->FocusChanged(true);
  ASSERT_EQ(edit->items.size(), 2u);

  sheet->FocusChanged(false);
  EXPECT_TRUE(edit->items.empty());
  sheet->FocusChanged(true);
  EXPECT_EQ(edit->items.size(), 2u);
  sheet.reset();  // a sheet going away takes its items with it
  EXPECT_TRUE(edit->items.empty());
}

}  // namespace
