#include "cli/cli_commands.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "app/document_window.h"
#include "app/image_compare.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "app/workspace.h"
#include "base/overlays.h"
#include "cli/console_progress.h"
#include "comm/port_catalog.h"
#include "file/icf_file.h"
#include "platform/poll_loop.h"
#include "sheet/sheet_text.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOverlayFile = "PST58A_T312.OVL";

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

void PrintInformation(const DocumentWindow& window, FILE* out) {
  const auto& record = window.clone_info();
  std::fprintf(out, "model code: %04X%04X\n", static_cast<unsigned>(window.clone_model_high()),
               static_cast<unsigned>(window.clone_model_low()));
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
  const int code = file.Read(path, kIcfFileRanges);
  if (code != kIcfOk) {
    CurrentUi().ShowMessage(AppTitle(), IcfFile::ResultMessage(code), MsgIcon::Warning,
                            MsgButtons::Ok);
  }
  return code == kIcfOk;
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

void PrintSheetNames(const Workspace& workspace, FILE* out) {
  for (const std::string& name : workspace.SheetNames()) std::fprintf(out, "%s\n", name.c_str());
}

// Opens the file as the program does and prints the sheet's rows. Only the sheets the tree
// offers for the file's model type can be shown, as in the program.
int Show(const CliOptions& options, DocumentWindow& window, MainController& controller,
         Workspace& workspace, CliContext& context) {
  const std::string& path = options.args[0];
  const std::string& sheet_name = options.args[1];
  const int code = window.LoadDocument(path);
  if (code != kIcfOk) return code == kDocumentCancelled ? kExitCancelled : code;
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
void WaitForClone(const DocumentWindow& window, CliContext& context) {
  while (window.IsCloneCommandRunning()) context.run_timers();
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
}

int RunCliCommand(const CliOptions& options, ProgramSettings& settings, CliContext& context) {
  if (!context.run_timers) context.run_timers = [] { DefaultPollLoop().RunOnce(10); };
  const std::string& command = options.command;
  if (command == "diff") return Diff(options, context);
  if (command == "ports") return ListPorts(options, settings, context);
  // What show prints must not depend on how the desktop program was last left: the channel
  // tables list every channel, not only those in use.
  if (command == "show") settings.ch_list_type = false;

  ConsoleProgress progress(context.progress, context.show_progress);
  MainController controller(settings, context.data_dir);
  DocumentWindow window(controller, settings, context.data_dir, context.make_device());
  // The program's tree, sheets and warning check, without a window. Column widths are not
  // kept: the tool never writes the settings.
  WorkspaceOptions workspace_options;
  workspace_options.program_dir = context.data_dir;
  Workspace workspace(controller, window, settings, workspace_options);
  if (context.check != nullptr) window.SetWarningCheck(context.check);
  window.clone_manager().SetView(&progress);
  window.Attach();
  if (options.maker) {
    controller.EnterMakerMode();
    if (!controller.IsMakerMode()) return kExitCancelled;
  }

  if (command == "sheets") {
    PrintSheetNames(workspace, context.out);
    return 0;
  }
  if (command == "show") return Show(options, window, controller, workspace, context);

  if (command == "check") {
    const int code = window.LoadDocument(options.args[0]);
    return code == kDocumentCancelled ? kExitCancelled : code;
  }
  if (command == "resave") {
    int code = window.LoadDocument(options.args[0]);
    if (code == kIcfOk) code = window.SaveDocument(options.args[1]);
    return code == kDocumentCancelled ? kExitCancelled : code;
  }
  if (command == "info") {
    window.CloneInfo();
    WaitForClone(window, context);
    if (window.LastCloneOutcome() == kCloneOk) PrintInformation(window, context.out);
    return ExitOfOutcome(window.LastCloneOutcome());
  }
  if (command == "read") {
    window.CloneRead();
    WaitForClone(window, context);
    const int outcome = window.LastCloneOutcome();
    if (outcome != kCloneOk) return ExitOfOutcome(outcome);
    return window.SaveDocument(options.args[0]) == kIcfOk ? 0 : kExitCantCreate;
  }
  if (command == "write") {
    if (window.LoadDocument(options.args[0]) != kIcfOk) return kExitNoInput;
    window.CloneWrite();
    WaitForClone(window, context);
    return ExitOfOutcome(window.LastCloneOutcome());
  }
  return kExitUsage;
}
