// Where the paginator gets its sheets from: the main window's way of making a sheet by its
// definition name (its handler, its sheet kind, its mark images), without showing it.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "sheet/cells_entry.h"
#include "sheet/sheet.h"

// A sheet made for paper or a preview, with the sheet kind it refers to; the sheet always
// goes before its kind.
struct PrintableSheet {
  std::unique_ptr<CellsControlHook> kind;  // may be null
  std::unique_ptr<Sheet> sheet;

  PrintableSheet() = default;
  PrintableSheet(PrintableSheet&&) = default;
  PrintableSheet& operator=(PrintableSheet&& other) noexcept {
    sheet.reset();
    kind = std::move(other.kind);
    sheet = std::move(other.sheet);
    return *this;
  }
  ~PrintableSheet() { sheet.reset(); }
};

class SheetSource {
 public:
  virtual ~SheetSource() = default;

  // The sheet of the definition name (a reference's "[tag]" and ",arguments" are ignored),
  // set up as the main window sets up its sheets but not built: the caller chooses the
  // target, the font and the measuring canvas, then builds it. An unknown name is the
  // overlay's fatal lookup failure when the sheet is built.
  virtual PrintableSheet MakeSheet(const std::string& name) = 0;
};
