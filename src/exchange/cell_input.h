// CellInput: gives one cell of a built sheet a value the way a user's input gives it, and
// says afterwards whether the cell took it as given.
//
// A cell takes a value through its own handler: as an editor commit for typed values, as a
// choice for values picked from a list, as the value dialog's text for positions, and through
// the list's commands for a channel's use. Nothing is checked twice in two ways: once the
// values went in, the cell's text is compared with the value asked for, and a value the cell
// did not take as given (cut, cleared, refused, changed) is a problem with its reason.
// CSV import, and the command line's set and apply, give values through it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sheet/selection_list_cache.h"
#include "sheet/sheet.h"

// How a cell takes input, as it answers Enter: an editor on typed text, a list to choose
// from, the position dialog, a channel's use (a list of commands rather than values), or none
// (its text follows from other values).
enum class CellInputKind { kTyped, kChosen, kPosition, kChannelUse, kFixed };

// One value given for one cell.
struct CellEntry {
  int col = 0;
  int row = 0;
  std::string wanted;  // as given; a position is rewritten in the sheet's form once it went in
  CellInputKind kind = CellInputKind::kFixed;
  bool refused = false;  // Give found a problem before the value went in
};

class CellInput {
 public:
  // Works on a built sheet shown on the screen target (the cells take input only there). The
  // lists the choices are looked up in: `lists`, or when null a cache of its own. Neither is
  // owned; both must outlive this object.
  explicit CellInput(Sheet& sheet, SelectionListCache* lists = nullptr);

  // How the cell takes input.
  CellInputKind KindOf(int col, int row);

  // Gives the cell entry.wanted as the user would (entry.kind is set first). Nothing happens
  // when the cell already shows the value, or when it takes no input. Returns the reason when
  // the value cannot be given at all (none of the list's texts, no position, no use); the
  // entry is then marked refused and nothing changed.
  std::optional<std::string> Give(CellEntry& entry);

  // Once every value went in (a value may change another row's or another column's): why the
  // cell does not show the value asked for; nothing when it does, or when the entry was
  // refused already. A cell that takes no input is fine when it was asked for no text.
  std::optional<std::string> Check(const CellEntry& entry);

 private:
  Sheet& sheet_;
  std::unique_ptr<SelectionListCache> own_lists_;
  SelectionListCache& lists_;
};

// Whether the cell's text is the value asked for: the same text as ExchangeCanonical makes
// both, or the same decimal number written another way (156.05 and 156.050).
bool SameCellValue(const std::string& shown, const std::string& wanted);

// Canonical text of a heading or value for matching: line breaks and runs of blanks become one
// blank, ends trimmed, letters upper-cased.
std::string ExchangeCanonical(std::string_view text);

// The text without its trailing blanks and line breaks.
std::string RightTrimmed(std::string text);

// The text on one line: line breaks become blanks, trailing blanks go.
std::string OneLine(std::string_view text);
