#include "cli/sheet_diff.h"

#include <map>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/value_comparison.h"
#include "app/workspace.h"
#include "base/overlays.h"
#include "cli/message_subject.h"
#include "cli/sheet_names.h"
#include "radio/model_types.h"
#include "sheet/sheet.h"
#include "sheet/sheet_text.h"

namespace {

// The value cells' texts of a sheet, row by row; an empty text for a cell that shows no value
// (a heading, a label), which is not compared.
struct SheetTexts {
  int columns = 0;
  int rows = 0;
  std::vector<std::string> texts;  // columns x rows, row by row
  std::vector<bool> values;        // whether the cell shows a value
};

SheetTexts TextsOf(Sheet& sheet) {
  SheetTexts texts;
  texts.columns = sheet.Columns();
  texts.rows = sheet.Rows();
  for (int row = 0; row < texts.rows; ++row) {
    for (int col = 0; col < texts.columns; ++col) {
      const CellRecord& cell = sheet.Cell(col, row);
      const bool value = ShowsValue(cell);
      texts.values.push_back(value);
      texts.texts.push_back(value ? OneLineText(sheet.CellText(col, row)) : "");
    }
  }
  return texts;
}

bool Load(Workspace& workspace, SubjectUi& messages, const std::string& path, int* file_code) {
  MessageSubject subject(messages, path);
  const DocumentFileResult result = workspace.document().LoadDocument(path);
  *file_code = static_cast<int>(result.file);
  if (result == DocumentResult::kDone) return true;
  // A load the user was asked about and refused cannot happen with an unmodified document;
  // count it as a file that could not be opened.
  if (*file_code == 0) *file_code = static_cast<int>(IcfResult::kFileOpen);
  return false;
}

std::string ModelName(TextStore& texts, int model) {
  std::string name = std::to_string(model);
  if (IsModelType(model)) texts.TryGetLine("GI_AppInd_Model", model, &name);
  return name + " (type " + std::to_string(model) + ")";
}

}  // namespace

bool DiffSheetCells(Workspace& workspace, SubjectUi& messages, const std::string& first,
                    const std::string& second, std::vector<std::string>* lines, int* file_code) {
  TextStore& texts = workspace.services().texts;
  lines->clear();
  if (!Load(workspace, messages, first, file_code)) return false;
  const int first_model = workspace.ModelType();
  std::map<std::string, SheetTexts> before;
  const SheetNameLookup first_tree(*workspace.Tree());
  for (const SheetName& name : first_tree.names()) {
    // The overview tells about the files, not values they hold.
    if (name.key == Workspace::kOverviewSheet) continue;
    if (workspace.OpenTreeSheet(name.key) && workspace.CurrentSheet() != nullptr)
      before[name.key] = TextsOf(*workspace.CurrentSheet());
  }

  if (!Load(workspace, messages, second, file_code)) return false;
  if (workspace.ModelType() != first_model) {
    lines->push_back("model type: " + ModelName(texts, first_model) + " -> " +
                     ModelName(texts, workspace.ModelType()));
  }
  // The tree is built anew for the second file's model type.
  const SheetNameLookup second_tree(*workspace.Tree());
  for (const SheetName& name : second_tree.names()) {
    const auto old = before.find(name.key);
    if (old == before.end()) continue;
    if (!workspace.OpenTreeSheet(name.key) || workspace.CurrentSheet() == nullptr) continue;
    Sheet& sheet = *workspace.CurrentSheet();
    const SheetTexts now = TextsOf(sheet);
    if (now.columns != old->second.columns || now.rows != old->second.rows) continue;
    for (size_t i = 0; i < now.texts.size(); ++i) {
      if (!now.values[i] || !old->second.values[i] || now.texts[i] == old->second.texts[i])
        continue;
      const int col = static_cast<int>(i % static_cast<size_t>(now.columns));
      const int row = static_cast<int>(i / static_cast<size_t>(now.columns));
      lines->push_back(NameOfValueCell(sheet, name.caption, col, row) + ": '" +
                       old->second.texts[i] + "' -> '" + now.texts[i] + "'");
    }
  }
  return true;
}
