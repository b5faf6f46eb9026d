// ps-t58a-cli: the PS-T58A/T312 clone programmer without a window, for scripts, backups
// and tests.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/program_settings.h"
#include "base/overlays.h"
#include "base/text_store.h"
#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "cli/console_ui.h"
#include "cli/pdf_output.h"
#include "platform/data_folder.h"
#include "platform/fatal.h"
#include "platform/json_settings_file.h"
#include "platform/screen_query.h"

namespace {

// Where the desktop program keeps its settings; the tool only reads them.
constexpr const char* kSettingsKey = "Software\\Vesk\\PS-T58A/T312";
constexpr const char* kOverlayFile = "PST58A_T312.OVL";

}  // namespace

int main(int argc, char** argv) {
  CliOptions options;
  std::string error;
  // argv[0] is skipped. A parse error exits with kExitUsage before any services, data or settings
  // are touched.
  if (!ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::fprintf(stderr, "ps-t58a-cli: %s (--help lists the commands)\n", error.c_str());
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(CliUsage().c_str(), stdout);
    return 0;
  }

  // ui must outlive every use as the fatal-message service. The guard declared after it is
  // destroyed first, so the service is unregistered before ui goes.
  ConsoleUi ui = ConsoleUi::ForTerminal(options.yes);
  SetFatalMessageUi(&ui);
  struct FatalUiReset {
    ~FatalUiReset() { SetFatalMessageUi(nullptr); }
  } fatal_ui_reset;

  CliContext context;
  // The data folder is found by searching for the overlay file; --version needs it too, because
  // the version is read from the overlay.
  const DataFolderSearch data = FindProgramDataFolder(kOverlayFile);
  if (!data.found()) {
    std::fprintf(stderr, "ps-t58a-cli: %s\n", MissingDataMessage(data, kOverlayFile).c_str());
    return kExitNoProgramData;
  }
  context.data_dir = data.folder;
  TextStore overlay;
  overlay.SetFile(context.data_dir + kOverlayFile);
  context.texts = &overlay;
  context.ui = &ui;

  if (options.version) {
    // The last word of the program's title with its version: "... Clone Programmer 1.0".
    const std::string title = overlay.GetLine("GI_Sys_AppTitleRev", 0);
    // Everything after the last space is printed. With no space, find_last_of gives npos, and npos
    // + 1 wraps to 0, so the whole title is printed.
    std::printf("ps-t58a-cli %s\n", title.substr(title.find_last_of(' ') + 1).c_str());
    return 0;
  }

  SettingsFiles settings_files;
  // Settings that depend on the screen size are resolved against a fixed size, since the tool has
  // no display to ask.
  const FixedScreenQuery screen(kFallbackScreenSize.width, kFallbackScreenSize.height);
  const SettingsContext settings_context{settings_files.Stores(), ui, screen};
  ProgramSettings settings(ProgramSettings::ReadOnly{}, kSettingsKey, kSettingsKey,
                           settings_context);
  // Command-line options override the settings that were read, without writing them back.
  ApplyCliSettings(options, &settings);
  // The progress bar is drawn only when stderr is a terminal.
  context.show_progress = isatty(2) != 0;
  PdfOutput pdf;
  // The lambda holds pdf by reference. pdf lives until main returns, after RunCliCommand, and
  // pdf_output.h requires every device to go before it.
  context.open_pdf = [&pdf](const std::string& path, PaperSize paper, std::string* why) {
    return pdf.Open(path, paper, why);
  };

  return RunCliCommand(options, settings, context);
}
