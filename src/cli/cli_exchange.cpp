#include "cli/cli_exchange.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

#include "app/document.h"
#include "app/gpx_waypoints.h"
#include "app/sheet_exchange.h"
#include "app/workspace.h"
#include "cli/sheet_names.h"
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
  if (!OpenNamedSheet(workspace, "GI_Sheet_Waypt") ||
      !GpxWaypoints(*workspace.CurrentSheet(), workspace.WorkingImage()).IsWaypointSheet()) {
    std::fprintf(stderr, "ps-t58a-cli: the model type of %s has no waypoints\n", path.c_str());
    return kExitUsage;
  }
  return 0;
}

// The whole file; false when it is no regular file or cannot be read.
bool ReadWholeFile(const std::string& path, std::string* text) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) return false;
  text->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

}  // namespace

bool OpenNamedSheet(Workspace& workspace, const std::string& name) {
  if (workspace.Tree() == nullptr) return false;
  const std::optional<SheetName> sheet = SheetNameLookup(*workspace.Tree()).Find(name);
  return sheet && workspace.OpenTreeSheet(sheet->key);
}

int RunExportCommand(const CliOptions& options, Workspace& workspace, CliContext& context) {
  if (const int status = OpenFileAndSheet(options, workspace); status != 0) return status;
  const std::string csv =
      SheetExchange(*workspace.CurrentSheet(), workspace.WorkingImage()).ExportCsv();
  const std::string& out = options.args[2];
  const std::unique_ptr<AtomicFileWriter> writer = NewAtomicFileWriter();
  if (!writer->Open(out) || !writer->Write(csv) || !writer->Commit()) {
    std::fprintf(stderr, "ps-t58a-cli: %s could not be written\n", out.c_str());
    return kExitCantCreate;
  }
  std::fprintf(context.out, "%s written\n", out.c_str());
  return 0;
}

int RunImportCommand(const CliOptions& options, Workspace& workspace, CliContext& context) {
  if (const int status = OpenFileAndSheet(options, workspace); status != 0) return status;
  const std::string& in = options.args[2];
  std::error_code error;
  std::ifstream file(in, std::ios::binary);
  std::string text;
  if (std::filesystem::is_regular_file(in, error) && file.is_open()) {
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  if (!std::filesystem::is_regular_file(in, error) || !file.is_open() || file.bad()) {
    std::fprintf(stderr, "ps-t58a-cli: %s could not be read\n", in.c_str());
    return kExitNoInput;
  }
  const ImportReport report =
      SheetExchange(*workspace.CurrentSheet(), workspace.WorkingImage()).ImportCsv(text, true);
  if (!report.problems.empty()) {
    for (const ExchangeProblem& problem : report.problems) {
      std::fprintf(stderr, "ps-t58a-cli: %s: %s\n", in.c_str(), problem.Text().c_str());
    }
    std::fprintf(stderr, "ps-t58a-cli: %zu problem%s; nothing was imported\n",
                 report.problems.size(), report.problems.size() == 1 ? "" : "s");
    return kExitDataError;
  }
  for (const ExchangeChange& change : report.changes) {
    std::fprintf(context.out, "%s, %s: '%s' -> '%s'\n", change.row.c_str(), change.column.c_str(),
                 change.before.c_str(), change.after.c_str());
  }
  const std::string& out = options.args[3];
  if (workspace.document().SaveDocument(out) != DocumentResult::kDone) return kExitCantCreate;
  std::fprintf(context.out, "%zu cell%s changed; saved as %s\n", report.changes.size(),
               report.changes.size() == 1 ? "" : "s", out.c_str());
  return 0;
}

int RunExportGpxCommand(const CliOptions& options, Workspace& workspace, CliContext& context) {
  if (const int status = OpenFileAndWaypoints(options, workspace); status != 0) return status;
  const std::string gpx =
      GpxWaypoints(*workspace.CurrentSheet(), workspace.WorkingImage()).ExportGpx();
  const std::string& out = options.args[1];
  const std::unique_ptr<AtomicFileWriter> writer = NewAtomicFileWriter();
  if (!writer->Open(out) || !writer->Write(gpx) || !writer->Commit()) {
    std::fprintf(stderr, "ps-t58a-cli: %s could not be written\n", out.c_str());
    return kExitCantCreate;
  }
  std::fprintf(context.out, "%s written\n", out.c_str());
  return 0;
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
  if (!report.problems.empty()) {
    for (const ExchangeProblem& problem : report.problems) {
      std::fprintf(stderr, "ps-t58a-cli: %s: %s\n", in.c_str(), problem.Text().c_str());
    }
    std::fprintf(stderr, "ps-t58a-cli: %zu problem%s; nothing was imported\n",
                 report.problems.size(), report.problems.size() == 1 ? "" : "s");
    return kExitDataError;
  }
  for (const std::string& warning : report.warnings) {
    std::fprintf(stderr, "ps-t58a-cli: %s: warning: %s\n", in.c_str(), warning.c_str());
  }
  for (const std::string& note : report.notes) {
    std::fprintf(context.out, "%s: %s\n", in.c_str(), note.c_str());
  }
  for (const ExchangeChange& change : report.changes) {
    std::fprintf(context.out, "%s, %s: '%s' -> '%s'\n", change.row.c_str(), change.column.c_str(),
                 change.before.c_str(), change.after.c_str());
  }
  const std::string& out = options.args[2];
  if (workspace.document().SaveDocument(out) != DocumentResult::kDone) return kExitCantCreate;
  std::fprintf(context.out, "%zu cell%s changed; saved as %s\n", report.changes.size(),
               report.changes.size() == 1 ? "" : "s", out.c_str());
  return 0;
}
