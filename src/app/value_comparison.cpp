/*
 * Compares the document with another image by reading the value texts of each shown sheet twice.
 * The first read uses the document's bytes. The second runs after the other image is copied into
 * the working image, and the document's bytes are copied back afterwards. Differences get their
 * names only after that restore. TakeOtherValues gives the other image's texts back to the cells
 * through AddressedSheets::GiveAndCheck as one edit step, and it returns a line for each value
 * that did not take.
 */
#include "app/value_comparison.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "app/addressed_sheets.h"
#include "app/edit_history.h"
#include "app/edit_naming.h"
#include "app/workspace.h"
#include "debug/image_compare.h"
#include "exchange/cell_input.h"
#include "radio/eeprom_image.h"
#include "sheet/sheet_text.h"
#include "sheet/tree_model.h"

namespace {

// The caption the tree gives a sheet, on one line.
std::string CaptionOf(const std::vector<std::unique_ptr<TreeNode>>& nodes, const std::string& key) {
  // Depth-first in tree order: a node's own cell is tested before its children, so the first node
  // whose event text equals the key gives the caption. An empty result means no node matched.
  for (const std::unique_ptr<TreeNode>& node : nodes) {
    if (node->cell && node->cell->event_text && *node->cell->event_text == key) {
      return OneLineText(node->caption);
    }
    const std::string found = CaptionOf(node->children, key);
    if (!found.empty()) return found;
  }
  return "";
}

}  // namespace

bool ShowsValue(const CellRecord& cell) {
  // A cell labelled kNoLabel, or one joined to its left neighbour, counts as no value.
  return cell.label != kNoLabel && !(cell.layout & kLayoutJoinLeft);
}

std::string NameOfValueCell(Sheet& sheet, const std::string& sheet_caption, int col, int row) {
  const CellHeadings headings = HeadingsOfCell(sheet, GridCell{col, row});
  std::string place = headings.row;
  // Example: row heading "INT 16" and column heading "Comment" give "INT 16 Comment". With an
  // empty row heading only the column heading remains.
  if (!headings.column.empty()) place += (place.empty() ? "" : " ") + headings.column;
  // Outside a table, or when there are no headings at all, the sheet's caption leads: "Common
  // settings: Beep", or just the caption when place is empty.
  if (!headings.in_table || place.empty()) {
    place = sheet_caption + (place.empty() ? "" : ": " + place);
  }
  return place;
}

std::string ValueDifference::Text() const {
  return place + ": '" + before + "' -> '" + after + "'";
}

ImageComparison CompareDocumentWith(Workspace& workspace, const EepromImage& other) {
  ImageComparison comparison;
  comparison.bytes = DebugCompareLines(other, workspace.WorkingImage()).size();
  if (workspace.Tree() == nullptr) return comparison;
  AddressedSheets sheets(workspace);
  struct SheetTexts {
    std::string key;
    std::vector<std::string> texts;  // every cell, row by row; empty where no value is shown
  };
  std::vector<SheetTexts> mine;
  // First pass, on the document's bytes: every cell of each shown sheet is stored row by row. A
  // cell that shows no value stores an empty string, so index i maps back to column i % columns
  // and row i / columns.
  for (const std::string& key : workspace.SheetNames()) {
    // The overview tells about the files, not values they hold.
    if (key == Workspace::kOverviewSheet || !workspace.ShowsSheet(key)) continue;
    Sheet& sheet = sheets.Get(key);
    SheetTexts texts{key, {}};
    for (int row = 0; row < sheet.Rows(); ++row) {
      for (int col = 0; col < sheet.Columns(); ++col) {
        texts.texts.push_back(ShowsValue(sheet.Cell(col, row))
                                  ? OneLineText(sheet.CellText(col, row))
                                  : std::string());
      }
    }
    mine.push_back(std::move(texts));
  }

  // The document's bytes are saved in a local image before the other image overwrites the working
  // image. They must be copied back before the naming pass below and before any other reader sees
  // the document.
  EepromImage document;
  document.CopyFrom(workspace.WorkingImage());
  workspace.WorkingImage().CopyFrom(other);
  for (SheetTexts& texts : mine) {
    Sheet& sheet = sheets.Get(texts.key);
    const int columns = sheet.Columns();
    for (size_t i = 0; i < texts.texts.size(); ++i) {
      // Example: with 4 columns, i = 9 gives column 1 and row 2. The column count is read again
      // from the same sheet for this mapping.
      const int col = static_cast<int>(i % static_cast<size_t>(columns));
      const int row = static_cast<int>(i / static_cast<size_t>(columns));
      // Only cells that show a value under the other image are compared with the stored document
      // text.
      if (!ShowsValue(sheet.Cell(col, row))) continue;
      const std::string theirs = OneLineText(sheet.CellText(col, row));
      if (theirs == texts.texts[i]) continue;
      // before holds the other image's text and after holds the document's. place stays empty
      // until the document's bytes are back.
      comparison.values.push_back({texts.key, col, row, "", theirs, texts.texts[i]});
    }
  }
  workspace.WorkingImage().CopyFrom(document);

  // Named on the document's own texts: a row's name may be among the values that differ.
  for (ValueDifference& difference : comparison.values) {
    difference.place = NameOfValueCell(sheets.Get(difference.sheet_key),
                                       CaptionOf(workspace.Tree()->Nodes(), difference.sheet_key),
                                       difference.col, difference.row);
  }
  return comparison;
}

std::vector<std::string> TakeOtherValues(Workspace& workspace,
                                         const std::vector<ValueDifference>& values,
                                         const std::string& step_name) {
  // Row by row as a user types them (a DSC ID's number before its name), the sheets in the
  // order they first come in `values` (tree order from CompareDocumentWith).
  std::map<std::string, size_t> sheet_order;
  // emplace keeps the first index a key gets, so sheets are ranked by first appearance. Example:
  // values on sheets A, B, A give A rank 0 and B rank 1.
  for (const ValueDifference& value : values)
    sheet_order.emplace(value.sheet_key, sheet_order.size());
  std::vector<const ValueDifference*> order;
  for (const ValueDifference& value : values) order.push_back(&value);
  // Sorting on sheet rank, then row, then column puts a row's cells left to right. stable_sort
  // keeps the input order for equal keys.
  std::stable_sort(order.begin(), order.end(), [&](const auto* a, const auto* b) {
    return std::tuple(sheet_order[a->sheet_key], a->row, a->col) <
           std::tuple(sheet_order[b->sheet_key], b->row, b->col);
  });
  AddressedSheets sheets(workspace);
  std::vector<AddressedSheets::Value> given;
  for (const ValueDifference* value : order) {
    // Each entry gives the other image's text as input and an empty problem, which GiveAndCheck
    // may fill.
    given.push_back({value->sheet_key, {value->col, value->row, value->before}, std::nullopt});
  }
  sheets.GiveAndCheck(given, EditStepInfo{step_name, {}});
  std::vector<std::string> problems;
  // given stays parallel to order, so problem i belongs to order[i] and is reported under that
  // difference's place.
  for (size_t i = 0; i < order.size(); ++i) {
    if (given[i].problem) problems.push_back(order[i]->place + ": " + *given[i].problem);
  }
  return problems;
}
