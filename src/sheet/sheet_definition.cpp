/*
 * Reads a named sheet from a text store: its style, a base cell on the heap, the layout, and the
 * cell rows built from that layout with the base as their parent.
 */
#include "sheet/sheet_definition.h"

#include "sheet/cell_parser.h"

CellRecord ReadBaseCell(TextStore& store, const std::string& name) {
  CellRecord base;
  const std::string line = store.GetLine(name + "_BasicCell", 0);
  ParseCell(&base, line, nullptr, nullptr, false, &store);
  return base;
}

SheetDefinition ReadSheetDefinition(TextStore& store, const std::string& name,
                                    CellsControlHook* hook) {
  SheetDefinition sheet;
  sheet.style = ReadStyle(store, name);
  sheet.base = std::make_unique<CellRecord>(ReadBaseCell(store, name));
  sheet.layout = ReadCellsLayout(store, name, hook);
  sheet.cells = BuildCellRows(sheet.layout, sheet.base.get(), &sheet.vars, &store);
  // This comes last because the limits are the column and row counts that the layout gives.
  sheet.style.LimitFixed(sheet.layout.columns, static_cast<int>(sheet.layout.rows.size()));
  return sheet;
}
