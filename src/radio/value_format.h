// What every value formatter shares: the answer it returns, the way it fills the display and
// editor fields of the cell capsule, and the small text tools the parsers of typed text use.
//
// A value formatter turns one stored value into the text of a cell and turns the user's
// input on that cell back into a stored value. The per-cell handler reads the value from the
// image, calls the formatter with the capsule and the value kind's parameters, writes the
// answer's value back when there is one, and returns the answer's result to the engine.
//
// The common protocol of all formatters:
// - Every call rebuilds the capsule's display text from the value (the new value when the
//   call changed it), with the caret at 0 and the whole text selected.
// - Input is looked at only while the capsule has an editing host (an interactive sheet);
//   cells drawn for printing or off-screen only get their text.
// - edit_mode kEditCommit carries the in-cell editor's text; a formatter parses it and either
//   answers a new value within its limits or refuses it (no value). edit_mode kEditChosen
//   carries a choice from a drop-down or dialog opened from the cell. While an edit mode is
//   set the action code is not looked at.
// - Keys answer through the result: HandlerResult::kConsumed when the key did something (a step, a
//   drop-down or dialog asked for), HandlerResult::kOpenEditor when the engine is to open the
//   in-cell editor with the capsule's display text, caret and selection. A character that starts
//   editing becomes the editor's whole text with the caret after it; Enter opens the editor
//   on the current text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/cell_capsule.h"

// The answer of a formatter: the new stored value (none: nothing is to be written) and the
// result the handler passes on to the engine.
template <typename T>
struct FormatAnswer {
  std::optional<T> value;
  HandlerResult result = HandlerResult::kDone;
};

// Input is handled only for cells of an interactive sheet.
inline bool Interactive(const CellCapsule& capsule) {
  return capsule.editing_host != nullptr;
}

// Enter, the double click and the begin-editing key all open the editor on the current text.
inline bool IsEnterKey(int action) {
  return action == kActionEnter || action == kActionExecute || action == kActionBeginEdit;
}

// A typed digit "0" to "9".
inline bool IsDigitKey(int action) {
  return action >= '0' && action <= '9';
}

// A typed printable ASCII character (blank to "~").
inline bool IsPrintableKey(int action) {
  return action >= 32 && action <= 126;
}

// Sets the display text with the caret at 0 and the whole text selected.
void ShowText(CellCapsule& capsule, std::string text);

// Opens the in-cell editor with the single typed character and the caret after it; returns
// HandlerResult::kOpenEditor. The key must be a printable character.
HandlerResult StartEditingWith(CellCapsule& capsule, int key);

// Opens the in-cell editor on the display text as it stands (caret 0, all selected); returns
// HandlerResult::kOpenEditor.
HandlerResult OpenEditorOnText(CellCapsule& capsule);

// The value chosen in a drop-down opened from this cell: the index of the chosen cell, which
// the drop-down hands back as the owner link of an edit_mode kEditChosen call. None for other
// calls, or when the link or its cell is missing.
std::optional<int32_t> ChosenValue(const CellCapsule& capsule);

// --- UTF-8 text ---

// The number of characters of a UTF-8 text. A byte that does not start a well-formed
// sequence counts as one character of its own, so every byte string has a length.
int CharCount(std::string_view text);

// The text cut into characters (each a UTF-8 sequence, or one stray byte), in order.
std::vector<std::string_view> SplitChars(std::string_view text);

// The characters of the text that appear in the allowed set (ASCII only), in order, at most
// max_length of them. Every other character, multi-byte ones included, is dropped.
std::string KeepChars(std::string_view text, std::string_view allowed,
                      size_t max_length = std::string::npos);

// --- Decimal numbers in typed text ---

// The decimal number at the start of a text, read the way the C library reads a floating
// number but without its locale: an optional "-", digits, and an optional "." with more
// digits. The value is mantissa / 10^scale, negated when negative. None when the start holds
// no digit, and when the whole part has more than 18 significant digits (the parsers cut the
// typed text to 10 characters long before that); fraction digits beyond what 18 digits hold
// are cut off.
struct DecimalNumber {
  bool negative = false;
  int64_t mantissa = 0;
  int scale = 0;  // digits after the "."
};
std::optional<DecimalNumber> ParseDecimalPrefix(std::string_view text);

// 10^n for n from 0 to 18.
int64_t PowerOfTen(int n);
