// HelpIndex: the program's HTML help, read from its folder: the pages, their contents tree,
// where each topic is, which links lead where, the word search and the plain-text form.
//
// The help is a folder of HTML pages beside the program; the help file the overlay names
// (GI_Sys_MyHelpFile) is its start page, the contents page. Every other "*.html" file of the
// folder is a page too. Topics are the element ids of the pages' headings; the help overlay
// gives each topic a context number (base/help_store.h).
//
// Nothing outside the folder is ever reached through the index: a link is followed only to a
// page of the folder, an image only from a plain file of the folder. That keeps a help
// window from opening files or web addresses that a page (or a page swapped in by someone
// else) points to.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "help/help_page.h"

// A place in the help: a page of the folder and an element id on it (empty: the top).
struct HelpLocation {
  std::string page;
  std::string anchor;
  bool operator==(const HelpLocation&) const = default;
};

// An entry of the contents tree. A group entry (a heading of the start page that names no
// place of its own) has an empty location.page.
struct HelpContentsEntry {
  std::string title;
  HelpLocation location;
  std::vector<HelpContentsEntry> children;
};

// One place the word search found.
struct HelpSearchHit {
  HelpLocation location;
  std::string page_title;
  std::string heading;  // the section's heading (the page's title for its top part)
  std::string excerpt;  // some words around the first match
  double score = 0;
};

class HelpIndex {
 public:
  // Reads the help whose start page is `help_file` (a path). False, and the index is left
  // empty, when the start page cannot be read; another page that cannot be read is left
  // out.
  bool Load(const std::string& help_file);

  // The folder of the pages, with a trailing "/", and the start page's file name.
  const std::string& folder() const { return folder_; }
  const std::string& start_page() const { return start_page_; }

  // The pages: the start page first, then the others in the order the start page first
  // links them, then the rest by name.
  const std::vector<HelpPage>& pages() const { return pages_; }
  const HelpPage* Page(const std::string& name) const;

  // The first place (in page order) whose element has this id.
  std::optional<HelpLocation> FindId(const std::string& id) const;

  // Where a link (an href) on the page `from_page` leads: "#id" to a place on the same page,
  // "name.html" or "name.html#id" to a page of the folder. Nothing for anything else: a web
  // or mail address, an absolute path, a path into another folder, a page the folder does
  // not have. The id is not checked (an unknown one leaves the page at its top).
  std::optional<HelpLocation> ResolveLink(const std::string& from_page,
                                          const std::string& href) const;

  // The path of a file an image names ("error.png"): only a file directly in the folder
  // that exists. Nothing for anything else.
  std::optional<std::string> ResourcePath(const std::string& name) const;

  // The contents tree: the start page with, under it, a group for each section heading of
  // the start page holding the pages that section links to (in link order), each page with
  // its h2 sections and those with their h3 sections (headings without an id are left out);
  // then the pages no section links to. A page is in the group of the first section that
  // links it; links above the first section count only for pages no section links.
  const HelpContentsEntry& Contents() const { return contents_; }

  // Searches the words of every section of every page (a section runs from one heading to
  // the next). A section is found when it holds any of the query's words; sections holding
  // more of them, holding them in their heading, or holding words that few sections hold
  // come first. Words are compared without letter case and without a plural "s". At most
  // `max_hits` hits; none for a query without words.
  std::vector<HelpSearchHit> Search(const std::string& query, size_t max_hits = 50) const;

  // The plain text of a place: its section when it names a heading's id, the whole page for
  // an empty anchor (app/help_plain_text.h). Nothing when the page or the heading does not
  // exist.
  std::optional<std::string> PlainText(const HelpLocation& where, size_t width) const;

  // The contents as plain text: the title, then each group with its pages, one per line:
  // the page's name without ".html" and its title.
  std::string ContentsText() const;

  // The words of a text as the search compares them: ASCII letters and digits, lower case,
  // a plural "s" taken off words longer than three letters.
  static std::vector<std::string> SearchWords(const std::string& text);

 private:
  struct Section {
    size_t page = 0;
    HelpLocation location;
    std::string heading;
    std::vector<std::string> heading_words;
    std::vector<std::pair<std::string, int>> body_words;  // word and count, sorted by word
    std::string body;                                     // for excerpts
  };

  void OrderPages();
  void BuildContents();
  void BuildSections();
  HelpContentsEntry PageEntry(const HelpPage& page) const;
  int BodyCount(const Section& section, const std::string& word) const;
  bool InHeading(const Section& section, const std::string& word) const;

  std::string folder_;
  std::string start_page_;
  std::vector<HelpPage> pages_;
  HelpContentsEntry contents_;
  std::vector<Section> sections_;
};
