// The help index on a small help folder of its own: reading pages into text, checking their
// markup, the contents tree, where links may lead, the search and the plain text.
#include "help/help_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "help/help_plain_text.h"
#include "support/temp_dir.h"

namespace {

// Builds a whole page in the help's own layout: a title suffixed " - Help", a style block, a
// navigation paragraph whose only link goes to start.html, and one h1 carrying the title. Later
// tests rely on that link being the page's only link, on the style block appearing in a section's
// HTML, and on the navigation text being left out of search.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
         " - Help</title>\n<style type=\"text/css\">\nh2 { color: #1b3a66; }\n</style>\n</head>\n"
         "<body>\n<p class=\"nav\"><a href=\"start.html\">Contents</a></p>\n<h1>" +
         title + "</h1>\n" + body + "</body>\n</html>\n";
}

// A start page with an introduction and two groups of three pages; "extra" is linked from
// nowhere.
class HelpFolder : public ::testing::Test {
 protected:
  // The files outside help/ and the non-page files inside it let the link and resource tests check
  // that nothing beyond the folder's pages can be reached.
  HelpFolder() {
    // The help in a folder of its own, with files beside it that it must not reach.
    std::filesystem::create_directories(dir_.path() / "help");
    dir_.WriteFile("secret.png", "a file outside the help");
    dir_.WriteFile("outside.html", Page("Outside", ""));
    // The introduction links dsc.html before any group does, and the second group links radio.html
    // again; the contents test depends on both.
    dir_.WriteFile("help/start.html",
                   Page("Test Help",
                        "<p>Welcome. Start with <a href=\"dsc.html\">DSC</a>.</p>\n"
                        "<h2>First group</h2>\n"
                        "<p><a href=\"radio.html\">The radio</a> and "
                        "<a href=\"cable.html#plug\">the cable</a>.</p>\n"
                        "<h2>Empty group</h2>\n"
                        "<h2>Second group</h2>\n"
                        "<ul><li><a href=\"radio.html\">again</a></li>"
                        "<li><a href=\"dsc.html\">DSC</a></li></ul>\n"));
    // The h3 "battery" nests under the h2 "power", and the channels section links back to #power
    // on the same page.
    dir_.WriteFile("help/radio.html",
                   Page("The radio",
                        "<p>A radio has channels.</p>\n"
                        "<h2 id=\"power\">Power</h2>\n<p>Low or high power.</p>\n"
                        "<h3 id=\"battery\">Battery</h3>\n<p>Charge it.</p>\n"
                        "<h2 id=\"channels\">Channels</h2>\n"
                        "<p>Each channel has a number. See <a href=\"#power\">"
                        "power</a>.</p>\n"));
    dir_.WriteFile("help/cable.html", Page("The cable",
                                           "<h2 id=\"plug\">The plug</h2>\n"
                                           "<p>Plug the cable into the radio.</p>\n"));
    // "MMSI" appears in the title and several times in the self-ID text; the search test uses this
    // to show that a heading outranks repeated mentions.
    dir_.WriteFile("help/dsc.html", Page("DSC and MMSI",
                                         "<p>Your MMSI is the number of your boat.</p>\n"
                                         "<h2 id=\"self\">Self ID</h2>\n"
                                         "<p>Enter the MMSI once. The MMSI has 9 digits; an "
                                         "MMSI of a group starts with 0.</p>\n"));
    dir_.WriteFile("help/extra.html", Page("Extra page", "<p>Nothing links here.</p>\n"));
    dir_.WriteFile("help/mark.png", "not really a picture");
    dir_.WriteFile("help/notes.txt", "not a page");
    // Load is given the start page's path, and the other pages are found from that page's folder.
    EXPECT_TRUE(index_.Load((dir_.path() / "help" / "start.html").string()));
  }

  TempDir dir_;
  HelpIndex index_;
};

// Runs of whitespace collapse to one space, and named, decimal and hex entities are decoded. At
// width 40, "- second item with enough words to be" is 37 characters, and adding " wrapped" would
// make 45, so the rest of the item wraps with a two-space indent. The h1 is underlined with '='
// and the h2 with '-', while the h3 is not underlined. Table cells are joined by " | ", an image
// shows its alt text in brackets, and pre text keeps its lines with a four-space indent.
TEST(HelpPage, ReadsBlocksIntoPlainText) {
  const HelpPage page = HelpPage::Parse(
      "page.html",
      Page("Title &amp; more",
           "<p>One  two\n three &lt;b&gt; &deg; &#65;&#x42;.<br>Next line.</p>\n"
           "<h2 id=\"list\">Lists</h2>\n"
           "<ul><li>first <b>bold</b></li><li>second item with enough words to be wrapped "
           "onto a second line</li></ul>\n"
           "<ol><li>one</li><li>two<ul><li>inner</li></ul></li></ol>\n"
           "<h3 id=\"t\">Table</h3>\n"
           "<table><tr><th>Key</th><th>What</th></tr>"
           "<tr><td><img src=\"mark.png\" alt=\"mark\"> F1</td><td>Help<br>here</td></tr>"
           "</table>\n"
           "<pre>\nls /dev\n  two\n</pre>\n"));
  EXPECT_TRUE(page.problems().empty()) << page.problems().front();
  EXPECT_EQ(page.title(), "Title & more");
  // Only elements with an id attribute count, and the h1 has none.
  EXPECT_EQ(page.ids(), (std::vector<std::string>{"list", "t"}));
  // The body has no links of its own, so only the navigation link to start.html is listed.
  EXPECT_EQ(page.links(), std::vector<std::string>{"start.html"});
  EXPECT_EQ(page.images(), std::vector<std::string>{"mark.png"});

  // An empty id selects the whole page as a half-open range of blocks [first, end).
  const std::optional<HelpPage::BlockRange> all = page.SectionOf("");
  ASSERT_TRUE(all.has_value());
  const std::string text = HelpPlainText(
      std::span<const HelpBlock>(page.blocks()).subspan(all->first, all->end - all->first), 40);
  EXPECT_EQ(text,
            "Title & more\n"
            "============\n"
            "\n"
            "One two three <b> \u00B0 AB.\n"
            "Next line.\n"
            "\n"
            "Lists\n"
            "-----\n"
            "\n"
            "- first bold\n"
            "- second item with enough words to be\n"
            "  wrapped onto a second line\n"
            "\n"
            "1. one\n"
            "2. two\n"
            "  - inner\n"
            "\n"
            "Table\n"
            "\n"
            "Key | What\n"
            "[mark] F1 | Help here\n"
            "\n"
            "    ls /dev\n"
            "      two\n");
}

// A body may report several problems, so each case only needs its expected text to appear
// somewhere in the list.
TEST(HelpPage, ReportsFaultyMarkup) {
  const struct {
    const char* body;
    const char* problem;
  } cases[] = {
      {"<p>open", "<p> is never closed"},
      {"<p>a</b></p>", "</b> without its start tag"},
      {"<p><b>a</p>", "<b> is never closed"},
      {"<p>a &bogus; b</p>", "unknown entity &bogus;"},
      {"<p>a & b</p>", "bare '&'"},
      {"<p>1 < 2</p>", "starts no tag"},
      {"<h1>Second</h1>", "2 <h1> headings"},
      {"<div><h2 id=\"x\">In a div</h2></div>", "not a direct part of the body"},
      {"<h2 id=\"x\">A</h2><h2 id=\"x\">B</h2>", "the id 'x' is given twice"},
      {"<blink>old</blink>", "unknown element <blink>"},
      {"<p>a<br></br></p>", "</br> of an element that has no end tag"},
      {"<p title=\"never closed>text</p>", "never closed"},
  };
  for (const auto& c : cases) {
    const HelpPage page = HelpPage::Parse("bad.html", Page("Bad", c.body));
    bool found = false;
    for (const std::string& problem : page.problems()) {
      found = found || problem.find(c.problem) != std::string::npos;
    }
    EXPECT_TRUE(found) << c.body << " should report: " << c.problem;
  }
  // The line of each fault is named, also of one reported after a later one (an element
  // never closed is found at the end tag that closes its parent, named where it starts).
  const HelpPage page = HelpPage::Parse(
      "bad.html", "<html><body><h1>T</h1>\n\n<p>a</i>\n<b>x\n\ny</p>\n<em>z</p></body></html>");
  EXPECT_EQ(page.problems(),
            (std::vector<std::string>{
                "bad.html:3: </i> without its start tag", "bad.html:4: <b> is never closed",
                "bad.html:7: </p> without its start tag", "bad.html:7: <em> is never closed"}));
}

// A section runs to the next heading of the same or higher rank, so "a" takes in its h3
// subsection, while "a1" stops at the h2 "b".
TEST(HelpPage, SectionRunsToTheNextHeadingOfItsRank) {
  const HelpPage page = HelpPage::Parse(
      "p.html", Page("P",
                     "<h2 id=\"a\">A</h2><p>a text</p><h3 id=\"a1\">A1</h3><p>a1 text</p>"
                     "<h2 id=\"b\">B</h2><p>b text</p>"));
  const auto texts = [&](const std::string& id) {
    std::vector<std::string> out;
    const std::optional<HelpPage::BlockRange> range = page.SectionOf(id);
    if (!range) return out;
    for (size_t b = range->first; b < range->end; ++b) out.push_back(page.blocks()[b].Text());
    return out;
  };
  EXPECT_EQ(texts("a"), (std::vector<std::string>{"A", "a text", "A1", "a1 text"}));
  EXPECT_EQ(texts("a1"), (std::vector<std::string>{"A1", "a1 text"}));
  EXPECT_EQ(texts("b"), (std::vector<std::string>{"B", "b text"}));
  EXPECT_FALSE(page.SectionOf("nowhere").has_value());

  // The section's HTML keeps the page's head with its style, but drops the text of the other
  // sections.
  const std::optional<std::string> html = page.SectionHtml("a1");
  ASSERT_TRUE(html.has_value());
  EXPECT_NE(html->find("h2 { color: #1b3a66; }"), std::string::npos);
  EXPECT_NE(html->find("<h3 id=\"a1\">A1</h3><p>a1 text</p>"), std::string::npos);
  EXPECT_EQ(html->find("b text"), std::string::npos);
  EXPECT_EQ(html->find("a text"), std::string::npos);
  // The first and last "</body>" are found at the same place, so the section's HTML ends the body
  // exactly once.
  EXPECT_EQ(page.SectionHtml("b")->find("</body>"), page.SectionHtml("b")->rfind("</body>"));
}

TEST_F(HelpFolder, OrdersPagesAsTheStartPageLinksThem) {
  std::vector<std::string> names;
  for (const HelpPage& page : index_.pages()) names.push_back(page.name());
  EXPECT_EQ(names, (std::vector<std::string>{"start.html", "dsc.html", "radio.html", "cable.html",
                                             "extra.html"}));
}

TEST_F(HelpFolder, ContentsGroupsThePagesOfTheStartPage) {
  const HelpContentsEntry& root = index_.Contents();
  EXPECT_EQ(root.title, "Test Help");
  EXPECT_EQ(root.location, (HelpLocation{"start.html", ""}));
  // The empty group is left out; the page nobody links to comes last.
  ASSERT_EQ(root.children.size(), 3u);
  const HelpContentsEntry& first = root.children[0];
  EXPECT_EQ(first.title, "First group");
  // A group is a heading of the start page, not a page, so its location is empty.
  EXPECT_TRUE(first.location.page.empty());
  ASSERT_EQ(first.children.size(), 2u);
  const HelpContentsEntry& radio = first.children[0];
  EXPECT_EQ(radio.title, "The radio");
  ASSERT_EQ(radio.children.size(), 2u);
  EXPECT_EQ(radio.children[0].title, "Power");
  EXPECT_EQ(radio.children[0].location, (HelpLocation{"radio.html", "power"}));
  ASSERT_EQ(radio.children[0].children.size(), 1u);
  EXPECT_EQ(radio.children[0].children[0].location, (HelpLocation{"radio.html", "battery"}));
  // The start page links "cable.html#plug", but the entry points to the whole page.
  EXPECT_EQ(first.children[1].location, (HelpLocation{"cable.html", ""}));
  // A page linked twice stays where a section first linked it; the introduction's link to
  // it does not take it out of its group.
  ASSERT_EQ(root.children[1].children.size(), 1u);
  EXPECT_EQ(root.children[1].children[0].title, "DSC and MMSI");
  // The unlinked page becomes a top-level entry after the groups.
  EXPECT_EQ(root.children[2].location, (HelpLocation{"extra.html", ""}));

  // Each page is listed by its name without ".html", then two spaces and its title, and pages
  // inside a group are indented by two.
  const std::string text = index_.ContentsText();
  EXPECT_NE(text.find("First group\n  radio  The radio\n  cable  The cable\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nextra  Extra page\n"), std::string::npos) << text;
}

// Links are resolved from radio.html. Only names of loaded pages directly in the help folder
// succeed, after surrounding spaces and a leading "./" are removed; schemes, absolute paths,
// parent or sub folders, backslashes, non-page files and the empty link all give nullopt.
TEST_F(HelpFolder, FollowsLinksOnlyToPagesOfTheFolder) {
  const struct {
    const char* href;
    std::optional<HelpLocation> expected;
  } cases[] = {
      {"#power", HelpLocation{"radio.html", "power"}},
      {"cable.html", HelpLocation{"cable.html", ""}},
      {"cable.html#plug", HelpLocation{"cable.html", "plug"}},
      {"./dsc.html#self", HelpLocation{"dsc.html", "self"}},
      {" dsc.html ", HelpLocation{"dsc.html", ""}},
      {"", std::nullopt},
      {"missing.html", std::nullopt},
      {"notes.txt", std::nullopt},
      {"https://example.com/help.html", std::nullopt},
      {"mailto:someone@example.com", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"../start.html", std::nullopt},
      {"../outside.html", std::nullopt},
      {"sub/radio.html", std::nullopt},
      {"..\\radio.html", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(index_.ResolveLink("radio.html", c.href), c.expected) << "'" << c.href << "'";
  }
  // An unknown source page gives nullopt even for a link within the same page.
  EXPECT_EQ(index_.ResolveLink("gone.html", "#power"), std::nullopt);

  // A resource must be an existing file directly in the help folder, and the result is its full
  // path.
  EXPECT_EQ(index_.ResourcePath("mark.png"), (dir_.path() / "help" / "mark.png").string());
  for (const char* name :
       {"missing.png", "../secret.png", "help/mark.png", "/etc/passwd", ".hidden", ""}) {
    EXPECT_EQ(index_.ResourcePath(name), std::nullopt) << name;
  }
}

// FindId looks through every loaded page for the id.
TEST_F(HelpFolder, FindsIdsAndGivesPlainTextOfSectionsAndPages) {
  EXPECT_EQ(index_.FindId("plug"), (HelpLocation{"cable.html", "plug"}));
  EXPECT_EQ(index_.FindId("nowhere"), std::nullopt);
  // The section's text starts with its heading underlined by '-', and the link keeps only its
  // text, "power".
  EXPECT_EQ(index_.PlainText({"radio.html", "channels"}, 78),
            "Channels\n--------\n\nEach channel has a number. See power.\n");
  // An empty anchor gives the whole page, with the title underlined by '='.
  const std::optional<std::string> page = index_.PlainText({"cable.html", ""}, 78);
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(*page,
            "The cable\n=========\n\nThe plug\n--------\n\nPlug the cable into the radio.\n");
  EXPECT_EQ(index_.PlainText({"cable.html", "nowhere"}, 78), std::nullopt);
  EXPECT_EQ(index_.PlainText({"gone.html", ""}, 78), std::nullopt);
}

TEST_F(HelpFolder, SearchRanksSectionsByTheirWords) {
  // A heading that names the word beats text that mentions it, however often.
  std::vector<HelpSearchHit> hits = index_.Search("mmsi");
  ASSERT_GE(hits.size(), 2u);
  EXPECT_EQ(hits[0].location, (HelpLocation{"dsc.html", ""}));
  EXPECT_EQ(hits[0].heading, "DSC and MMSI");
  EXPECT_EQ(hits[1].location, (HelpLocation{"dsc.html", "self"}));
  EXPECT_NE(hits[1].excerpt.find("MMSI"), std::string::npos);

  // Sections with all the words come before those with some; letter case and plurals do not
  // matter.
  hits = index_.Search("CHANNEL Numbers");
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].location, (HelpLocation{"radio.html", "channels"}));
  EXPECT_EQ(hits[0].page_title, "The radio");

  // A subsection is found by its own heading.
  hits = index_.Search("battery");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].location, (HelpLocation{"radio.html", "battery"}));

  // An empty query, a query of only separators, and a word found nowhere all give no hits.
  EXPECT_TRUE(index_.Search("").empty());
  EXPECT_TRUE(index_.Search("  ,;  ").empty());
  EXPECT_TRUE(index_.Search("submarine").empty());
  // The navigation bar is not text of the pages.
  EXPECT_TRUE(index_.Search("contents").empty());
  // The second argument caps the number of hits.
  EXPECT_EQ(index_.Search("radio", 2).size(), 2u);
}

// Load fails when the start page is missing, when its folder is missing, or when it is given a
// folder, and a failed load leaves no pages.
TEST(HelpIndex, LoadFailsWithoutTheStartPage) {
  TempDir dir;
  dir.WriteFile("other.html", Page("Other", ""));
  HelpIndex index;
  EXPECT_FALSE(index.Load((dir.path() / "index.html").string()));
  EXPECT_FALSE(index.Load((dir.path() / "missing" / "index.html").string()));
  EXPECT_FALSE(index.Load(dir.path().string()));
  EXPECT_TRUE(index.pages().empty());
}

}  // namespace
