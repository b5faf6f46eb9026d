// The operations over a whole document: comparing it with a read, value by value over every
// sheet (what a write will change), carrying it over to another model type, and finding a
// text in every sheet. Each runs on the user's click and must feel instant.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/model_conversion.h"
#include "app/program_settings.h"
#include "app/sheet_search.h"
#include "app/value_comparison.h"
#include "app/workspace.h"
#include "base/text_store.h"
#include "bench_services.h"
#include "platform/program_path.h"
#include "platform/serial_device.h"
#include "radio/eeprom_image.h"
#include "radio/memory_map.h"

namespace {

// The source document: a handheld for the USA (the type with the most sheets) with a few
// values of the user's.
void MakeSource(const EepromImage& factory, EepromImage* source) {
  source->CopyFrom(factory);
  const auto put = [source](int32_t address, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      source->SetByte(address + static_cast<int32_t>(i), static_cast<uint8_t>(text[i]));
    }
  };
  put(memory_map::kCloneComment, "MY BOAT");
  put(memory_map::kChannelComments + 10 * 32, "SOS     ");
}

// Runs `body` with the program's parts for a handheld for the USA.
template <typename Body>
void WithHandheld(benchmark::State& state, Body body) {
  TextStore overlay;
  overlay.SetFile(ProgramDirectory() + "PST58A_T312.OVL");
  BenchServices bench(overlay);
  ProgramSettings settings(ProgramSettings::ReadOnly{}, "Software\\PST bench",
                           "Software\\PST bench", bench.settings_context);
  settings.model_type = 7;
  MainController controller(settings, ProgramDirectory(), bench.services);
  Document document(controller, settings, bench.services);
  WorkspaceOptions options;
  options.program_dir = ProgramDirectory();
  Workspace workspace(controller, document, settings, MakeSystemSerialDevice(), options,
                      bench.services);
  workspace.Attach();
  EepromImage source;
  MakeSource(controller.default_image(), &source);
  body(state, controller, document, workspace, source);
}

void BM_CompareDocumentWithARead(benchmark::State& state) {
  WithHandheld(state, [](benchmark::State& st, MainController& controller, Document&,
                         Workspace& workspace, const EepromImage& source) {
    workspace.WorkingImage().CopyFrom(source);
    for (auto _ : st) {
      const ImageComparison comparison = CompareDocumentWith(workspace, controller.default_image());
      benchmark::DoNotOptimize(comparison.values.size());
    }
  });
}
BENCHMARK(BM_CompareDocumentWithARead)->Unit(benchmark::kMillisecond);

void BM_FindInEverySheet(benchmark::State& state) {
  WithHandheld(state, [](benchmark::State& st, MainController&, Document&, Workspace& workspace,
                         const EepromImage& source) {
    workspace.WorkingImage().CopyFrom(source);
    for (auto _ : st) {
      const std::vector<SearchResult> found = SearchSheets(workspace, "SOS");
      if (found.empty()) st.SkipWithError("nothing found");
      benchmark::DoNotOptimize(found.size());
    }
  });
}
BENCHMARK(BM_FindInEverySheet)->Unit(benchmark::kMillisecond);

void BM_ConvertHandheldUsaToEurope(benchmark::State& state) {
  WithHandheld(state, [](benchmark::State& st, MainController& controller, Document& document,
                         Workspace& workspace, const EepromImage& source) {
    // The source as a clone file, opened afresh for each round as the user opens it.
    char path[] = "/tmp/pst-bench-XXXXXX.icf";
    const int fd = mkstemps(path, 4);
    if (fd < 0) {
      st.SkipWithError("no temporary file");
      return;
    }
    close(fd);
    workspace.WorkingImage().CopyFrom(source);
    if (document.SaveDocument(path).result != DocumentResult::kDone) {
      st.SkipWithError("the source cannot be saved");
    }
    for (auto _ : st) {
      st.PauseTiming();
      document.SetModified(false);
      if (document.LoadDocument(path) != DocumentResult::kDone) st.SkipWithError("not opened");
      st.ResumeTiming();
      ConversionReport report;
      if (ConvertToModelType(workspace, controller, 8, &report) != ConversionResult::kDone) {
        st.SkipWithError("not converted");
      }
      benchmark::DoNotOptimize(report.carried.size());
    }
    unlink(path);
  });
}
BENCHMARK(BM_ConvertHandheldUsaToEurope)->Unit(benchmark::kMillisecond);

}  // namespace
