// The in-place editor of a sheet: the cell it edits, the text, caret and selection that the
// widget shows, held to the edited field's limits and to kMaxChars, and where it goes over
// the cell. The sheet decides when it opens and closes and what a commit does with the text;
// the widget shows State() and reports what the user types.
#pragma once

#include <string>

#include "platform/canvas.h"
#include "sheet/cell_capsule.h"
#include "sheet/font_record.h"
#include "sheet/grid_model.h"

// The in-place editor as the widget shows it.
struct SheetEditor {
  bool open = false;
  int col = 0;  // the cell it edits
  int row = 0;
  std::string text;  // at most InPlaceEditor::kMaxChars characters
  int caret = 0;     // selection start, in characters
  int selection_length = 0;
  CanvasRect rect;      // where it goes, in grid client coordinates
  FontRecord font;      // the edited cell's font
  EditorLimits limits;  // what the edited field takes
};

// The text as an editor with these limits holds it: upper-cased when asked, characters
// outside the set dropped, cut to the length (counted in UTF-8 characters; a character
// outside ASCII is never in a set).
std::string ApplyEditorLimits(const std::string& text, const EditorLimits& limits);

class InPlaceEditor {
 public:
  // Longest text, in characters, whatever the field's own limits.
  static constexpr int kMaxChars = 1024;

  const SheetEditor& State() const { return state_; }
  bool IsOpen() const { return state_.open; }

  // Opens the editor on `cell` (or moves an open one there) with the text held to the limits
  // and to kMaxChars, and the caret and selection held within that text. The limits stay for
  // what is typed until the next Open. Place says where it goes.
  void Open(GridCell cell, const std::string& text, int caret, int length,
            const EditorLimits& limits);
  // Puts the editor over cell_rect (grid client coordinates) in the cell's font: where the
  // cell is higher than one line of the font, one line high at the cell's vertical alignment
  // (0 top, 1 centre, 2 bottom). The line is measured on `measure` (not owned); without a
  // canvas the editor covers the cell.
  void Place(const CanvasRect& cell_rect, int vertical_align, const FontRecord& font,
             Canvas* measure);
  // The user typed: the text and selection are held as Open holds them. Nothing while closed.
  void SetText(const std::string& text, int caret, int length);
  // Closes the editor; false when it was closed already. State() keeps the cell and text it
  // had, for the commit.
  bool Close();

 private:
  void Hold(const std::string& text, int caret, int length);

  SheetEditor state_;
};
