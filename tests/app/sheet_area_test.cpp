// The sheet area: the open sheet, the positions closed sheets open at again, and sheets that
// are retired, not freed, while a call of theirs may still be running.
#include "app/sheet_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_window.h"
#include "base/event_codes.h"
#include "sheet/sheet_test_support.h"

namespace {

// Two sheets of four rows under a heading; column 0 is a spacer, column 2 selectable.
std::vector<std::string> TwoSheets() {
  std::vector<std::string> lines;
  for (const char* name : {"GI_Sheet_A", "GI_Sheet_B"}) {
    const std::string sheet = name;
    for (const std::string& line :
         {"#" + sheet + "_Style", std::string("(FixedRows=1)(FixedCols=1)"),
          "#" + sheet + "_BasicCell", std::string("{<}"), "#" + sheet + "_Cells",
          std::string("|H|H"), std::string(":(LoopFrom 4)"),
          std::string("|{(%CT_IntCh.CL_ChList_No[0])}|{S(%CT_IntCh.CL_ChList_Comment[0])}"),
          std::string(":(LoopTo)"), std::string("#")}) {
      lines.push_back(line);
    }
  }
  return lines;
}

// What the area told its window, in order.
class RecordingView : public HeadlessWindow {
 public:
  void SheetOpened(Sheet& sheet) override { said.push_back("opened " + sheet.Name()); }
  void SheetClosing(Sheet& sheet) override { said.push_back("closing " + sheet.Name()); }

  std::vector<std::string> said;
};

class SheetAreaTest : public SheetTest {
 protected:
  SheetAreaTest() {
    SetOverlay(TwoSheets());
    area_ = std::make_unique<SheetArea>(context(), handler_fn_, &canvas_, nullptr,
                                        [this] { ++retired_calls_; });
    area_->SetView(&window_);
  }

  void Open(const std::string& key) {
    area_->Open(key, nullptr, area_->SavedPositionOf(key), false);
  }

  RecordingView window_;
  std::unique_ptr<SheetArea> area_;
  int retired_calls_ = 0;
};

TEST(SheetAreaKeyTest, AReferenceNamesItsSheetWithoutTagArgumentsOrSpaces) {
  const struct {
    const char* reference;
    const char* key;
  } cases[] = {
      {"GI_Sheet_IntCh", "GI_Sheet_IntCh"},
      {"GI_Sheet_IntCh,3,4", "GI_Sheet_IntCh"},
      {"[tag]GI_Sheet_IntCh", "GI_Sheet_IntCh"},
      {" [tag]  GI_Sheet_IntCh  ,x", "GI_Sheet_IntCh"},
      {"[unclosed GI_Sheet_IntCh", "[unclosed GI_Sheet_IntCh"},
      {"  ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SheetArea::KeyOf(c.reference), c.key) << c.reference;
}

TEST_F(SheetAreaTest, AClosedSheetOpensAgainWhereItWasLeft) {
  Open("GI_Sheet_A");
  area_->Current()->SelectCell(2, 3);
  EXPECT_TRUE(area_->Close());
  Open("GI_Sheet_B");
  area_->Current()->SelectCell(2, 2);
  EXPECT_TRUE(area_->Close());
  ASSERT_EQ(area_->saved_positions().size(), 2u);
  EXPECT_EQ(area_->saved_positions()[0].sheet, "GI_Sheet_B");  // most recent first

  Open("GI_Sheet_A");
  EXPECT_EQ(area_->Current()->Current(), (GridCell{2, 3}));
  area_->Current()->SelectCell(2, 4);
  area_->Close();
  // One record per sheet, the newest.
  ASSERT_EQ(area_->saved_positions().size(), 2u);
  EXPECT_EQ(area_->saved_positions()[0].sheet, "GI_Sheet_A");
  EXPECT_EQ(area_->saved_positions()[0].position.row, 4);
  EXPECT_FALSE(area_->Close());  // nothing open
}

TEST_F(SheetAreaTest, AReplacedSheetLivesUntilTheRetiredAreFreed) {
  Open("GI_Sheet_A");
  Sheet* first = area_->Current();
  ClearEvents();
  Open("GI_Sheet_B");
  EXPECT_EQ(window_.said, (std::vector<std::string>{"opened GI_Sheet_A", "closing GI_Sheet_A",
                                                    "opened GI_Sheet_B"}));
  EXPECT_EQ(retired_calls_, 1);
  EXPECT_TRUE(area_->HasRetired());
  // Still there for a call of its own that is running: not freed, so it has not said so.
  EXPECT_TRUE(EventsOf(kEvGoingAway).empty());
  EXPECT_EQ(first->Name(), "GI_Sheet_A");

  area_->FreeRetired();
  EXPECT_FALSE(area_->HasRetired());
  ASSERT_EQ(EventsOf(kEvGoingAway).size(), 1u);
  EXPECT_EQ(area_->Key(), "GI_Sheet_B");
}

}  // namespace
