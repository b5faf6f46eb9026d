/*
 * Reads a folder of HTML help pages into memory and answers page lookups, link resolution,
 * contents, full-text search and plain-text rendering over them. Load parses the start page, then
 * each other plain-named .html file in its folder that can be read, in name order. It then runs
 * three passes in a fixed order. OrderPages puts the start page first and the pages it links next,
 * BuildContents builds the contents tree from the start page's headings and links, and
 * BuildSections splits every page into heading-led sections with sorted word lists. Search ranks
 * those sections by weighted word counts, and PlainText and ContentsText render text.
 */
#include "help/help_index.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <system_error>

#include "help/help_plain_text.h"

namespace fs = std::filesystem;

namespace {

// Larger files are no help pages; reading them would only cost memory.
constexpr std::uintmax_t kMaxPageBytes = 4u << 20;

// The weight of a query word found in a section's heading, against one found once in its
// text; and how often a word counts at most in a section's text, so that a long section
// that repeats a word does not push aside the one whose heading names it.
constexpr double kHeadingWeight = 8.0;
// For example, a word that appears 12 times in a section's text counts as 5.
constexpr int kMaxCountedRepeats = 5;
// Words around the first match in a hit's excerpt: bytes before and after it.
constexpr size_t kExcerptBefore = 60;
// The limits are byte offsets from the start of the matched word.
constexpr size_t kExcerptAfter = 120;

// A file that is not regular, whose size cannot be read, or that is over 4194304 bytes gives
// false. Reaching end of file is not an error; only bad() fails the read.
bool ReadFile(const fs::path& path, std::string* text) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > kMaxPageBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A name that stays inside the folder: no path, no scheme, no hidden or parent entry.
bool IsPlainFileName(const std::string& name) {
  // For example, ".." and "../x.html" fail on the leading dot, "sub/page.html" on the slash, and
  // "http:x" on the colon; an empty name also fails.
  if (name.empty() || name[0] == '.') return false;
  for (const char c : name) {
    if (c == '/' || c == '\\' || c == ':' || c == '?' || static_cast<unsigned char>(c) < 0x20) {
      return false;
    }
  }
  return true;
}

// Only ASCII letters and digits count, so "_", punctuation and every byte of a non-ASCII character
// split words: "dsc_self_id" gives "dsc", "self" and "id".
bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// The index is reset first, so a failed load leaves an empty index rather than stale pages.
bool HelpIndex::Load(const std::string& help_file) {
  *this = HelpIndex{};
  const fs::path path(help_file);
  std::string start_source;
  if (!ReadFile(path, &start_source)) return false;
  // folder_ ends in "/" when it is not empty, so folder_ + name is a path; a bare file name leaves
  // folder_ empty and names are read relative to the working directory.
  start_page_ = path.filename().string();
  folder_ = path.parent_path().string();
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  pages_.push_back(HelpPage::Parse(start_page_, std::move(start_source)));

  std::vector<std::string> names;
  std::error_code error;
  // A listing error ends the scan without failing the load, leaving the start page on its own.
  for (fs::directory_iterator it(folder_.empty() ? fs::path(".") : fs::path(folder_), error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // The extension must be exactly ".html", and the start page is skipped because it is already
    // pages_[0].
    if (it->path().extension() == ".html" && name != start_page_ && IsPlainFileName(name)) {
      names.push_back(name);
    }
  }
  // Sorting makes the page order independent of the directory listing order.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string source;
    // Unreadable or oversized pages are skipped silently.
    if (ReadFile(folder_ + name, &source))
      pages_.push_back(HelpPage::Parse(name, std::move(source)));
  }
  // OrderPages must run first: BuildContents relies on pages_[0] being the start page, and
  // BuildSections stores page positions that must refer to the final order.
  OrderPages();
  BuildContents();
  BuildSections();
  return true;
}

// A linear search by exact name; the first match wins and null means none.
const HelpPage* HelpIndex::Page(const std::string& name) const {
  for (const HelpPage& page : pages_) {
    if (page.name() == name) return &page;
  }
  return nullptr;
}

// An empty id is never found; otherwise the first page in pages_ order that has the id wins.
std::optional<HelpLocation> HelpIndex::FindId(const std::string& id) const {
  if (id.empty()) return std::nullopt;
  for (const HelpPage& page : pages_) {
    if (page.HasId(id)) return HelpLocation{page.name(), id};
  }
  return std::nullopt;
}

// Only spaces are trimmed, and the href is split at its first "#". "#intro" stays on from_page
// with the anchor "intro", "./a.html#x" gives page "a.html" with anchor "x", and a link with a
// scheme or path, or to a page not in the index, gives nothing. Anchors are not checked.
std::optional<HelpLocation> HelpIndex::ResolveLink(const std::string& from_page,
                                                   const std::string& href) const {
  std::string target = href;
  while (!target.empty() && target.front() == ' ') target.erase(target.begin());
  while (!target.empty() && target.back() == ' ') target.pop_back();
  if (target.empty()) return std::nullopt;
  const size_t hash = target.find('#');
  std::string page = target.substr(0, hash);
  const std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
  if (page.empty()) {
    // A same-page link resolves only when from_page is itself in the index.
    if (Page(from_page) == nullptr) return std::nullopt;
    return HelpLocation{from_page, anchor};
  }
  if (page.starts_with("./")) page.erase(0, 2);
  if (!IsPlainFileName(page) || Page(page) == nullptr) return std::nullopt;
  return HelpLocation{page, anchor};
}

std::optional<std::string> HelpIndex::ResourcePath(const std::string& name) const {
  // With an empty folder_ no resource path is given; otherwise the name must be plain and name an
  // existing regular file.
  if (folder_.empty() || !IsPlainFileName(name)) return std::nullopt;
  std::error_code error;
  const std::string path = folder_ + name;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  return path;
}

// Example: pages [start, a, b, c] where the start page links c, then a, become [start, c, a, b].
// take skips pages already placed, so repeated links cost nothing.
void HelpIndex::OrderPages() {
  std::vector<HelpPage> ordered;
  ordered.reserve(pages_.size());
  std::vector<bool> taken(pages_.size(), false);
  const auto take = [&](size_t i) {
    if (taken[i]) return;
    taken[i] = true;
    ordered.push_back(pages_[i]);
  };
  take(0);
  for (const std::string& link : pages_[0].links()) {
    const std::optional<HelpLocation> to = ResolveLink(start_page_, link);
    if (!to) continue;
    for (size_t i = 0; i < pages_.size(); ++i) {
      if (pages_[i].name() == to->page) take(i);
    }
  }
  // The remaining pages follow in their sorted name order.
  for (size_t i = 0; i < pages_.size(); ++i) take(i);
  pages_ = std::move(ordered);
}

// Only headings of level 2 or deeper that have an id are listed. A level-2 heading starts a new
// child, and deeper headings go under the last child. So h2 A, h3 B, h4 C, h2 D give A with B and
// C beneath it, then D; a deeper heading before any h2 becomes a child of its own.
HelpContentsEntry HelpIndex::PageEntry(const HelpPage& page) const {
  HelpContentsEntry entry{page.title(), {page.name(), ""}, {}};
  for (const HelpBlock& block : page.blocks()) {
    if (block.kind != HelpBlock::Kind::kHeading || block.id.empty() || block.level < 2) continue;
    HelpContentsEntry section{block.Text(), {page.name(), block.id}, {}};
    if (block.level == 2 || entry.children.empty()) {
      entry.children.push_back(std::move(section));
    } else {
      entry.children.back().children.push_back(std::move(section));
    }
  }
  return entry;
}

void HelpIndex::BuildContents() {
  const HelpPage& start = pages_[0];
  contents_ = HelpContentsEntry{start.title(), {start_page_, ""}, {}};
  std::set<std::string> placed = {start_page_};
  // Pages go to the group whose section first links them; a link above the first section
  // (an introduction pointing to where to begin) places a page only no section links.
  std::vector<std::string> introduced;
  std::optional<size_t> group;
  for (const HelpBlock& block : start.blocks()) {
    // Each start-page heading of level 2 or deeper opens a group; a heading without an id gets an
    // empty location and can only hold pages.
    if (block.kind == HelpBlock::Kind::kHeading && block.level >= 2) {
      HelpLocation where = block.id.empty() ? HelpLocation{} : HelpLocation{start_page_, block.id};
      contents_.children.push_back(HelpContentsEntry{block.Text(), where, {}});
      group = contents_.children.size() - 1;
      continue;
    }
    // Links inside heading blocks are never read, because the heading branch continues before
    // reaching this loop.
    for (const std::string& link : block.links) {
      const std::optional<HelpLocation> to = ResolveLink(start_page_, link);
      if (!to) continue;
      if (!group) {
        introduced.push_back(to->page);
      } else if (placed.insert(to->page).second) {
        contents_.children[*group].children.push_back(PageEntry(*Page(to->page)));
      }
    }
  }
  // Section headings of the start page that lead nowhere and hold no page say nothing.
  std::erase_if(contents_.children, [](const HelpContentsEntry& entry) {
    return entry.location.page.empty() && entry.children.empty();
  });
  // Pages linked before the first section follow the groups as top-level entries, but only those
  // no section placed.
  for (const std::string& page : introduced) {
    if (placed.insert(page).second) contents_.children.push_back(PageEntry(*Page(page)));
  }
  // Every page not linked from the start page is appended at the top level in OrderPages order.
  for (const HelpPage& page : pages_) {
    if (placed.insert(page.name()).second) contents_.children.push_back(PageEntry(page));
  }
}

// Queries and section texts both go through this function, so both sides are reduced to the same
// forms: lowercase ASCII words with a simple plural "s" removed.
std::vector<std::string> HelpIndex::SearchWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  const auto finish = [&] {
    // Worked example: "buttons" becomes "button", while "class" (ends in "ss") and "bus" (only 3
    // letters) stay. In "Boat's sails" the words are "boat" and "sail", and the lone "s" is
    // dropped below.
    if (word.size() > 3 && word.back() == 's' && word[word.size() - 2] != 's') word.pop_back();
    // Single letters (the "s" of "boat's", "a") only make noise.
    if (word.size() > 1) words.push_back(word);
    word.clear();
  };
  for (const char c : text) {
    if (IsWordChar(c)) {
      word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    } else if (!word.empty()) {
      finish();
    }
  }
  if (!word.empty()) finish();
  return words;
}

// Each heading starts a section, and the following non-heading blocks join its body, separated by
// spaces. A heading with nothing after it still gives a section, with an empty body.
void HelpIndex::BuildSections() {
  for (size_t p = 0; p < pages_.size(); ++p) {
    const HelpPage& page = pages_[p];
    std::optional<size_t> current;
    for (const HelpBlock& block : page.blocks()) {
      if (block.kind == HelpBlock::Kind::kHeading) {
        // A level-1 heading stands for the page's top: it gets an empty anchor and the page title
        // as its heading.
        const std::string anchor = block.level == 1 ? "" : block.id;
        const std::string heading = block.level == 1 ? page.title() : block.Text();
        sections_.push_back(Section{p, {page.name(), anchor}, heading, {}, {}, {}});
        current = sections_.size() - 1;
        continue;
      }
      // Text before any heading goes into a section at the page's top, headed by the page title.
      if (!current) {
        sections_.push_back(Section{p, {page.name(), ""}, page.title(), {}, {}, {}});
        current = sections_.size() - 1;
      }
      std::string& body = sections_[*current].body;
      if (!body.empty()) body += ' ';
      body += block.Text();
    }
  }
  // Heading words are sorted for InHeading's binary search, and body words are stored sorted with
  // their counts so BodyCount can use lower_bound.
  for (Section& section : sections_) {
    section.heading_words = SearchWords(section.heading);
    std::sort(section.heading_words.begin(), section.heading_words.end());
    std::vector<std::string> words = SearchWords(section.body);
    std::sort(words.begin(), words.end());
    // Run-length counting over the sorted words: [boat, boat, sail] gives (boat, 2) and (sail, 1).
    for (size_t i = 0; i < words.size();) {
      size_t j = i;
      while (j < words.size() && words[j] == words[i]) ++j;
      section.body_words.emplace_back(words[i], static_cast<int>(j - i));
      i = j;
    }
  }
}

// Gives the stored count of the word in the section's body, or 0 when the word is absent.
int HelpIndex::BodyCount(const Section& section, const std::string& word) const {
  const auto it = std::lower_bound(section.body_words.begin(), section.body_words.end(), word,
                                   [](const std::pair<std::string, int>& entry,
                                      const std::string& w) { return entry.first < w; });
  return it != section.body_words.end() && it->first == word ? it->second : 0;
}

bool HelpIndex::InHeading(const Section& section, const std::string& word) const {
  return std::binary_search(section.heading_words.begin(), section.heading_words.end(), word);
}

namespace {

// Some words of the text around its first word that is one of the query's words.
std::string Excerpt(const std::string& text, const std::vector<std::string>& terms) {
  // Words are compared in their SearchWords form, so "Sails" in the text matches the term "sail".
  size_t at = std::string::npos;
  for (size_t i = 0; i < text.size() && at == std::string::npos;) {
    if (!IsWordChar(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsWordChar(text[end])) ++end;
    const std::vector<std::string> word = HelpIndex::SearchWords(text.substr(i, end - i));
    if (!word.empty() && std::find(terms.begin(), terms.end(), word[0]) != terms.end()) at = i;
    i = end;
  }
  // With no matching word, the excerpt starts at the beginning of the text.
  if (at == std::string::npos) at = 0;
  // The start moves forward to just after the first space past it, so that it does not cut into a
  // word. If there is no space before the match, the excerpt starts at the match itself; for
  // example at = 100 gives 40, and a space at 45 moves it to 46.
  size_t begin = at > kExcerptBefore ? at - kExcerptBefore : 0;
  if (begin > 0) {
    const size_t space = text.find(' ', begin);
    begin = space == std::string::npos || space >= at ? at : space + 1;
  }
  // The end is pulled back to the last space at or before it, when that space lies after the
  // match. For example at = 100 in a 500-byte text gives 220, and a space at 215 moves it to 215.
  size_t end = std::min(text.size(), at + kExcerptAfter);
  if (end < text.size()) {
    const size_t space = text.rfind(' ', end);
    if (space != std::string::npos && space > at) end = space;
  }
  std::string excerpt = text.substr(begin, end - begin);
  for (char& c : excerpt) {
    if (c == '\n') c = ' ';
  }
  // The ellipses mark text cut off at either end.
  if (begin > 0) excerpt = "..." + excerpt;
  if (end < text.size()) excerpt += "...";
  return excerpt;
}

}  // namespace

// Query words go through the same SearchWords normalising as the sections, so "Boats boat" reduces
// to the single term "boat" after sorting and removing duplicates.
std::vector<HelpSearchHit> HelpIndex::Search(const std::string& query, size_t max_hits) const {
  std::vector<std::string> terms = SearchWords(query);
  std::sort(terms.begin(), terms.end());
  terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
  if (terms.empty() || sections_.empty()) return {};

  // Words that few sections hold say more about a section than words most of them hold.
  std::vector<double> weight(terms.size());
  for (size_t t = 0; t < terms.size(); ++t) {
    size_t holding = 0;
    for (const Section& section : sections_) {
      if (InHeading(section, terms[t]) || BodyCount(section, terms[t]) > 0) ++holding;
    }
    // Worked numbers: with 40 sections, a term held by 4 of them weighs log(11), about 2.40, and
    // one held by all 40 weighs log(2), about 0.69. A term no section holds is counted as held
    // once, to avoid dividing by zero, and matches nothing anyway.
    weight[t] = std::log(1.0 + static_cast<double>(sections_.size()) /
                                   static_cast<double>(std::max<size_t>(holding, 1)));
  }

  std::vector<HelpSearchHit> hits;
  for (const Section& section : sections_) {
    double score = 0;
    size_t matched = 0;
    for (size_t t = 0; t < terms.size(); ++t) {
      const int count = std::min(BodyCount(section, terms[t]), kMaxCountedRepeats);
      const bool heading = InHeading(section, terms[t]);
      if (count == 0 && !heading) continue;
      ++matched;
      // For example, weight 2.4, a body count of 3 and a heading match give 2.4 × (3 + 8) = 26.4.
      score += weight[t] * (count + (heading ? kHeadingWeight : 0.0));
    }
    if (matched == 0) continue;
    // Partial matches are scaled down and full matches doubled: with two terms, one match
    // multiplies by 0.5, and both by 1 and then 2.
    score *= static_cast<double>(matched) / static_cast<double>(terms.size());
    if (matched == terms.size()) score *= 2;
    // section.page is a position in pages_, which is valid because BuildSections ran after
    // OrderPages.
    hits.push_back(HelpSearchHit{section.location, pages_[section.page].title(), section.heading,
                                 Excerpt(section.body, terms), score});
  }
  // Equal scores keep the order of the pages and their sections.
  std::stable_sort(hits.begin(), hits.end(), [](const HelpSearchHit& a, const HelpSearchHit& b) {
    return a.score > b.score;
  });
  // A max_hits of 0 returns no hits.
  if (hits.size() > max_hits) hits.resize(max_hits);
  return hits;
}

// Gives nothing when the page is unknown or the page has no section for the anchor.
std::optional<std::string> HelpIndex::PlainText(const HelpLocation& where, size_t width) const {
  const HelpPage* page = Page(where.page);
  if (page == nullptr) return std::nullopt;
  const std::optional<HelpPage::BlockRange> range = page->SectionOf(where.anchor);
  if (!range) return std::nullopt;
  // Renders the blocks from range->first up to, but not including, range->end, at the given width.
  return HelpPlainText(
      std::span<const HelpBlock>(page->blocks()).subspan(range->first, range->end - range->first),
      width);
}

std::string HelpIndex::ContentsText() const {
  // The name column is as wide as the longest file stem plus two spaces; for stems "intro" and
  // "dsc-settings" it is 14 characters.
  size_t name_width = 0;
  for (const HelpPage& page : pages_) {
    name_width = std::max(name_width, fs::path(page.name()).stem().string().size());
  }
  // The title is underlined with as many "=" as it has bytes.
  std::string text = contents_.title + "\n" + std::string(contents_.title.size(), '=') + "\n";
  const auto page_line = [&](const HelpContentsEntry& entry, const std::string& indent) {
    std::string name = fs::path(entry.location.page).stem().string();
    name.resize(name_width + 2, ' ');
    return indent + name + entry.title + "\n";
  };
  bool after_group = false;
  for (const HelpContentsEntry& entry : contents_.children) {
    // Groups are the start page's section headings, whose location is empty or on the start page
    // itself; their pages are listed beneath them, indented two spaces.
    const bool is_group = entry.location.page.empty() || entry.location.page == start_page_;
    if (is_group) {
      text += "\n" + entry.title + "\n";
      for (const HelpContentsEntry& page : entry.children) text += page_line(page, "  ");
      after_group = true;
    } else {
      // A blank line separates a group from the top-level page lines that follow it.
      if (after_group) text += "\n";
      after_group = false;
      text += page_line(entry, "");
    }
  }
  return text;
}
