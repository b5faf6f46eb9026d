// The names a user can type for a sheet of the tree: the sheet's key (GI_Sheet_IntCh), the
// caption the tree shows ("International channels") or a short form ("int"), in any case.
// show takes them; so can every command that names a sheet.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sheet/tree_model.h"

struct SheetName {
  std::string key;         // the sheet's key, as the tree's node names it: GI_Sheet_IntCh
  std::string caption;     // the node's caption on one line: International channels
  std::string short_form;  // int
};

class SheetNameLookup {
 public:
  // The names of every node of the tree that opens a sheet, in tree order. The tree is only
  // read while constructing.
  explicit SheetNameLookup(const TreeModel& tree);

  // The sheets, in tree order.
  const std::vector<SheetName>& names() const { return names_; }

  // The sheet the typed name stands for: its key, caption or short form, letter case and the
  // blanks around it ignored. Nothing when no sheet of the tree has the name.
  std::optional<SheetName> Find(const std::string& typed) const;

  // The short form of a sheet key: the program's own for the sheets it knows ("int",
  // "dscid"), else the key without its "GI_Sheet_" in lower case.
  static std::string ShortFormOf(const std::string& key);

 private:
  std::vector<SheetName> names_;
};
