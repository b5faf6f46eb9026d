/*
 * Keeps, for each sheet key, one sheet made by the workspace and one cell input bound to it, both
 * made on first use, and passes a batch of cell values through those inputs inside one import note
 * of the workspace, so that the whole batch is noted as at most the one given step.
 */
#include "app/addressed_sheets.h"

#include "app/workspace.h"

AddressedSheets::AddressedSheets(Workspace& workspace) : workspace_(workspace) {}

Sheet& AddressedSheets::Get(const std::string& key) {
  return *EntryOf(key).made.sheet;
}

CellInput& AddressedSheets::Input(const std::string& key) {
  return *EntryOf(key).input;
}

AddressedSheets::Entry& AddressedSheets::EntryOf(const std::string& key) {
  // operator[] adds an empty entry for a new key, and an entry without a sheet is filled in place:
  // the sheet is built before its input is made on it. A later call with the same key reuses both.
  Entry& entry = sheets_[key];
  if (!entry.made.sheet) {
    entry.made = workspace_.MakeSheet(key);
    entry.made.sheet->Build();
    entry.input = std::make_unique<CellInput>(*entry.made.sheet, &workspace_.SelectionLists());
  }
  return entry;
}

void AddressedSheets::GiveAndCheck(std::vector<Value>& values,
                                   const std::optional<EditStepInfo>& step) {
  workspace_.NoteImport([&]() -> std::optional<EditStepInfo> {
    // Every value is given before any is checked, so a check sees the cells as the whole batch
    // left them. A value refused while being given keeps that problem and is not checked again.
    for (Value& value : values) value.problem = Input(value.sheet_key).Give(value.entry);
    for (Value& value : values) {
      if (!value.problem) value.problem = Input(value.sheet_key).Check(value.entry);
    }
    return step;
  });
}
