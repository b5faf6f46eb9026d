#include "base/help_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cell_tables.h"
#include "platform/fatal.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> WithEnd(std::vector<std::string> lines) {
  lines.push_back("#End_Of_Ovl");
  return lines;
}

const std::vector<std::string> kHelp = {
    "#GI_AppItem_Topic_ID",
    "CL_ComConf_Unit\tUnits",
    "CL_ComConf_Horn\tHorn\tignored",
    "CL_ComConf_Unit\tNot the first",
    "CL_Model\tNoContext",
    "CL_Help_About\tCutShort",
    "CL_Help_Contents\tJunk",
    "CL_PMenu_Help",  // no topic field: an empty topic
    "#",
    "CL_Menu_File_New\tAfterTheEnd",
    "#GI_AppItem_Context_ID",
    "Units\t100",
    "Not the first\t300",
    "Units\t200",
    "Horn\t 42 seconds",
    "CutShort\t7",
    "CutShort\t",
    "CutShort\t9",
    "Junk\tabc",
    "\t55",
    "AfterTheEnd\t5",
    "#",
};

TEST(HelpStoreTest, FirstTopicLineAndLastContextLineWin) {
  HelpStore help;
  help.SetLines(WithEnd(kHelp));
  struct Case {
    int32_t label;
    int32_t context;
  };
  const Case cases[] = {
      {CL_ComConf_Unit, 200},  // first topic line, then the later of two context lines
      {CL_ComConf_Horn, 42},   // decimal at the start of the field
      {CL_Model, 0},           // a topic without context lines
      {CL_Help_About, 0},      // a matching line without a number ends the search
      {CL_Help_Contents, 0},   // no decimal at all
      {CL_PMenu_Help, 0},      // empty topic: the context line without a topic is not its
      {CL_Menu_File_New, 0},   // its topic line comes after the "#" that ends the list
      {CL_Menu_File_Open, 0},  // no topic line
      {-1, 0},                 // not a label
  };
  for (const Case& c : cases) {
    EXPECT_EQ(help.TopicContext(c.label), c.context) << CellLabelName(c.label);
  }
  EXPECT_EQ(help.TopicContextOfName("CL_ComConf_Unit"), 200);
}

// The way back from a context number to the topic the help pages name: the topic whose own
// context (as the lookup above finds it) the number is.
TEST(HelpStoreTest, ContextNumberNamesTheTopicItIsTheContextOf) {
  HelpStore help;
  help.SetLines(WithEnd(kHelp));
  const struct {
    int32_t context;
    const char* topic;
  } cases[] = {
      {200, "Units"},          // the later of its two lines
      {100, ""},               // the earlier line of Units: not its context
      {300, "Not the first"},  //
      {42, "Horn"},            // decimal at the start of the field
      {7, ""},                 // CutShort's search ends at its line without a number
      {5, "AfterTheEnd"},      // the topic line after "#" does not matter here
      {55, ""},                // a line without a topic name names none
      {0, ""},                 // no context
      {999, ""},               // no line
  };
  for (const auto& c : cases) EXPECT_EQ(help.TopicOfContext(c.context), c.topic) << c.context;
}

TEST(HelpStoreTest, ListWithoutItsClosingHashEndsAtTheNextEntry) {
  HelpStore help;
  help.SetLines(WithEnd({
      "#GI_AppItem_Topic_ID",
      "CL_ComConf_Unit\tUnits",
      "#GI_AppItem_Context_ID",
      "Units\t12",
      "#GI_AppItem_Other",
      "Units\t99",
  }));
  EXPECT_EQ(help.TopicContext(CL_ComConf_Unit), 12);
  EXPECT_EQ(help.TopicContextOfName("#GI_AppItem_Context_ID"), 0);
}

TEST(HelpStoreTest, ReadsTheHelpOverlayBesideTheProgram) {
  EXPECT_EQ(HelpStore::FileName("/opt/ps-t58a/"), "/opt/ps-t58a/PST58A_T312H.OVL");
  TempDir dir;
  std::string bytes;
  for (const std::string& line : WithEnd(kHelp)) bytes += line + "\r\n";
  dir.WriteFile("PST58A_T312H.OVL", bytes);
  HelpStore help;
  ASSERT_TRUE(help.SetProgramFolder(dir.path().string() + "/"));
  EXPECT_EQ(help.TopicContext(CL_ComConf_Unit), 200);
  EXPECT_FALSE(help.SetProgramFolder("/elsewhere/"));
}

TEST(HelpStoreDeathTest, MissingListOrFileIsFatal) {
  HelpStore no_topics;
  no_topics.SetLines(WithEnd({"#GI_AppItem_Context_ID", "Units\t1", "#"}));
  EXPECT_EXIT(no_topics.TopicContext(CL_ComConf_Unit), ::testing::ExitedWithCode(kFatalExitStatus),
              "The index 'GI_AppItem_Topic_ID' was not found.");

  HelpStore no_contexts;
  no_contexts.SetLines(WithEnd({"#GI_AppItem_Topic_ID", "CL_ComConf_Unit\tUnits", "#"}));
  EXPECT_EQ(no_contexts.TopicContext(CL_Menu_File_Open), 0);  // no topic: the contexts are not read
  EXPECT_EXIT(no_contexts.TopicContext(CL_ComConf_Unit),
              ::testing::ExitedWithCode(kFatalExitStatus),
              "The index 'GI_AppItem_Context_ID' was not found.");

  HelpStore no_file;
  no_file.SetProgramFolder("/nonexistent/");
  EXPECT_EXIT(no_file.TopicContext(CL_ComConf_Unit), ::testing::ExitedWithCode(kFatalExitStatus),
              "GI_AppItem_Topic_ID");
}

}  // namespace
