// Speed of printing: every sheet of one model type's default image laid out page by page, and
// the same sheets written as an A4 PDF file by the program's PDF writer (Qt, off the screen),
// as File > Export as PDF > All sheets and "ps-t58a-cli print --all" do.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "app/workspace.h"
#include "base/event_manager.h"
#include "base/overlays.h"
#include "base/text_store.h"
#include "bench_services.h"
#include "gui/qt_pdf_file.h"
#include "platform/json_settings_file.h"
#include "platform/program_path.h"
#include "platform/serial_device.h"
#include "platform/settings_store.h"
#include "print/paginator.h"

namespace {

constexpr int kModel = 7;  // a handheld of the USA plan: all three channel tables and waypoints

// The program without a window, as the command-line tool runs it, on a default image.
class Program {
 public:
  Program()
      : folder_(MakeFolder()),
        user_(folder_ + "/settings.json", JsonSettingsFile::Access::kReadWrite),
        machine_(folder_ + "/machine.json", JsonSettingsFile::Access::kReadOnly) {
    settings_ = std::make_unique<ProgramSettings>(ProgramSettings::ReadOnly{}, "Software\\Bench",
                                                  "Software\\Bench", bench_.settings_context);
    settings_->model_type = kModel;
    overlay_.SetFile(ProgramDirectory() + "PST58A_T312.OVL");
    controller_ = std::make_unique<MainController>(*settings_, ProgramDirectory(), bench_.services);
    document_ = std::make_unique<Document>(*controller_, *settings_, bench_.services);
    WorkspaceOptions options;
    options.program_dir = ProgramDirectory();
    workspace_ = std::make_unique<Workspace>(*controller_, *document_, *settings_,
                                             MakeSystemSerialDevice(), options, bench_.services);
    workspace_->Attach();
  }
  ~Program() {
    workspace_.reset();
    document_.reset();
    controller_.reset();
    settings_.reset();
    std::filesystem::remove_all(folder_);
  }

  TextStore& overlay() { return overlay_; }
  const SheetContext& context() { return workspace_->Context(); }
  Workspace& workspace() { return *workspace_; }
  std::vector<std::string> Sheets() const { return workspace_->SheetNames(); }
  std::string File(const std::string& name) const { return folder_ + "/" + name; }

 private:
  static std::string MakeFolder() {
    char pattern[] = "/tmp/pst-bench-print-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "/tmp";
  }

  std::string folder_;
  JsonSettingsFile user_;
  JsonSettingsFile machine_;
  std::unique_ptr<ProgramSettings> settings_;
  TextStore overlay_;
  BenchServices bench_{overlay_};
  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<Workspace> workspace_;
};

// The PDF writer and its fonts need a Qt GUI application; pages are drawn off the screen.
QGuiApplication& Toolkit() {
  static int argc = 1;
  static char name[] = "bench_print";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication application(argc, argv);
  return application;
}

void BM_LayOutAllSheets(benchmark::State& state) {
  Toolkit();
  Program program;
  std::string error;
  // The PDF device only measures here: nothing is drawn or written.
  const std::unique_ptr<PrintDevice> device =
      OpenPdfFileDevice(program.File("unused.pdf"), PaperSize::kA4, &error);
  Paginator paginator(program.context(), program.workspace(), *device, 10);
  const std::vector<std::string> sheets = program.Sheets();
  int pages = 0;
  for (auto _ : state) {
    pages = 0;
    for (const std::string& sheet : sheets)
      pages += static_cast<int>(paginator.LayOutPages(sheet, paginator.DeviceMargins()).size());
  }
  state.counters["pages"] = pages;
  state.counters["sheets"] = static_cast<double>(sheets.size());
}
BENCHMARK(BM_LayOutAllSheets)->Unit(benchmark::kMillisecond);

void BM_WriteAllSheetsAsPdf(benchmark::State& state) {
  Toolkit();
  Program program;
  const std::vector<std::string> sheets = program.Sheets();
  const std::string path = program.File("all.pdf");
  int pages = 0;
  for (auto _ : state) {
    std::string error;
    const std::unique_ptr<PrintDevice> device = OpenPdfFileDevice(path, PaperSize::kA4, &error);
    Paginator paginator(program.context(), program.workspace(), *device, 10);
    pages = paginator.PrintDocument(sheets, AppTitle(program.overlay()));
    if (pages <= 0) state.SkipWithError("the PDF was not written");
  }
  state.counters["pages"] = pages;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_WriteAllSheetsAsPdf)->Unit(benchmark::kMillisecond);

}  // namespace
