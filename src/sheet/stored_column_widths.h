// Where a sheet's column widths are kept between runs: one integer per column below
// "Display\<registry name>\colwidth" of the settings' width store, for the sheets that the
// overlay's GI_CellWidthRegList names ("sheet name:registry name"). A sheet decides what its
// widths are; this object only reads, writes and forgets them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sheet/sheet_context.h"

class StoredColumnWidths {
 public:
  // For the sheet of this definition name (a reference's "[tag]" and ",arguments" are
  // ignored), in the context's width store and width list (read on first use); the context
  // must outlive it.
  StoredColumnWidths(const SheetContext& context, const std::string& sheet_name);

  // Whether the sheet's widths are kept at all: the context has a width store and the list
  // names the sheet.
  bool Kept() const;

  // The stored width of each column; none where nothing (or no integer) is stored.
  std::vector<std::optional<int>> Read(const std::vector<int>& columns) const;

  // Stores the (column, width) pairs in one write. False when nothing is kept for the sheet
  // or the store refused the write (the store's own adapter reports that to the user).
  bool Write(const std::vector<std::pair<int, int>>& widths) const;

  // Forgets the stored widths of every sheet of the width list (View's reset of the layout).
  void ForgetAll() const;

 private:
  // The sheet's name in the width list; empty when the list does not name it.
  const std::string& RegistryName() const;

  const SheetContext& context_;
  std::string sheet_name_;
  mutable std::optional<std::string> registry_name_;
};
