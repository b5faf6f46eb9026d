/*
 * Turns help blocks into terminal text. WrapHelpText fills lines word by word up to a width
 * counted in UTF-8 characters. HelpPlainText chooses each block kind's prefixes, underline and
 * separating blank lines and passes the text through WrapHelpText, except preformatted text, which
 * is only indented line by line.
 */
#include "help/help_plain_text.h"

#include <algorithm>
#include <vector>

namespace {

// The number of characters of UTF-8 text.
size_t CharCount(const std::string& text) {
  size_t count = 0;
  for (const char c : text) {
    // Counts every byte that is not a continuation byte (10xxxxxx), so a two-byte "é" counts as
    // one character.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// Splits on blanks and tabs only; runs of them produce no empty words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : line) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool Contiguous(HelpBlock::Kind kind) {
  return kind == HelpBlock::Kind::kListItem || kind == HelpBlock::Kind::kTableRow;
}

}  // namespace

std::string WrapHelpText(const std::string& text, size_t width, const std::string& first_prefix,
                         const std::string& next_prefix) {
  std::string out;
  std::string line = first_prefix;
  size_t line_chars = CharCount(first_prefix);
  bool line_has_words = false;
  const auto end_line = [&] {
    out += line;
    out += '\n';
    line = next_prefix;
    line_chars = CharCount(next_prefix);
    line_has_words = false;
  };
  size_t start = 0;
  // The `<=` lets an empty text, or one ending in "\n", pass once more through the loop for its
  // last, empty part.
  while (start <= text.size()) {
    const size_t newline = text.find('\n', start);
    const std::string part =
        text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
    for (const std::string& word : Words(part)) {
      const size_t chars = CharCount(word);
      // A word moves to a new line only when the current line already holds a word, so a word
      // longer than the width stays whole on a line of its own and no empty line is left before
      // it.
      if (line_has_words && line_chars + 1 + chars > width) end_line();
      if (line_has_words) {
        line += ' ';
        ++line_chars;
      }
      line += word;
      line_chars += chars;
      line_has_words = true;
    }
    if (newline == std::string::npos) break;
    // Every "\n" ends the line even when it has no words, so "a\n\nb" gives three lines, the
    // middle one holding only the next prefix.
    end_line();
    start = newline + 1;
  }
  // The last line is written only when it has words; an empty text still yields one line holding
  // the first prefix.
  if (line_has_words || out.empty()) end_line();
  return out;
}

std::string HelpPlainText(std::span<const HelpBlock> blocks, size_t width) {
  std::string out;
  const HelpBlock* previous = nullptr;
  for (const HelpBlock& block : blocks) {
    // Consecutive list items, or consecutive table rows, that share a group get no blank line
    // between them; every other pair of blocks does.
    if (previous != nullptr && !(previous->kind == block.kind && previous->group == block.group &&
                                 Contiguous(block.kind))) {
      out += '\n';
    }
    previous = &block;
    switch (block.kind) {
      case HelpBlock::Kind::kHeading: {
        const std::string text = block.Text();
        out += WrapHelpText(text, width, "", "");
        if (block.level <= 2) {
          // The underline is as long as the heading's text but never longer than the width; h3
          // headings get none.
          out += std::string(std::min(CharCount(text), width), block.level == 1 ? '=' : '-');
          out += '\n';
        }
        break;
      }
      case HelpBlock::Kind::kParagraph:
        out += WrapHelpText(block.Text(), width, "", "");
        break;
      case HelpBlock::Kind::kListItem: {
        // Level 1 items get no indent and each deeper level two more blanks; e.g. level 2 with
        // "3." gives "  3. " on the first line and five blanks on wrapped lines.
        const std::string indent(2 * static_cast<size_t>(block.level > 0 ? block.level - 1 : 0),
                                 ' ');
        const std::string first = indent + block.marker + " ";
        out += WrapHelpText(block.Text(), width, first, std::string(CharCount(first), ' '));
        break;
      }
      case HelpBlock::Kind::kTableRow: {
        std::string row;
        for (size_t c = 0; c < block.cells.size(); ++c) {
          if (c > 0) row += " | ";
          row += block.cells[c];
        }
        // Wrapped parts of a row are indented four blanks, so they read as one row.
        out += WrapHelpText(row, width, "", "    ");
        break;
      }
      case HelpBlock::Kind::kPreformatted: {
        // A block without cells prints a single indented empty line.
        const std::string& text = block.cells.empty() ? std::string() : block.cells[0];
        size_t start = 0;
        while (start <= text.size()) {
          const size_t newline = text.find('\n', start);
          out += "    " + text.substr(start, newline == std::string::npos ? std::string::npos
                                                                          : newline - start);
          out += '\n';
          if (newline == std::string::npos) break;
          start = newline + 1;
        }
        break;
      }
    }
  }
  return out;
}
