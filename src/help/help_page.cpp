/*
 * Reads one help page's HTML into a HelpPage: a small tokenizer walks the source once and turns
 * tags, entities and text runs into calls on a block builder, which collects headings, paragraphs,
 * list items, table rows and preformatted text, while the same pass records markup problems with
 * their line numbers. HelpPageReader holds all parse state (the stack of open elements, the block
 * being built with its pending text, list and table grouping, and the head, title, cell, pre and
 * navigation-bar flags) and writes straight into the page's private fields. HelpPage::Parse sets
 * the page's name and source before the reader runs. Afterwards SectionOf and SectionHtml cut
 * sections out of the page by block index and by the source offsets each block recorded.
 */
#include "help/help_page.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>

namespace {

// Only these five count as white space; any other control byte is kept as text.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A tag name runs to the first byte outside this set, so names such as "o:p" or "my-tag" are read
// whole.
bool IsNameChar(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':';
}

// ASCII only: bytes of multi-byte UTF-8 sequences pass through unchanged.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

// A text made only of white space comes back empty, since begin meets end.
std::string Trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The elements the help pages are written with. Anything else is reported, since the help
// window's renderer may not show it as meant.
const std::set<std::string, std::less<>>& KnownElements() {
  // A name outside this set is only reported; StartTag still handles the element like any other.
  static const std::set<std::string, std::less<>> names = {
      "html", "head", "body", "title", "meta",  "style",  "h1",   "h2",   "h3",  "h4",
      "p",    "a",    "b",    "i",     "em",    "strong", "span", "code", "kbd", "pre",
      "ul",   "ol",   "li",   "table", "thead", "tbody",  "tr",   "td",   "th",  "br",
      "img",  "div",  "hr",   "small", "sup",   "sub",    "u",    "dl",   "dt",  "dd"};
  return names;
}

// Void elements are never pushed on the open-element stack, and an end tag for one is reported and
// ignored.
bool IsVoid(std::string_view name) {
  return name == "meta" || name == "br" || name == "img" || name == "hr" || name == "link" ||
         name == "input" || name == "wbr";
}

// Only h1 to h4 are headings, so "h3" gives 3 while "h5" and "h6" give 0 and are read as ordinary
// elements.
int HeadingLevel(std::string_view name) {
  if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '4') return name[1] - '0';
  return 0;
}

// Appends the UTF-8 bytes of a code point (an invalid one becomes U+FFFD).
void AppendUtf8(std::string* out, uint32_t cp) {
  // Example: U+00E9 is below 0x800, so it becomes 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

struct Attribute {
  std::string name;
  std::string value;
};

struct Tag {
  std::string name;  // lower case
  bool end = false;
  bool self_closing = false;
  std::vector<Attribute> attributes;

  // The first attribute of that name wins; names were lower-cased when read, so lookups must use
  // lower case.
  const std::string* Get(std::string_view attribute) const {
    for (const Attribute& a : attributes) {
      if (a.name == attribute) return &a.value;
    }
    return nullptr;
  }
};

}  // namespace

// Joins the non-empty cells with single spaces: cells "a", "" and "b" give "a b".
std::string HelpBlock::Text() const {
  std::string text;
  for (const std::string& cell : cells) {
    if (cell.empty()) continue;
    if (!text.empty()) text += ' ';
    text += cell;
  }
  return text;
}

// Reads one page: a small tokenizer for the HTML the help is written in, feeding a builder
// of text blocks and a checker of the markup.
class HelpPageReader {
 public:
  // The reader keeps references to the page and its source, so it must not outlive the page, and
  // the source must not change while Read runs.
  explicit HelpPageReader(HelpPage* page) : page_(*page), src_(page->source_) {}

  void Read() {
    // Defaults to the source's end so that, without a </body>, the last section runs to the end of
    // the file.
    page_.body_end_ = src_.size();
    size_t i = 0;
    while (i < src_.size()) {
      if (src_[i] == '<') {
        i = ReadMarkup(i);
      } else if (src_[i] == '&') {
        i = ReadEntity(i);
      } else {
        // A text run reaches up to the next '<' or '&'; its start offset becomes the source_begin
        // of any block it opens.
        const size_t next = src_.find_first_of("<&", i);
        const size_t end = next == std::string::npos ? src_.size() : next;
        Text(std::string_view(src_).substr(i, end - i), i);
        i = end;
      }
    }
    // Keeps the text of a block still open when the source ends.
    FlushBlock();
    for (const auto& [element, at] : open_) Problem(at, "<" + element + "> is never closed");
    if (h1_count_ != 1) {
      Problem(0, std::to_string(h1_count_) + " <h1> headings instead of one");
    }
    // A first-h1 title set in FlushBlock takes precedence over <title>; the file name is the last
    // fallback.
    if (page_.title_.empty()) page_.title_ = Collapsed(title_text_);
    if (page_.title_.empty()) page_.title_ = page_.name_;
  }

 private:
  // --- Tokens ---

  size_t ReadMarkup(size_t at) {
    const std::string_view rest = std::string_view(src_).substr(at);
    // An unclosed comment swallows the rest of the page.
    if (rest.starts_with("<!--")) {
      const size_t end = src_.find("-->", at + 4);
      if (end == std::string::npos) {
        Problem(at, "a comment is never closed");
        return src_.size();
      }
      return end + 3;
    }
    // Doctypes and processing instructions end at the first '>', with no regard for quotes.
    if (rest.starts_with("<!") || rest.starts_with("<?")) {
      const size_t end = src_.find('>', at);
      if (end == std::string::npos) {
        Problem(at, "a declaration is never closed");
        return src_.size();
      }
      return end + 1;
    }
    const bool end_tag = rest.size() > 1 && rest[1] == '/';
    const size_t name_at = at + (end_tag ? 2 : 1);
    // A '<' not followed by a letter, as in "a < b", is kept as text, and reading resumes at the
    // next byte.
    if (name_at >= src_.size() || !IsAsciiLetter(src_[name_at])) {
      Problem(at, "a '<' that starts no tag (write &lt;)");
      Text("<", at);
      return at + 1;
    }
    Tag tag;
    tag.end = end_tag;
    size_t i = name_at;
    while (i < src_.size() && IsNameChar(src_[i])) tag.name.push_back(Lower(src_[i++]));
    // Attributes up to the closing ">", with quoted values that may hold ">".
    while (true) {
      while (i < src_.size() && IsSpace(src_[i])) ++i;
      if (i >= src_.size()) {
        Problem(at, "the tag <" + tag.name + "> is never closed");
        return src_.size();
      }
      if (src_[i] == '>') {
        ++i;
        break;
      }
      // A '/' anywhere among the attributes marks the tag self-closing, not only one just before
      // '>'.
      if (src_[i] == '/') {
        tag.self_closing = true;
        ++i;
        continue;
      }
      Attribute attribute;
      // An attribute name ends at white space, '=', '>' or '/'.
      while (i < src_.size() && !IsSpace(src_[i]) && src_[i] != '=' && src_[i] != '>' &&
             src_[i] != '/') {
        attribute.name.push_back(Lower(src_[i++]));
      }
      while (i < src_.size() && IsSpace(src_[i])) ++i;
      if (i < src_.size() && src_[i] == '=') {
        ++i;
        while (i < src_.size() && IsSpace(src_[i])) ++i;
        // A quoted value ends at the next matching quote, so it may hold '>' or the other quote
        // character.
        if (i < src_.size() && (src_[i] == '"' || src_[i] == '\'')) {
          const char quote = src_[i++];
          const size_t close = src_.find(quote, i);
          if (close == std::string::npos) {
            Problem(at, "an attribute value of <" + tag.name + "> is never closed");
            return src_.size();
          }
          attribute.value = DecodeEntities(std::string_view(src_).substr(i, close - i), at);
          i = close + 1;
        } else {
          size_t end = i;
          while (end < src_.size() && !IsSpace(src_[end]) && src_[end] != '>') ++end;
          attribute.value = DecodeEntities(std::string_view(src_).substr(i, end - i), at);
          i = end;
        }
      }
      // A nameless attribute, such as one left by a stray '=', is dropped.
      if (!attribute.name.empty()) tag.attributes.push_back(std::move(attribute));
    }
    if (tag.end) {
      EndTag(tag, at);
    } else {
      StartTag(tag, at);
      // The content of style and title is text of their own, never markup.
      if ((tag.name == "style" || tag.name == "script") && !tag.self_closing) {
        // The end tag is searched without letter case; returning its offset lets the next loop
        // round read it as markup, which pops the element from open_. Script content is dropped,
        // style content goes to style_ for SectionHtml.
        const std::string closing = "</" + tag.name;
        size_t end = i;
        while (true) {
          end = src_.find('<', end);
          if (end == std::string::npos) break;
          if (Lowered(std::string_view(src_).substr(end, closing.size())) == closing) break;
          ++end;
        }
        // Without a closing tag, the rest of the source is taken as content.
        if (end == std::string::npos) end = src_.size();
        if (tag.name == "style") page_.style_ += src_.substr(i, end - i);
        return end;
      }
    }
    return i;
  }

  // An entity at `at`: its text, or the "&" itself when it is none.
  size_t ReadEntity(size_t at) {
    // An entity must end with ';' at most 10 bytes after the '&': "&copy;" qualifies, while in
    // "AT&T" the '&' stays literal.
    const size_t semicolon = src_.find(';', at);
    if (semicolon == std::string::npos || semicolon - at > 10) {
      Problem(at, "a bare '&' (write &amp;)");
      Text("&", at);
      return at + 1;
    }
    // The whole "&name;" is decoded, so an unknown entity is reported there and kept as written.
    Text(DecodeEntities(std::string_view(src_).substr(at, semicolon + 1 - at), at), at);
    return semicolon + 1;
  }

  // The text with its entities replaced; unknown ones stay as written and are reported.
  std::string DecodeEntities(std::string_view text, size_t at) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
      const size_t amp = text.find('&', i);
      if (amp == std::string_view::npos) {
        out.append(text.substr(i));
        break;
      }
      out.append(text.substr(i, amp - i));
      const size_t semicolon = text.find(';', amp);
      if (semicolon == std::string_view::npos || semicolon - amp > 10) {
        Problem(at, "a bare '&' (write &amp;)");
        out.push_back('&');
        i = amp + 1;
        continue;
      }
      const std::string_view name = text.substr(amp + 1, semicolon - amp - 1);
      if (!AppendEntity(name, &out)) {
        Problem(at, "unknown entity &" + std::string(name) + ";");
        out.append(text.substr(amp, semicolon + 1 - amp));
      }
      i = semicolon + 1;
    }
    return out;
  }

  // Named entities first, then numeric ones: "#65" and "#x41" both give 65, the letter 'A'. At
  // most 6 digits keeps the value within uint32_t; values past U+10FFFF, and zero, become U+FFFD
  // in AppendUtf8.
  static bool AppendEntity(std::string_view name, std::string* out) {
    static const std::pair<std::string_view, uint32_t> kNamed[] = {
        {"amp", '&'},      {"lt", '<'},        {"gt", '>'},       {"quot", '"'},
        {"apos", '\''},    {"nbsp", 0xA0},     {"deg", 0xB0},     {"ndash", 0x2013},
        {"mdash", 0x2014}, {"hellip", 0x2026}, {"rarr", 0x2192},  {"larr", 0x2190},
        {"times", 0xD7},   {"plusmn", 0xB1},   {"copy", 0xA9},    {"middot", 0xB7},
        {"lsquo", 0x2018}, {"rsquo", 0x2019},  {"ldquo", 0x201C}, {"rdquo", 0x201D}};
    for (const auto& [entity, cp] : kNamed) {
      if (entity == name) {
        AppendUtf8(out, cp);
        return true;
      }
    }
    if (name.size() < 2 || name[0] != '#') return false;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 6) return false;
    uint32_t cp = 0;
    for (char c : digits) {
      uint32_t d = 0;
      if (c >= '0' && c <= '9') {
        d = static_cast<uint32_t>(c - '0');
      } else if (hex && Lower(c) >= 'a' && Lower(c) <= 'f') {
        d = static_cast<uint32_t>(Lower(c) - 'a' + 10);
      } else {
        return false;
      }
      cp = cp * (hex ? 16u : 10u) + d;
    }
    AppendUtf8(out, cp);
    return true;
  }

  // --- Elements ---

  void StartTag(const Tag& tag, size_t at) {
    const std::string& name = tag.name;
    if (KnownElements().count(name) == 0) Problem(at, "unknown element <" + name + ">");
    // Recorded with its start offset so that an element never closed can be reported where it
    // began.
    if (!IsVoid(name) && !tag.self_closing) open_.emplace_back(name, at);

    // Ids are collected from any element, the head and navigation bar included; a duplicate is
    // reported but still stored, so ids_ may hold it twice.
    if (const std::string* id = tag.Get("id")) {
      if (!seen_ids_.insert(*id).second) Problem(at, "the id '" + *id + "' is given twice");
      page_.ids_.push_back(*id);
    }
    if (name == "head") in_head_ = true;
    if (name == "title") in_title_ = true;
    // <body> ends the head even without a </head>.
    if (name == "body") in_head_ = false;
    // Links and images count wherever they are, the navigation bar's too.
    const std::string* href = name == "a" ? tag.Get("href") : nullptr;
    if (href != nullptr) page_.links_.push_back(*href);
    if (const std::string* src = name == "img" ? tag.Get("src") : nullptr) {
      page_.images_.push_back(*src);
    }
    // Inside the navigation bar no blocks are built; nested <p> elements raise the depth so that
    // only the bar's own </p> ends the skip.
    if (skip_depth_ > 0) {
      if (name == "p") ++skip_depth_;
      return;
    }

    const int level = HeadingLevel(name);
    if (level > 0) {
      if (level == 1) ++h1_count_;
      // Sections are cut from the source at headings; inside another element they would
      // cut it in two.
      if (open_.size() < 2 || open_[open_.size() - 2].first != "body") {
        Problem(at, "the heading <" + name + "> is not a direct part of the body");
      }
      // A heading inside a table cell only adds a space to the cell's text.
      if (in_cell_) {
        Space();
        return;
      }
      StartBlock(HelpBlock::Kind::kHeading, at);
      block_->level = level;
      if (const std::string* id = tag.Get("id")) block_->id = *id;
    } else if (name == "p" || name == "div" || name == "dt" || name == "dd") {
      if (in_cell_) {
        Space();
        return;
      }
      const std::string* cls = tag.Get("class");
      // The class must be exactly "nav"; a value such as "nav wide" does not start the skip.
      if (name == "p" && cls != nullptr && *cls == "nav") {
        FlushBlock();
        skip_depth_ = 1;
        return;
      }
      StartBlock(HelpBlock::Kind::kParagraph, at);
    } else if (name == "ul" || name == "ol") {
      if (in_cell_) return;
      FlushBlock();
      // Only an outermost list takes a new group number; nested lists share it, and an item's
      // level is the nesting depth.
      if (lists_.empty()) list_group_ = ++groups_;
      lists_.push_back(List{name == "ol", 0});
    } else if (name == "li") {
      if (in_cell_) {
        Space();
        return;
      }
      StartBlock(HelpBlock::Kind::kListItem, at);
      // An <li> outside any list opens an implicit unordered list, which stays open until the next
      // </ul> or </ol>.
      if (lists_.empty()) {
        list_group_ = ++groups_;
        lists_.push_back(List{false, 0});
      }
      List& list = lists_.back();
      block_->group = list_group_;
      block_->level = static_cast<int>(lists_.size());
      // Each list keeps its own count, so a nested ordered list restarts at "1.".
      block_->marker = list.ordered ? std::to_string(++list.count) + "." : "-";
    } else if (name == "tr") {
      StartBlock(HelpBlock::Kind::kTableRow, at);
      // The group comes from the last <table> seen, or 0 before any table.
      block_->group = table_group_;
    } else if (name == "td" || name == "th") {
      // A cell outside a row opens one, and a new cell while another is open ends the old one, as
      // with an unclosed <td>.
      if (!block_ || block_->kind != HelpBlock::Kind::kTableRow) {
        StartBlock(HelpBlock::Kind::kTableRow, at);
        block_->group = table_group_;
      }
      if (in_cell_) EndCell();
      in_cell_ = true;
    } else if (name == "table") {
      FlushBlock();
      // Lists and tables share one counter, so every list or table gets its own group number.
      table_group_ = ++groups_;
    } else if (name == "pre") {
      if (in_cell_) return;
      StartBlock(HelpBlock::Kind::kPreformatted, at);
      in_pre_ = true;
      // Drops the single newline right after <pre>, as HTML does.
      skip_newline_ = true;
    } else if (name == "br") {
      if (in_cell_) {
        Space();
      } else {
        text_ += '\n';
        // Clearing the pending space keeps the next line from starting with one.
        pending_space_ = false;
      }
    } else if (name == "img") {
      // In plain text an image is its description, set apart from the words around it.
      const std::string* alt = tag.Get("alt");
      // An image without alt text adds nothing to the text.
      if (alt != nullptr && !alt->empty()) Text("[" + *alt + "]", at);
    } else if (href != nullptr) {
      // The link is also stored on the block, which is opened as a paragraph if the anchor comes
      // before any text.
      EnsureBlock(at);
      block_->links.push_back(*href);
    }
  }

  void EndTag(const Tag& tag, size_t at) {
    const std::string& name = tag.name;
    if (IsVoid(name)) {
      Problem(at, "</" + name + "> of an element that has no end tag");
      return;
    }
    // Close up to the matching start tag; whatever is still open in between was not closed.
    auto match = std::find_if(open_.rbegin(), open_.rend(),
                              [&](const auto& open) { return open.first == name; });
    if (match == open_.rend()) {
      Problem(at, "</" + name + "> without its start tag");
      return;
    }
    // Elements between the match and the top are reported where they started and popped without
    // their own end handling: "<p><b>x</p>" reports the <b>.
    while (open_.back().first != name) {
      Problem(open_.back().second, "<" + open_.back().first + "> is never closed");
      open_.pop_back();
    }
    open_.pop_back();

    if (name == "head") in_head_ = false;
    if (name == "title") in_title_ = false;
    // Reaching depth 0 here ends the navigation bar's skip.
    if (skip_depth_ > 0) {
      if (name == "p") --skip_depth_;
      return;
    }
    if (name == "td" || name == "th") {
      if (in_cell_) EndCell();
    } else if (HeadingLevel(name) > 0 || name == "p" || name == "div" || name == "dt" ||
               name == "dd" || name == "li") {
      // Inside a cell, ends of blocks do not flush, so a <p> in a <td> stays part of the row.
      if (!in_cell_) FlushBlock();
    } else if (name == "pre") {
      if (!in_cell_) {
        FlushBlock();
        in_pre_ = false;
      }
    } else if (name == "tr" || name == "table") {
      if (in_cell_) EndCell();
      FlushBlock();
    } else if (name == "ul" || name == "ol") {
      if (in_cell_) return;
      FlushBlock();
      // Also pops the implicit list an <li> opened.
      if (!lists_.empty()) lists_.pop_back();
    } else if (name == "body") {
      FlushBlock();
      // The offset of </body> is where SectionHtml ends the page's last section.
      page_.body_end_ = at;
    }
  }

  // --- Text and blocks ---

  void Text(std::string_view text, size_t at) {
    // Title text is kept raw and collapsed in Read; text in the head or the navigation bar is
    // dropped.
    if (in_title_) {
      title_text_ += text;
      return;
    }
    if (in_head_ || skip_depth_ > 0) return;
    if (in_pre_) {
      // Preformatted text is kept byte for byte; only the one newline after <pre> is dropped.
      if (skip_newline_ && !text.empty() && text[0] == '\n') text.remove_prefix(1);
      skip_newline_ = false;
      if (text.empty()) return;
      EnsureBlock(at);
      text_ += text;
      return;
    }
    for (const char c : text) {
      // White space collapses to one space between words: none before the first word of a block
      // and none after a line break.
      if (IsSpace(c)) {
        pending_space_ = true;
        continue;
      }
      EnsureBlock(at);
      if (pending_space_ && !text_.empty() && text_.back() != '\n') text_ += ' ';
      pending_space_ = false;
      text_ += c;
    }
  }

  void Space() { pending_space_ = true; }

  // Text outside any block (directly in the body, or after a list inside an item) gets a
  // paragraph of its own.
  void EnsureBlock(size_t at) {
    if (!block_) StartBlock(HelpBlock::Kind::kParagraph, at);
  }

  // Starting a block always ends the one before; source_begin is where SectionHtml cuts the
  // source.
  void StartBlock(HelpBlock::Kind kind, size_t at) {
    FlushBlock();
    block_ = HelpBlock{};
    block_->kind = kind;
    block_->source_begin = at;
  }

  // Callers set in_cell_ only once a row block exists, so block_ holds a row here.
  void EndCell() {
    block_->cells.push_back(Trimmed(text_));
    text_.clear();
    pending_space_ = false;
    in_cell_ = false;
  }

  void FlushBlock() {
    if (!block_) {
      text_.clear();
      pending_space_ = false;
      return;
    }
    if (in_cell_) EndCell();
    HelpBlock block = std::move(*block_);
    block_.reset();
    // Rows already hold their cells; every other kind gets one cell from the gathered text, and
    // preformatted text keeps its leading spaces.
    if (block.kind != HelpBlock::Kind::kTableRow) {
      block.cells.push_back(block.kind == HelpBlock::Kind::kPreformatted ? TrimmedEnd(text_)
                                                                         : Trimmed(text_));
    }
    text_.clear();
    pending_space_ = false;
    const bool empty = std::all_of(block.cells.begin(), block.cells.end(),
                                   [](const std::string& cell) { return cell.empty(); });
    // When the first h1 has no text, the title stays empty and a later h1 can still set it.
    if (block.kind == HelpBlock::Kind::kHeading && block.level == 1 && page_.title_.empty()) {
      page_.title_ = block.Text();
    }
    // Empty headings are kept so that a heading with an id still starts a section.
    if (empty && block.kind != HelpBlock::Kind::kHeading) return;
    page_.blocks_.push_back(std::move(block));
  }

  static std::string TrimmedEnd(const std::string& text) {
    size_t end = text.size();
    while (end > 0 && IsSpace(text[end - 1])) --end;
    return text.substr(0, end);
  }

  // "  Help\n  Index " gives "Help Index": runs of white space become one space, and none is left
  // at either end.
  static std::string Collapsed(const std::string& text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
      if (IsSpace(c)) {
        space = !out.empty();
        continue;
      }
      if (space) out += ' ';
      space = false;
      out += c;
    }
    return out;
  }

  void Problem(size_t at, const std::string& what) {
    // Problems come mostly, not always, in the order of the source (an element never closed is
    // reported where it started), and a broken page can have thousands: the line is looked up
    // among the page's line breaks, found once, instead of counted from the start each time.
    if (!line_breaks_found_) {
      for (size_t i = src_.find('\n'); i != std::string::npos; i = src_.find('\n', i + 1))
        line_breaks_.push_back(i);
      line_breaks_found_ = true;
    }
    const size_t line =
        static_cast<size_t>(std::lower_bound(line_breaks_.begin(), line_breaks_.end(), at) -
                            line_breaks_.begin()) +
        1;
    // Each problem reads "name:line: what".
    page_.problems_.push_back(page_.name_ + ":" + std::to_string(line) + ": " + what);
  }

  struct List {
    bool ordered = false;
    // The number given to the list's last item.
    int count = 0;
  };

  HelpPage& page_;
  const std::string& src_;
  std::vector<std::pair<std::string, size_t>> open_;  // open elements and where they start
  std::optional<HelpBlock> block_;
  std::string text_;
  bool pending_space_ = false;
  std::vector<List> lists_;
  bool in_head_ = false;
  bool in_title_ = false;
  bool in_cell_ = false;
  bool in_pre_ = false;
  bool skip_newline_ = false;
  // Counts the open <p> elements from the navigation bar's own down.
  int skip_depth_ = 0;  // inside the navigation bar
  int h1_count_ = 0;
  std::string title_text_;
  std::vector<size_t> line_breaks_;  // where the source's '\n' are, once a problem needs them
  bool line_breaks_found_ = false;
  std::set<std::string> seen_ids_;  // the page's ids so far, to find one given twice
  int groups_ = 0;                  // lists and tables so far
  int list_group_ = 0;
  int table_group_ = 0;
};

// Name and source are set before the reader is built, since it reads the source through the page.
HelpPage HelpPage::Parse(std::string name, std::string html) {
  HelpPage page;
  page.name_ = std::move(name);
  page.source_ = std::move(html);
  HelpPageReader reader(&page);
  reader.Read();
  return page;
}

bool HelpPage::HasId(const std::string& id) const {
  // A linear search over every id the page gave, wherever it stood.
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

// An empty id gives all blocks. Otherwise a heading's section runs to the next heading of the same
// or a higher rank: for an h2 at block 3, an h3 at 5 and an h2 at 8, the section is [3, 8). Only
// heading blocks match, so an id on another element gives nothing.
std::optional<HelpPage::BlockRange> HelpPage::SectionOf(const std::string& id) const {
  if (id.empty()) return BlockRange{0, blocks_.size()};
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const HelpBlock& heading = blocks_[b];
    if (heading.kind != HelpBlock::Kind::kHeading || heading.id != id) continue;
    size_t end = b + 1;
    while (end < blocks_.size() && !(blocks_[end].kind == HelpBlock::Kind::kHeading &&
                                     blocks_[end].level <= heading.level)) {
      ++end;
    }
    return BlockRange{b, end};
  }
  return std::nullopt;
}

std::optional<std::string> HelpPage::SectionHtml(const std::string& id) const {
  // An empty id gives the whole page source unchanged.
  if (id.empty()) return source_;
  const std::optional<BlockRange> range = SectionOf(id);
  if (!range) return std::nullopt;
  const size_t begin = blocks_[range->first].source_begin;
  // The section ends where the next block starts in the source, or at </body> (or the source's
  // end) after the last block.
  const size_t end = range->end < blocks_.size() ? blocks_[range->end].source_begin : body_end_;
  // The slice is wrapped in a small document carrying the page's style, so the section renders
  // alone with the page's look.
  std::string html = "<html><head><style type=\"text/css\">" + style_ + "</style></head><body>";
  html += source_.substr(begin, end > begin ? end - begin : 0);
  html += "</body></html>";
  return html;
}
