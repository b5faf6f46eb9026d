// ValueEdit: what the value-edit dialog of latitude and longitude cells knows and decides,
// without the window. The desktop program shows it as a small popup with a masked entry
// field and OK / Cancel, and forwards keys and text changes to it.
//
// The dialog opens on the cell's value in the dialog form of radio/position_format.h and
// edits thirteen character places: fixed characters (the blank in front of a latitude, "°",
// ".", "'") and places for digits and the hemisphere letter. Places not filled in show "_"
// and count as "0". OK is only enabled while the text is a valid position; the text sent back
// to the cell (as a kEditChosen call) is the filled-in text when valid, otherwise the starting
// text, which leaves the cell unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "radio/position_format.h"
#include "sheet/cell_capsule.h"

// The mask of one dialog kind. Positions count characters from 0.
struct ValueEditMask {
  int kind;               // kMaskLatitude or kMaskLongitude
  std::string_view mask;  // the same mask in the classic masked-edit notation
  // One character per place: "9" a digit, "l" a letter (shown upper case), others fixed.
  std::string_view pattern;
  int initial_caret;
  int first_editable;
  int last_editable;
};

// The mask of a kind, or null for a kind that has none.
const ValueEditMask* FindValueEditMask(int kind);

class ValueEdit {
 public:
  // Opens on the starting text (dialog form, kept as given for CommitText): each place takes
  // the starting text's character at its position when it fits the place (a digit for a
  // digit place, a letter for the letter place), else stays unfilled. When the opening key is
  // a digit, the digit goes into the first editable place and the caret after it, so that the
  // next digit typed follows it; otherwise the caret starts at the kind's initial position.
  // A kind without a mask is a program fault: the fatal message "Unknown edit mask kind (n)."
  ValueEdit(int kind, std::string start_text, int opening_key);

  int Kind() const { return mask_->kind; }
  const ValueEditMask& Mask() const { return *mask_; }
  const std::string& StartText() const { return start_text_; }

  // The field's text: the thirteen places with "_" for unfilled ones (UTF-8).
  std::string Text() const;
  // The text with unfilled places as "0".
  std::string FilledText() const;
  // The caret, in characters (0 to 13).
  int Caret() const { return caret_; }

  // Whether the dialog takes this typed character at all: digits and "E", "N", "S", "W" in
  // either case (Escape, which closes the dialog, is the window's business).
  static bool AcceptsKey(int key);

  // Types a character at the caret, overwriting: the caret first skips fixed places; the
  // character goes in when it fits the place (letters upper-cased) and the caret moves to the
  // next editable place, or behind the last. False, and nothing changes, for a character
  // that AcceptsKey refuses or that does not fit.
  bool Type(int key);
  // Backspace: clears the editable place before the caret and moves the caret there.
  void Erase();
  // Delete: clears the editable place at the caret.
  void Delete();
  // Home: to the first editable place. End: behind the last one.
  void Home();
  void End();
  // Left and Right move to the previous / next editable place; Left at the first editable
  // place and Right at the last one are ignored.
  void Left();
  void Right();
  // Places the caret (a mouse click), held within 0-13.
  void SetCaret(int caret);
  // Takes a whole text from an entry widget that applies the mask itself: each editable
  // place takes the character at its position when it fits, else becomes unfilled ("_" and
  // blanks are unfilled). Fixed places keep their characters.
  void SetText(std::string_view text);

  // The filled-in text is a valid position of this kind (radio/position_format.h): the OK
  // button is enabled only then.
  bool IsValid() const;
  // Why the filled-in text is no valid position (shown while OK is disabled); "" when valid.
  std::string Problem() const;
  // What OK (or losing the focus, or the commit event) sends to the cell: the filled-in text
  // when valid, else the starting text.
  std::string CommitText() const;

 private:
  bool Editable(int place) const;
  bool Fits(int place, char c) const;
  int NextEditable(int from) const;      // first editable place >= from, or -1
  int PreviousEditable(int from) const;  // last editable place <= from, or -1
  std::string Render(char unfilled) const;

  const ValueEditMask* mask_;
  std::vector<std::string_view> pattern_;  // one entry per place
  std::string places_;                     // the entered character per place, kUnfilled if none
  std::string start_text_;
  int caret_ = 0;
};
