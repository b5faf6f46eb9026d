/*
 * Reads a selection list's cells entry into flat items. Each layout row is either parsed cell by
 * cell from its line or copied from the row before, and each cell becomes an item carrying its
 * row, column and whole record. The label overload filters this full read, so each of its calls
 * parses the whole list again.
 */
#include "sheet/selection_list.h"

#include "sheet/cell_parser.h"
#include "sheet/cells_entry.h"
#include "sheet/text_scan.h"

namespace {

SelectionItem ItemOf(const CellRecord& cell, int row, int column) {
  SelectionItem item;
  item.label = cell.label;
  item.value = cell.index;
  // Event text wins over display text; with neither, the item's text stays empty.
  if (cell.event_text) {
    item.text = *cell.event_text;
  } else if (cell.display_text) {
    item.text = *cell.display_text;
  }
  item.row = row;
  item.column = column;
  item.cell = cell;
  return item;
}

}  // namespace

std::vector<SelectionItem> ReadSelectionList(TextStore& store, const std::string& list_name) {
  const CellsLayout layout = ReadCellsLayout(store, list_name, nullptr);
  std::vector<SelectionItem> items;
  ChannelVars vars{};
  CellRecord record;
  std::vector<CellRecord> previous_row;
  for (size_t r = 0; r < layout.rows.size(); ++r) {
    const LayoutRow& row = layout.rows[r];
    std::vector<CellRecord> cells;
    if (row.repeat_of_previous) {
      cells = previous_row;
      for (CellRecord& cell : cells) cell.index = text_scan::SaturatingAdd(cell.index, 1);
      // The shared record must end as the copied row's last cell, so that a row parsed next keeps
      // the category and index it would have kept after parsing that row.
      if (!cells.empty()) record = cells.back();
    } else {
      std::string_view rest = layout.lines[row.line];
      while (!rest.empty()) {
        rest = ParseCell(&record, rest, nullptr, &vars, false, &store);
        cells.push_back(record);
      }
    }
    for (size_t c = 0; c < cells.size(); ++c) {
      items.push_back(ItemOf(cells[c], static_cast<int>(r), static_cast<int>(c)));
    }
    previous_row = std::move(cells);
  }
  return items;
}

std::vector<SelectionItem> ReadSelectionList(TextStore& store, const std::string& list_name,
                                             int32_t label) {
  std::vector<SelectionItem> choices;
  for (SelectionItem& item : ReadSelectionList(store, list_name)) {
    if (item.label == label) choices.push_back(std::move(item));
  }
  return choices;
}
