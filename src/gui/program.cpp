#include "gui/program.h"

#include "base/overlays.h"
#include "platform/serial_device.h"

namespace {

constexpr const char* kMutexName = "Vesk PS-T58A/T312 APP Exclusive Mutex";
constexpr const char* kSettingsKey = "Software\\Vesk\\PS-T58A/T312";

}  // namespace

Program::Program(std::string program_dir, bool install_ui)
    : program_dir_(std::move(program_dir)), install_ui_(install_ui) {
  if (install_ui_) SetUiService(&ui_);
  SetTimerService(&timers_);
  InstallScreenQuery(&screen_);
  settings_ = std::make_unique<ProgramSettings>(kMutexName, kSettingsKey, kSettingsKey);
}

MainForm& Program::Start(const std::vector<std::string>& arguments, bool show) {
  overlay_ = std::make_unique<TextStore>();
  overlay_->SetFile(program_dir_ + MainController::kOverlayBaseName + ".OVL");
  InstallTextStore(overlay_.get());
  help_ = std::make_unique<HelpStore>();
  help_->SetProgramFolder(program_dir_);
  InstallHelpStore(help_.get());
  events_ = std::make_unique<EventManager>(timers_);
  InstallEventManager(events_.get());
  controller_ = std::make_unique<MainController>(*settings_, program_dir_, *events_);
  document_ = std::make_unique<Document>(*controller_, *settings_, *events_);
  form_ = std::make_unique<MainForm>(*settings_, *controller_, *document_, MakeSystemSerialDevice(),
                                     program_dir_, timers_, *events_);
  ui_.SetMainWindow(form_.get());
  form_->Attach(arguments);
  if (show) form_->show();
  return *form_;
}

Program::~Program() {
  ui_.SetMainWindow(nullptr);
  form_.reset();
  document_.reset();
  controller_.reset();
  if (events_) {
    InstallEventManager(nullptr);
    events_.reset();
  }
  if (help_) {
    InstallHelpStore(nullptr);
    help_.reset();
  }
  if (overlay_) {
    InstallTextStore(nullptr);
    overlay_.reset();
  }
  settings_.reset();
  InstallScreenQuery(nullptr);
  SetTimerService(nullptr);
  if (install_ui_) SetUiService(nullptr);
}
