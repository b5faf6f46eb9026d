/*
 * These tests cover SelectionListCache, which reads a list's "_Cells" section from the overlay
 * store and answers by list and label. Text gives a value's text, or "error" when the value is
 * unknown; Step gives the next value in layout order, wrapping at either end; List gives the
 * parsed choices. Each list and label pair is built on first use and kept, and a missing section
 * ends the process with kFatalExitStatus. The last test covers SelectionListTable on its own: it
 * finds the names added, gives null for unknown ones and treats a duplicate name as fatal.
 */
#include "sheet/selection_list_cache.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/cell_tables.h"
#include "platform/fatal.h"
#include "support/test_overlay.h"

namespace {

// List names without the "_Cells" suffix; the cache adds the suffix, as the death test's message
// shows.
constexpr const char* kOnOff = "GI_Sheet_Sel_Test_OnOff";
constexpr const char* kGrid = "GI_Sheet_Sel_Test_Grid";
constexpr const char* kTwo = "GI_Sheet_Sel_Test_Two";
constexpr const char* kLoop = "GI_Sheet_Sel_Test_Loop";

// Lists of the shapes the program uses: one column, a grid whose value order, reading order
// and layout order all differ, two labels sharing one list, and a repeated row.
TestOverlay MakeOverlay() {
  return TestOverlay({
      "#GI_Sheet_Sel_Test_OnOff_Cells",
      "|{(%CL_ComConf_Unit[0])}Off|",
      "|{(%CL_ComConf_Unit[1]:On)}shown only in the list|",
      "|{(%CL_ComConf_Unit[2])}Auto|",
      "#",
      "#GI_Sheet_Sel_Test_Grid_Cells",
      "|{(%CL_ComConf_Unit[5])}five|{(%CL_ComConf_Unit[1])}one|",
      "|{(%CL_ComConf_Unit[9])}nine|{(%CL_ComConf_Unit[3])}three|{(%CL_ComConf_Unit[3])}3 again|",
      "#",
      "#GI_Sheet_Sel_Test_Two_Cells",
      "|{(%CL_ComConf_Unit[1])}unit one|{(%CL_ComConf_Horn[7])}horn seven|",
      "|{(%CL_ComConf_Unit[2])}unit two|{(%CL_ComConf_Horn[8])}horn eight|",
      "#",
      "#GI_Sheet_Sel_Test_Loop_Cells",
      ":(LoopFrom 3)",
      "|{(%CL_ComConf_Unit[10])}Group|",
      ":(LoopTo)",
      "#",
  });
}

class SelectionCacheTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so overlay_ must come before cache_, whose
  // constructor takes overlay_.store().
  TestOverlay overlay_ = MakeOverlay();
  SelectionListCache cache_{overlay_.store()};
};

TEST_F(SelectionCacheTest, OneColumnListStepsWithWrapAndShowsError) {
  EXPECT_EQ(cache_.Text(kOnOff, CL_ComConf_Unit, 0), "Off");
  // The text after the colon in the cell's definition is shown in place of the cell's text.
  EXPECT_EQ(cache_.Text(kOnOff, CL_ComConf_Unit, 1), "On");  // the event text wins
  EXPECT_EQ(cache_.Text(kOnOff, CL_ComConf_Unit, 5), "error");
  EXPECT_EQ(cache_.Text(kOnOff, CL_ComConf_Unit, -1), "error");
  EXPECT_EQ(cache_.Step(kOnOff, CL_ComConf_Unit, 0, +1), 1);
  // Stepping wraps: +1 from the last value gives the first, and -1 from the first gives the last.
  EXPECT_EQ(cache_.Step(kOnOff, CL_ComConf_Unit, 2, +1), 0);
  EXPECT_EQ(cache_.Step(kOnOff, CL_ComConf_Unit, 0, -1), 2);
  EXPECT_EQ(cache_.Step(kOnOff, CL_ComConf_Unit, 2, -1), 1);
}

TEST_F(SelectionCacheTest, StepsDownEachColumnThenTheNext) {
  struct Case {
    int32_t from;
    int step;
    int32_t to;
  };
  // Layout order: five, nine (column 0), one, three (column 1), 3 again (column 2).
  const Case cases[] = {{5, +1, 9}, {9, +1, 1}, {1, +1, 3},  {3, +1, 3},
                        {5, -1, 3}, {1, -1, 9}, {42, +1, 5}, {42, -1, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(cache_.Step(kGrid, CL_ComConf_Unit, c.from, c.step), c.to)
        << c.from << " step " << c.step;
  }
  EXPECT_EQ(cache_.Text(kGrid, CL_ComConf_Unit, 3), "three");  // first of equal values
  EXPECT_EQ(cache_.Text(kGrid, CL_ComConf_Unit, 9), "nine");
  const SelectionChoices& list = cache_.List(kGrid, CL_ComConf_Unit);
  EXPECT_EQ(list.lines, 2);
  // The second row starts with an empty cell before its three choices, making 4 cells.
  EXPECT_EQ(list.max_cells, 4);  // the leading empty cell counts
}

TEST_F(SelectionCacheTest, LabelsSharingAListKeepTheirOwnChoices) {
  std::vector<int32_t> horn_values;
  std::optional<int32_t> value = 7;
  for (int i = 0; i < 4; ++i) {
    value = cache_.Step(kTwo, CL_ComConf_Horn, *value, +1);
    horn_values.push_back(*value);
  }
  // The horn's values wrap between 7 and 8 and never reach the unit's values in the same rows.
  EXPECT_EQ(horn_values, (std::vector<int32_t>{8, 7, 8, 7}));
  EXPECT_EQ(cache_.Text(kTwo, CL_ComConf_Horn, 1), "error");  // a unit value
  EXPECT_EQ(cache_.Text(kTwo, CL_ComConf_Unit, 7), "error");  // a horn value
  EXPECT_EQ(cache_.Text(kTwo, CL_ComConf_Unit, 2), "unit two");
  // Each label gets its own choices object, even though the two read the same section.
  EXPECT_NE(&cache_.List(kTwo, CL_ComConf_Horn), &cache_.List(kTwo, CL_ComConf_Unit));
}

TEST_F(SelectionCacheTest, ListWithoutChoicesForTheLabelGivesNoChoice) {
  for (int step : {+1, -1}) {
    // A label with no cells in the list has nothing to step to, in either direction.
    EXPECT_EQ(cache_.Step(kOnOff, CL_ComConf_Horn, 0, step), std::nullopt);
  }
  EXPECT_EQ(cache_.Text(kOnOff, CL_ComConf_Horn, 0), "error");
  EXPECT_TRUE(cache_.List(kOnOff, CL_ComConf_Horn).in_layout.empty());
}

TEST_F(SelectionCacheTest, RepeatedRowCountsItsIndexUp) {
  // The repeated row gives values 10, 11 and 12, so +1 from 12 wraps to 10.
  EXPECT_EQ(cache_.Step(kLoop, CL_ComConf_Unit, 12, +1), 10);
  EXPECT_EQ(cache_.Step(kLoop, CL_ComConf_Unit, 10, +1), 11);
  EXPECT_EQ(cache_.Text(kLoop, CL_ComConf_Unit, 11), "Group");
}

TEST_F(SelectionCacheTest, ListIsBuiltOnceAndKeptForTheLifeOfTheCache) {
  const SelectionChoices* first = &cache_.List(kOnOff, CL_ComConf_Unit);
  cache_.Text(kGrid, CL_ComConf_Unit, 1);
  // Building another list leaves the first one at the same address, so references returned earlier
  // stay usable.
  EXPECT_EQ(&cache_.List(kOnOff, CL_ComConf_Unit), first);
  EXPECT_EQ(first->by_value.size(), 3u);
}

TEST(SelectionCacheDeathTest, MissingListIsAFaultOfTheOverlay) {
  TestOverlay overlay = MakeOverlay();
  SelectionListCache cache(overlay.store());
  // The fatal message names the full section looked for, including the suffix.
  EXPECT_EXIT(cache.Text("GI_Sheet_Sel_Nowhere", CL_ComConf_Unit, 0),
              ::testing::ExitedWithCode(kFatalExitStatus), "GI_Sheet_Sel_Nowhere_Cells");
}

TEST(Hash2Test, FindsWhatWasAddedAndRefusesDuplicates) {
  // Nine names in 7 buckets means at least one bucket chains two or more names.
  SelectionListTable hash(7);  // few buckets: chains of several names
  SelectionChoices a, b;
  const std::vector<std::string> names = {
      "GI_Sheet_Sel_A#1", "GI_Sheet_Sel_A#2", "x", "y", "z", "GI_Sheet_Sel_B#1", "w", "v", "u"};
  // Alternating the two targets means a lookup that picked the wrong entry of a chain would return
  // the other pointer.
  for (size_t i = 0; i < names.size(); ++i) hash.Add(names[i], i % 2 ? &a : &b);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(hash.Find(names[i]), i % 2 ? &a : &b);
  EXPECT_EQ(hash.Find("GI_Sheet_Sel_A#3"), nullptr);
  // Adding a name already present ends the process instead of replacing the entry.
  EXPECT_EXIT(hash.Add("x", &a), ::testing::ExitedWithCode(kFatalExitStatus),
              "Overlapped Hash2 table.");
}

}  // namespace
