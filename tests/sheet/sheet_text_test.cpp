// A sheet as the text rows the command-line "show" prints.
#include "sheet/sheet_text.h"

#include <gtest/gtest.h>

#include "base/cell_tables.h"
#include "sheet_test_support.h"

namespace {

class SheetTextTest : public SheetTest {
 protected:
  SheetTextTest() {
    SetOverlay({
        "#GI_Sheet_T_Style",
        "(FixedRows=1)",
        "#GI_Sheet_T_BasicCell",
        "",
        "#GI_Sheet_T_Cells",
        "|Ch|Name|{+}",
        ":(LoopFrom 2)",
        "|{(%CL_ChList_No[1])}|{S(%CL_ChList_Comment[1])}|two\\nlines",
        ":(LoopTo)",
        "#",
    });
    handler_.respond = [](CellCapsule& capsule, HandlerMode mode) {
      if (mode == HandlerMode::kQuiet) {
        capsule.display_text = capsule.cell->label == CL_ChList_No
                                   ? std::to_string(capsule.cell->index)
                                   : "  Harbour,  \"A\"   ";
      }
      return HandlerResult::kDone;
    };
    sheet_ = Build("GI_Sheet_T");
  }
  std::unique_ptr<Sheet> sheet_;
};

TEST_F(SheetTextTest, RowsAsDrawnWithTheLeadingEmptyCell) {
  const std::vector<std::vector<std::string>> rows = SheetTextRows(*sheet_);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"", "Ch", "Name", ""}));  // joined: empty
  EXPECT_EQ(rows[2], (std::vector<std::string>{"", "2", "  Harbour,  \"A\"   ", "two\nlines"}));
  // Texts of bound cells are asked as for a cell drawn off the screen.
  ASSERT_FALSE(handler_.calls.empty());
  EXPECT_FALSE(handler_.calls.back().has_canvas);
}

// Each cell on one line without the blanks that pad it: a script splits the lines and
// compares the cells as they are.
TEST_F(SheetTextTest, TabsAndCsvPutEachCellOnOneLineWithoutPadding) {
  EXPECT_EQ(SheetAsText(*sheet_, SheetTextFormat::kTabs),
            "\tCh\tName\t\n"
            "\t1\tHarbour,  \"A\"\ttwo lines\n"
            "\t2\tHarbour,  \"A\"\ttwo lines\n");
  EXPECT_EQ(SheetAsText(*sheet_, SheetTextFormat::kCsv),
            ",Ch,Name,\n"
            ",1,\"Harbour,  \"\"A\"\"\",two lines\n"
            ",2,\"Harbour,  \"\"A\"\"\",two lines\n");
}

}  // namespace
