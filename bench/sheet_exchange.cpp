// Reading CSV files into sheets through the per-cell rules: every value probed, committed
// through the cell handler and checked, as typing it would. A dealer's 100-entry address book
// and the radio's whole waypoint table (50 waypoints and the MOB position) must go in far
// faster than the user can notice.
#include "exchange/sheet_exchange.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "app/workspace.h"
#include "base/event_manager.h"
#include "base/overlays.h"
#include "base/text_store.h"
#include "bench_services.h"
#include "platform/program_path.h"
#include "platform/serial_device.h"
#include "platform/timer_service.h"

namespace {

std::string AddressBook() {
  std::string csv = "No.,MMSI or group ID,Name\r\n";
  for (int i = 1; i <= 100; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%d,%09d,BOAT %d\r\n", i, 235000000 + i, i);
    csv += line;
  }
  return csv;
}

std::string Waypoints() {
  std::string csv = "No.,Name,Latitude,Longitude\r\n";
  for (int i = 1; i <= 51; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "%s,MARK %d,%.4f,%.4f\r\n",
                  i == 51 ? "MOB" : std::to_string(i).c_str(), i, 50.0 + i * 0.01, -5.0 - i * 0.02);
    csv += line;
  }
  return csv;
}

// A preview (the values go in, are checked, and the image is put back), so that every round
// does the whole work on the same default image.
void ImportInto(benchmark::State& state, const char* sheet_name, const std::string& csv) {
  TextStore overlay;
  overlay.SetFile(ProgramDirectory() + "PST58A_T312.OVL");
  BenchServices bench(overlay);
  {
    ProgramSettings settings(ProgramSettings::ReadOnly{}, "Software\\PST bench",
                             "Software\\PST bench", bench.settings_context);
    settings.model_type = 7;  // a handheld: it has waypoints
    MainController controller(settings, ProgramDirectory(), bench.services);
    Document document(controller, settings, bench.services);
    WorkspaceOptions options;
    options.program_dir = ProgramDirectory();
    Workspace workspace(controller, document, settings, MakeSystemSerialDevice(), options,
                        bench.services);
    workspace.Attach();
    if (!workspace.OpenTreeSheet(sheet_name)) {
      state.SkipWithError("no such sheet");
    } else {
      SheetExchange exchange(*workspace.CurrentSheet(), workspace.WorkingImage());
      for (auto _ : state) {
        const ImportReport report = exchange.ImportCsv(csv, false);
        if (!report.problems.empty()) state.SkipWithError(report.problems[0].Text().c_str());
        benchmark::DoNotOptimize(report.changes.size());
      }
    }
  }
}

void BM_ImportAddressBookOf100(benchmark::State& state) {
  ImportInto(state, "GI_Sheet_DscId", AddressBook());
}
BENCHMARK(BM_ImportAddressBookOf100)->Unit(benchmark::kMillisecond);

void BM_ImportAllWaypoints(benchmark::State& state) {
  ImportInto(state, "GI_Sheet_Waypt", Waypoints());
}
BENCHMARK(BM_ImportAllWaypoints)->Unit(benchmark::kMillisecond);

}  // namespace
