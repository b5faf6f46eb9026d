// A print command from the printer to the last page: the preview's answer, print-all in one
// document, the batch and its Cancel button, PDF files without a printer, failures, and the
// main window given back however the job ends.
#include "print/print_job.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "print_test_support.h"

namespace {

using Outcome = PrintJob::Outcome;
using Log = std::vector<std::string>;

// Pages 1000 pixels high: six rows to a page at 10 points.
constexpr int kRowsPerPage = 6;

class PrintJobTest : public PrintTest {
 protected:
  PrintJobTest() {
    std::vector<std::string> lines = TableSheet("GI_Sheet_A", 2 * kRowsPerPage);
    for (const auto& more :
         {TableSheet("GI_Sheet_B", 1), TableSheet("GI_Sheet_C", 3 * kRowsPerPage),
          TableSheet("GI_Sheet_N", 1, 1, "(NoPrint)")}) {
      lines.insert(lines.end(), more.begin(), more.end());
    }
    SetOverlay(lines);
    printers_.page = {3000, 1000};
  }

  PrintJob& Job() {
    PrintJobOptions options;
    options.font_size = 10;
    options.pdf_name = "boat.pdf";
    options.pdf_folder = "/home/skipper";
    job_ = std::make_unique<PrintJob>(context(), *sheets_, printers_, view_, options);
    return *job_;
  }

  FakePrinters printers_;
  FakeJobView view_;
  std::unique_ptr<PrintJob> job_;
};

TEST_F(PrintJobTest, PrintAllShowsEveryPageThenPrintsOneDocumentSheetBySheet) {
  PrintJob& job = Job();
  job.Print(true, {"GI_Sheet_A", "GI_Sheet_B", "GI_Sheet_N", "GI_Sheet_C"});
  EXPECT_EQ(view_.previewed_pages, std::vector<int>{6});
  EXPECT_FALSE(view_.window_enabled_in_preview);
  ASSERT_NE(printers_.device, nullptr);
  EXPECT_EQ(printers_.device->copies(), 1);

  // The batch prints one sheet a tick, with the dialog up and the main window disabled.
  EXPECT_FALSE(job.Ended());
  EXPECT_TRUE(view_.dialog_shown);
  EXPECT_FALSE(view_.window_enabled);
  EXPECT_TRUE(printers_.device->open());
  clock_.Advance(50);
  EXPECT_EQ(job.PagesPrinted(), 2);
  EXPECT_FALSE(job.Ended());
  clock_.Advance(3 * 50);

  EXPECT_TRUE(job.Ended());
  EXPECT_EQ(job.Result(), Outcome::kPrinted);
  EXPECT_EQ(job.PagesPrinted(), 6);
  EXPECT_EQ(printers_.device->documents_begun(), 1);
  EXPECT_EQ(printers_.device->documents_ended(), 1);
  EXPECT_EQ(printers_.device->Pages().size(), 6u);
  EXPECT_EQ(printers_.device->title(), "Test Programmer");
  EXPECT_EQ(view_.log, (Log{"disable", "dialog", "no dialog", "enable", "ended"}));
}

TEST_F(PrintJobTest, CancelSkipsTheRemainingPagesAndStillEndsTheDocument) {
  PrintJob& job = Job();
  job.Print(true, {"GI_Sheet_A", "GI_Sheet_B", "GI_Sheet_C"});
  clock_.Advance(50);
  job.Abort();  // the printing dialog's button, between two ticks
  clock_.Advance(5 * 50);
  EXPECT_TRUE(job.Ended());
  EXPECT_EQ(job.PagesPrinted(), 2);
  EXPECT_EQ(printers_.device->Pages().size(), 2u);
  EXPECT_EQ(printers_.device->documents_ended(), 1);
  EXPECT_TRUE(view_.window_enabled);
}

TEST_F(PrintJobTest, TheCurrentSheetPrintsAtOnce) {
  PrintJob& job = Job();
  job.Print(false, {"GI_Sheet_C", "GI_Sheet_A"});  // only the first name counts
  EXPECT_EQ(view_.previewed_pages, std::vector<int>{3});
  EXPECT_TRUE(job.Ended());
  EXPECT_EQ(job.Result(), Outcome::kPrinted);
  EXPECT_EQ(printers_.device->Pages().size(), 3u);
  EXPECT_EQ(view_.log, (Log{"disable", "dialog", "no dialog", "enable", "ended"}));
}

TEST_F(PrintJobTest, NothingIsPrintedWhenTheUserStopsOrThereIsNothingToPrint) {
  const struct {
    const char* what;
    bool close_preview;
    bool cancel_setup;
    std::vector<std::string> sheets;
    int setups;
    std::vector<int> previewed;
  } cases[] = {
      {"preview closed", true, false, {"GI_Sheet_A"}, 1, {2}},
      {"set-up dialog cancelled", false, true, {"GI_Sheet_A"}, 1, {}},
      {"a sheet that cannot print", false, false, {"GI_Sheet_N"}, 1, {}},
      {"no sheet", false, false, {}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    printers_ = FakePrinters{};
    printers_.page = {3000, 1000};
    printers_.cancel_setup = c.cancel_setup;
    view_ = FakeJobView{};
    view_.print = !c.close_preview;
    PrintJob& job = Job();
    job.Print(false, c.sheets);
    EXPECT_TRUE(job.Ended());
    EXPECT_EQ(job.Result(), Outcome::kNothing);
    EXPECT_EQ(printers_.setups, c.setups);
    EXPECT_EQ(view_.previewed_pages, c.previewed);
    EXPECT_TRUE(view_.window_enabled);
    EXPECT_FALSE(view_.dialog_shown);
    if (printers_.device != nullptr) {
      EXPECT_EQ(printers_.device->documents_begun(), 0);
    }
  }
}

TEST_F(PrintJobTest, WithoutAPrinterThePagesCanGoToAPdfFile) {
  printers_.has_printer = false;
  // Declined: the message was the no-printer message with the offer added.
  ui_.QueueAnswer(MsgAnswer::No);
  Job().Print(false, {"GI_Sheet_A"});
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text, "No printer is set up.\n\nSave the pages as a PDF file instead?");
  EXPECT_EQ(ui_.shown()[0].caption, "Test Programmer");
  EXPECT_EQ(ui_.shown()[0].icon, MsgIcon::Error);
  EXPECT_EQ(ui_.shown()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(printers_.setups, 0);
  EXPECT_TRUE(printers_.pdf_paths.empty());
  EXPECT_EQ(job_->Result(), Outcome::kNothing);

  // Accepted: a save dialog for a PDF file, then the preview and the pages as usual.
  ui_.Clear();
  ui_.QueueAnswer(MsgAnswer::Yes);
  ui_.QueueFile("/home/skipper/boat.pdf");
  Job().Print(false, {"GI_Sheet_A"});
  ASSERT_EQ(ui_.dialogs().size(), 1u);
  EXPECT_TRUE(ui_.dialogs()[0].save);
  EXPECT_EQ(ui_.dialogs()[0].request.default_extension, "pdf");
  EXPECT_EQ(ui_.dialogs()[0].request.filter, "PDF files (*.pdf)|*.pdf");
  EXPECT_EQ(ui_.dialogs()[0].request.proposed_name, "boat.pdf");
  EXPECT_EQ(ui_.dialogs()[0].request.folder, "/home/skipper");
  EXPECT_EQ(printers_.pdf_paths, std::vector<std::string>{"/home/skipper/boat.pdf"});
  EXPECT_EQ(job_->Result(), Outcome::kPrinted);
  EXPECT_EQ(printers_.device->Pages().size(), 2u);
}

TEST_F(PrintJobTest, ExportWritesThePagesWithoutAPreview) {
  ui_.QueueFile("/tmp/all.pdf");
  PrintJob& job = Job();
  job.ExportPdf({"GI_Sheet_A", "GI_Sheet_N", "GI_Sheet_B"});
  EXPECT_TRUE(view_.previewed_pages.empty());
  EXPECT_EQ(printers_.pdf_paths, std::vector<std::string>{"/tmp/all.pdf"});
  EXPECT_EQ(job.Result(), Outcome::kPrinted);
  EXPECT_EQ(job.PagesPrinted(), 3);
  EXPECT_EQ(printers_.device->documents_ended(), 1);
  EXPECT_EQ(view_.log, (Log{"disable", "enable", "ended"}));
  EXPECT_FALSE(ui_.busy());
  EXPECT_EQ(ui_.busy_count(), 1);

  // A cancelled save dialog exports nothing.
  printers_.pdf_paths.clear();
  Job().ExportPdf({"GI_Sheet_A"});
  EXPECT_TRUE(printers_.pdf_paths.empty());
  EXPECT_EQ(job_->Result(), Outcome::kNothing);
}

TEST_F(PrintJobTest, FailuresAreShownAndTheMainWindowComesBack) {
  const struct {
    const char* what;
    std::string pdf_error;   // export: the file cannot be opened
    std::string fail_begin;  // print: the device refuses the document
    std::string fail_end;    // print: the device cannot finish it
    std::string message;
    int fail_page = 0;  // the device refuses to start this page of the document
    bool all = false;   // print all sheets, else the current one
    bool export_pdf = false;
  } cases[] = {
      {"the PDF file cannot be written", "/ro/x.pdf: no", "", "",
       "The pages could not be printed.\n/ro/x.pdf: no"},
      {"the printer refuses the document", "", "offline", "",
       "The pages could not be printed.\noffline"},
      {"the document cannot be finished", "", "", "disk full",
       "The pages could not be printed.\ndisk full"},
      {"a page cannot be started", "", "", "", "The pages could not be printed.\npaper jam", 2},
      {"a page of a later sheet cannot be started", "", "", "",
       "The pages could not be printed.\npaper jam", 3, true},
      {"a page of the PDF file cannot be started", "", "", "",
       "The pages could not be printed.\npaper jam", 2, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    printers_ = FakePrinters{};
    printers_.page = {3000, 1000};
    printers_.pdf_error = c.pdf_error;
    printers_.fail_page = c.fail_page;
    printers_.fail_page_reason = "paper jam";
    view_ = FakeJobView{};
    // The device exists once the preview runs.
    view_.in_preview = [this, &c](PrintPreviewModel&) {
      if (!c.fail_begin.empty()) printers_.device->FailBegin(c.fail_begin);
      if (!c.fail_end.empty()) printers_.device->FailEnd(c.fail_end);
    };
    ui_.Clear();
    PrintJob& job = Job();
    const std::vector<std::string> sheets = {"GI_Sheet_A", "GI_Sheet_B", "GI_Sheet_C"};
    if (!c.pdf_error.empty() || c.export_pdf) {
      ui_.QueueFile("/ro/x.pdf");
      job.ExportPdf(sheets);
    } else {
      job.Print(c.all, sheets);
    }
    clock_.Advance(4 * 50);  // the batch of all sheets
    EXPECT_EQ(job.Result(), Outcome::kFailed);
    if (c.fail_page > 0) {
      // Printing stops at the refused page, and the document is still let go of.
      EXPECT_EQ(printers_.device->Pages().size(), static_cast<size_t>(c.fail_page - 1));
      EXPECT_EQ(printers_.device->documents_ended(), 1);
    }
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].text, c.message);
    EXPECT_TRUE(view_.window_enabled);
    EXPECT_FALSE(view_.dialog_shown);
  }
}

TEST_F(PrintJobTest, AFontSizeChosenInThePreviewIsKeptAndPrinted) {
  view_.in_preview = [](PrintPreviewModel& preview) { preview.ChooseFontSizeItem(4); };
  PrintJob& job = Job();
  job.Print(false, {"GI_Sheet_C"});
  EXPECT_EQ(view_.font_size, 12);
  // Five rows of 12 points to a page: 18 rows take four pages.
  EXPECT_EQ(job.PagesPrinted(), 4);
  const auto texts = printers_.device->Pages()[0]->CallsOf(RecordingCanvas::Op::kText);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[3].font.height, -100);
}

TEST_F(PrintJobTest, AJobFreedDuringItsBatchGivesTheMainWindowBack) {
  const size_t timers = clock_.TimerCount();
  Job().Print(true, {"GI_Sheet_A", "GI_Sheet_C"});
  clock_.Advance(50);
  EXPECT_TRUE(printers_.device->open());
  EXPECT_EQ(clock_.TimerCount(), timers + 1);
  job_.reset();  // the program closes in the middle of the batch
  EXPECT_TRUE(view_.window_enabled);
  EXPECT_FALSE(view_.dialog_shown);
  EXPECT_EQ(clock_.TimerCount(), timers);
  clock_.Advance(200);
}

}  // namespace
