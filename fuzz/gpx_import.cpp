// Feeds arbitrary bytes, as a GPX file, to the waypoint import of model type 7 (a handheld with
// waypoints), once as a preview and once applied, each time from the same starting image.
//
// Properties checked: a preview changes no byte of the working image; an import that reports
// a problem changes no byte and says it was not applied; one that reports no problem was
// applied. What was applied exports to a file that, imported again, leaves every byte as it
// is: the import keeps what the radio can hold, so a second pass has nothing left to change.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/document.h"
#include "app/headless_window.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "app/workspace.h"
#include "base/event_manager.h"
#include "base/help_store.h"
#include "base/overlays.h"
#include "base/services.h"
#include "base/text_store.h"
#include "exchange/gpx_waypoints.h"
#include "fuzz_clock.h"
#include "platform/json_settings_file.h"
#include "platform/serial_device.h"
#include "platform/settings_store.h"
#include "platform/timer_service.h"
#include "quiet_ui.h"

namespace {

const std::string kDataDir = std::string(PST_SOURCE_DATA_DIR) + "/";

void Check(bool condition) {
  if (!condition) std::abort();
}

// A clone cable with nothing on it: the import never opens the port.
class NoLine : public SerialDevice {
 public:
  SerialOpenResult Open(const std::string&, const SerialSettings&) override {
    return SerialOpenResult::kFailed;
  }
  void Close() override {}
  bool IsOpen() const override { return false; }
  int Read(uint8_t*, int) override { return 0; }
  int Write(const uint8_t*, int, int) override { return 0; }
  int InCount() override { return 0; }
  int OutCount() override { return 0; }
  void Purge() override {}
};

// The program without a window, built once for the run, showing the waypoints: settings in a
// private folder (never written), the shipped overlay and data. Its events are delivered after
// each input, as the desktop's event loop would, so that they do not pile up over a run.
// No serial ports: the target never clones.
class FakePorts : public SerialPortScanner {
 public:
  std::vector<SerialPortRecord> Scan() override { return {}; }
};

struct Program {
  Program() {
    char pattern[] = "/tmp/fuzz-gpx-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    user = JsonSettingsFile(folder + "/settings.json", JsonSettingsFile::Access::kReadOnly);
    machine = JsonSettingsFile(folder + "/machine.json", JsonSettingsFile::Access::kReadOnly);
    overlay.SetFile(kDataDir + "PST58A_T312.OVL");
    settings = std::make_unique<ProgramSettings>(ProgramSettings::ReadOnly{}, "Software\\Fuzz",
                                                 "Software\\Fuzz", settings_context);
    settings->model_type = 7;
    settings->current_directory = folder;
    controller = std::make_unique<MainController>(*settings, kDataDir, services);
    document = std::make_unique<Document>(*controller, *settings, services);
    WorkspaceOptions options;
    options.program_dir = kDataDir;
    options.backup_folder = folder + "/backups";
    workspace = std::make_unique<Workspace>(*controller, *document, *settings,
                                            std::make_unique<NoLine>(), options, services);
    workspace->SetFormHost(&window);
    workspace->SetView(&window);
    workspace->Attach();
    Check(workspace->OpenTreeSheet("GI_Sheet_Waypt"));
    Check(GpxWaypoints(*workspace->CurrentSheet(), workspace->WorkingImage()).IsWaypointSheet());
    start.CopyFrom(workspace->WorkingImage());
    std::atexit([] { std::filesystem::remove_all(Instance().folder); });
  }

  static Program& Instance() {
    static Program* program = new Program;
    return *program;
  }

  FuzzClock clock;
  EventManager events{clock};
  std::string folder;
  JsonSettingsFile user{"", JsonSettingsFile::Access::kReadOnly};
  JsonSettingsFile machine{"", JsonSettingsFile::Access::kReadOnly};
  QuietUi ui;
  TextStore overlay;
  HelpStore help;
  const FixedScreenQuery screen{kFallbackScreenSize.width, kFallbackScreenSize.height};
  FakePorts ports;
  const SettingsContext settings_context{{user, machine}, ui, screen};
  const Services services{overlay, events, clock, ui, help, screen, ports};
  std::unique_ptr<ProgramSettings> settings;
  std::unique_ptr<MainController> controller;
  std::unique_ptr<Document> document;
  HeadlessWindow window;
  std::unique_ptr<Workspace> workspace;
  EepromImage start;
};

bool SameBytes(const EepromImage& a, const EepromImage& b) {
  return a.IsEqual(b);
}

void ImportAndCheck(Program& program, const uint8_t* data, size_t size) {
  EepromImage& image = program.workspace->WorkingImage();
  image.CopyFrom(program.start);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  GpxWaypoints gpx(*program.workspace->CurrentSheet(), image);
  // Each import runs as the desktop's Import runs it: one undo step, not one per cell.
  const auto import = [&](std::string_view gpx_text, bool apply) {
    GpxImportReport report;
    program.workspace->NoteImport([&]() -> std::optional<EditStepInfo> {
      report = gpx.ImportGpx(gpx_text, apply);
      if (!report.applied) return std::nullopt;
      return EditStepInfo{"GPX", {}};
    });
    return report;
  };

  const GpxImportReport preview = import(text, false);
  Check(!preview.applied);
  Check(SameBytes(image, program.start));

  const GpxImportReport report = import(text, true);
  Check(report.applied == report.problems.empty());
  if (!report.applied) {
    Check(SameBytes(image, program.start));
    return;
  }
  EepromImage imported;
  imported.CopyFrom(image);
  const std::string exported = gpx.ExportGpx();
  const GpxImportReport again = import(exported, true);
  Check(again.applied && again.warnings.empty());
  Check(SameBytes(image, imported));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Program& program = Program::Instance();
  ImportAndCheck(program, data, size);
  program.clock.Advance(EventManager::kPostIntervalMs);
  return 0;
}
