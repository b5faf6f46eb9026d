// HelpPage: one page of the program's HTML help, read into what the help window's contents,
// the word search, the item pop-up and the command-line tool need from it.
//
// The pages are plain HTML written for the help (headings h1-h3, paragraphs, lists, tables,
// preformatted text, links, images). A page is read into blocks of text in reading order, each
// heading with its element id, and the lists of ids, links and images in it. Reading never
// fails: what does not make sense is kept as text and described in problems(), which the
// content checks require to be empty for the pages that ship.
//
// The navigation bar at the top of each page (<p class="nav">) is for the help window only:
// it is not part of the text blocks, so the search and the plain text do not repeat it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One block of a page's text.
struct HelpBlock {
  enum class Kind { kHeading, kParagraph, kListItem, kTableRow, kPreformatted };
  Kind kind = Kind::kParagraph;
  // kHeading: 1-3 for h1-h3; kListItem: the nesting depth, 1 for an outer list.
  int level = 0;
  // kListItem: "-" in a bulleted list, "3." for the third item of a numbered one.
  std::string marker;
  // The text with white space collapsed (kept as written in kPreformatted); a table row has
  // one entry per cell, every other block exactly one. A line break (<br>) is "\n".
  std::vector<std::string> cells;
  // kHeading: its element id; empty when it has none.
  std::string id;
  // kListItem, kTableRow: the same number for the items of one list (its inner lists
  // included) or the rows of one table, another for the next list or table.
  int group = 0;
  // The links (href values) inside the block, in order.
  std::vector<std::string> links;
  // Where the block's first tag (or its first text) starts in the page's source.
  size_t source_begin = 0;

  // The cells joined with blanks.
  std::string Text() const;
};

class HelpPage {
 public:
  // Reads a page. `name` is its file name in the help folder ("dsc-settings.html").
  static HelpPage Parse(std::string name, std::string html);

  const std::string& name() const { return name_; }
  // The text of the page's <h1>, else of its <title>, else its file name.
  const std::string& title() const { return title_; }
  const std::string& source() const { return source_; }
  // The text of the <style> elements of the page's head, for showing a piece of the page
  // with the page's look.
  const std::string& style() const { return style_; }
  const std::vector<HelpBlock>& blocks() const { return blocks_; }
  // Every element id, every link target (href) and every image source (src), in order.
  const std::vector<std::string>& ids() const { return ids_; }
  const std::vector<std::string>& links() const { return links_; }
  const std::vector<std::string>& images() const { return images_; }
  // Faults of the markup, each with its line number: unknown elements or entities, end tags
  // without their start, elements never closed, a "<" that starts no tag, not exactly one h1,
  // a heading that is not a direct part of the body, an id given twice.
  const std::vector<std::string>& problems() const { return problems_; }

  bool HasId(const std::string& id) const;

  // The blocks [first, end) of the section that the heading with this id starts: up to the
  // next heading of the same or a higher rank. An empty id gives the whole page. Nothing when
  // no heading has the id.
  struct BlockRange {
    size_t first = 0;
    size_t end = 0;
  };
  std::optional<BlockRange> SectionOf(const std::string& id) const;

  // The section as an HTML document of its own: the page's style and the section's part of
  // the page's source, from its heading up to the next heading of the same or a higher rank.
  // An empty id gives the whole source. Nothing when no heading has the id.
  std::optional<std::string> SectionHtml(const std::string& id) const;

 private:
  friend class HelpPageReader;

  std::string name_;
  std::string title_;
  std::string source_;
  std::string style_;
  std::vector<HelpBlock> blocks_;
  std::vector<std::string> ids_;
  std::vector<std::string> links_;
  std::vector<std::string> images_;
  std::vector<std::string> problems_;
  // Where the body's content ends in the source (its end tag, else the end of the source).
  size_t body_end_ = 0;
};
