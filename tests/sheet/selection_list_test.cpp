#include "sheet/selection_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/fatal.h"
#include "support/test_overlay.h"

namespace {

std::vector<std::pair<int32_t, std::string>> Choices(const std::vector<SelectionItem>& items) {
  std::vector<std::pair<int32_t, std::string>> out;
  for (const SelectionItem& item : items) out.emplace_back(item.value, item.text);
  return out;
}

TEST(SelectionList, ChoicesAreTheCellsOfTheLabelInOrder) {
  TestOverlay overlay({
      "#GI_Sheet_Sel_Test_Cells",
      "|{(%CT_Null.CL_ComConf_Unit[0])}Off|{(%CL_ComConf_Unit[1]:On!)}|{(%CL_ComConf_Horn[2])}h|",
      "|{(%CL_ComConf_Unit[7])}Seven|{(%CL_ComConf_Unit)}Same\\_index|{(Color=clRed)}static|",
      ":(LoopFrom 3)",
      "{(%CL_ComConf_Horn[10])}\\(@ch0)",
      ":(LoopTo)",
      "#",
  });
  using Choice = std::pair<int32_t, std::string>;
  EXPECT_EQ(Choices(ReadSelectionList(overlay.store(), "GI_Sheet_Sel_Test", CL_ComConf_Unit)),
            (std::vector<Choice>{{0, "Off"}, {1, "On!"}, {7, "Seven"}, {7, "Same index"}}));
  // The event text of one cell does not become the text of the next.
  EXPECT_EQ(Choices(ReadSelectionList(overlay.store(), "GI_Sheet_Sel_Test", CL_ComConf_Horn)),
            (std::vector<Choice>{{2, "h"}, {10, "0"}, {11, "0"}, {12, "0"}}));
  EXPECT_TRUE(ReadSelectionList(overlay.store(), "GI_Sheet_Sel_Test", CL_Model).empty());

  const std::vector<SelectionItem> all = ReadSelectionList(overlay.store(), "GI_Sheet_Sel_Test");
  ASSERT_EQ(all.size(), 11u);  // leading empty cells of the first two rows included
  // The category named once is kept by every later cell; the empty cell before it has none.
  EXPECT_EQ(all[0].cell.category, kNoCategory);
  for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i].cell.category, CT_Null) << i;
  const SelectionItem& statik = all[7];
  EXPECT_EQ(statik.label, kNoLabel);
  EXPECT_EQ(statik.value, 7);  // index kept from the cell before
  EXPECT_EQ(statik.text, "static");
  EXPECT_EQ(statik.cell.colour, 0x0000FFu);
  EXPECT_EQ(statik.row, 1);
  EXPECT_EQ(statik.column, 3);
}

TEST(SelectionListDeathTest, MissingListIsALookupFailure) {
  TestOverlay overlay({"#GI_Sheet_Sel_A_Cells", "|{(%CL_Model[1])}x|", "#"});
  EXPECT_EXIT(ReadSelectionList(overlay.store(), "GI_Sheet_Sel_B", CL_Model),
              ::testing::ExitedWithCode(kFatalExitStatus),
              "The index 'GI_Sheet_Sel_B_Cells' was not found.");
}

}  // namespace
