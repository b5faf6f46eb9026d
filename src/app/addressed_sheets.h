// AddressedSheets: the sheets a command names cells of, each made once as the main window
// makes it (handler, sheet kind) and kept built while the command runs. Giving a cell its
// value and reading it back then needs no new build, which would be most of the work (a
// channel table takes milliseconds to build). The cells read and write the workspace's
// working image, as the open sheet's do.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/edit_history.h"
#include "exchange/cell_input.h"
#include "print/sheet_source.h"
#include "sheet/sheet.h"

class Workspace;

class AddressedSheets {
 public:
  // The workspace must outlive this object; its model type must not change while it lives
  // (the sheets are made for it).
  explicit AddressedSheets(Workspace& workspace);
  AddressedSheets(const AddressedSheets&) = delete;
  AddressedSheets& operator=(const AddressedSheets&) = delete;

  // The built sheet of the key (GI_Sheet_IntCh), made on first use. The key must be one the
  // workspace's tree shows.
  Sheet& Get(const std::string& key);
  // The input to that sheet's cells, with the workspace's selection lists.
  CellInput& Input(const std::string& key);

  // One value for a cell of one of the sheets, and what became of it.
  struct Value {
    std::string sheet_key;
    CellEntry entry;
    std::optional<std::string> problem;  // set when refused, or not taken as given
  };
  // Gives every value to its cell as typing does, in the order given (callers give a row's
  // cells left to right: a DSC ID's number before its name), then checks each once all are
  // in, since one value may change another. The cells' own undo steps are held back (noting a
  // step compares the whole image); `step`, when set, is noted as the one step of it all.
  void GiveAndCheck(std::vector<Value>& values, const std::optional<EditStepInfo>& step);

 private:
  struct Entry {
    PrintableSheet made;
    std::unique_ptr<CellInput> input;  // freed before the sheet it works on
  };
  Entry& EntryOf(const std::string& key);

  Workspace& workspace_;
  std::map<std::string, Entry> sheets_;
};
