// The desktop program's composition root: its objects, created in their fixed order and
// destroyed in reverse: the toolkit services (user interface, timers, screen, port scanner),
// the settings files and the settings with the single-instance guard, the main and help
// overlay stores, the event manager, the application controller, the document and the main
// form with its workspace, and the listener through which later starts hand their files
// over. Every part is handed what it uses; nothing is installed process-wide but the
// service fatal faults are shown through. main() runs one; tests run one per case.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "base/event_manager.h"
#include "base/help_store.h"
#include "base/services.h"
#include "base/text_store.h"
#include "gui/file_hand_over.h"
#include "gui/main_form.h"
#include "gui/qt_screen.h"
#include "gui/qt_timer_service.h"
#include "gui/qt_ui_service.h"
#include "platform/json_settings_file.h"
#include "platform/serial_port_scanner.h"

// What a caller (a test) may put in place of the program's own services; null: the program's
// own (Qt dialogs, the system's serial ports). Not owned; they must outlive the program.
struct ProgramReplacements {
  UiService* ui = nullptr;
  SerialPortScanner* ports = nullptr;
};

class Program {
 public:
  // Needs the QApplication. Makes the toolkit services, claims the single-instance guard and,
  // in the first instance only, reads the settings.
  explicit Program(std::string program_dir, ProgramReplacements replacements = {});
  // Destroys everything in reverse order; the settings are written last (first instance).
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool IsFirstInstance() const { return settings_->IsFirstInstance(); }

  // The rest of the start: overlays, event manager, controller and the main form, attached
  // with the command line and shown when `show`; the first file named on the command line
  // is opened once the event loop runs. Listens for later starts (HandOverSocketPath). Only in
  // the first instance.
  MainForm& Start(const std::vector<std::string>& arguments, bool show = true);

  // For a later start, while another instance runs: hands the first file named on the
  // command line (made absolute against this process's working folder) to the running
  // program, or asks it to come to the front when no file is named. Returns the exit status:
  // 0 when the running program took it (or when only the front was asked for), 1 with a
  // message on stderr when a file could not be handed over.
  int HandOverToFirstInstance(const std::vector<std::string>& arguments);

  // Where the first instance listens for later starts: beside the single-instance lock.
  static std::string HandOverSocketPath();

  // The application id: the name of the desktop entry, the icon and the metadata files.
  static constexpr const char* kApplicationId = "com.vesk.PS_T58A_T312";

  MainForm& Form() { return *form_; }
  // The main form once Start has made it (while it attaches, too); null before.
  MainForm* FormIfMade() { return form_.get(); }
  MainController& Controller() { return *controller_; }
  Document& document() { return *document_; }
  Workspace& workspace() { return form_->WorkspaceModel(); }
  ProgramSettings& Settings() { return *settings_; }
  EventManager& Events() { return *events_; }
  QtTimerService& Timers() { return timers_; }
  // The services the program's parts were made with; valid once Start has run.
  const Services& services() const { return *services_; }

 private:
  std::string program_dir_;
  QtUiService qt_ui_;
  UiService& ui_;
  QtTimerService timers_;
  QtScreenQuery screen_;
  std::unique_ptr<SerialPortScanner> system_ports_;
  SerialPortScanner& ports_;
  SettingsFiles settings_files_;
  SettingsContext settings_context_;
  std::unique_ptr<ProgramSettings> settings_;
  std::unique_ptr<TextStore> overlay_;
  std::unique_ptr<HelpStore> help_;
  std::unique_ptr<EventManager> events_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<MainForm> form_;
  std::unique_ptr<HandOverServer> hand_over_;
};
