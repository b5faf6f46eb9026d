#include "sheet/sheet_definition.h"

#include "sheet/cell_parser.h"

cmcCellObj ReadBaseCell(cmcGTex& store, const std::string& name) {
  cmcCellObj base;
  const std::string line = store.GetLine(name + "_BasicCell", 0);
  ParseCell(&base, line, nullptr, nullptr, false, &store);
  return base;
}

SheetDefinition ReadSheetDefinition(cmcGTex& store, const std::string& name,
                                    CellsControlHook* hook) {
  SheetDefinition sheet;
  sheet.style = ReadStyle(store, name);
  sheet.base = std::make_unique<cmcCellObj>(ReadBaseCell(store, name));
  sheet.layout = ReadCellsLayout(store, name, hook);
  sheet.cells = BuildCellRows(sheet.layout, sheet.base.get(), &sheet.vars, &store);
  sheet.style.LimitFixed(sheet.layout.columns, static_cast<int>(sheet.layout.rows.size()));
  return sheet;
}
