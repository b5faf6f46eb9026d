/*
 * Tests for laying out a Cells entry. Control lines starting with ":" are not rows: their groups
 * open and close loops and switch selection, and a hook can add its own words. The resulting rows
 * keep their source line numbers. BuildCellRows then turns a layout into cell records under a base
 * cell, copying repeated one-line rows rather than parsing them again. ReadCellsLayout fetches an
 * entry from the overlay. Sheets with no rows or columns end the process.
 */
#include "sheet/cells_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fatal.h"
#include "sheet/cell_parser.h"
#include "support/test_overlay.h"

namespace {

// Each row's line is its index in the entry's lines, so repeated rows show the same number.
std::vector<int> LinesOf(const CellsLayout& layout) {
  std::vector<int> lines;
  for (const LayoutRow& row : layout.rows) lines.push_back(row.line);
  return lines;
}

TEST(CellsEntry, LoopsRepeatTheirBlock) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {{":(LoopFrom 3)", "A|B", "C", ":(LoopTo)"}, {1, 2, 1, 2, 1, 2}},
      {{":(LoopFrom 0)", "A|B", "C", ":(LoopTo)"}, {1, 2}},
      {{":(LoopFrom -4)", "A", ":(LoopTo)", "Z"}, {1, 3}},
      {{"H", ":(LoopFrom 2)", "A", ":(LoopTo)", "Z"}, {0, 2, 2, 4}},
      // Both words in one control line make an empty block.
      {{"A", ":(LoopFrom 5)(LoopTo)", "B"}, {0, 2}},
      // An end without a start, and a start without an end, repeat nothing.
      {{"A", ":(LoopTo)", "B"}, {0, 2}},
      {{":(LoopFrom 3)", "A", "B"}, {1, 2}},
      // A second block after the first one closed.
      {{":(LoopFrom 2)", "A", ":(LoopTo)", ":(LoopFrom 2)", "B", ":(LoopTo)"}, {1, 1, 4, 4}},
      // Unknown words and text outside groups are ignored.
      {{": x (Bogus 9) y (LoopFrom 2) ", "A", ":(LoopTo)"}, {1, 1}},
      // An empty line is a row.
      {{"", "A"}, {0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinesOf(LayOutCells(c.lines, nullptr)), c.rows) << c.lines[0];
  }
}

TEST(CellsEntry, RowsRememberSelectionAndRepeats) {
  const CellsLayout layout = LayOutCells(
      {"head|x|y", ":(SelectOFF)", "A", ":(LoopFrom 3)(SelectON)", "B|c", ":(LoopTo)", "C"},
      nullptr);
  ASSERT_EQ(LinesOf(layout), (std::vector<int>{0, 2, 4, 4, 4, 6}));
  std::vector<bool> selectable;
  std::vector<bool> repeats;
  for (const LayoutRow& row : layout.rows) {
    selectable.push_back(row.selectable);
    repeats.push_back(row.repeat_of_previous);
  }
  EXPECT_EQ(selectable, (std::vector<bool>{true, false, true, true, true, true}));
  // Only the second and third passes of the loop are marked as repeats. The three-column count
  // comes from the widest row.
  EXPECT_EQ(repeats, (std::vector<bool>{false, false, false, true, true, false}));
  EXPECT_EQ(layout.columns, 3);
}

class ChannelSheetHook : public CellsControlHook {
 public:
  int DefaultLoopCount() override { return 4; }
  // The hook records each word it receives with its trimmed argument. Only_HH returns its number,
  // and every other word returns 0.
  int OnControlWord(std::string_view word, std::string_view argument) override {
    words.push_back(std::string(word) + "/" + std::string(argument));
    return word == "Only_HH" ? std::stoi(std::string(argument)) : 0;
  }
  std::vector<std::string> words;
};

TEST(CellsEntry, HookAddsControlWords) {
  ChannelSheetHook hook;
  const CellsLayout layout =
      LayOutCells({":(LoopFrom)", "A", ":(LoopTo)", ":(Only_HH 2)(OnlyVolt  1 )", "skipped",
                   ":(LoopFrom 9)", "B", ":(Only_HH 50)", "gone"},
                  &hook);
  // The bare LoopFrom uses the hook's default of four passes. A nonzero return from the hook drops
  // following lines: "skipped" and "gone" yield no row. The unclosed LoopFrom 9 leaves B as a
  // single row.
  EXPECT_EQ(LinesOf(layout), (std::vector<int>{1, 1, 1, 1, 6}));
  EXPECT_EQ(hook.words, (std::vector<std::string>{"Only_HH/2", "OnlyVolt/1", "Only_HH/50"}));
}

TEST(CellsEntry, RepeatedOneLineRowsAreCopiedWithTheNextIndex) {
  TestOverlay overlay({"#CellModel_Sel", "S(Color=clYellow)", "#"});
  CellRecord base;
  // The base cell takes S and yellow from the model, which padded cells later show.
  ApplyAttributes(&base, "($Sel)", &overlay.store());
  ChannelVars vars{};
  const CellsLayout layout = LayOutCells(
      {":(LoopFrom 3)", "|{(%CL_Dummy[5])}x|", ":(LoopTo)", ":(LoopFrom 2)",
       "{(@ch0++)(%CL_Model[@ch0])}\\(@ch0)", "{(%CL_Model[@ch0])}", ":(LoopTo)", "only one"},
      nullptr);
  const auto rows = BuildCellRows(layout, &base, &vars, &overlay.store());
  ASSERT_EQ(rows.size(), 8u);
  for (const auto& row : rows) ASSERT_EQ(row.size(), 2u);
  std::vector<int> indexes;
  for (const auto& row : rows) indexes.push_back(row[row[1].label == CL_Dummy ? 1 : 0].index);
  // The one-line block is copied (index + 1); the two-line block is parsed each time.
  EXPECT_EQ(indexes, (std::vector<int>{5, 6, 7, 1, 1, 2, 2, 0}));
  EXPECT_EQ(rows[0][0].index, 0);
  EXPECT_EQ(rows[2][0].index, 2);
  EXPECT_EQ(rows[2][1].display_text, "x");
  EXPECT_EQ(rows[5][0].display_text, "2");
  EXPECT_EQ(vars[0], 2);
  // Missing cells of a short row carry only the base cell's attributes.
  const CellRecord& padded = rows[7][1];
  EXPECT_EQ(padded.parent, &base);
  EXPECT_EQ(padded.colour, 0x00FFFFu);
  EXPECT_TRUE(padded.Selectable());
  EXPECT_EQ(padded.label, kNoLabel);
  EXPECT_FALSE(padded.display_text);
}

TEST(CellsEntry, ReadsTheEntryUpToItsHashLine) {
  // The name "S" looks up "#S_Cells", and reading stops at the next lone "#". The control line is
  // kept in lines but forms no row, and the empty line is a row.
  TestOverlay overlay({"#S_Cells", "A|B", ":(SelectOFF)", "", "#", "#T_Cells", "X"});
  const CellsLayout layout = ReadCellsLayout(overlay.store(), "S", nullptr);
  EXPECT_EQ(layout.lines, (std::vector<std::string>{"A|B", ":(SelectOFF)", ""}));
  EXPECT_EQ(LinesOf(layout), (std::vector<int>{0, 2}));
  EXPECT_EQ(layout.columns, 2);
}

TEST(CellsEntryDeathTest, SheetsWithoutRowsOrColumnsAreFatal) {
  // No lines, only a control line, or only empty lines all leave no usable row or column. A loop
  // of two billion passes is rejected with the same message.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {":(SelectOFF)"},
      {"", ""},
      {":(LoopFrom 2000000000)", "A", ":(LoopTo)"},
  };
  for (const auto& lines : cases) {
    EXPECT_EXIT(LayOutCells(lines, nullptr), ::testing::ExitedWithCode(kFatalExitStatus),
                "Illegal Cell assign");
  }
  TestOverlay overlay({"#Empty_Cells", "#"});
  EXPECT_EXIT(ReadCellsLayout(overlay.store(), "Empty", nullptr),
              ::testing::ExitedWithCode(kFatalExitStatus), "Illegal Cell assign");
  // An entry that runs into the end of the overlay is a lookup failure.
  EXPECT_EXIT(ReadCellsLayout(overlay.store(), "Missing", nullptr),
              ::testing::ExitedWithCode(kFatalExitStatus),
              "The index 'Missing_Cells' was not found.");
}

}  // namespace
