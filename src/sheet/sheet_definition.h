// A sheet definition read whole: style, base cell and cells of the sheet named N.
//
// The entries are N + "_Style" (line 0), N + "_BasicCell" (line 0: one cell description, the
// model every cell of N inherits from) and N + "_Cells" (sheet/cells_entry.h). The result is
// plain data for the sheet engine, which lays out, draws and edits it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/text_store.h"
#include "sheet/cell_record.h"
#include "sheet/cells_entry.h"
#include "sheet/sheet_style.h"

// The base cell of N: line 0 of N + "_BasicCell" parsed as one cell without a parent. Cell
// models come from the same store. A missing entry is the store's lookup failure; faults in
// the cell are fatal as in sheet/cell_parser.h.
CellRecord ReadBaseCell(TextStore& store, const std::string& name);

struct SheetDefinition {
  SheetStyle style;  // fixed columns and rows already limited to the sheet's size
  // The parent of every cell; held by pointer so that the cells' parent pointers stay valid
  // when the definition is moved.
  std::unique_ptr<CellRecord> base;
  CellsLayout layout;
  ChannelVars vars{};                          // the channel variables as the last row left them
  std::vector<std::vector<CellRecord>> cells;  // [row][column], layout.columns per row
};

// Reads the sheet named name from the store; hook adds the control words of a sheet kind
// (may be null). Every failure is fatal: a missing entry, "Illegal Cell assign" for a sheet
// without rows or columns, and the faults of sheet/cell_parser.h.
SheetDefinition ReadSheetDefinition(TextStore& store, const std::string& name,
                                    CellsControlHook* hook);
