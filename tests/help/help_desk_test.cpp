// The help commands' lookups on the program's own overlays and help pages: a cell's label
// through its topic and context number to a page, and the messages when there is none.
#include "help/help_desk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/main_controller.h"
#include "base/cell_tables.h"
#include "base/help_store.h"
#include "base/overlays.h"
#include "sheet/cell_record.h"
#include "support/program_environment.h"

namespace {

// The source data folder with a trailing slash, so a file name read from the overlay can be
// appended to it directly.
const std::string kDataDir = std::string(PST_SOURCE_DATA_DIR) + "/";

// The help store, overlay, scripted UI, settings, services and temporary folder used as help_,
// overlay_, ui_, settings_, services_ and dir_ come from ProgramEnvironment.
class HelpDeskTest : public ::testing::Test, protected ProgramEnvironment {
 protected:
  HelpDeskTest() {
    // The help store is pointed at the source data folder, so the program's own help pages and
    // overlays are used.
    help_.SetProgramFolder(kDataDir);
    // The overlay's GI_Sys_MyHelpFile line names the help file relative to the data folder, so
    // each test opens the shipped help.
    help_file_ = kDataDir + overlay_.GetLine("GI_Sys_MyHelpFile", 0);
  }

  std::string help_file_;
};

// Each label goes through two lookups: the controller turns the cell into a context number, and
// the desk turns that number into a topic and then a page with an anchor.
TEST_F(HelpDeskTest, CellLabelLeadsThroughItsTopicToThePage) {
  MainController controller(*settings_, kDataDir, services_);
  HelpDesk desk(help_, overlay_, ui_);
  const struct {
    int32_t label;
    HelpLocation expected;
  } cases[] = {
      {CL_ComDsc_SelfId, {"dsc-settings.html", "dsc_self_id"}},
      {CL_ComDsc_Ch70Watch, {"dsc-settings.html", "dsc_channel70"}},
      {CL_ChList_Atr, {"channels.html", "channel_use"}},
      {CL_Misc_ChNo_1Base, {"channels.html", "channel_number"}},
      {CL_ComAtis_AtisId, {"atis.html", "atis"}},
      {CL_MakerR_AdjMode, {"maker-mode.html", "maker_settings"}},
  };
  for (const auto& c : cases) {
    CellRecord cell;
    cell.label = c.label;
    // Only the label is set on the cell, so the context number depends on nothing else in the
    // record.
    const HelpTarget target = desk.OpenTopic(help_file_, controller.LookupHelpContext(cell));
    EXPECT_EQ(target.result, HelpResult::kFound) << CellLabelName(c.label);
    EXPECT_EQ(target.location, c.expected) << CellLabelName(c.label);
  }
  // A found topic shows no message, so the scripted UI must stay empty after all the cases.
  EXPECT_TRUE(ui_.shown().empty());
  // Opening a topic also loads the help index, whose folder is the help file's own folder.
  ASSERT_NE(desk.Index(), nullptr);
  EXPECT_EQ(desk.Index()->folder(), kDataDir + "help/");
}

// Each failing case must give kTopicMissing and exactly one warning with the same text.
TEST_F(HelpDeskTest, NoPageForTheItemIsResultTwoWithItsMessage) {
  MainController controller(*settings_, kDataDir, services_);
  CellRecord no_topic;
  no_topic.label = CL_Menu_File_New;
  // A help overlay whose topics have no page, or no number.
  HelpStore other;
  // Topic lines map a label to a heading name and context lines map that name to a number;
  // "no_such_heading" has a number but no page has that id, and "unnumbered" has an empty number.
  other.SetLines({"#GI_AppItem_Topic_ID", "CL_ComConf_Unit\tno_such_heading",
                  "CL_ComConf_Horn\tunnumbered", "#", "#GI_AppItem_Context_ID",
                  "no_such_heading\t77", "unnumbered\t", "#", "#End_Of_Ovl"});
  // Both desks share overlay_ and ui_, so the messages from either one land in the same list.
  HelpDesk desk(help_, overlay_, ui_);
  HelpDesk other_desk(other, overlay_, ui_);
  const struct {
    const char* what;
    HelpDesk* desk;
    int32_t context;
  } cases[] = {
      {"a label without a topic", &desk, controller.LookupHelpContext(no_topic)},
      {"a context number no topic has", &desk, 987654},
      {"a topic whose id no page has", &other_desk, other.TopicContextOfName("CL_ComConf_Unit")},
      {"a topic without a number", &other_desk, other.TopicContextOfName("CL_ComConf_Horn")},
  };
  for (const auto& c : cases) {
    // The list is cleared before each case, so the single message counted below belongs to that
    // case alone.
    ui_.Clear();
    const HelpTarget target = c.desk->OpenTopic(help_file_, c.context);
    EXPECT_EQ(target.result, HelpResult::kTopicMissing) << c.what;
    ASSERT_EQ(ui_.shown().size(), 1u) << c.what;
    // The caption is the application title taken from the overlay, not a fixed string.
    EXPECT_EQ(ui_.shown()[0].caption, AppTitle(overlay_));
    EXPECT_EQ(ui_.shown()[0].text, "There is no help page for this item.");
    EXPECT_EQ(ui_.shown()[0].icon, MsgIcon::Warning);
  }
}

// The path lies in the empty temporary folder, so the file cannot exist; all three ways of opening
// help must report it.
TEST_F(HelpDeskTest, MissingHelpFileIsResultOneNamingThePath) {
  const std::string missing = (dir_.path() / "help" / "index.html").string();
  HelpDesk desk(help_, overlay_, ui_);
  EXPECT_EQ(desk.OpenContents(missing).result, HelpResult::kFileMissing);
  EXPECT_EQ(desk.OpenTopic(missing, 1013).result, HelpResult::kFileMissing);
  EXPECT_EQ(desk.OpenName(missing, "dsc_self_id").result, HelpResult::kFileMissing);
  // Each call shows its own error, so three calls give three messages.
  ASSERT_EQ(ui_.shown().size(), 3u);
  for (const ScriptedUi::Shown& shown : ui_.shown()) {
    EXPECT_EQ(shown.text, "The help file '" + missing + "' was not found.");
    EXPECT_EQ(shown.icon, MsgIcon::Error);
    EXPECT_EQ(shown.caption, AppTitle(overlay_));
  }
  // No help file was ever read, so no index is built.
  EXPECT_EQ(desk.Index(), nullptr);
}

// The file's presence is checked on every call, so a successful first read does not keep later
// calls working once the file is gone.
TEST_F(HelpDeskTest, HelpFileThatWentAwayIsMissingAgain) {
  // A copy of the start page, read once and then removed.
  const std::filesystem::path folder = dir_.path() / "help";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(kDataDir + "help/index.html", folder / "index.html");
  const std::string file = (folder / "index.html").string();
  HelpDesk desk(help_, overlay_, ui_);
  // The contents open on the start page with no anchor.
  EXPECT_EQ(desk.OpenContents(file).location, (HelpLocation{"index.html", ""}));
  std::filesystem::remove(folder / "index.html");
  EXPECT_EQ(desk.OpenContents(file).result, HelpResult::kFileMissing);
  ASSERT_EQ(ui_.shown().size(), 1u);
  // The error message names the full path of the missing file.
  EXPECT_NE(ui_.shown()[0].text.find(file), std::string::npos);
}

// A name may be a cell label, a page name with or without ".html", an id on any page, or an id on
// another page; anything else, including paths that leave the help folder and the empty name,
// gives kTopicMissing with an empty location.
TEST_F(HelpDeskTest, NamesAreLabelsPagesOrTopics) {
  HelpDesk desk(help_, overlay_, ui_);
  const struct {
    const char* name;
    HelpResult result;
    HelpLocation location;
  } cases[] = {
      {"CL_ComDsc_SelfId", HelpResult::kFound, {"dsc-settings.html", "dsc_self_id"}},
      {"dsc-settings", HelpResult::kFound, {"dsc-settings.html", ""}},
      {"dsc-settings.html", HelpResult::kFound, {"dsc-settings.html", ""}},
      {"dsc_self_id", HelpResult::kFound, {"dsc-settings.html", "dsc_self_id"}},
      {"step-dialout", HelpResult::kFound, {"getting-started.html", "step-dialout"}},
      {"CL_Menu_File_New", HelpResult::kTopicMissing, {}},
      {"no-such-page", HelpResult::kTopicMissing, {}},
      {"../PST58A_T312.OVL", HelpResult::kTopicMissing, {}},
      {"", HelpResult::kTopicMissing, {}},
  };
  for (const auto& c : cases) {
    const HelpTarget target = desk.OpenName(help_file_, c.name);
    EXPECT_EQ(target.result, c.result) << c.name;
    EXPECT_EQ(target.location, c.location) << c.name;
  }
  const HelpTarget contents = desk.OpenContents(help_file_);
  EXPECT_EQ(contents.location, (HelpLocation{"index.html", ""}));
}

}  // namespace
