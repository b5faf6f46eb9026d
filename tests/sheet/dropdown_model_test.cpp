// DropDownModel: the drop-down of a cell's choices: the current value made current, placement
// and scroll bars within the work area, choosing, and the ways it closes.
#include "sheet/dropdown_model.h"

#include <gtest/gtest.h>

#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "sheet_test_support.h"

namespace {

// Three choices, each 28 x 12 on the recording canvas ("Auto" is widest: 4 x 5 + 8).
std::vector<std::string> ListLines() {
  // The "GI_Sheet_Sel_Test" list gives the choice values 0, 1 and 2 under CL_ChList_Tag. The basic
  // cell gives each choice the category CT_PopupMenu, which the reply's owner_key carries.
  return {
      "#GI_Sheet_Sel_Test_Style",
      "",
      "#GI_Sheet_Sel_Test_BasicCell",
      "{SWH<(Font=,,,-10,,,)(%CT_PopupMenu.CL_ChList_Tag)}",
      "#GI_Sheet_Sel_Test_Cells",
      "{(%CL_ChList_Tag[0])}Off",
      "{(%CL_ChList_Tag[1])}On",
      "{(%CL_ChList_Tag[2])}Auto",
      "#",
  };
}

// Each test gets the list overlay and an owner cell keyed {CT_IntCh, CL_ChList_Tag, 5}; the
// requester capsule points at that cell and at opener_ as its sheet. The capsule is what the
// drop-down answers to and what its choice is reported against.
class DropDownTest : public SheetTest {
 protected:
  DropDownTest() {
    SetOverlay(ListLines());
    owner_cell_.category = CT_IntCh;
    owner_cell_.label = CL_ChList_Tag;
    owner_cell_.index = 5;
    requester_.cell = &owner_cell_;
    requester_.sheet = &opener_;
  }
  // Every test opens through here so that each close lands in closed_. Its flag is true when a
  // choice closed the list and false when something else did.
  std::unique_ptr<DropDownModel> Open(int32_t value) {
    auto dropdown = std::make_unique<DropDownModel>(requester_, CL_ChList_Tag, value, context(),
                                                    "GI_Sheet_Sel_Test", &canvas_);
    dropdown->SetClosedHandler([this](bool chosen) { closed_.push_back(chosen); });
    return dropdown;
  }
  CellRecord owner_cell_;
  CellCapsule requester_;
  // Only the address of opener_ matters: kEvGoingAway closes the list only when it names this
  // object.
  int opener_ = 0;
  std::vector<bool> closed_;
};

TEST_F(DropDownTest, TheCurrentValueIsCurrentAndEnterPassesTheChoiceToTheOwner) {
  auto dropdown = Open(1);
  Sheet& sheet = dropdown->SheetModel();
  EXPECT_TRUE(sheet.DropDown());
  EXPECT_FALSE(sheet.ScrollBars());
  // The value 1 is the second choice, so the current cell starts at row 1 of the single column.
  EXPECT_EQ(sheet.Current(), (GridCell{0, 1}));
  sheet.KeyDown(kKeyDown, 0);
  // Cleared after the key move so that only replies to the characters typed next are counted.
  handler_.Clear();
  sheet.Char(' ');  // only Enter and double clicks choose
  EXPECT_TRUE(handler_.Actions().empty());
  sheet.Char(kActionEnter);
  ASSERT_EQ(handler_.Actions().size(), 1u);
  const HandlerCall reply = handler_.Actions()[0];
  EXPECT_EQ(reply.key, (CellKey{CT_IntCh, CL_ChList_Tag, 5}));  // the owner's own cell
  EXPECT_EQ(reply.edit_mode, kEditChosen);
  ASSERT_TRUE(reply.has_owner);
  // Index 2 shows that the down key moved from value 1 to the last choice before Enter.
  EXPECT_EQ(reply.owner_key, (CellKey{CT_PopupMenu, CL_ChList_Tag, 2}));  // the choice
  EXPECT_EQ(closed_, (std::vector<bool>{true}));
  EXPECT_FALSE(dropdown->IsOpen());
  EXPECT_FALSE(dropdown->Cancelled());
}

TEST_F(DropDownTest, AChoiceRepaintsTheCellThatOpenedTheList) {
  std::vector<uint8_t> repaints;
  requester_.repaint = [&](uint8_t flags) { repaints.push_back(flags); };
  auto dropdown = Open(0);
  dropdown->SheetModel().KeyDown(kKeyDown, 0);
  // Moving the current cell inside the list leaves the owner alone; only a choice repaints it, and
  // with kRepaintSameCell.
  EXPECT_TRUE(repaints.empty());
  dropdown->SheetModel().Char(kActionEnter);
  EXPECT_EQ(repaints, (std::vector<uint8_t>{kRepaintSameCell}));
}

TEST_F(DropDownTest, HoveringMakesCurrentAndReleasingTheButtonChooses) {
  auto dropdown = Open(0);
  dropdown->SheetModel().MouseMove(0, 2, 0);
  EXPECT_EQ(dropdown->SheetModel().Current(), (GridCell{0, 2}));
  dropdown->SheetModel().MouseUp(MouseButton::kLeft, 0, 2, 0);
  ASSERT_EQ(handler_.Actions().size(), 1u);
  EXPECT_EQ(handler_.Actions()[0].owner_key.index, 2);
  EXPECT_EQ(closed_, (std::vector<bool>{true}));
}

TEST_F(DropDownTest, EscapeEventTwentyOneAndTheOpenerGoingAwayClose) {
  struct Case {
    const char* what;
    std::function<void(DropDownModel&, EventManager&, int*)> act;
    bool closes;
  };
  // The address of an object other than the opener; its going away must leave the list open.
  int stranger = 0;
  const Case cases[] = {
      {"Escape", [](DropDownModel& f, EventManager&, int*) { f.KeyDown(kKeyEscape, 0); }, true},
      {"kEvCommitEditors", [](DropDownModel&, EventManager& m, int*) { m.Send(kEvCommitEditors); },
       true},
      {"kEvGoingAway for the opener",
       [this](DropDownModel&, EventManager& m, int*) {
         // The object argument is the same address the requester's sheet points at, so this is the
         // opener going away.
         m.Send(kEvGoingAway, 0, EvObjectArg(&opener_));
       },
       true},
      {"kEvGoingAway for another object",
       [](DropDownModel&, EventManager& m, int* other) {
         m.Send(kEvGoingAway, 0, EvObjectArg(other));
       },
       false},
  };
  // Every case opens a fresh list and clears closed_, so one case's close cannot satisfy the next
  // case.
  for (const Case& c : cases) {
    closed_.clear();
    auto dropdown = Open(0);
    c.act(*dropdown, man_, &stranger);
    EXPECT_EQ(dropdown->IsOpen(), !c.closes) << c.what;
    if (c.closes) {
      // Each way of closing without a choice reports false to the closed handler and marks the
      // list cancelled.
      EXPECT_EQ(closed_, (std::vector<bool>{false})) << c.what;
      EXPECT_TRUE(dropdown->Cancelled()) << c.what;
    }
  }
  // No case, closing or not, passes a choice to the handler.
  EXPECT_TRUE(handler_.Actions().empty());
}

TEST_F(DropDownTest, PlacedNextToTheCellAndGivenScrollBarsWhenTooBig) {
  auto dropdown = Open(0);
  const ScreenRect cell{100, 100, 160, 120};
  // 28 + 4 wide, 3 x 12 + 4 high with a frame of 4.
  ScreenRect placed = dropdown->Place(cell, {0, 0, 800, 600}, 4, 4);
  // The list opens at the cell's bottom edge, y 120. It is 28 + 4 = 32 wide and 3 x 12 + 4 = 40
  // high.
  EXPECT_EQ(placed, (ScreenRect{108, 120, 108 + 32, 120 + 40}));
  EXPECT_FALSE(dropdown->SheetModel().ScrollBars());

  // A work area only 30 high cannot hold the 40 the list needs. The height is held at 30 and
  // scroll bars are turned on, while the width stays 32.
  placed = dropdown->Place(cell, {0, 0, 800, 30}, 4, 4);
  EXPECT_TRUE(dropdown->SheetModel().ScrollBars());
  EXPECT_EQ(placed.Height(), 30);
  EXPECT_EQ(placed.Width(), 32);
}

}  // namespace
