#include "sheet/body_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_overlay.h"

namespace {

// The tree as text: caption and children in brackets.
std::string Shape(const std::vector<BodyItem>& items) {
  std::string out;
  for (const BodyItem& item : items) {
    out += item.cell.display_text.value_or("-");
    if (!item.children.empty()) {
      out += '[';
      out += Shape(item.children);
      out += ']';
    }
    out += " ";
  }
  return out;
}

TEST(BodyDefinition, LevelsComeFromTheFirstPlus) {
  struct Case {
    std::vector<std::string> lines;
    std::string shape;
  };
  const Case cases[] = {
      {{"+A", "+B", "+C"}, "A B C "},
      {{"+File", " +New", " +Open", "  +Recent", " +Exit", "+Edit"},
       "File[New Open[Recent ] Exit ] Edit "},
      // Only the position of the first "+" counts; a "+" in the caption is text.
      {{"+A", "  +B+C"}, "A[B+C ] "},
      // A smaller level than the first line ends the body.
      {{" +A", "+B", " +C"}, "A "},
      // A line without "+" is an empty item at the level of its length.
      {{"+A", "+"}, "A - "},
      {{"+A", ""}, "A - "},
      {{"+A", "    ", "+B"}, "A[- ] B "},
      // A child list that steps back to a level between the two becomes more children.
      {{"+A", "    +B", "  +C", "+D"}, "A[B C ] D "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shape(ParseBodyLines(c.lines, nullptr, nullptr)), c.shape) << c.lines[0];
  }
}

TEST(BodyDefinition, ItemsAreCellsOfTheBaseCell) {
  TestOverlay overlay({
      "#CellModel_Basic",
      "<-(Color=clWindow)(PopupMenu=GI_PMenu_Edit)",
      "#GI_PMenu_Edit_BasicCell",
      "{($Basic)(%CT_PopupMenu.)}",
      "#GI_PMenu_Edit_Body",
      "+Edit...\t{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}",
      "+Copy{(%CL_PMenu_Copy)(ImageIndex=4)}|ignored",
      "#",
  });
  const BodyDefinition body = ReadBody(overlay.store(), "GI_PMenu_Edit");
  ASSERT_EQ(body.items.size(), 2u);
  const CellRecord& edit = body.items[0].cell;
  EXPECT_EQ(edit.parent, body.base.get());
  EXPECT_EQ(edit.display_text, "Edit...");
  EXPECT_EQ(edit.category, CT_PopupMenu);
  EXPECT_EQ(edit.label, CL_PMenu_Edit);
  EXPECT_EQ(edit.event_text, "Enter");
  const CellRecord& copy = body.items[1].cell;
  EXPECT_EQ(copy.category, CT_PopupMenu);  // from the base cell
  EXPECT_EQ(copy.label, CL_PMenu_Copy);
  EXPECT_EQ(copy.image_index, 4);
  EXPECT_EQ(copy.display_text, "Copy");
  EXPECT_EQ(body.items[1].line, 1);
  ASSERT_NE(copy.PopupMenuName(), nullptr);
  EXPECT_EQ(*copy.PopupMenuName(), "GI_PMenu_Edit");
}

TEST(BodyDefinition, DeepNestingDoesNotExhaustTheStack) {
  std::vector<std::string> lines;
  for (int i = 0; i < 5000; ++i) lines.push_back(std::string(static_cast<size_t>(i), ' ') + "+x");
  const std::vector<BodyItem> items = ParseBodyLines(lines, nullptr, nullptr);
  int count = 0;
  const std::vector<BodyItem>* level = &items;
  while (!level->empty()) {
    count += static_cast<int>(level->size());
    level = &level->back().children;
  }
  EXPECT_EQ(count, 5000);
}

}  // namespace
