// The names of undo steps, as the Edit menu shows them after "Undo" and "Redo".
//
// An edit is named after the cell the input came to, in the words the sheet itself shows: the
// heading of the cell's column and the heading of its row ("Comment of INT 16", "Volume 0-100
// of Transmitting"). A setting that has no column heading is named by its row ("DSC self ID
// (your MMSI)"); a row command by the command and the row it was given on ("Paste rows at
// Waypoint 3"). The row's table (INT, USA, DSC ID...) comes from the overlay's
// GI_AppInd_Undo_Rows, indexed by the cell's position category, since the row number alone
// ("16") does not say which channel plan it belongs to.
#pragma once

#include <cstdint>
#include <string>

#include "app/edit_history.h"
#include "sheet/cell_capsule.h"

class Sheet;
class TextStore;
struct GridCell;

// The words that name a cell of a sheet: its row's heading with the table's name ("INT 16") or
// a setting's label, and its column's heading ("Comment"); either is empty when the sheet shows
// none. `in_table` tells whether the row belongs to a table of rows (a channel plan, the IDs,
// the waypoints) rather than to a page of settings.
struct CellHeadings {
  std::string row;
  std::string column;
  bool in_table = false;
};

// The headings of the cell at `at`, which must lie on the built sheet, in the words the sheet
// shows (as DescribeEdit names an edit). Reads the sheet's cell texts; changes nothing.
CellHeadings HeadingsOfCell(Sheet& sheet, GridCell at);

// The name and place of an edit made by input to the cell `key` (pop-up command
// `popup_command`, 0 for none) on `sheet`, whose key is `sheet_key`; `sheet` null when the
// input did not come to the open sheet (a maker window, a test): the place has no sheet and the
// name is the overlay's general word for a change. Reads the sheet's cell texts through its
// handler; changes nothing. The overlay texts are those of GI_AppInd_Undo,
// GI_AppInd_Undo_Rows and GI_AppInd_Undo_RowCommands (a missing key is fatal, as every overlay
// lookup).
EditStepInfo DescribeEdit(TextStore& texts, Sheet* sheet, const std::string& sheet_key,
                          const CellKey& key, int32_t popup_command);
