#include "cli/cli_commands.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "app/clone_commands.h"
#include "app/document.h"
#include "app/headless_window.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "app/workspace.h"
#include "app/write_preview.h"
#include "base/overlays.h"
#include "cli/cli_convert.h"
#include "cli/cli_exchange.h"
#include "cli/cli_print.h"
#include "cli/cli_values.h"
#include "cli/console_progress.h"
#include "cli/help_command.h"
#include "cli/message_subject.h"
#include "cli/sheet_diff.h"
#include "cli/sheet_names.h"
#include "comm/port_catalog.h"
#include "debug/image_compare.h"
#include "file/icf_file.h"
#include "platform/atomic_file.h"
#include "platform/poll_loop.h"
#include "platform/screen_query.h"
#include "radio/image_fields.h"
#include "sheet/sheet_text.h"

namespace fs = std::filesystem;

namespace {

// A clone command's outcome as the tool's exit status: the clone result code of a command
// that ran, else the status of its reason.
int ExitOfOutcome(const CloneOutcome& outcome) {
  switch (outcome.kind) {
    case CloneOutcome::Kind::kCancelled:
    case CloneOutcome::Kind::kBusy:
      return kExitCancelled;
    case CloneOutcome::Kind::kDataError:
      return kExitDataError;
    case CloneOutcome::Kind::kFinished:
      break;
  }
  return static_cast<int>(outcome.result);
}

// A model type as the program names it: "Handheld, USA (type 7)"; a number the program does
// not know (a radio may report one) as it is.
std::string ModelTypeName(TextStore& texts, int model) {
  std::string name = "unknown model";
  if (IsModelType(model)) texts.TryGetLine("GI_AppInd_Model", model, &name);
  return name + " (type " + std::to_string(model) + ")";
}

// The identification record as the radio sent it, 16 bytes a line, each line after `indent`
// and, unless `offsets` is false, the offset of its first byte.
void PrintRecordHex(const CloneInfoRecord& record, FILE* out, const char* indent, bool offsets) {
  for (size_t row = 0; row < record.size(); row += 16) {
    std::fprintf(out, "%s", indent);
    if (offsets) std::fprintf(out, "%02zX:", row);
    for (size_t i = row; i < row + 16 && i < record.size(); ++i)
      std::fprintf(out, i == row && !offsets ? "%02X" : " %02X", record[i]);
    std::fprintf(out, "\n");
  }
}

// What the radio said about itself: decoded, then the record in hexadecimal; with --raw the
// hexadecimal alone.
void PrintInformation(TextStore& texts, const CloneCommands& clone, bool raw, FILE* out) {
  using namespace memory_map;
  const CloneInfoRecord& record = clone.info();
  if (raw) {
    PrintRecordHex(record, out, "", false);
    return;
  }
  const std::span<const uint8_t> bytes(record);
  std::fprintf(out, "model: %s\n", ModelTypeName(texts, record[kCloneInfoModelByte]).c_str());
  std::fprintf(out, "firmware version: %s\n",
               PrintableText(bytes.subspan(kCloneInfoRevision, kCloneInfoRevisionLength)).c_str());
  std::fprintf(out, "comment: '%s'\n",
               CommentText(bytes.subspan(kCloneInfoComment, kCloneInfoCommentLength)).c_str());
  std::fprintf(
      out, "reading its memory: %s\n",
      (record[kCloneInfoOptionByte] & kOptionNoRead) != 0 ? "refused by the radio" : "allowed");
  std::fprintf(out, "model code: %04X%04X\n", static_cast<unsigned>(clone.model_high()),
               static_cast<unsigned>(clone.model_low()));
  std::fprintf(out, "identification record:\n");
  PrintRecordHex(record, out, "  ", true);
}

// Whether the file is there and holds nothing: IcfFile would call it damaged, which sends a
// user looking for a fault in a file that was never written.
bool IsEmptyFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && fs::file_size(path, error) == 0 && !error;
}

// Says that the file is empty (the messages name the file), with the warning icon.
void ShowEmptyFile(CliContext& context) {
  context.messages->ShowMessage(AppTitle(*context.texts),
                                "The file is empty: it holds no clone data.", MsgIcon::Warning,
                                MsgButtons::Ok);
}

// A clone file's bytes as they are, for comparing: no factory values merged in.
bool ReadRawClone(CliContext& context, const std::string& path, EepromImage* image) {
  MessageSubject subject(*context.messages, path);
  if (IsEmptyFile(path)) {
    ShowEmptyFile(context);
    return false;
  }
  image->SetSize(kImageSize);
  IcfFile file;
  file.Attach(image);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  const IcfResult code = file.Read(path, kIcfFileRanges);
  if (code != IcfResult::kOk) {
    context.messages->ShowMessage(AppTitle(*context.texts),
                                  IcfFile::ResultMessage(*context.texts, code), MsgIcon::Warning,
                                  MsgButtons::Ok);
  }
  return code == IcfResult::kOk;
}

// The bytes that differ (--bytes), or the cells of the sheets that show other values, and how
// many bytes differ in all.
int Diff(const CliOptions& options, Workspace& workspace, CliContext& context) {
  EepromImage a;
  EepromImage b;
  if (!ReadRawClone(context, options.args[0], &a) || !ReadRawClone(context, options.args[1], &b))
    return kExitDiffTrouble;
  const std::vector<std::string> bytes = DebugCompareLines(a, b);
  if (options.bytes) {
    for (const std::string& line : bytes) std::fprintf(context.out, "%s\n", line.c_str());
    return bytes.empty() ? 0 : kExitDiffer;
  }
  if (bytes.empty()) return 0;
  std::vector<std::string> cells;
  int file_code = 0;
  if (!DiffSheetCells(workspace, *context.messages, options.args[0], options.args[1], &cells,
                      &file_code))
    return kExitDiffTrouble;
  for (const std::string& line : cells) std::fprintf(context.out, "%s\n", line.c_str());
  std::fprintf(context.out, "%zu byte%s differ%s in all ('diff --bytes' lists them)\n",
               bytes.size(), bytes.size() == 1 ? "" : "s", bytes.size() == 1 ? "s" : "");
  return kExitDiffer;
}

// The exit status of a file command: 0, kExitCancelled, or the clone-file code.
int StatusOf(const DocumentFileResult& result) {
  switch (result.result) {
    case DocumentResult::kDone:
      return 0;
    case DocumentResult::kCancelled:
      return kExitCancelled;
    case DocumentResult::kFileError:
      break;
  }
  return static_cast<int>(result.file);
}

// Opens or saves a clone file as the program does; the exit status of the command.
int LoadStatus(CliContext& context, Document& document, const std::string& path) {
  MessageSubject subject(*context.messages, path);
  if (IsEmptyFile(path)) {
    ShowEmptyFile(context);
    return static_cast<int>(IcfResult::kFormat);
  }
  return StatusOf(document.LoadDocument(path));
}

int SaveStatus(CliContext& context, Document& document, const std::string& path) {
  MessageSubject subject(*context.messages, path);
  return StatusOf(document.SaveDocument(path));
}

// The sheets of the tree, one a line: the key, the short form and the caption, separated by
// tabs; each of them is a name show takes.
void PrintSheetNames(Workspace& workspace, FILE* out) {
  if (workspace.Tree() == nullptr) return;
  const SheetNameLookup lookup(*workspace.Tree());
  for (const SheetName& name : lookup.names()) {
    std::fprintf(out, "%s\t%s\t%s\n", name.key.c_str(), name.short_form.c_str(),
                 name.caption.c_str());
  }
}

// Opens the file as the program does and prints the sheet's rows. Only the sheets the tree
// offers for the file's model type can be shown, as in the program.
int Show(const CliOptions& options, MainController& controller, Workspace& workspace,
         CliContext& context) {
  const std::string& path = options.args[0];
  const std::string& typed = options.args[1];
  const int code = LoadStatus(context, workspace.document(), path);
  if (code != 0) return code;
  if (options.model && *options.model != controller.ModelType()) {
    std::fprintf(stderr, "ps-t58a-cli: %s holds model type %d, which it is shown as\n",
                 path.c_str(), controller.ModelType());
  }
  std::optional<SheetName> sheet;
  if (workspace.Tree() != nullptr) sheet = SheetNameLookup(*workspace.Tree()).Find(typed);
  if (!sheet || !workspace.OpenTreeSheet(sheet->key)) {
    std::fprintf(stderr,
                 "ps-t58a-cli: the tree of model type %d has no sheet '%s' ('sheets --model %d' "
                 "lists its sheets, with --maker the maker's too)\n",
                 controller.ModelType(), typed.c_str(), controller.ModelType());
    return kExitUsage;
  }
  const std::string text = SheetAsText(
      *workspace.CurrentSheet(), options.csv ? SheetTextFormat::kCsv : SheetTextFormat::kTabs);
  std::fputs(text.c_str(), context.out);
  return 0;
}

// Prints what check found in a file that opens: its model type, its clone comment and its
// memory layout.
void PrintCheckResult(TextStore& texts, MainController& controller, FILE* out) {
  std::fprintf(out, "ok: %s, comment '%s', map revision %d\n",
               ModelTypeName(texts, controller.ModelType()).c_str(),
               ImageCloneComment(controller.working_image()).c_str(), kIcfMapRevision);
}

// Whether a read may save into `path`, before the radio is asked for anything: a read takes
// most of a minute and its data must not be lost to a typo. The path must name a file (not a
// folder) in a folder that exists and can be written, and an existing file is replaced only
// with --force. Says why not (the messages name the file).
bool CanSaveReadInto(CliContext& context, const std::string& path, bool force) {
  MessageSubject subject(*context.messages, path);
  std::error_code error;
  const auto refuse = [&context](const std::string& why) {
    context.messages->ShowMessage(AppTitle(*context.texts), why, MsgIcon::Error, MsgButtons::Ok);
    return false;
  };
  if (fs::is_directory(path, error))
    return refuse("This is a folder: name the clone file to save the radio's memory in.");
  if (fs::exists(fs::symlink_status(path, error)) && !force) {
    return refuse(
        "The file exists and was left as it is: nothing was read. Add --force to replace it.");
  }
  const fs::path folder = fs::absolute(path, error).parent_path();
  if (!fs::is_directory(folder, error))
    return refuse("The folder " + folder.string() + " does not exist: nothing was read.");
  // The writer that saves the file tries it: a file made in the folder and removed again.
  std::unique_ptr<AtomicFileWriter> writer = NewAtomicFileWriter();
  if (!writer->Open(path)) {
    return refuse("The file cannot be written (no permission to write in " + folder.string() +
                  ", or the file is read-only): nothing was read.");
  }
  writer->Abandon();
  return true;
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
  SerialPortScanner& scanner = context.services->ports;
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

void ApplyCliSettings(const CliOptions& options, ProgramSettings* settings) {
  if (options.model) settings->model_type = *options.model;
  if (options.port) settings->com_port = *options.port;
  if (!options.device.empty()) settings->port_map[settings->com_port] = options.device;
  if (options.high_speed) settings->com_speed_high = 1;
  // A script says whether it wants the read back: the desktop program's setting does not
  // change what the tool does.
  settings->verify_after_write = options.verify;
}

int RunCliCommand(const CliOptions& options, ProgramSettings& settings, CliContext& given) {
  // The run's own services: what the context brings, and the rest made here.
  CliContext context = given;
  PollLoop loop;
  TimerService& timers = context.timers != nullptr ? *context.timers : loop;
  if (!context.run_timers) context.run_timers = [&loop] { loop.RunOnce(10); };
  EventManager events(timers);
  HelpStore help;
  help.SetProgramFolder(context.data_dir);
  const FixedScreenQuery screen(kFallbackScreenSize.width, kFallbackScreenSize.height);
  const std::unique_ptr<SerialPortScanner> system_ports =
      context.scanner != nullptr ? nullptr : MakeSystemSerialPortScanner();
  SubjectUi messages(*context.ui);
  const Services services{*context.texts,
                          events,
                          timers,
                          messages,
                          help,
                          screen,
                          context.scanner != nullptr ? *context.scanner : *system_ports};
  context.services = &services;
  context.messages = &messages;

  const std::string& command = options.command;
  if (command == "help") return RunHelpCommand(options, context);
  if (command == "ports") return ListPorts(options, settings, context);
  // What show prints must not depend on how the desktop program was last left: the channel
  // tables list every channel, not only those in use.
  if (command == "show" || command == "print" || command == "diff" || command == "export" ||
      command == "import" || command == "export-gpx" || command == "import-gpx" ||
      command == "get" || command == "set" || command == "apply" || command == "convert" ||
      command == "find") {
    settings.ch_list_type = false;
  }
  // A read that cannot be saved is not started.
  if (command == "read" && !CanSaveReadInto(context, options.args[0], options.force))
    return kExitCantCreate;

  ConsoleProgress progress(context.progress, context.show_progress, options.progress);
  MainController controller(settings, context.data_dir, services);
  Document document(controller, settings, services);
  // The program's tree, sheets, warning check and clone commands, without a window. Column
  // widths are not kept: the tool never writes the settings.
  WorkspaceOptions workspace_options;
  workspace_options.program_dir = context.data_dir;
  workspace_options.check_line = context.check;
  // The window outlives the workspace, which tells it about the sheet it closes as it goes.
  HeadlessWindow window;
  Workspace workspace(controller, document, settings, context.make_device(), workspace_options,
                      services);
  workspace.SetFormHost(&window);
  workspace.SetView(&window);
  CloneCommands& clone = workspace.clone_commands();
  clone.manager().SetView(&progress);
  workspace.Attach();
  if (options.maker) {
    controller.EnterMakerMode();
    if (!controller.IsMakerMode()) return kExitCancelled;
  }

  if (command == "diff") return Diff(options, workspace, context);
  if (command == "sheets") {
    PrintSheetNames(workspace, context.out);
    return 0;
  }
  if (command == "show") return Show(options, controller, workspace, context);
  if (command == "print") return RunPrintCommand(options, settings, controller, workspace, context);
  if (command == "export") return RunExportCommand(options, workspace, context);
  if (command == "import") return RunImportCommand(options, workspace, context);
  if (command == "export-gpx") return RunExportGpxCommand(options, workspace, context);
  if (command == "import-gpx") return RunImportGpxCommand(options, workspace, context);
  if (command == "get") return RunGetCommand(options, workspace, context);
  if (command == "set") return RunSetCommand(options, workspace, context);
  if (command == "apply") return RunApplyCommand(options, workspace, context);
  if (command == "convert") return RunConvertCommand(options, controller, workspace, context);
  if (command == "find") return RunFindCommand(options, workspace, context);

  if (command == "check") {
    const int code = LoadStatus(context, document, options.args[0]);
    if (code == 0) PrintCheckResult(*context.texts, controller, context.out);
    return code;
  }
  if (command == "resave") {
    const int code = LoadStatus(context, document, options.args[0]);
    return code != 0 ? code : SaveStatus(context, document, options.args[1]);
  }
  if (command == "info") {
    clone.Information();
    WaitForClone(clone, context);
    if (clone.LastOutcome().Succeeded())
      PrintInformation(*context.texts, clone, options.raw, context.out);
    return ExitOfOutcome(clone.LastOutcome());
  }
  if (command == "read") {
    clone.Read();
    WaitForClone(clone, context);
    const CloneOutcome outcome = clone.LastOutcome();
    if (!outcome.Succeeded()) return ExitOfOutcome(outcome);
    return SaveStatus(context, document, options.args[0]) == 0 ? 0 : kExitCantCreate;
  }
  if (command == "write") {
    if (LoadStatus(context, document, options.args[0]) != 0) return kExitNoInput;
    const WritePreview preview = PreviewWrite(workspace);
    std::fprintf(context.out, "%s\n", preview.Summary().c_str());
    if (options.dry_run) {
      for (const ValueDifference& value : preview.comparison.values) {
        std::fprintf(context.out, "%s\n", value.Text().c_str());
      }
      if (preview.has_read) {
        const size_t bytes = preview.comparison.bytes;
        std::fprintf(context.out, "%zu byte%s differ%s in all\n", bytes, bytes == 1 ? "" : "s",
                     bytes == 1 ? "s" : "");
      }
      return 0;
    }
    clone.Write();
    WaitForClone(clone, context);
    return ExitOfOutcome(clone.LastOutcome());
  }
  return kExitUsage;
}
