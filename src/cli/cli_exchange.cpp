/*
 * Runs the CSV and GPX exchange commands on the workspace: each loads the clone file into the
 * document, opens the sheet named by an operand, and wraps the current sheet and the working image
 * in a SheetExchange or GpxWaypoints. Exports hand the produced text to an atomic writer. Imports
 * read the whole input file, refuse everything when the report holds any problem, and otherwise
 * print the changes and save the document under the last operand. Loading and opening the sheet
 * must come first, since the exchange objects are built from whatever sheet is current.
 */
#include "cli/cli_exchange.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/document.h"
#include "app/workspace.h"
#include "cli/sheet_names.h"
#include "exchange/gpx_waypoints.h"
#include "exchange/sheet_exchange.h"
#include "platform/atomic_file.h"

namespace {

// Opens the clone file and the sheet; 0, or the exit status of what went wrong.
int OpenFileAndSheet(const CliOptions& options, Workspace& workspace) {
  const std::string& path = options.args[0];
  const std::string& sheet = options.args[1];
  if (workspace.document().LoadDocument(path) != DocumentResult::kDone) return kExitNoInput;
  if (!OpenNamedSheet(workspace, sheet)) {
    std::fprintf(stderr,
                 "ps-t58a-cli: the tree of %s's model type has no sheet '%s' ('sheets --model N' "
                 "lists them)\n",
                 path.c_str(), sheet.c_str());
    return kExitUsage;
  }
  // A sheet can exist and still be refused: only one whose SheetExchange reports a table is
  // exported or imported.
  if (!SheetExchange(*workspace.CurrentSheet(), workspace.WorkingImage()).IsTable()) {
    std::fprintf(stderr, "ps-t58a-cli: %s is no table of rows; only tables are exchanged as CSV\n",
                 sheet.c_str());
    return kExitUsage;
  }
  return 0;
}

// Opens the clone file and its waypoint sheet; 0, or the exit status of what went wrong.
int OpenFileAndWaypoints(const CliOptions& options, Workspace& workspace) {
  const std::string& path = options.args[0];
  if (workspace.document().LoadDocument(path) != DocumentResult::kDone) return kExitNoInput;
  // The waypoint sheet is always looked up by its key; a missing sheet and one that GpxWaypoints
  // does not take as a waypoint sheet give the same message and kExitUsage.
  if (!OpenNamedSheet(workspace, "GI_Sheet_Waypt") ||
      !GpxWaypoints(*workspace.CurrentSheet(), workspace.WorkingImage()).IsWaypointSheet()) {
    std::fprintf(stderr, "ps-t58a-cli: the model type of %s has no waypoints\n", path.c_str());
    return kExitUsage;
  }
  return 0;
}

// Writes an exported text to OUT atomically; 0, or kExitCantCreate with the message.
int WriteExport(const std::string& text, const std::string& out, CliContext& context) {
  const std::unique_ptr<AtomicFileWriter> writer = NewAtomicFileWriter();
  // The calls short-circuit, so a failed Open or Write never reaches Commit.
  if (!writer->Open(out) || !writer->Write(text) || !writer->Commit()) {
    std::fprintf(stderr, "ps-t58a-cli: %s could not be written\n", out.c_str());
    return kExitCantCreate;
  }
  std::fprintf(context.out, "%s written\n", out.c_str());
  return 0;
}

// Lists every problem of a refused import on stderr; kExitDataError.
int RefuseImport(const std::string& in, const std::vector<ExchangeProblem>& problems) {
  for (const ExchangeProblem& problem : problems) {
    std::fprintf(stderr, "ps-t58a-cli: %s: %s\n", in.c_str(), problem.Text().c_str());
  }
  // The plural follows the count: one problem prints '1 problem', three print '3 problems'.
  std::fprintf(stderr, "ps-t58a-cli: %zu problem%s; nothing was imported\n", problems.size(),
               problems.size() == 1 ? "" : "s");
  return kExitDataError;
}

// Lists the changed cells and saves the imported document as OUT; 0, or kExitCantCreate.
int SaveImport(const std::vector<ExchangeChange>& changes, const std::string& out,
               Workspace& workspace, CliContext& context) {
  for (const ExchangeChange& change : changes) {
    std::fprintf(context.out, "%s, %s: '%s' -> '%s'\n", change.row.c_str(), change.column.c_str(),
                 change.before.c_str(), change.after.c_str());
  }
  if (workspace.document().SaveDocument(out) != DocumentResult::kDone) return kExitCantCreate;
  std::fprintf(context.out, "%zu cell%s changed; saved as %s\n", changes.size(),
               changes.size() == 1 ? "" : "s", out.c_str());
  return 0;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* text) {
  std::error_code error;
  // The error_code overload keeps a missing path or a directory from throwing; both give false.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) return false;
  // Reads byte for byte to the end in binary mode; reaching the end sets eofbit, so only badbit
  // counts as a read failure.
  text->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

bool OpenNamedSheet(Workspace& workspace, const std::string& name) {
  // Without a tree there is nothing to look the name up in.
  if (workspace.Tree() == nullptr) return false;
  const std::optional<SheetName> sheet = SheetNameLookup(*workspace.Tree()).Find(name);
  // True only when the name is found and the workspace also opens that sheet's key.
  return sheet && workspace.OpenTreeSheet(sheet->key);
}

int RunExportCommand(const CliOptions& options, Workspace& workspace, CliContext& context) {
  if (const int status = OpenFileAndSheet(options, workspace); status != 0) return status;
  return WriteExport(SheetExchange(*workspace.CurrentSheet(), workspace.WorkingImage()).ExportCsv(),
                     options.args[2], context);
}

int RunImportCommand(const CliOptions& options, Workspace& workspace, CliContext& context) {
  if (const int status = OpenFileAndSheet(options, workspace); status != 0) return status;
  // The clone file and its sheet are opened before the CSV is read, so a bad file or sheet is
  // reported even when IN.csv is missing too.
  const std::string& in = options.args[2];
  std::string text;
  if (!ReadWholeFile(in, &text)) {
    std::fprintf(stderr, "ps-t58a-cli: %s could not be read\n", in.c_str());
    return kExitNoInput;
  }
  const ImportReport report =
      SheetExchange(*workspace.CurrentSheet(), workspace.WorkingImage()).ImportCsv(text, true);
  // Any problem refuses the whole import: nothing is saved, whatever changes the report also
  // lists.
  if (!report.problems.empty()) return RefuseImport(in, report.problems);
  return SaveImport(report.changes, options.args[3], workspace, context);
}

int RunExportGpxCommand(const CliOptions& options, Workspace& workspace, CliContext& context) {
  if (const int status = OpenFileAndWaypoints(options, workspace); status != 0) return status;
  return WriteExport(GpxWaypoints(*workspace.CurrentSheet(), workspace.WorkingImage()).ExportGpx(),
                     options.args[1], context);
}

int RunImportGpxCommand(const CliOptions& options, Workspace& workspace, CliContext& context) {
  if (const int status = OpenFileAndWaypoints(options, workspace); status != 0) return status;
  const std::string& in = options.args[1];
  std::string text;
  if (!ReadWholeFile(in, &text)) {
    std::fprintf(stderr, "ps-t58a-cli: %s could not be read\n", in.c_str());
    return kExitNoInput;
  }
  const GpxImportReport report =
      GpxWaypoints(*workspace.CurrentSheet(), workspace.WorkingImage()).ImportGpx(text, true);
  if (!report.problems.empty()) return RefuseImport(in, report.problems);
  // Warnings are printed only once the file has no problems, and they do not stop the save.
  for (const std::string& warning : report.warnings) {
    std::fprintf(stderr, "ps-t58a-cli: %s: warning: %s\n", in.c_str(), warning.c_str());
  }
  for (const std::string& note : report.notes) {
    std::fprintf(context.out, "%s: %s\n", in.c_str(), note.c_str());
  }
  return SaveImport(report.changes, options.args[2], workspace, context);
}
