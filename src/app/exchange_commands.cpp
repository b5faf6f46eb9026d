/*
 * CSV and GPX export and import for the open sheet, through file dialogs and messages. An export
 * asks for a path, formats the current sheet and writes it through an atomic writer. An import
 * reads the chosen file, runs the reader first with false and shows its report through
 * ConfirmImport, then runs it again with true on the sheet looked up afresh, only when a sheet of
 * the same name is still open. A successful import returns the name of the step for the caller to
 * record; the open sheet is looked up again after each dialog rather than kept across it.
 */
#include "app/exchange_commands.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "base/overlays.h"
#include "base/placeholders.h"
#include "base/text_store.h"
#include "exchange/gpx_waypoints.h"
#include "exchange/sheet_exchange.h"
#include "platform/atomic_file.h"
#include "platform/ui_service.h"

namespace {

// Lines of a message that lists values: more would not fit a screen.
constexpr size_t kListedLines = 25;

// The overlay text of `key` with its placeholders filled by `value` and `second`.
std::string Text(const Services& s, const std::string& key, const std::string& value = {},
                 const std::string& second = {}) {
  return FillPlaceholders(s.texts.GetText(key), {value, second});
}

// Messages name the file without its folder.
std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The lines, the first kListedLines of them and a line saying how many more there are.
std::string Listed(const Services& s, const std::vector<std::string>& lines) {
  std::string out;
  // With 30 lines, 25 are listed and then the overlay's line for the 5 more.
  for (size_t i = 0; i < lines.size() && i < kListedLines; ++i) out += "\n" + lines[i];
  if (lines.size() > kListedLines) {
    out += "\n" + Text(s, "GI_Mess_Csv_More", std::to_string(lines.size() - kListedLines));
  }
  return out;
}

FileDialogRequest Dialog(const Services& s, const char* filter_key, const char* extension,
                         const std::string& folder, const std::string& proposed) {
  FileDialogRequest request;
  request.default_extension = extension;
  request.filter = s.texts.GetText(filter_key);
  request.folder = folder;
  request.proposed_name = proposed;
  return request;
}

void Warn(const Services& s, const std::string& text) {
  s.ui.ShowMessage(AppTitle(s.texts), text, MsgIcon::Warning, MsgButtons::Ok);
}

// What a preview found, shown to the user: the refused file with every problem, a file that
// changes nothing, or the question whether to make the listed changes (followed by `remarks`,
// the warnings and notes of the reader). True when the user wants the import made.
bool ConfirmImport(const Services& s, const std::string& name,
                   const std::vector<ExchangeProblem>& problems,
                   const std::vector<ExchangeChange>& changes,
                   const std::vector<std::string>& remarks) {
  // Problems come before changes: a file with any problem is refused even when it would also
  // change cells.
  if (!problems.empty()) {
    std::vector<std::string> lines;
    for (const ExchangeProblem& problem : problems) lines.push_back(problem.Text());
    Warn(s, Text(s, "GI_Mess_Csv_Refused", name) + Listed(s, lines));
    return false;
  }
  if (changes.empty()) {
    s.ui.ShowMessage(AppTitle(s.texts), Text(s, "GI_Mess_Csv_Nothing", name), MsgIcon::Information,
                     MsgButtons::Ok);
    return false;
  }
  std::vector<std::string> lines;
  for (const ExchangeChange& change : changes) {
    // Each change reads "row, column: before → after".
    lines.push_back(change.row + ", " + change.column + ": " + change.before + " \u2192 " +
                    change.after);
  }
  std::string question =
      Text(s, "GI_Mess_Csv_Preview", name, std::to_string(changes.size())) + Listed(s, lines);
  // The remarks follow the changes on a line of their own and are capped at 25 lines as well.
  if (!remarks.empty()) question += "\n" + Listed(s, remarks);
  return s.ui.ShowMessage(AppTitle(s.texts), question, MsgIcon::Question, MsgButtons::YesNo) ==
         MsgAnswer::Yes;
}

}  // namespace

ExchangeCommands::ExchangeCommands(const Services& services, std::function<Sheet*()> current_sheet,
                                   EepromImage& image, std::string folder)
    : services_(services),
      current_sheet_(std::move(current_sheet)),
      image_(image),
      folder_(std::move(folder)) {}

bool ExchangeCommands::WriteChosenFile(const char* filter_key, const char* extension,
                                       const std::string& proposed,
                                       const std::function<std::string(Sheet&)>& text) {
  const std::optional<std::string> path =
      services_.ui.ChooseSaveFile(Dialog(services_, filter_key, extension, folder_, proposed));
  // A cancelled dialog or a sheet that is no longer open returns false without a message.
  Sheet* sheet = current_sheet_();
  if (!path || sheet == nullptr) return false;
  const std::string contents = text(*sheet);
  const std::unique_ptr<AtomicFileWriter> writer = NewAtomicFileWriter();
  // Open, Write and Commit run in order and stop at the first failure; any failure warns with the
  // full path.
  if (writer->Open(*path) && writer->Write(contents) && writer->Commit()) return true;
  Warn(services_, Text(services_, "GI_Mess_Csv_WriteFailed", *path));
  return false;
}

std::optional<std::pair<std::string, std::string>> ExchangeCommands::ReadChosenFile(
    const char* filter_key, const char* extension) {
  const std::optional<std::string> path =
      services_.ui.ChooseOpenFile(Dialog(services_, filter_key, extension, folder_, ""));
  if (!path) return std::nullopt;
  std::error_code error;
  std::ifstream file(*path, std::ios::binary);
  // The error_code form of is_regular_file does not throw; a folder or a path that is not a
  // regular file, like a file that did not open, gets the read warning.
  if (!std::filesystem::is_regular_file(*path, error) || !file.is_open()) {
    Warn(services_, Text(services_, "GI_Mess_Csv_ReadFailed", *path));
    return std::nullopt;
  }
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Only bad() counts as a failure here, since reading to the end of the file is expected.
  if (file.bad()) {
    Warn(services_, Text(services_, "GI_Mess_Csv_ReadFailed", *path));
    return std::nullopt;
  }
  // The file name for the messages and the file's whole contents.
  return std::make_pair(FileName(*path), std::move(text));
}

bool ExchangeCommands::ExportCsv() {
  Sheet* sheet = current_sheet_();
  if (sheet == nullptr) return false;
  // The proposed file name is the sheet's title, or its name when it has none.
  return WriteChosenFile("GI_Sys_Csv_Filter", "csv", sheet->TitleText().value_or(sheet->Name()),
                         [this](Sheet& s) { return SheetExchange(s, image_).ExportCsv(); });
}

std::optional<EditStepInfo> ExchangeCommands::ImportCsv() {
  const auto file = ReadChosenFile("GI_Sys_Csv_Filter", "csv");
  Sheet* sheet = current_sheet_();
  if (!file || sheet == nullptr) return std::nullopt;
  const auto& [name, text] = *file;
  const std::string sheet_name = sheet->Name();
  // The run with false serves as the preview: only its problems and changes are used.
  const ImportReport preview = SheetExchange(*sheet, image_).ImportCsv(text, false);
  if (!ConfirmImport(services_, name, preview.problems, preview.changes, {})) return std::nullopt;
  sheet = current_sheet_();
  // The sheet is fetched again after the question; if none or another sheet is open, nothing is
  // imported.
  if (sheet == nullptr || sheet->Name() != sheet_name) return std::nullopt;
  if (!SheetExchange(*sheet, image_).ImportCsv(text, true).applied) return std::nullopt;
  // The step is named after the file and has an empty place, since no one cell took the input.
  return EditStepInfo{Text(services_, "GI_AppInd_Undo_CsvImport", name), {}};
}

bool ExchangeCommands::ExportGpx() {
  Sheet* sheet = current_sheet_();
  if (sheet == nullptr) return false;
  return WriteChosenFile("GI_Sys_Gpx_Filter", "gpx", sheet->TitleText().value_or(sheet->Name()),
                         [this](Sheet& s) { return GpxWaypoints(s, image_).ExportGpx(); });
}

std::optional<EditStepInfo> ExchangeCommands::ImportGpx() {
  const auto file = ReadChosenFile("GI_Sys_Gpx_Filter", "gpx");
  Sheet* sheet = current_sheet_();
  if (!file || sheet == nullptr) return std::nullopt;
  const auto& [name, text] = *file;
  const std::string sheet_name = sheet->Name();
  const GpxImportReport preview = GpxWaypoints(*sheet, image_).ImportGpx(text, false);
  // The reader's warnings come before its notes in the question.
  std::vector<std::string> remarks = preview.warnings;
  remarks.insert(remarks.end(), preview.notes.begin(), preview.notes.end());
  if (!ConfirmImport(services_, name, preview.problems, preview.changes, remarks))
    return std::nullopt;
  sheet = current_sheet_();
  if (sheet == nullptr || sheet->Name() != sheet_name) return std::nullopt;
  // The import is made only on the same sheet as the preview, as for CSV; a run that applied
  // nothing returns no step.
  if (!GpxWaypoints(*sheet, image_).ImportGpx(text, true).applied) return std::nullopt;
  return EditStepInfo{Text(services_, "GI_AppInd_Undo_CsvImport", name), {}};
}
