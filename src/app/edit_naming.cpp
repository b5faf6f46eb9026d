#include "app/edit_naming.h"

#include <optional>

#include "base/cell_tables.h"
#include "base/overlays.h"
#include "base/placeholders.h"
#include "sheet/sheet.h"

namespace {

// Lines of GI_AppInd_Undo (0 to 3 are the menu captions).
constexpr int kColumnOfRow = 4;
constexpr int kCommandAtRow = 5;
constexpr int kChange = 6;

std::string UndoText(TextStore& texts, int line) {
  return texts.GetLine("GI_AppInd_Undo", line);
}

// A cell text on one line: line feeds become blanks, blanks at the ends go. A text that is only
// underscores is a spacer, not a heading.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.find_first_not_of('_') == std::string::npos) return "";
  return text;
}

bool SameKey(const CellRecord& cell, const CellKey& key) {
  return cell.category == key.category && cell.label == key.label && cell.index == key.index;
}

// The grid cell of the key: the current cell when it is the one, else the first that matches.
std::optional<GridCell> Locate(const Sheet& sheet, const CellKey& key) {
  const GridCell current = sheet.Current();
  if (current.col >= 0 && current.row >= 0 && current.col < sheet.Columns() &&
      current.row < sheet.Rows() && SameKey(sheet.Cell(current.col, current.row), key)) {
    return current;
  }
  for (int row = 0; row < sheet.Rows(); ++row) {
    for (int col = 0; col < sheet.Columns(); ++col) {
      if (SameKey(sheet.Cell(col, row), key)) return GridCell{col, row};
    }
  }
  return std::nullopt;
}

// The heading of the column: the nearest text above the cell that is not a value of another
// row. A row without text in the column (a section bar) ends the search: the settings pages
// have no column headings, only row labels.
std::string ColumnHeading(Sheet& sheet, GridCell at) {
  for (int row = at.row - 1; row >= 0; --row) {
    if (sheet.Cell(at.col, row).label != kNoLabel) continue;
    return OneLine(sheet.CellText(at.col, row));
  }
  return "";
}

// The heading of the row: the table's name and the text of its first column ("INT 16").
std::string RowHeading(Sheet& sheet, GridCell at, int32_t category) {
  const std::string first = at.col > 0 ? OneLine(sheet.CellText(0, at.row)) : "";
  const int table = PositionCategoryOf(category);
  if (table == kPosNone) return first;
  const std::string name = sheet.Context().texts.GetLine("GI_AppInd_Undo_Rows", table - 1);
  return first.empty() ? name : name + " " + first;
}

}  // namespace

CellHeadings HeadingsOfCell(Sheet& sheet, GridCell at) {
  const int32_t category = sheet.Cell(at.col, at.row).category;
  return {RowHeading(sheet, at, category), ColumnHeading(sheet, at),
          PositionCategoryOf(category) != kPosNone};
}

EditStepInfo DescribeEdit(TextStore& texts, Sheet* sheet, const std::string& sheet_key,
                          const CellKey& key, int32_t popup_command) {
  EditStepInfo info;
  info.place = {sheet != nullptr ? sheet_key : "", key.category, key.label, key.index};
  std::string column;
  std::string row;
  if (sheet != nullptr && sheet->Built()) {
    if (std::optional<GridCell> at = Locate(*sheet, key)) {
      column = ColumnHeading(*sheet, *at);
      row = RowHeading(*sheet, *at, key.category);
    }
  }
  if (popup_command >= CL_PMenu_Copy && popup_command <= CL_PMenu_Insert) {
    const std::string command =
        texts.GetLine("GI_AppInd_Undo_RowCommands", popup_command - CL_PMenu_Copy);
    info.name =
        row.empty() ? command : FillPlaceholders(UndoText(texts, kCommandAtRow), {command, row});
  } else if (!column.empty() && !row.empty()) {
    info.name = FillPlaceholders(UndoText(texts, kColumnOfRow), {column, row});
  } else if (!row.empty() || !column.empty()) {
    info.name = row.empty() ? column : row;
  } else {
    info.name = UndoText(texts, kChange);
  }
  return info;
}
