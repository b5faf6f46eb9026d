// The cell syntax of the definition language: row lines, cells, text escapes, attributes.
//
// A row line is a sequence of cells separated by "|" ("\|" does not separate; a final "|"
// opens no further cell). Within a cell, what stands between "{" and "}" is the attribute
// part, everything else the text part. Attributes are single-character flags ("S", "<", "!B"
// ...) and groups in parentheses: cell models "($name)", colours, fonts, the cell reference
// "(%CT_x.CL_y[index]:event)", channel-variable updates, image index, pop-up menu, user flags.
//
// Faults of the definition are fatal (the message is shown and the process ends with status
// 3): a bad channel-variable name ("Ch No. Error"), an unknown category or label name, a
// missing cell model entry, cell models that nest without end. Unknown flags, groups, colour,
// charset, style and pitch names are ignored.
#pragma once

#include <string_view>

#include "base/text_store.h"
#include "sheet/cell_record.h"

// Parses the first cell of a row line into the record: resets the record from the parent (see
// CellRecord::ResetFrom), then, unless count_only, applies the cell's attributes (cell models
// are read from the store; without one, naming a model is the fatal "not found") and then its
// text. vars are the
// sheet's channel variables; null means none are available, and naming one is then the "Ch No.
// Error". Returns the rest of the row after the cell's terminating "|" (empty when there was
// none); it points into row.
std::string_view ParseCell(CellRecord* record, std::string_view row, const CellRecord* parent,
                           ChannelVars* vars, bool count_only, TextStore* store = nullptr);

// Applies an attribute string (the inside of a cell's braces, or line 0 of a cell model) to
// the record, left to right. Channel variables are those in record->channel_vars; cell models
// are read from the store (without one, naming a model is fatal). "(PopupMenu=)" without a name
// drops
// the record's own pop-up menu, so that the parent's is used again.
void ApplyAttributes(CellRecord* record, std::string_view attributes, TextStore* store = nullptr);

// The number of cells in a row line: 0 for an empty line, 1 for "|" or "A", 2 for "A|B".
int CountCells(std::string_view row);

// The display text of a text part: trimmed of blanks and control characters at both ends,
// then with the escapes "\N" or "\n" (line feed), "\_" (blank), "\(@chD+n)" (the value of a
// channel variable plus n, at most 6 characters) and "\x" (x) replaced. A "\(" without ")"
// takes the rest of the text as its expression; the text ends there.
std::string ExpandCellText(std::string_view text, const ChannelVars* vars);

// Deepest nesting of cell models inside cell models; deeper is taken for a loop and is fatal.
inline constexpr int kMaxCellModelDepth = 32;
