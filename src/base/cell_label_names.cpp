// The identifier of every cell label, index = position; generated from the same list as the
// enum CellLabel.
#include <array>

#include "base/cell_tables.h"

extern const std::array<const char*, kLabelCount> kCellLabelNames;

const std::array<const char*, kLabelCount> kCellLabelNames = {
#define CELL_LABEL(name) #name,
#include "base/cell_label_list.h"
#undef CELL_LABEL
};

// The list must fill the table exactly: one label more or less would shift every index.
static_assert(CL_Menu_File_Convert == kLabelCount - 1, "the label list must hold 333 labels");
