// The commands of ps-t58a-cli, on the program's own core: the document, the controller and the
// workspace of the desktop program (the tree, the sheets, the warning check and the clone
// commands) without a window.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/services.h"
#include "cli/cli_options.h"
#include "cli/message_subject.h"
#include "platform/print_device.h"
#include "platform/serial_device.h"
#include "platform/serial_port_scanner.h"

class ProgramSettings;
class CellRecord;

// What the commands run with. The defaults are those of the real program.
struct CliContext {
  // The folder of the overlay and the initial clone files, with a trailing "/".
  std::string data_dir;
  // The main overlay and where messages and questions go: both must be set, and outlive the
  // run.
  TextStore* texts = nullptr;
  UiService* ui = nullptr;
  // The timers the clone commands run on; none: a poll loop of the run's own, which
  // run_timers then runs when it is not set.
  TimerService* timers = nullptr;
  // Makes the serial device the clone commands use.
  std::function<std::unique_ptr<SerialDevice>()> make_device = [] {
    return MakeSystemSerialDevice();
  };
  // Evaluates the warning check's lines before a write instead of the program's own check
  // (the per-cell handler); none: the program's.
  std::function<int(CellRecord& line)> check;
  // Lets the timers run a little (the clone operations run on them): one pass of the run's
  // poll loop by default.
  std::function<void()> run_timers;
  // Opens the PDF file the print command writes (the reason in *error when it cannot);
  // none: the tool has no PDF writer.
  std::function<std::unique_ptr<PrintDevice>(const std::string& path, PaperSize paper,
                                             std::string* error)>
      open_pdf;
  FILE* out = stdout;  // what a command prints (info, diff, show, sheets, print, ports)
  FILE* err = stderr;  // what get, set and apply say went wrong
  // Lists the serial ports (ports, and the labels of the clone commands' messages); none:
  // the system's scanner.
  SerialPortScanner* scanner = nullptr;
  FILE* progress = stderr;     // the progress bar
  bool show_progress = false;  // draw it (on a terminal)

  // Filled by RunCliCommand for the commands it runs: the services the run's parts are made
  // with, and the service that names the file a message is about (cli/message_subject.h).
  const Services* services = nullptr;
  SubjectUi* messages = nullptr;
};

// Applies the options that change settings for this run only (model type, port, device,
// speed, the read back after a write); the settings are never written.
void ApplyCliSettings(const CliOptions& options, ProgramSettings* settings);

// Runs the parsed command with the settings and the context's overlay and user-interface
// service; returns the exit status (see CliUsage).
int RunCliCommand(const CliOptions& options, ProgramSettings& settings, CliContext& context);
