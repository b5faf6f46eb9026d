// The program's own sheets on paper: the workspace makes them for the paginator as it makes
// them for the window, and the print and export commands reach the window with the tree's
// sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/headless_window.h"
#include "app/main_controller.h"
#include "app/workspace.h"
#include "print/paginator.h"
#include "support/memory_line.h"
#include "support/program_environment.h"
#include "support/recording_print_device.h"

namespace {

const std::string kDataDir = std::string(PST_SOURCE_DATA_DIR) + "/";

// Records the printing calls of the main window's form.
class PrintingForm : public HeadlessWindow {
 public:
  bool Offers(WindowFeature) const override { return true; }
  void PrintCurrentSheet() override { log.push_back("print current"); }
  void PrintSheets(const std::vector<std::string>& names) override {
    log.push_back("print " + std::to_string(names.size()));
    sheets = names;
  }
  void ExportCurrentSheetPdf() override { log.push_back("export current"); }
  void ExportSheetsPdf(const std::vector<std::string>& names) override {
    log.push_back("export " + std::to_string(names.size()));
    sheets = names;
  }
  std::vector<std::string> log;
  std::vector<std::string> sheets;
};

class PrintSheetsTest : public ::testing::Test, protected ProgramEnvironment {
 protected:
  PrintSheetsTest() {
    settings_->model_type = 7;
    controller_ = std::make_unique<MainController>(*settings_, kDataDir, services_);
    document_ = std::make_unique<Document>(*controller_, *settings_, services_);
    WorkspaceOptions options;
    options.program_dir = kDataDir;
    workspace_ =
        std::make_unique<Workspace>(*controller_, *document_, *settings_,
                                    std::make_unique<MemoryLine>(clock_), options, services_);
    workspace_->SetFormHost(&form_);
    workspace_->Attach();
  }
  ~PrintSheetsTest() override {
    workspace_->SetFormHost(nullptr);
    workspace_.reset();
    document_.reset();
    controller_.reset();
  }

  PrintingForm form_;
  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<Workspace> workspace_;
};

TEST_F(PrintSheetsTest, EverySheetOfTheTreePrintsAsThePreviewShowsIt) {
  RecordingPrintDevice device;  // A4 at 600 pixels per inch
  Paginator paginator(workspace_->Context(), *workspace_, device, 10);
  const std::vector<std::string> sheets = workspace_->SheetNames();
  ASSERT_FALSE(sheets.empty());
  int laid_out = 0;
  for (const std::string& sheet : sheets) {
    const int pages =
        static_cast<int>(paginator.LayOutPages(sheet, paginator.DeviceMargins()).size());
    EXPECT_GT(pages, 0) << sheet;
    laid_out += pages;
  }
  EXPECT_EQ(paginator.PrintDocument(sheets, "t"), laid_out);
  EXPECT_EQ(static_cast<int>(device.Pages().size()), laid_out);

  // The overview of the radio comes first, then the international channels: every page starts
  // with the sheet's title and the heading of the channel column, channel 16 says what it is
  // for, and no text is drawn outside the margins.
  ASSERT_FALSE(device.Pages().empty());
  EXPECT_EQ(device.TextsOf(0).front(), "The radio at a glance");
  const PageRect margins = paginator.DeviceMargins();
  bool distress = false;
  for (size_t p = 0; p < device.Pages().size(); ++p) {
    const std::vector<std::string> texts = device.TextsOf(p);
    if (texts.front() == "The radio at a glance") continue;
    // The title may say that only the channels in use are shown.
    if (texts.front().rfind("International channels", 0) != 0) break;
    EXPECT_EQ(texts[3], "Ch") << "page " << p;
    distress = distress || std::find(texts.begin(), texts.end(), "DISTRESS") != texts.end();
    for (const auto& call : device.Pages()[p]->CallsOf(RecordingCanvas::Op::kText)) {
      EXPECT_GE(call.points[0].x, margins.left) << call.text;
      EXPECT_LE(call.points[0].x +
                    RecordingCanvas::CharWidth(call.font) * static_cast<int32_t>(call.text.size()),
                margins.right)
          << call.text;
    }
  }
  EXPECT_TRUE(distress);
}

TEST_F(PrintSheetsTest, PrintAndExportHandTheTreesSheetsToTheWindow) {
  const std::vector<std::string> tree = workspace_->SheetNames();
  workspace_->PrintAll();
  EXPECT_EQ(form_.sheets, tree);
  workspace_->ExportPdf(true);
  EXPECT_EQ(form_.sheets, tree);
  workspace_->PrintCurrent();
  workspace_->ExportPdf(false);
  const std::string count = std::to_string(tree.size());
  EXPECT_EQ(form_.log, (std::vector<std::string>{"print " + count, "export " + count,
                                                 "print current", "export current"}));
}

}  // namespace
