/*
 * Exports the current sheet as CSV and imports CSV into it, both through file dialogs that start
 * in one folder. Export writes through an atomic file writer. Import runs SheetExchange twice on
 * the same text. The first run is a preview: any problem refuses the file, and its changes are
 * shown for confirmation. The second run applies them and returns the undo-step description. The
 * current sheet is asked for through the given function each time it is needed.
 */
#include "app/csv_commands.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "app/sheet_exchange.h"
#include "base/overlays.h"
#include "base/text_store.h"
#include "platform/atomic_file.h"
#include "platform/ui_service.h"

namespace {

// Lines of a message that lists values: more would not fit a screen.
constexpr size_t kListedLines = 25;

// Fills the first "%s" of the looked-up text with value and the next one with second, so "Read %s
// (%s)" with "a.csv" and "3" gives "Read a.csv (3)". Missing markers leave the remaining values
// unused.
std::string Text(const std::string& key, const std::string& value = {},
                 const std::string& second = {}) {
  std::string text = CurrentTextStore().GetText(key);
  for (const std::string* v : {&value, &second}) {
    const size_t at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, *v);
  }
  return text;
}

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The lines, the first kListedLines of them and a line saying how many more there are.
std::string Listed(const std::vector<std::string>& lines) {
  std::string out;
  // With 30 lines, 25 are listed and a GI_Mess_Csv_More line reports the remaining 5; with 25 or
  // fewer, no extra line is added.
  for (size_t i = 0; i < lines.size() && i < kListedLines; ++i) out += "\n" + lines[i];
  if (lines.size() > kListedLines) {
    out += "\n" + Text("GI_Mess_Csv_More", std::to_string(lines.size() - kListedLines));
  }
  return out;
}

FileDialogRequest CsvDialog(const std::string& folder, const std::string& proposed) {
  FileDialogRequest request;
  request.default_extension = "csv";
  request.filter = CurrentTextStore().GetText("GI_Sys_Csv_Filter");
  request.folder = folder;
  request.proposed_name = proposed;
  return request;
}

}  // namespace

CsvCommands::CsvCommands(std::function<Sheet*()> current_sheet, EepromImage& image,
                         std::string folder)
    : current_sheet_(std::move(current_sheet)), image_(image), folder_(std::move(folder)) {}

bool CsvCommands::Export() {
  Sheet* sheet = current_sheet_();
  if (sheet == nullptr) return false;
  // The sheet's title, or its name when it has none, is proposed as the file name.
  const std::string title = sheet->TitleText().value_or(sheet->Name());
  const std::optional<std::string> path = CurrentUi().ChooseSaveFile(CsvDialog(folder_, title));
  // The sheet is fetched again after the modal dialog; if none is open any more, nothing is
  // written.
  sheet = current_sheet_();
  if (!path || sheet == nullptr) return false;
  const std::string csv = SheetExchange(*sheet, image_).ExportCsv();
  const std::unique_ptr<AtomicFileWriter> writer = NewAtomicFileWriter();
  // Open, Write and Commit must all succeed; any failure shows GI_Mess_Csv_WriteFailed with the
  // path and returns false.
  if (writer->Open(*path) && writer->Write(csv) && writer->Commit()) return true;
  CurrentUi().ShowMessage(AppTitle(), Text("GI_Mess_Csv_WriteFailed", *path), MsgIcon::Warning,
                          MsgButtons::Ok);
  return false;
}

std::optional<EditStepInfo> CsvCommands::Import() {
  const std::optional<std::string> path = CurrentUi().ChooseOpenFile(CsvDialog(folder_, ""));
  Sheet* sheet = current_sheet_();
  if (!path || sheet == nullptr) return std::nullopt;
  // The name is kept so that, after the confirmation, the code can check that the same sheet is
  // still the one open.
  const std::string sheet_name = sheet->Name();
  std::error_code error;
  std::ifstream file(*path, std::ios::binary);
  if (!std::filesystem::is_regular_file(*path, error) || !file.is_open()) {
    CurrentUi().ShowMessage(AppTitle(), Text("GI_Mess_Csv_ReadFailed", *path), MsgIcon::Warning,
                            MsgButtons::Ok);
    return std::nullopt;
  }
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::string name = FileName(*path);

  // First pass, with false: the CSV is checked against the sheet and its changes are collected for
  // the preview.
  const ImportReport preview = SheetExchange(*sheet, image_).ImportCsv(text, false);
  // A single problem refuses the whole file; each problem's text becomes one listed line.
  if (!preview.problems.empty()) {
    std::vector<std::string> lines;
    for (const ExchangeProblem& problem : preview.problems) lines.push_back(problem.Text());
    CurrentUi().ShowMessage(AppTitle(), Text("GI_Mess_Csv_Refused", name) + Listed(lines),
                            MsgIcon::Warning, MsgButtons::Ok);
    return std::nullopt;
  }
  if (preview.changes.empty()) {
    CurrentUi().ShowMessage(AppTitle(), Text("GI_Mess_Csv_Nothing", name), MsgIcon::Information,
                            MsgButtons::Ok);
    return std::nullopt;
  }
  std::vector<std::string> lines;
  for (const ExchangeChange& change : preview.changes) {
    lines.push_back(change.row + ", " + change.column + ": " + change.before + " \u2192 " +
                    change.after);
  }
  // The question gives the number of changes and lists at most 25 of them; any answer but Yes ends
  // the import with nothing applied.
  const std::string question =
      Text("GI_Mess_Csv_Preview", name, std::to_string(preview.changes.size())) + Listed(lines);
  if (CurrentUi().ShowMessage(AppTitle(), question, MsgIcon::Question, MsgButtons::YesNo) !=
      MsgAnswer::Yes) {
    return std::nullopt;
  }
  // The sheet is looked up again; a closed sheet, or a different sheet by name, ends the import
  // unapplied.
  sheet = current_sheet_();
  if (sheet == nullptr || sheet->Name() != sheet_name) return std::nullopt;
  // Second pass, with true, applies the same text; an import that reports it was not applied
  // returns no step.
  const ImportReport done = SheetExchange(*sheet, image_).ImportCsv(text, true);
  if (!done.applied) return std::nullopt;
  // The undo text names the imported file.
  return EditStepInfo{Text("GI_AppInd_Undo_CsvImport", name), {}};
}
