#include "cli/cli_commands.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "app/clone_commands.h"
#include "app/document.h"
#include "app/headless_window.h"
#include "app/image_compare.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "app/workspace.h"
#include "base/overlays.h"
#include "cli/cli_exchange.h"
#include "cli/cli_print.h"
#include "cli/console_progress.h"
#include "cli/help_command.h"
#include "comm/port_catalog.h"
#include "file/icf_file.h"
#include "platform/poll_loop.h"
#include "sheet/sheet_text.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOverlayFile = "PST58A_T312.OVL";

// The outcome of a clone command that succeeded (the commands end with a clone result or a
// code of their own).
constexpr int kCloneSucceeded = static_cast<int>(CloneResultCode::kOk);

// A clone command's outcome as the tool's exit status.
int ExitOfOutcome(int outcome) {
  switch (outcome) {
    case kCloneCommandCancelled:
    case kCloneCommandBusy:
      return kExitCancelled;
    case kCloneCommandDataError:
      return kExitDataError;
    default:
      return outcome;
  }
}

void PrintInformation(const CloneCommands& clone, FILE* out) {
  const auto& record = clone.info();
  std::fprintf(out, "model code: %04X%04X\n", static_cast<unsigned>(clone.model_high()),
               static_cast<unsigned>(clone.model_low()));
  std::string revision;
  for (size_t i = 26; i <= 30; ++i) {
    const uint8_t c = record[i];
    revision.push_back(c >= 32 && c <= 126 ? static_cast<char>(c) : '.');
  }
  std::fprintf(out, "revision: %s\n", revision.c_str());
  std::fprintf(out, "identification record:\n");
  for (size_t row = 0; row < record.size(); row += 16) {
    std::fprintf(out, "  %02zX:", row);
    for (size_t i = row; i < row + 16 && i < record.size(); ++i)
      std::fprintf(out, " %02X", record[i]);
    std::fprintf(out, "\n");
  }
}

// A clone file's bytes as they are, for comparing: no factory values merged in.
bool ReadRawClone(const std::string& path, EepromImage* image) {
  image->SetSize(kImageSize);
  IcfFile file;
  file.Attach(image);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  const IcfResult code = file.Read(path, kIcfFileRanges);
  if (code != IcfResult::kOk) {
    CurrentUi().ShowMessage(AppTitle(), IcfFile::ResultMessage(code), MsgIcon::Warning,
                            MsgButtons::Ok);
  }
  return code == IcfResult::kOk;
}

int Diff(const CliOptions& options, CliContext& context) {
  EepromImage a;
  EepromImage b;
  if (!ReadRawClone(options.args[0], &a) || !ReadRawClone(options.args[1], &b))
    return kExitDiffTrouble;
  const std::vector<std::string> lines = DebugCompareLines(a, b);
  for (const std::string& line : lines) std::fprintf(context.out, "%s\n", line.c_str());
  return lines.empty() ? 0 : kExitDiffer;
}

// The exit status of a file command: 0, kExitCancelled, or the clone-file code.
int StatusOf(DocumentResult result, int file_code) {
  switch (result) {
    case DocumentResult::kDone:
      return 0;
    case DocumentResult::kCancelled:
      return kExitCancelled;
    case DocumentResult::kFileError:
      return file_code;
  }
  return file_code;
}

// Opens or saves a clone file as the program does; the exit status of the command.
int LoadStatus(Document& document, const std::string& path) {
  int file_code = 0;
  const DocumentResult result = document.LoadDocument(path, &file_code);
  return StatusOf(result, file_code);
}

int SaveStatus(Document& document, const std::string& path) {
  int file_code = 0;
  const DocumentResult result = document.SaveDocument(path, &file_code);
  return StatusOf(result, file_code);
}

void PrintSheetNames(Workspace& workspace, FILE* out) {
  for (const std::string& name : workspace.SheetNames()) std::fprintf(out, "%s\n", name.c_str());
}

// Opens the file as the program does and prints the sheet's rows. Only the sheets the tree
// offers for the file's model type can be shown, as in the program.
int Show(const CliOptions& options, MainController& controller, Workspace& workspace,
         CliContext& context) {
  const std::string& path = options.args[0];
  const std::string& sheet_name = options.args[1];
  const int code = LoadStatus(workspace.document(), path);
  if (code != 0) return code;
  if (options.model && *options.model != controller.ModelType()) {
    std::fprintf(stderr, "ps-t58a-cli: %s holds model type %d, which it is shown as\n",
                 path.c_str(), controller.ModelType());
  }
  if (!workspace.OpenTreeSheet(sheet_name)) {
    std::fprintf(stderr,
                 "ps-t58a-cli: the tree of model type %d has no sheet '%s' ('sheets --model %d' "
                 "lists its sheets, with --maker the maker's too)\n",
                 controller.ModelType(), sheet_name.c_str(), controller.ModelType());
    return kExitUsage;
  }
  const std::string text = SheetAsText(
      *workspace.CurrentSheet(), options.csv ? SheetTextFormat::kCsv : SheetTextFormat::kTabs);
  std::fputs(text.c_str(), context.out);
  return 0;
}

// A field of a tab-separated line: a tab or line break inside it becomes a blank.
std::string Field(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// The serial ports, numbered as the settings number them: tab-separated lines, or JSON.
int ListPorts(const CliOptions& options, const ProgramSettings& settings, CliContext& context) {
  SerialPortScanner& scanner =
      context.scanner != nullptr ? *context.scanner : CurrentSerialPortScanner();
  const PortCatalog catalog(scanner.Scan(), settings.port_map);
  if (options.json) {
    nlohmann::ordered_json ports = nlohmann::ordered_json::array();
    for (const PortEntry& entry : catalog.entries()) {
      const SerialPortRecord& record = entry.record;
      nlohmann::ordered_json port;
      port["number"] = entry.number > 0 ? nlohmann::ordered_json(entry.number) : nullptr;
      port["device"] = record.device;
      port["by_id"] = record.by_id.empty() ? nlohmann::ordered_json(nullptr)
                                           : nlohmann::ordered_json(record.by_id);
      port["label"] = entry.name;
      port["mapped"] = entry.mapped;
      port["has_hardware"] = record.has_hardware;
      port["driver"] = record.driver;
      port["manufacturer"] = record.manufacturer;
      port["product"] = record.product;
      port["serial_number"] = record.serial_number;
      port["vendor_id"] = record.vendor_id;
      port["model_id"] = record.model_id;
      port["links"] = record.links;
      ports.push_back(std::move(port));
    }
    // Names come from devices: replace what is not UTF-8 rather than refuse to list.
    std::fprintf(
        context.out, "%s\n",
        ports.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    return 0;
  }
  for (const PortEntry& entry : catalog.entries()) {
    const SerialPortRecord& record = entry.record;
    const std::string name =
        !entry.name.empty() ? entry.name : (record.has_hardware ? "-" : "no UART found");
    std::fprintf(context.out, "%s\t%s\t%s\t%s\n",
                 entry.number > 0 ? std::to_string(entry.number).c_str() : "-",
                 Field(record.device).c_str(),
                 record.by_id.empty() ? "-" : Field(record.by_id).c_str(), name.c_str());
  }
  return 0;
}

// Lets the clone command run to its end.
void WaitForClone(const CloneCommands& clone, CliContext& context) {
  while (clone.IsRunning()) context.run_timers();
}

}  // namespace

std::string FindDataDirectory(const std::string& program_dir) {
  std::string dir = program_dir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::error_code error;
  for (const std::string& candidate : {dir, dir + "../share/ps-t58a/"}) {
    if (fs::is_regular_file(candidate + kOverlayFile, error)) return candidate;
  }
  return "";
}

void ApplyCliSettings(const CliOptions& options, ProgramSettings* settings) {
  if (options.model) settings->model_type = *options.model;
  if (options.port) settings->com_port = *options.port;
  if (!options.device.empty()) settings->port_map[settings->com_port] = options.device;
  if (options.high_speed) settings->com_speed_high = 1;
  // A script says whether it wants the read back: the desktop program's setting does not
  // change what the tool does.
  settings->verify_after_write = options.verify;
}

int RunCliCommand(const CliOptions& options, ProgramSettings& settings, CliContext& context) {
  if (!context.run_timers) context.run_timers = [] { DefaultPollLoop().RunOnce(10); };
  const std::string& command = options.command;
  if (command == "diff") return Diff(options, context);
  if (command == "help") return RunHelpCommand(options, context);
  if (command == "ports") return ListPorts(options, settings, context);
  // What show prints must not depend on how the desktop program was last left: the channel
  // tables list every channel, not only those in use.
  if (command == "show" || command == "print" || command == "export" || command == "import") {
    settings.ch_list_type = false;
  }

  ConsoleProgress progress(context.progress, context.show_progress);
  MainController controller(settings, context.data_dir, CurrentEventManager());
  Document document(controller, settings, CurrentEventManager());
  // The program's tree, sheets, warning check and clone commands, without a window. Column
  // widths are not kept: the tool never writes the settings.
  WorkspaceOptions workspace_options;
  workspace_options.program_dir = context.data_dir;
  workspace_options.check_line = context.check;
  // The window outlives the workspace, which tells it about the sheet it closes as it goes.
  HeadlessWindow window;
  Workspace workspace(controller, document, settings, context.make_device(), workspace_options,
                      CurrentTimers(), CurrentEventManager());
  workspace.SetFormHost(&window);
  workspace.SetView(&window);
  CloneCommands& clone = workspace.clone_commands();
  clone.manager().SetView(&progress);
  workspace.Attach();
  if (options.maker) {
    controller.EnterMakerMode();
    if (!controller.IsMakerMode()) return kExitCancelled;
  }

  if (command == "sheets") {
    PrintSheetNames(workspace, context.out);
    return 0;
  }
  if (command == "show") return Show(options, controller, workspace, context);
  if (command == "print") return RunPrintCommand(options, settings, controller, workspace, context);
  if (command == "export") return RunExportCommand(options, workspace, context);
  if (command == "import") return RunImportCommand(options, workspace, context);

  if (command == "check") return LoadStatus(document, options.args[0]);
  if (command == "resave") {
    const int code = LoadStatus(document, options.args[0]);
    return code != 0 ? code : SaveStatus(document, options.args[1]);
  }
  if (command == "info") {
    clone.Information();
    WaitForClone(clone, context);
    if (clone.LastOutcome() == kCloneSucceeded) PrintInformation(clone, context.out);
    return ExitOfOutcome(clone.LastOutcome());
  }
  if (command == "read") {
    clone.Read();
    WaitForClone(clone, context);
    const int outcome = clone.LastOutcome();
    if (outcome != kCloneSucceeded) return ExitOfOutcome(outcome);
    return SaveStatus(document, options.args[0]) == 0 ? 0 : kExitCantCreate;
  }
  if (command == "write") {
    if (LoadStatus(document, options.args[0]) != 0) return kExitNoInput;
    clone.Write();
    WaitForClone(clone, context);
    return ExitOfOutcome(clone.LastOutcome());
  }
  return kExitUsage;
}
