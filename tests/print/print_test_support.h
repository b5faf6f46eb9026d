// A fixture for the printing tests: an overlay of small sheets with the frame texts, an
// event manager on a manual clock, sheets made straight from the overlay, a recording print
// device, a printer service and a job view that record what the job asks of them, and a
// scripted user interface.
//
// Metrics on the recording devices at 600 pixels per inch with the print font of 10 points
// (height -83): characters are 42 pixels wide, a cell grows by 48 pixels beside its text and
// 12 pixels below it, so a one-line cell row is 95 pixels high and a cell of n characters
// 42 n + 48 pixels wide. The frame font of 10 points is 83 pixels high with a gap of 9: the
// body starts 137 pixels below the top margin and ends 137 above the bottom margin.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/event_manager.h"
#include "base/help_store.h"
#include "base/overlays.h"
#include "base/text_store.h"
#include "print/print_job.h"
#include "print/sheet_source.h"
#include "sheet/column_width_store.h"
#include "sheet/sheet_context.h"
#include "support/fake_port_scanner.h"
#include "support/manual_clock.h"
#include "support/recording_print_device.h"
#include "support/scripted_ui.h"

// A table named name: a heading row "No|Aaaa|Aaaa..." (cols data columns, each heading cell
// written as `heading`) and `rows` rows "1|x|x...", the first column and the first row fixed.
inline std::vector<std::string> TableSheet(const std::string& name, int rows, int cols = 1,
                                           const std::string& style = "(FixedCols=1)(FixedRows=1)",
                                           const std::vector<std::string>& headings = {}) {
  std::string heading = "{WH}No";
  std::string row = "{WH}1";
  for (int c = 0; c < cols; ++c) {
    heading += "|" + (static_cast<size_t>(c) < headings.size() ? headings[static_cast<size_t>(c)]
                                                               : std::string("{WH}Aaaa"));
    row += "|{WH}x";
  }
  return {"#" + name + "_Style",
          "(TitleString=" + name + ")" + style,
          "#" + name + "_BasicCell",
          "{<~(Font=,,,-10,,,)}",
          "#" + name + "_Cells",
          heading,
          ":(LoopFrom " + std::to_string(rows) + ")",
          row,
          ":(LoopTo)",
          "#"};
}

// Sheets built straight from the overlay, without a handler of their own; counts the sheets
// made.
class PlainSheets : public SheetSource {
 public:
  // The context must outlive the source.
  explicit PlainSheets(const SheetContext& context) : context_(context) {}
  PrintableSheet MakeSheet(const std::string& name) override {
    ++made;
    PrintableSheet sheet;
    sheet.sheet = std::make_unique<Sheet>(context_, name);
    return sheet;
  }
  int made = 0;

 private:
  const SheetContext& context_;
};

// Printers on request: a recording device from the set-up dialog (none: cancelled) and for
// every PDF file, remembered for the test to look at.
class FakePrinters : public PrinterService {
 public:
  bool HasPrinter() override { return has_printer; }
  std::unique_ptr<PrintDevice> SetUpPrinter() override {
    ++setups;
    if (cancel_setup) return nullptr;
    return Make();
  }
  std::unique_ptr<PrintDevice> OpenPdfFile(const std::string& path, std::string* error) override {
    pdf_paths.push_back(path);
    if (!pdf_error.empty()) {
      *error = pdf_error;
      return nullptr;
    }
    return Make();
  }

  bool has_printer = true;
  bool cancel_setup = false;
  std::string pdf_error;
  // Every device made refuses to start this page of its document (0: none) for this reason.
  int fail_page = 0;
  std::string fail_page_reason;
  CanvasSize page{4960, 7016};
  int setups = 0;
  std::vector<std::string> pdf_paths;
  // The last device made; it lives as long as the job that took it.
  RecordingPrintDevice* device = nullptr;

 private:
  std::unique_ptr<PrintDevice> Make() {
    auto made = std::make_unique<RecordingPrintDevice>(600, page);
    if (fail_page > 0) made->FailPage(fail_page, fail_page_reason);
    device = made.get();
    return made;
  }
};

// Records what the job asks of its windows; the preview answers with `print` after running
// `in_preview` on the model.
class FakeJobView : public PrintJobView {
 public:
  bool RunPreview(PrintPreviewModel& preview) override {
    previewed_pages.push_back(preview.PageCount());
    window_enabled_in_preview = window_enabled;
    if (in_preview) in_preview(preview);
    return print;
  }
  void SetMainWindowEnabled(bool enabled) override {
    window_enabled = enabled;
    log.push_back(enabled ? "enable" : "disable");
  }
  void ShowPrintingDialog(PrintJob&) override {
    dialog_shown = true;
    log.push_back("dialog");
  }
  void HidePrintingDialog() override {
    dialog_shown = false;
    log.push_back("no dialog");
  }
  void PrinterFontSizeChanged(int points) override { font_size = points; }
  void JobEnded(PrintJob&) override { log.push_back("ended"); }

  bool print = true;
  std::function<void(PrintPreviewModel&)> in_preview;
  std::vector<int> previewed_pages;
  bool window_enabled = true;
  bool window_enabled_in_preview = true;
  bool dialog_shown = false;
  int font_size = 0;
  std::vector<std::string> log;
};

class PrintTest : public ::testing::Test {
 protected:
  // The frame texts with these margins (millimetres) and the sheets' lines.
  void SetOverlay(const std::vector<std::string>& sheet_lines,
                  const std::string& margins = "0, 0, 0, 0") {
    std::vector<std::string> lines = {
        "#GI_Sys_AppTitle",
        "Test Programmer",
        "#GI_Sys_AppTitleRev",
        "Test Programmer 2.0",
        "#GI_Sys_Maker",
        "Test Maker",
        "#GI_Sys_Printer_Margins",
        margins,
        "#GI_Sys_Printer_FrameFont",
        "10",
        "#GI_Sys_Printer_NoPrinter",
        "No printer is set up.",
        "#GI_Sys_Printer_OfferPdf",
        "Save the pages as a PDF file instead?",
        "#GI_Sys_Printer_PdfFilter",
        "PDF files (*.pdf)|*.pdf",
        "#GI_Sys_Printer_Failed",
        "The pages could not be printed.",
    };
    lines.insert(lines.end(), sheet_lines.begin(), sheet_lines.end());
    lines.push_back("#End_Of_Ovl");
    store_ = std::make_unique<TextStore>();
    store_->SetLines(std::move(lines));
    context_ = std::make_unique<SheetContext>(
        SheetContext{{*store_, events_, clock_, ui_, help_, screen_, ports_}, settings_, handler_});
    sheets_ = std::make_unique<PlainSheets>(*context_);
  }

  TextStore& store() { return *store_; }
  const SheetContext& context() { return *context_; }

  ManualClock clock_;
  EventManager events_{clock_};
  ScriptedUi ui_;
  HelpStore help_;
  const FixedScreenQuery screen_{kFallbackScreenSize.width, kFallbackScreenSize.height};
  FakePortScanner ports_;
  SheetSettings settings_;
  const CellHandler handler_;  // none: the sheets draw their texts
  std::unique_ptr<TextStore> store_;
  std::unique_ptr<SheetContext> context_;
  std::unique_ptr<PlainSheets> sheets_;
};
