// The fixed identifier tables of cells: cell categories (CT_...) and cell labels (CL_...).
//
// Every cell of every sheet, menu, toolbar and pop-up menu names a category (what kind of row
// it belongs to) and a label (what it shows) by identifier in the overlay files. The index of
// an identifier is its position in its table; the per-cell handler dispatches on it. Both
// tables are entered into one shared name hash the first time a name is looked up.
#pragma once

#include <cstdint>
#include <string>

// Cell categories; the enumerator value is the category index.
enum CellCategory : int32_t {
  CT_Null,
  CT_PopupMenu,
  CT_IntCh,
  CT_UsaCh,
  CT_CanCh,
  CT_DscCh,
  CT_WxCh,
  CT_FreeCh,
  CT_DscIndId,
  CT_Waypoint,
};

// Number of categories; also the index that means "no category" (a new cell's category).
inline constexpr int32_t kCategoryCount = 10;
inline constexpr int32_t kNoCategory = kCategoryCount;

// Cell labels; the enumerator value is the label index (0-332).
enum CellLabel : int32_t {
#define CELL_LABEL(name) name,
#include "base/cell_label_list.h"
#undef CELL_LABEL
};

// Number of labels; also the index that means "no label": a static cell showing its own text.
inline constexpr int32_t kLabelCount = 333;
inline constexpr int32_t kNoLabel = kLabelCount;

// Position categories: which table of rows a cell's position counts in.
enum PositionCategory : int32_t {
  kPosNone = 0,
  kPosInt = 1,
  kPosUsa = 2,
  kPosCan = 3,
  kPosDscCh = 4,
  kPosWx = 5,
  kPosFreeCh = 6,
  kPosDscIndId = 7,
  kPosWaypoint = 8,
};

// The index of a category identifier. The empty name gives kNoCategory without any message.
// A name that is not a category (a label name included) is a fault of the overlay: the fatal
// message "Cannot use the specified category.\n'<name>'" and the process ends.
int32_t CategoryIndex(const std::string& name);

// The index of a label identifier. The empty name gives kNoLabel without any message. A name
// that is not a label (a category name included) is fatal: "Cannot use the specified
// cell.\n'<name>'".
int32_t CellLabelIndex(const std::string& name);

// The identifier of a label index, or "" outside 0-332.
std::string CellLabelName(int32_t index);

// The identifier of a category index, or "" outside 0-9.
std::string CategoryName(int32_t index);

// The position category of a category index; kNoCategory gives kPosNone. An index outside
// 0-10 is a program fault: the fatal message "Unknown Cell Category. (<index>)".
PositionCategory PositionCategoryOf(int32_t category);
