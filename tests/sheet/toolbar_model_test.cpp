// ToolBarModel: buttons, 8-pixel separators and wrapping separators in line order, states on
// kEvToolbarStates and clicks.
#include "sheet/toolbar_model.h"

#include <gtest/gtest.h>

#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "sheet_test_support.h"

namespace {

// The basic cell gives every button ImageIndex 1 and A overrides it with 4; "+-" becomes a
// separator, "+/" a wrap, and each "+" line becomes one entry in the order written.
class ToolBarModelTest : public SheetTest {
 protected:
  ToolBarModelTest() {
    SetOverlay({
        "#GI_ToolBar_Main_BasicCell",
        "{(ImageIndex=1)}",
        "#GI_ToolBar_Main_Body",
        "+A{(%CL_Menu_File_Open)(ImageIndex=4)}",
        "+-",
        "+B{(%CL_Menu_File_Save)}",
        "+/",
        "+C{(%CL_Menu_Clone_Read)}",
        "#",
    });
    // Build is left to each test, so a test can hand its own click callback to it, as
    // AGivenClickReplacesTheHandler does.
    bar_ = std::make_unique<ToolBarModel>(context(), "GI_ToolBar_Main");
  }
  std::unique_ptr<ToolBarModel> bar_;
};

TEST_F(ToolBarModelTest, EntriesKeepLineOrderAndASlashStartsANewRow) {
  bar_->Build();
  const std::vector<ToolEntry>& entries = bar_->Entries();
  ASSERT_EQ(entries.size(), 5u);
  struct Expected {
    ToolEntryKind kind;
    int32_t width;
    std::string hint;
    int32_t image;
    int row;
  };
  // The wrap itself stays in row 0 with a width of 1, and only the entry after it moves to row 1,
  // which makes RowCount 2.
  const Expected expected[] = {
      {ToolEntryKind::kButton, 0, "A", 4, 0}, {ToolEntryKind::kSeparator, 8, "", -1, 0},
      {ToolEntryKind::kButton, 0, "B", 1, 0}, {ToolEntryKind::kWrap, 1, "", -1, 0},
      {ToolEntryKind::kButton, 0, "C", 1, 1},
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].kind, expected[i].kind) << i;
    EXPECT_EQ(entries[i].separator_width, expected[i].width) << i;
    EXPECT_EQ(entries[i].hint, expected[i].hint) << i;
    EXPECT_EQ(entries[i].image_index, expected[i].image) << i;
    EXPECT_EQ(entries[i].row, expected[i].row) << i;
    EXPECT_EQ(entries[i].cell != nullptr, expected[i].kind == ToolEntryKind::kButton) << i;
  }
  EXPECT_EQ(bar_->RowCount(), 2);
}

TEST_F(ToolBarModelTest, EventTwentyAsksEveryButtonForItsState) {
  bar_->Build();
  // The flags are set per label, so Open ends checked and Save disabled, and the entries take
  // their pressed and enabled states from them.
  handler_.respond = [](CellCapsule& capsule, HandlerMode) {
    capsule.cell->SetUserFlag(kUserFlagChecked, capsule.cell->label == CL_Menu_File_Open);
    capsule.cell->SetUserFlag(kUserFlagDisabled, capsule.cell->label == CL_Menu_File_Save);
    return HandlerResult::kDone;
  };
  man_.Send(kEvToolbarStates);
  const std::vector<ToolEntry>& entries = bar_->Entries();
  EXPECT_TRUE(entries[0].check_style);
  EXPECT_TRUE(entries[0].pressed);
  EXPECT_TRUE(entries[0].enabled);
  EXPECT_FALSE(entries[2].pressed);
  EXPECT_FALSE(entries[2].enabled);
  EXPECT_FALSE(entries[1].pressed);
  EXPECT_EQ(handler_.calls.size(), 3u);  // buttons only

  handler_.Clear();
  // Entry 2 is Save, disabled by the handler above, and entry 1 is the separator; neither reaches
  // the handler, while entry 4, button C, sends kActionEnter under its own label.
  bar_->ClickEntry(2);  // disabled
  bar_->ClickEntry(1);  // separator
  EXPECT_TRUE(handler_.calls.empty());
  bar_->ClickEntry(4);
  ASSERT_EQ(handler_.calls.size(), 1u);
  EXPECT_EQ(handler_.calls[0].action, kActionEnter);
  EXPECT_EQ(handler_.calls[0].key.label, CL_Menu_Clone_Read);
}

TEST_F(ToolBarModelTest, AGivenClickReplacesTheHandler) {
  std::vector<std::string> clicked;
  // With a callback given to Build, a click goes only to that callback and the cell handler is not
  // called at all.
  bar_->Build([&](ToolEntry& entry) { clicked.push_back(entry.hint); });
  bar_->ClickEntry(0);
  EXPECT_EQ(clicked, (std::vector<std::string>{"A"}));
  EXPECT_TRUE(handler_.calls.empty());
}

}  // namespace
