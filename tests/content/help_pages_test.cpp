// The help pages the program ships (data/help) against the help overlay and against
// themselves: every topic has its place, every link and image leads somewhere inside the help,
// every page is markup the help window shows as meant, and every value of a sheet has help.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "base/cell_tables.h"
#include "content/content_support.h"
#include "help/help_index.h"

namespace {

const OverlayEntries& Main() {
  static const OverlayEntries overlay = ReadOverlay(DataDir() + "/PST58A_T312.OVL");
  return overlay;
}
const OverlayEntries& Help() {
  static const OverlayEntries overlay = ReadOverlay(DataDir() + "/PST58A_T312H.OVL");
  return overlay;
}

const HelpIndex& Pages() {
  static const HelpIndex index = [] {
    HelpIndex read;
    const std::string help_file = DataDir() + "/" + Main().bodies.at("GI_Sys_MyHelpFile").at(0);
    EXPECT_TRUE(read.Load(help_file)) << help_file;
    return read;
  }();
  return index;
}

// Field 0 and field 1 of the lines of a help list.
std::map<std::string, std::string> HelpList(const std::string& key) {
  std::map<std::string, std::string> fields;
  for (const std::string& line : Help().bodies.at(key)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) fields.emplace(line.substr(0, tab), line.substr(tab + 1));
  }
  return fields;
}

// The help window and the pop-up read these lines by number.
TEST(HelpPages, WindowTextsAreInTheOverlay) {
  EXPECT_GE(Main().bodies.at("GI_Sys_HtmlHelp_Window").size(), 8u);
  EXPECT_NE(Main().bodies.at("GI_Sys_HtmlHelp_Window").at(7).find("%s"), std::string::npos);
  EXPECT_NE(Main().bodies.at("GI_Sys_HtmlHelp_Error").at(0).find("%s"), std::string::npos);
}

TEST(HelpPages, AreWellFormed) {
  ASSERT_FALSE(Pages().pages().empty());
  for (const HelpPage& page : Pages().pages()) {
    for (const std::string& problem : page.problems()) ADD_FAILURE() << problem;
    EXPECT_FALSE(page.title().empty()) << page.name();
  }
}

TEST(HelpPages, EveryTopicIsAHeadingOfExactlyOnePage) {
  for (const auto& [topic, context] : HelpList("GI_AppItem_Context_ID")) {
    int pages = 0;
    for (const HelpPage& page : Pages().pages()) {
      if (!page.HasId(topic)) continue;
      ++pages;
      // The item pop-up shows the topic's section, which starts at a heading.
      EXPECT_TRUE(page.SectionOf(topic).has_value())
          << topic << " on " << page.name() << " is no heading's id";
    }
    EXPECT_EQ(pages, 1) << "topic " << topic << " (context " << context << ")";
  }
}

TEST(HelpPages, LinksAndImagesStayInsideTheHelp) {
  for (const HelpPage& page : Pages().pages()) {
    for (const std::string& link : page.links()) {
      const std::optional<HelpLocation> to = Pages().ResolveLink(page.name(), link);
      if (!to) {
        ADD_FAILURE() << page.name() << ": the link '" << link << "' leads nowhere in the help";
        continue;
      }
      if (!to->anchor.empty()) {
        EXPECT_TRUE(Pages().Page(to->page)->HasId(to->anchor))
            << page.name() << ": the link '" << link << "' names no place of " << to->page;
      }
    }
    for (const std::string& image : page.images()) {
      EXPECT_TRUE(Pages().ResourcePath(image).has_value())
          << page.name() << ": the image '" << image << "' is not in the help folder";
    }
  }
}

TEST(HelpPages, EveryPageIsInTheContents) {
  std::set<std::string> listed;
  const auto collect = [&](const auto& self, const HelpContentsEntry& entry) -> void {
    if (!entry.location.page.empty()) listed.insert(entry.location.page);
    for (const HelpContentsEntry& child : entry.children) self(self, child);
  };
  collect(collect, Pages().Contents());
  for (const auto& file : std::filesystem::directory_iterator(Pages().folder())) {
    if (file.path().extension() != ".html") continue;
    EXPECT_TRUE(listed.count(file.path().filename().string()))
        << file.path().filename() << " is in no group of the contents page";
  }
}

TEST(HelpPages, PlainTextHasNoMarkupLeft) {
  const std::regex tag("<[/!]?[A-Za-z]");
  for (const HelpPage& page : Pages().pages()) {
    const std::optional<std::string> text = Pages().PlainText({page.name(), ""}, 78);
    ASSERT_TRUE(text.has_value()) << page.name();
    std::smatch found;
    if (std::regex_search(*text, found, tag)) {
      ADD_FAILURE() << page.name() << " shows raw markup: ..."
                    << found.prefix().str().substr(
                           found.prefix().length() > 40 ? found.prefix().length() - 40 : 0)
                    << found.str() << "...";
    }
    for (const char* entity : {"&amp;", "&lt;", "&gt;", "&nbsp;", "&quot;"}) {
      EXPECT_EQ(text->find(entity), std::string::npos) << page.name() << " shows " << entity;
    }
  }
}

// Every value a sheet shows has help, and every topic line names a label that exists. The
// choices of a drop-down list (Flex0, CL_FlexMarking) are part of the value that opened the
// list and share its help.
TEST(HelpPages, EveryCellLabelOfTheSheetsHasATopic) {
  const std::map<std::string, std::string> topics = HelpList("GI_AppItem_Topic_ID");
  std::set<std::string> labels;
  for (int32_t label = 0; label < kLabelCount; ++label) labels.insert(CellLabelName(label));
  for (const auto& [label, topic] : topics) {
    EXPECT_TRUE(labels.count(label)) << "the help overlay names the unknown label " << label;
  }

  const std::set<std::string> list_choices = {"Flex0", "CL_FlexMarking"};
  const std::regex cell_label(R"(%(?:CT_\w*\.)?(CL_\w+|Flex0))");
  for (const auto& [key, body] : Main().bodies) {
    if (!key.ends_with("_Cells")) continue;
    for (const std::string& line : body) {
      for (auto it = std::sregex_iterator(line.begin(), line.end(), cell_label);
           it != std::sregex_iterator(); ++it) {
        const std::string label = (*it)[1].str();
        if (list_choices.count(label)) continue;
        EXPECT_TRUE(topics.count(label)) << label << " of " << key << " has no help topic";
      }
    }
  }
}

}  // namespace
