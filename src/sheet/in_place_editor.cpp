/*
 * Holds the in-place editor's state. Open and SetText pass the text through the field's limits and
 * then the kMaxChars cap, and clamp caret and selection to the result. Place derives the editor
 * rectangle from the cell rectangle and a measured line height. Any byte not of the form 10xxxxxx
 * counts as one UTF-8 character, so caret and selection are counted in characters.
 */
#include "sheet/in_place_editor.h"

#include <algorithm>

#include "sheet/canvas_font.h"

namespace {

// The first n characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, int n) {
  // At the (n+1)th character the text before it is returned; n 0 gives an empty text, and a text
  // of n or fewer characters comes back whole.
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) {
      if (count == n) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

int CountCharacters(const std::string& text) {
  int n = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
  }
  return n;
}

}  // namespace

std::string ApplyEditorLimits(const std::string& text, const EditorLimits& limits) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < text.size();) {
    // One UTF-8 character: its lead byte and the continuation bytes after it.
    size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) ++end;
    std::string ch = text.substr(i, end - i);
    i = end;
    // Only ASCII a-z are upper-cased; multi-byte characters are left as they are.
    if (limits.upper_case && ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z') {
      ch[0] = static_cast<char>(ch[0] - 'a' + 'A');
    }
    // With a set given, any multi-byte character and any byte not in the set is dropped before it
    // counts toward max_chars.
    if (!limits.chars.empty() &&
        (ch.size() != 1 || limits.chars.find(ch[0]) == std::string::npos)) {
      continue;
    }
    // A max_chars of 0 or less means no length limit.
    if (limits.max_chars > 0 && count >= limits.max_chars) break;
    out += ch;
    ++count;
  }
  return out;
}

void InPlaceEditor::Open(GridCell cell, const std::string& text, int caret, int length,
                         const EditorLimits& limits) {
  state_.open = true;
  state_.col = cell.col;
  state_.row = cell.row;
  state_.limits = limits;
  Hold(text, caret, length);
}

void InPlaceEditor::Place(const CanvasRect& cell_rect, int vertical_align, const FontRecord& font,
                          Canvas* measure) {
  state_.font = font;
  CanvasRect rect = cell_rect;
  const int32_t cell_height = rect.bottom - rect.top + 1;
  int32_t line = cell_height;
  // The line height is the extent of an empty string in the cell's font.
  if (measure != nullptr) line = measure->TextExtent("", ToCanvasFont(font)).height;
  if (cell_height > line) {
    switch (vertical_align) {
      case 1:
        rect.top += (cell_height - line) / 2;
        break;
      case 2:
        rect.top = rect.bottom - line - 1;
        break;
      default:
        break;
    }
    rect.bottom = rect.top + line - 1;
  }
  state_.rect = rect;
}

void InPlaceEditor::SetText(const std::string& text, int caret, int length) {
  if (!state_.open) return;
  Hold(text, caret, length);
}

bool InPlaceEditor::Close() {
  if (!state_.open) return false;
  state_.open = false;
  return true;
}

void InPlaceEditor::Hold(const std::string& text, int caret, int length) {
  // Limits are applied first, so the cap counts only the characters that survive filtering.
  state_.text = FirstCharacters(ApplyEditorLimits(text, state_.limits), kMaxChars);
  const int chars = CountCharacters(state_.text);
  state_.caret = std::clamp(caret, 0, chars);
  // With 10 characters and caret 8, the selection is at most 2.
  state_.selection_length = std::clamp(length, 0, chars - state_.caret);
}
