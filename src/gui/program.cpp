/*
 * Builds the program in two steps and tears it down in reverse. The constructor makes the toolkit
 * services and the settings with the single-instance guard. Start runs only in the first instance
 * and makes the remaining parts plus the listener that later starts hand their files to. A later
 * start calls HandOverToFirstInstance instead, which sends the first named file, or an empty
 * request, over that listener's socket.
 */
#include "gui/program.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "app/command_line_files.h"
#include "base/overlays.h"
#include "platform/fatal.h"
#include "platform/instance_guard.h"
#include "platform/serial_device.h"

namespace {

constexpr const char* kMutexName = "Vesk PS-T58A/T312 APP Exclusive Mutex";
constexpr const char* kSettingsKey = "Software\\Vesk\\PS-T58A/T312";
// How long a later start waits for the running program to take its file.
constexpr int kHandOverTimeoutMs = 5000;

// The files named on the command line, as the settings' maker key tells them from the switch.
std::vector<std::string> FilesNamed(const std::vector<std::string>& arguments,
                                    const std::string& maker_key) {
  // Names after the first are reported on stderr but still returned; callers use only the front.
  std::vector<std::string> files = CommandLineFiles(arguments, maker_key);
  for (size_t i = 1; i < files.size(); ++i) {
    std::fprintf(stderr, "ps-t58a: one file is opened at a time; '%s' was not opened\n",
                 files[i].c_str());
  }
  return files;
}

}  // namespace

namespace {
// The system's scanner, made only when the caller brings none.
std::unique_ptr<SerialPortScanner> SystemPortsUnless(const SerialPortScanner* replacement) {
  return replacement != nullptr ? nullptr : MakeSystemSerialPortScanner();
}
}  // namespace

// Members initialise in declaration order, so qt_ui_ exists before ui_ may bind to it and
// system_ports_ before ports_ may dereference it; reordering the member list breaks this.
Program::Program(std::string program_dir, ProgramReplacements replacements)
    : program_dir_(std::move(program_dir)),
      ui_(replacements.ui != nullptr ? *replacements.ui : qt_ui_),
      system_ports_(SystemPortsUnless(replacements.ports)),
      ports_(replacements.ports != nullptr ? *replacements.ports : *system_ports_),
      settings_context_{settings_files_.Stores(), ui_, screen_} {
  SetFatalMessageUi(&ui_);
  settings_ =
      std::make_unique<ProgramSettings>(kMutexName, kSettingsKey, kSettingsKey, settings_context_);
}

MainForm& Program::Start(const std::vector<std::string>& arguments, bool show) {
  // Each part is made after everything it references: Services gathers the stores, the controller
  // needs the settings and services, the document needs the controller, and the form needs all of
  // them.
  overlay_ = std::make_unique<TextStore>();
  overlay_->SetFile(program_dir_ + MainController::kOverlayBaseName + ".OVL");
  help_ = std::make_unique<HelpStore>();
  help_->SetProgramFolder(program_dir_);
  events_ = std::make_unique<EventManager>(timers_);
  services_ = std::make_unique<Services>(
      Services{*overlay_, *events_, timers_, ui_, *help_, screen_, ports_});
  controller_ = std::make_unique<MainController>(*settings_, program_dir_, *services_);
  document_ = std::make_unique<Document>(*controller_, *settings_, *services_);
  form_ = std::make_unique<MainForm>(*settings_, *controller_, *document_, MakeSystemSerialDevice(),
                                     program_dir_, *services_);
  qt_ui_.SetMainWindow(form_.get());
  QApplication::setWindowIcon(QIcon(QString::fromStdString(program_dir_ + "ps-t58a.svg")));
  form_->Attach(arguments);
  if (show) form_->show();

  // An empty path is what a later start sends when it names no file, so it only raises the window.
  hand_over_ = std::make_unique<HandOverServer>([this](const std::string& path) {
    if (path.empty()) {
      form_->BringToFront();
    } else {
      form_->OpenFromDesktop(path);
    }
  });
  std::string why;
  if (!hand_over_->Listen(HandOverSocketPath(), &why)) {
    std::fprintf(stderr, "ps-t58a: later starts cannot hand their files to this window: %s\n",
                 why.c_str());
  }
  const std::vector<std::string> files = FilesNamed(arguments, settings_->maker_key);
  if (!files.empty()) {
    const std::string path = files.front();
    // The zero-delay timer opens the file once the event loop runs, after Attach and show; path is
    // captured by value because the local ends with Start.
    QTimer::singleShot(0, form_.get(), [this, path] { form_->OpenFromDesktop(path); });
  }
  return *form_;
}

int Program::HandOverToFirstInstance(const std::vector<std::string>& arguments) {
  // This instance read no settings; the maker key tells the switch from a file.
  const ProgramSettings reader(ProgramSettings::ReadOnly{}, kSettingsKey, kSettingsKey,
                               settings_context_);
  const std::vector<std::string> files = FilesNamed(arguments, reader.maker_key);
  std::string request;
  if (!files.empty()) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(files.front(), error);
    // A path that cannot be made absolute is sent as typed; otherwise "." and ".." steps are
    // removed, e.g. "/home/u/./a/../b.pdf" becomes "/home/u/b.pdf".
    request = error ? files.front() : absolute.lexically_normal().string();
  }
  const HandOverResult result =
      HandOverToRunningProgram(HandOverSocketPath(), request, kHandOverTimeoutMs);
  // With no file named, only raising the window was asked for, so the result does not change the
  // exit status.
  if (result == HandOverResult::kTaken || request.empty()) return 0;
  std::fprintf(stderr,
               "ps-t58a: the program is already running but did not take the file; '%s' was "
               "not opened\n",
               request.c_str());
  return 1;
}

std::string Program::HandOverSocketPath() {
  return InstanceSocketPath(kMutexName);
}

// The listener goes first so no hand-over callback reaches a destroyed form; the rest go in
// reverse creation order, with the settings last.
Program::~Program() {
  hand_over_.reset();
  qt_ui_.SetMainWindow(nullptr);
  form_.reset();
  document_.reset();
  controller_.reset();
  services_.reset();
  events_.reset();
  help_.reset();
  overlay_.reset();
  settings_.reset();
  SetFatalMessageUi(nullptr);
}
