/*
 * Tests for the cell parser. They cover splitting a row line into cells at unescaped bars,
 * expanding text escapes against channel variables, and applying flag characters, groups and
 * nested cell models. They also cover reading category and label references, and the fatal exits
 * for bad variables and unknown names. ParseCell fills one record and returns the unread rest of
 * the row, so callers loop until the row is empty. The fixture's overlay provides the cell models
 * that "($Name)" attributes look up.
 */
#include "sheet/cell_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "support/test_overlay.h"

namespace {

// Every cell of a row line, each parsed into its own record with the given parent.
std::vector<CellRecord> ParseRow(TextStore& store, std::string_view row,
                                 const CellRecord* parent = nullptr, ChannelVars* vars = nullptr) {
  // Each ParseCell call consumes one cell and returns what follows its separator. An empty row
  // therefore yields no cells, and a trailing bar adds none.
  std::vector<CellRecord> cells;
  while (!row.empty()) {
    cells.emplace_back();
    row = ParseCell(&cells.back(), row, parent, vars, false, &store);
  }
  return cells;
}

std::string TextOf(const CellRecord& cell) {
  return cell.display_text.value_or("<none>");
}

class CellParserTest : public ::testing::Test {
 protected:
  // Outer nests eWh inside itself. Self names itself, which drives the nesting-depth exit further
  // down.
  TestOverlay overlay_{{
      "#CellModel_iChI",
      "^-WH(Color=clGray)(Font=,,clWhite,,,fsBold,)",
      "#CellModel_eWh",
      "S<_WHB",
      "#CellModel_Outer",
      "($eWh)X(Color=clRed)",
      "#CellModel_Self",
      "($Self)",
      "#",
  }};
};

TEST_F(CellParserTest, RowsSplitAtUnescapedBars) {
  struct Case {
    const char* row;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"|A||B|", {"<none>", "A", "<none>", "B"}},
      {"A|B", {"A", "B"}},
      {"|", {"<none>"}},
      {"", {}},
      {"a\\|b|c", {"a|b", "c"}},
      // The heading format for 0 followed by its output for 1.
      {"|{($iChI)}0||{($iChI)}1|", {"<none>", "0", "<none>", "1"}},
      // A bar stays a separator inside braces unless escaped.
      {"{(%CL_Dummy:a\\|b)}x|y", {"x", "y"}},
      // A trailing backslash cannot escape what is not there.
      {"a\\", {"a"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    for (const CellRecord& cell : ParseRow(overlay_.store(), c.row)) texts.push_back(TextOf(cell));
    EXPECT_EQ(texts, c.texts) << c.row;
    // CountCells must agree with the number of records the parsing loop produces, for every case.
    EXPECT_EQ(CountCells(c.row), static_cast<int>(c.texts.size())) << c.row;
  }
}

TEST_F(CellParserTest, TextEscapes) {
  ChannelVars vars{};
  vars[0] = 9;
  vars[3] = 5;
  vars[7] = -1234567;
  struct Case {
    const char* text;
    const char* shown;
  };
  // Expressions add to a channel variable: "\\(@ch0+1)" with ch0 = 9 shows 10, and ch3 + 20 shows
  // 25. Spaces inside the expression are allowed.
  const Case cases[] = {
      {"  \\_x\\_  ", " x "},
      {"\t trimmed \r", "trimmed"},
      {"a\\nb\\Nc", "a\nb\nc"},
      {"\\q\\\\\\{", "q\\{"},
      {"\\(@ch0+1)", "10"},
      {"[\\( @ch 3 + 20 )]", "[25]"},
      {"\\(@ch0)\\(@ch0)", "99"},
      // Values are cut to six characters.
      {"\\(@ch7)", "-12345"},
      // An expression without ")" runs to the end of the text, and the text ends there.
      {"x\\(@ch0+1", "x10"},
      {"x\\(@ch0 ", "x9"},
      // UTF-8 passes through untouched, escaped or not.
      {"\xC2\xB0\\\xC2\xB0", "\xC2\xB0\xC2\xB0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandCellText(c.text, &vars), c.shown) << c.text;
  }
}

TEST_F(CellParserTest, BracesSplitAttributesFromText) {
  // An unclosed "{" at the end adds neither text nor attributes. S makes the cell selectable and W
  // sets the grow-column flag.
  const auto cells = ParseRow(overlay_.store(), "a{S}b{W}c{");
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(TextOf(cells[0]), "abc");
  EXPECT_TRUE(cells[0].Selectable());
  EXPECT_TRUE(cells[0].layout & kLayoutGrowColumn);
}

TEST_F(CellParserTest, ACellWithoutTextShowsNoneOfItsParents) {
  CellRecord parent;
  // The parent is given its own text so the test can show that children without text do not
  // inherit it.
  ParseCell(&parent, "{S}base", nullptr, nullptr, false, &overlay_.store());
  ASSERT_EQ(TextOf(parent), "base");
  std::vector<std::string> texts;
  for (const CellRecord& cell : ParseRow(overlay_.store(), "own||{W}", &parent)) {
    EXPECT_TRUE(cell.Selectable()) << "the parent's flags are taken";
    texts.push_back(TextOf(cell));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"own", "<none>", "<none>"}));
}

TEST_F(CellParserTest, FlagsAndTheirNegation) {
  struct Case {
    const char* attributes;
    uint8_t layout;
    uint8_t lines;
  };
  // Layout bits: "^" 0x01, ">" 0x02, "-" 0x04 and "_" 0x08. "^_<" leaves 0x08, so "<" clears only
  // the horizontal bits. For the rule, "X" gives 1 and "Q" gives 2, and the later one wins. Flag0
  // to Flag3 fill the top bits of lines from 0x80 down. A group whose value is not exactly "0" or
  // "1", or whose number is out of range, changes nothing.
  const Case cases[] = {
      {"<", 0x00, 0},
      {"^", 0x01, 0},
      {">", 0x02, 0},
      {">~", 0x02, 0},
      {"-", 0x04, 0},
      {"_", 0x08, 0},
      {"^_<", 0x08, 0},
      {"WH+B", 0xF0, 0},
      // A model sets "B"; "!B" after it removes the bottom rule.
      {"($eWh)!B", 0x20 | 0x10 | 0x08, kLinesSelectable},
      {"X", 0, 1},
      {"XQ", 0, 2},
      {"QX", 0, 1},
      {"X!Q", 0, 0},
      {"ST", 0, kLinesSelectable | kLinesRowHighlight},
      {"S!S", 0, 0},
      // "!" reaches the next character only; escaped and unknown characters do nothing.
      {"!ZB", 0x80, 0},
      {"\\B?z", 0, 0},
      {"!(Color=clRed)B", 0x80, 0},
      {"!!W", 0, 0},
      {"(Flag0=1)(Flag3=1)", 0, 0x90},
      {"(Flag3=1)(Flag3=0)(Flag8=1)(Flag2=2)(Flag2=1 )", 0, 0},
  };
  for (const Case& c : cases) {
    CellRecord cell;
    // A fresh record per case, so flags from one case cannot leak into the next.
    ApplyAttributes(&cell, c.attributes, &overlay_.store());
    EXPECT_EQ(cell.layout, c.layout) << c.attributes;
    EXPECT_EQ(cell.lines, c.lines) << c.attributes;
  }
  // Flag4 to Flag7 land in the second byte from its top down: Flag4 gives 0x08 and Flag7 gives
  // 0x01.
  CellRecord cell;
  ApplyAttributes(&cell, "(Flag7=1)(Flag4=1)", &overlay_.store());
  EXPECT_EQ(cell.more_user_flags, 0x09);
  EXPECT_TRUE(cell.UserFlag(7));
}

TEST_F(CellParserTest, GroupsSetColourImageAndPopupMenu) {
  CellRecord cell;
  ApplyAttributes(&cell, "(Color=clRed)(ImageIndex=7)(PopupMenu=GI_PMenu_Edit)", &overlay_.store());
  // clRed reads as 0x0000FF, with red in the low byte.
  EXPECT_EQ(cell.colour, 0x0000FFu);
  EXPECT_EQ(cell.image_index, 7);
  EXPECT_EQ(cell.popup_menu, "GI_PMenu_Edit");
  // Unknown colour names, the correctly spelt highlight text included, change nothing.
  ApplyAttributes(&cell, "(Color=clHighlightText)(Color=clred)(Colour=clBlue)(Unknown)",
                  &overlay_.store());
  EXPECT_EQ(cell.colour, 0x0000FFu);
  // This spelling is the one the Color group accepts for highlight text.
  ApplyAttributes(&cell, "(Color=clHightlightText)", &overlay_.store());
  EXPECT_EQ(cell.colour, 0x8000000Eu);
}

TEST_F(CellParserTest, ModelsNestAndApplyInPlace) {
  CellRecord cell;
  // The Outer model expands where it stands. Its nested eWh brings S, "_" and the bottom rule. Its
  // X sets the right rule to 1, and the Q written after the model raises it to 2.
  ApplyAttributes(&cell, "(Color=clBlue)($Outer)Q", &overlay_.store());
  EXPECT_EQ(cell.colour, 0x0000FFu);  // the model's colour comes later and wins
  EXPECT_EQ(cell.RightRule(), 2);
  EXPECT_TRUE(cell.Selectable());
  EXPECT_EQ(cell.VerticalAlign(), 2);
}

TEST_F(CellParserTest, CellReferences) {
  CellRecord parent;
  parent.category = CT_IntCh;
  parent.label = CL_Dummy;
  parent.index = 4;
  parent.event_text = "inherited";
  ChannelVars vars{};
  vars[2] = 42;
  struct Case {
    const char* cell;
    int32_t category;
    int32_t label;
    int32_t index;
    std::optional<std::string> event;
  };
  // Parts a reference leaves out keep the parent's values: category CT_IntCh, index 4 and event
  // "inherited". A leading "." with no category gives kNoCategory. A ":" with nothing after it
  // sets an empty event. Text between "]" and ":" is skipped.
  const Case cases[] = {
      {"{(%CT_Null.CL_Misc_QuarterPillar)}", CT_Null, CL_Misc_QuarterPillar, 4, "inherited"},
      {"{(%CL_FBits[3])}9", CT_IntCh, CL_FBits, 3, "inherited"},
      {"{(%CT_PopupMenu.)}", CT_PopupMenu, kNoLabel, 4, "inherited"},
      {"{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}", CT_PopupMenu, CL_PMenu_Edit, 4, "Enter"},
      {"{(%.CL_Model[ 12 ])}", kNoCategory, CL_Model, 12, "inherited"},
      {"{(%CL_Model[-5]:)}", CT_IntCh, CL_Model, -5, ""},
      {"{(%CL_Model[@ch2])}", CT_IntCh, CL_Model, 42, "inherited"},
      // A "." after ":" belongs to the event text; escapes keep ")" and drop the backslashes.
      {"{(%CL_Dummy:a\\)b.c\\\\)}", CT_IntCh, CL_Dummy, 4, "a)b.c\\"},
      {"{(%CL_Dummy[1]x:y)}", CT_IntCh, CL_Dummy, 1, "y"},
  };
  for (const Case& c : cases) {
    CellRecord cell;
    ParseCell(&cell, c.cell, &parent, &vars, false, &overlay_.store());
    EXPECT_EQ(cell.category, c.category) << c.cell;
    EXPECT_EQ(cell.label, c.label) << c.cell;
    EXPECT_EQ(cell.index, c.index) << c.cell;
    EXPECT_EQ(cell.event_text, c.event) << c.cell;
  }
}

TEST_F(CellParserTest, ChannelVariablesCarryFromCellToCell) {
  ChannelVars vars{};
  vars[0] = 7;
  // Two increments take ch0 from 7 to 9 before the text escape reads it. The second cell assigns
  // ch5 = 17, uses it as the index, and shows 17 + 1. The variables are shared, so values set in
  // one cell are seen by the next.
  const auto cells = ParseRow(overlay_.store(),
                              "{(@ch0++)(@ch0++)}\\(@ch0)|{(@ch5= 17)(%CL_Dummy[@ch5])}\\(@ch5+1)",
                              nullptr, &vars);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(TextOf(cells[0]), "9");  // attributes act before the text is read
  EXPECT_EQ(cells[1].index, 17);
  EXPECT_EQ(TextOf(cells[1]), "18");
  EXPECT_EQ(vars[0], 9);
  EXPECT_EQ(vars[5], 17);
  EXPECT_EQ(cells[1].channel_vars, nullptr);  // the variables are the sheet's, not the cell's
}

TEST_F(CellParserTest, FontGroupStartsFromTheParentsFont) {
  CellRecord parent;
  // Empty fields in a Font group keep their defaults. This record has no parent, and its face
  // comes out as "MS Sans Serif".
  ApplyAttributes(&parent, "(Font=DEFAULT_CHARSET,,clWindowText,-17,,fsItalic+fsUnderline,)",
                  &overlay_.store());
  ASSERT_TRUE(parent.font);
  EXPECT_EQ(parent.font->height, -17);
  EXPECT_EQ(parent.font->face, "MS Sans Serif");

  CellRecord cell;
  // "%50" scales the parent's height: -17 at 50 percent is -8.5, which comes out as -8.
  ParseCell(&cell, "{(Font=,,,%50,,,)}", &parent, nullptr, false, &overlay_.store());
  ASSERT_TRUE(cell.font);
  EXPECT_EQ(cell.font->height, -8);
  EXPECT_EQ(cell.font->style, kFontItalic | kFontUnderline);
  EXPECT_EQ(parent.font->height, -17);  // the parent's font is copied, not changed

  CellRecord plain;
  ParseCell(&plain, "x", &parent, nullptr, false, &overlay_.store());
  EXPECT_FALSE(plain.font);
  // A cell with no Font group keeps no font; EffectiveFont returns the parent's record itself.
  EXPECT_EQ(plain.EffectiveFont(), &*parent.font);
}

using CellParserDeathTest = CellParserTest;

TEST_F(CellParserDeathTest, BadChannelVariablesAreFatal) {
  ChannelVars vars{};
  // Each string misuses a channel variable in one way, such as a missing or out-of-range number, a
  // missing "@ch" prefix or a non-digit name. Each must end the process with "Ch No. Error".
  const char* const cells[] = {
      "\\(@ch)",           "\\(@ch12)",  "\\(5)",  "\\(@cx1)",
      "{(@ch++)}",         "{(@chA=1)}", "{(@x)}", "{(%CL_Dummy[@ch10])}",
      "{(%CL_Dummy[@c])}",
  };
  for (const char* text : cells) {
    CellRecord cell;
    EXPECT_EXIT(ParseCell(&cell, text, nullptr, &vars, false, &overlay_.store()),
                ::testing::ExitedWithCode(kFatalExitStatus), "Ch No. Error")
        << text;
  }
  // Without variables every name is bad.
  CellRecord cell;
  EXPECT_EXIT(ParseCell(&cell, "\\(@ch0)", nullptr, nullptr, false, &overlay_.store()),
              ::testing::ExitedWithCode(kFatalExitStatus), "Ch No. Error");
}

TEST_F(CellParserDeathTest, UnknownNamesAndModelsAreFatal) {
  CellRecord cell;
  // Unknown category and label names, a missing model entry, and a model that includes itself each
  // exit with a message naming the offending text.
  EXPECT_EXIT(ApplyAttributes(&cell, "(%CT_Nope.CL_Dummy)", &overlay_.store()),
              ::testing::ExitedWithCode(kFatalExitStatus),
              "Cannot use the specified category.\n'CT_Nope'");
  EXPECT_EXIT(ApplyAttributes(&cell, "(%CL_Nope[1])", &overlay_.store()),
              ::testing::ExitedWithCode(kFatalExitStatus),
              "Cannot use the specified cell.\n'CL_Nope'");
  EXPECT_EXIT(ApplyAttributes(&cell, "($Missing)", &overlay_.store()),
              ::testing::ExitedWithCode(kFatalExitStatus),
              "The index 'CellModel_Missing' was not found.");
  EXPECT_EXIT(ApplyAttributes(&cell, "($Self)", &overlay_.store()),
              ::testing::ExitedWithCode(kFatalExitStatus),
              "Cell models nest too deeply.\n'CellModel_Self'");
}

}  // namespace
