// The cells entry of a sheet definition (N + "_Cells"): control lines and row lines.
//
// A line whose first character is ":" is a control line holding groups "(word [number])":
// "LoopFrom n" ... "LoopTo" repeat the rows between them so that they appear n times in all,
// "SelectON" / "SelectOFF" allow or forbid range selection for the rows that follow. Every
// other line, empty lines included, is a row line (sheet/cell_parser.h). A sheet kind may add
// control words of its own through a CellsControlHook.
//
// The result is plain data for the sheet engine: which entry line every row comes from and
// whether it may take part in a range selection; BuildCellRows then parses the cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/text_store.h"
#include "sheet/cell_record.h"
#include "sheet/sheet_style.h"

// Limits that keep a damaged entry from exhausting memory; a layout beyond them is refused
// like one without rows ("Illegal Cell assign"). The largest real sheet has about a thousand
// rows of a few dozen cells.
inline constexpr int kMaxSheetRows = 65536;
inline constexpr int kMaxSheetCells = 1 << 20;

// One row of the sheet.
struct LayoutRow {
  int line = 0;                     // the entry line (0-based) the row was read from
  bool selectable = true;           // may take part in a range selection (SelectON / SelectOFF)
  bool repeat_of_previous = false;  // same entry line as the row above: a one-line block
                                    // repeated, whose cells are the row above's with index + 1
  bool kind_loop = false;  // in a "LoopFrom" block without a count, which the sheet kind sized
};

struct CellsLayout {
  std::vector<std::string> lines;  // every line of the entry up to its "#" line, by line number
  std::vector<LayoutRow> rows;     // rows in order, repeated blocks expanded
  int columns = 0;                 // the largest number of cells in any row line
};

// What a sheet kind adds to the definition language: control words of the entry grammar (the
// channel sheets add "LoopFrom" without a count and conditional words that skip lines), the
// rows such a loop stands for, and changes to the style.
class CellsControlHook {
 public:
  virtual ~CellsControlHook() = default;

  // The count of a "LoopFrom" written without a number. The grammar itself takes 1.
  virtual int DefaultLoopCount() { return 1; }

  // A control word the grammar does not know, with the text after its first blank (trimmed).
  // Returns how many of the following entry lines to skip (0: none). Words nobody knows are
  // ignored.
  virtual int OnControlWord(std::string_view word, std::string_view argument) {
    (void)word;
    (void)argument;
    return 0;
  }

  // The index a cell of a row in a "LoopFrom" block without a count carries, from the index
  // the grammar gave it (its row line's index plus the number of rows before it in the
  // block). A kind whose loop rows stand for a selection of records maps it; the grammar
  // keeps it.
  virtual int32_t LoopCellIndex(int32_t index) { return index; }

  // Called with the sheet's style as read from its style line, before the sheet uses it.
  virtual void AdjustStyle(SheetStyle& style, std::string_view style_line, TextStore& store) {
    (void)style;
    (void)style_line;
    (void)store;
  }
};

// Lays out the lines of a cells entry (the lines after its header, without the "#" line).
// A layout without rows or columns, or beyond the limits above, is a fault of the definition:
// the fatal "Illegal Cell assign". The hook may be null.
CellsLayout LayOutCells(std::vector<std::string> lines, CellsControlHook* hook);

// Reads the entry name + "_Cells" from the store up to its first line that starts with "#"
// and lays it out. A missing entry, or one that runs into the end of the overlay, is the
// store's lookup failure.
CellsLayout ReadCellsLayout(TextStore& store, const std::string& name, CellsControlHook* hook);

// Parses the cells of every row: rows × layout.columns records whose parent is base. Rows are
// parsed in order with the sheet's channel variables (vars, may be null when none are used);
// a row that repeats the row above is not parsed again but copied with every index + 1;
// cells missing at the end of a short row get only the base cell's attributes. base must
// outlive the records. Cell models are read from the store (without one, naming a model is fatal).
std::vector<std::vector<CellRecord>> BuildCellRows(const CellsLayout& layout,
                                                   const CellRecord* base, ChannelVars* vars,
                                                   TextStore* store);

// The lines of an entry from line 0 up to, not including, its first line that starts with
// "#". Fatal (lookup failure) when the key is missing or the body runs into the end.
std::vector<std::string> ReadEntryLines(TextStore& store, const std::string& key);
