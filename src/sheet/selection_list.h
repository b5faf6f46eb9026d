// Selection lists: the choices a cell offers in its drop-down list.
//
// A selection list named L (the keys beginning "GI_Sheet_Sel_") is a sheet definition whose
// cells entry L + "_Cells" lists the choices. For a cell with label c, the choices are the
// cells of that entry whose label is c: each gives a value (its index) and a text (its event
// text when it has one, otherwise its display text). The cells are read in order into one
// record without a parent, so a cell that names no category or index keeps the one of the
// cell before it; rows are laid out as in a sheet (loops expanded, a repeated one-line block
// copied with index + 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/text_store.h"
#include "sheet/cell_record.h"

struct SelectionItem {
  int32_t label = kNoLabel;  // the cell's label: which cell the choice belongs to
  int32_t value = 0;         // the cell's index: the value the choice stands for
  std::string text;          // event text, or display text when there is no event text
  int row = 0;               // where the cell stands in the list's sheet
  int column = 0;
  CellRecord cell;  // the whole parsed cell (no parent), e.g. its category and colour
};

// Every cell of the list L + "_Cells" from the store, in order (cells without a label have
// label kNoLabel). A missing entry is the store's lookup failure; a list without any cell is
// "Illegal Cell assign"; faults in a cell are fatal as in sheet/cell_parser.h.
std::vector<SelectionItem> ReadSelectionList(TextStore& store, const std::string& list_name);

// The choices of the list L for a cell with the given label, in order.
std::vector<SelectionItem> ReadSelectionList(TextStore& store, const std::string& list_name,
                                             int32_t label);
