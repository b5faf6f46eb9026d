// PrintJob: one print command of the main window, from the printer to the last page.
//
// Print: the printer set-up dialog (or, on a system without a printer, the offer to save the
// pages as a PDF file instead), the main window disabled, every page laid out and shown in
// the print preview; only when the user chooses Print there do pages go to the printer, with
// the small "Printing" dialog shown. The current sheet prints at once; all sheets print one
// sheet per 50 ms tick of the timer, so that the dialog's Cancel button can stop the job
// between sheets (the pages after it are skipped, the document still ends properly). The main
// window is enabled again when the job ends, however it ends.
//
// Export as PDF: a save dialog, then the pages written to the file without a preview.
//
// What the job shows goes through PrintJobView (the preview, the printing dialog, the main
// window's state), the user interface service (messages, the save dialog) and the printer
// service (printers and PDF files).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/periodic_task.h"
#include "base/text_store.h"
#include "platform/print_device.h"
#include "platform/printer_service.h"
#include "platform/timer_service.h"
#include "print/page_margins.h"
#include "print/paginator.h"
#include "print/print_preview_model.h"
#include "print/sheet_source.h"

class PrintJob;

// The windows around a print job. Calls come in the order of the job; each may be ignored
// except RunPreview.
class PrintJobView {
 public:
  virtual ~PrintJobView() = default;
  // Shows the preview of the job modally; true when the user chose Print in it.
  virtual bool RunPreview(PrintPreviewModel& preview) = 0;
  // Disables the main window while the job is prepared and printed, and enables (and
  // focuses) it again.
  virtual void SetMainWindowEnabled(bool enabled) = 0;
  // The small "Printing" window (GI_Sys_Printer_PrintingDialog) whose button calls
  // PrintJob::Abort.
  virtual void ShowPrintingDialog(PrintJob& job) = 0;
  virtual void HidePrintingDialog() = 0;
  // The print font size (FontSize Printer) was changed in the preview.
  virtual void PrinterFontSizeChanged(int /*points*/) {}
  // The job has ended; the owner may free it once this call has returned.
  virtual void JobEnded(PrintJob& /*job*/) {}
};

struct PrintJobOptions {
  int font_size = 10;       // FontSize Printer, points
  int32_t screen_ppi = 96;  // the resolution the preview is shown at
  // The file name a PDF save dialog proposes, without folder; empty: none.
  std::string pdf_name;
  // The folder the PDF save dialog starts in.
  std::string pdf_folder;
};

class PrintJob {
 public:
  // How the job ended.
  enum class Outcome {
    kRunning,  // not ended yet
    kNothing,  // nothing to print, or the user stopped before anything was printed
    kPrinted,  // the document was printed or written (perhaps cut short by Cancel)
    kFailed,   // the printer or the file refused the document or one of its pages (a message
               // was shown)
  };

  // A job on the context (texts, questions, the sheets' settings), the sheets of the source
  // and the printers of the service, shown through the view; all must outlive it. The
  // print-all batch runs on the context's timers.
  PrintJob(const SheetContext& context, SheetSource& sheets, PrinterService& printers,
           PrintJobView& view, PrintJobOptions options);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Prints the current sheet (all false: the first name) or all the sheets named, in order.
  // Returns when the single sheet is printed, or when the batch of all sheets has started;
  // Outcome() says when it has ended. No names: nothing happens.
  void Print(bool all, std::vector<std::string> sheet_names);

  // Writes the sheets named into a PDF file the user chooses, without a preview.
  void ExportPdf(std::vector<std::string> sheet_names);

  // The printing dialog's button: the pages not yet printed are skipped.
  void Abort();

  Outcome Result() const { return outcome_; }
  bool Ended() const { return outcome_ != Outcome::kRunning; }
  int PagesPrinted() const { return pages_printed_; }
  // Pages the preview showed last (0 when it was not shown).
  int PagesPreviewed() const { return pages_previewed_; }

 private:
  static void OnBatchTick(void* self);
  std::unique_ptr<PrintDevice> ChooseDevice();
  std::optional<std::string> ChoosePdfPath();
  std::unique_ptr<PrintDevice> OpenPdf(const std::string& path);
  void PrintBatchSheet();
  void FinishDocument();
  void End(Outcome outcome);
  void ShowDeviceError();

  const SheetContext& context_;
  TextStore& store_;
  SheetSource& sheets_;
  PrinterService& printers_;
  PrintJobView& view_;
  PrintJobOptions options_;
  TimerService& timers_;

  std::vector<std::string> names_;
  std::unique_ptr<PrintDevice> device_;
  std::unique_ptr<Paginator> paginator_;
  std::unique_ptr<PeriodicTask> batch_;
  PageRect margins_;
  size_t batch_position_ = 0;
  bool document_open_ = false;
  bool window_disabled_ = false;
  bool dialog_shown_ = false;
  int pages_printed_ = 0;
  int pages_previewed_ = 0;
  Outcome outcome_ = Outcome::kRunning;
};
