// The body entry of a tree, menu or pop-up menu definition (N + "_Body").
//
// One item per line, read up to the first line that starts with "#". The position of the
// first "+" in a line (the number of characters before it) is the item's level; the text after
// that "+" is one cell description whose parent is N's base cell: its display text is the
// caption, its event text (for menus) the shortcut key name such as "Enter", its image index
// the image. A line without "+" is an empty item at the level of the line's length.
//
// Nesting: the first line sets the level of the top list. A following line with a greater
// level starts the children of the item just made, a line with the same level is a sibling,
// and a line with a smaller level ends the current list; at the top that ends the body, and
// the lines after it are not read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/text_store.h"
#include "sheet/cell_record.h"

struct BodyItem {
  int level = 0;  // characters before the line's first "+"
  int line = 0;   // the body line (0-based) the item was read from
  CellRecord cell;
  std::vector<BodyItem> children;
};

struct BodyDefinition {
  // N's base cell, the parent of every item's cell; held by pointer so that the items' parent
  // pointers stay valid when the definition is moved.
  std::unique_ptr<CellRecord> base;
  std::vector<BodyItem> items;  // the top-level items in order
};

// Builds the item tree of body lines (without the "#" line); the cells' parent is base, which
// must outlive them. Only the first cell of a line is used. Cell models come from the store
// (without a store, naming one is fatal); items have no channel variables, and naming one is the
// "Ch No. Error".
std::vector<BodyItem> ParseBodyLines(const std::vector<std::string>& lines, const CellRecord* base,
                                     TextStore* store);

// Reads the base cell N + "_BasicCell" and the body N + "_Body" from the store. Missing
// entries are the store's lookup failure.
BodyDefinition ReadBody(TextStore& store, const std::string& name);
