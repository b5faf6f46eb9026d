#include "cli/cli_commands.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/environ.h"
#include "app/image_compare.h"
#include "app/main_controller.h"
#include "app/main_window.h"
#include "cli/console_progress.h"
#include "file/icf_file.h"
#include "platform/poll_loop.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOverlayFile = "PST58A_T312.OVL";

// The tree as far as the warning check needs it while the tool has no tree model: every
// sheet the check names counts, as if each had its node.
class CountingSheets : public MainSheetHost {
 public:
  bool HasSheet() const override { return false; }
  std::optional<GridPosition> SheetPosition() const override { return std::nullopt; }
  void DestroySheet() override {}
  void CreateSheet(const std::string&, const std::optional<GridPosition>&, bool) override {}
  bool SheetCanPrint() const override { return false; }
  bool TreeIsActiveControl() const override { return false; }
  bool FocusSheet() override { return false; }
  void FocusTree() override {}
  bool HasTree() const override { return true; }
  void BuildTree() override {}
  void ShowTree() override {}
  void ActivateSelectedNode() override {}
  void ClearOverlayMarks() override {}
  int MarkSheets(const std::vector<std::string>& names, int) override {
    return static_cast<int>(names.size());
  }
  std::vector<std::string> SheetNames() const override { return {}; }
};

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

void PrintInformation(const cuiMain& window, FILE* out) {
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
bool ReadRawClone(const std::string& path, cmcEeprom* image) {
  image->SetSize(kImageSize);
  cmcIcfFile file;
  file.Attach(image);
  file.SetMapRevisionCheck(&cmcIcfFile::AcceptsProgramRevision);
  return file.Read(path, kIcfFileRanges) == kIcfOk;
}

int Diff(const CliOptions& options, CliContext& context) {
  cmcEeprom a;
  cmcEeprom b;
  if (!ReadRawClone(options.args[0], &a) || !ReadRawClone(options.args[1], &b))
    return kExitDiffTrouble;
  const std::vector<std::string> lines = DebugCompareLines(a, b);
  for (const std::string& line : lines) std::fprintf(context.out, "%s\n", line.c_str());
  return lines.empty() ? 0 : kExitDiffer;
}

// Lets the clone command run to its end.
void WaitForClone(const cuiMain& window, CliContext& context) {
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

void ApplyCliSettings(const CliOptions& options, indEnviron* settings) {
  if (options.model) settings->model_type = *options.model;
  if (options.port) settings->com_port = *options.port;
  if (!options.device.empty()) settings->port_map[settings->com_port] = options.device;
  if (options.high_speed) settings->com_speed_high = 1;
}

int RunCliCommand(const CliOptions& options, indEnviron& settings, CliContext& context) {
  if (!context.run_timers) context.run_timers = [] { DefaultPollLoop().RunOnce(10); };
  const std::string& command = options.command;
  if (command == "diff") return Diff(options, context);
  if (command == "show" || command == "sheets") {
    std::fprintf(stderr, "ps-t58a-cli: '%s' is not available in this build yet\n", command.c_str());
    return kExitUnavailable;
  }

  CountingSheets sheets;
  ConsoleProgress progress(context.progress, context.show_progress);
  indMain controller(settings, context.data_dir);
  cuiMain window(controller, settings, context.data_dir, context.make_device());
  window.SetSheetHost(&sheets);
  window.SetWarningCheck(context.check);
  window.clone_manager().SetView(&progress);
  window.Attach();
  if (options.maker) {
    controller.EnterMakerMode();
    if (!controller.IsMakerMode()) return kExitCancelled;
  }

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
