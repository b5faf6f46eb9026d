/*
 * Runs one print or PDF-export command: it picks a device, lays out and previews the pages, then
 * sends them to the device either at once or one sheet per timer tick. Every path that finishes
 * goes through End, which clears the window and dialog flags, records the outcome and tells the
 * view. The destructor undoes the same flags, and closes an open document, when the job is freed
 * before End ran. FinishDocument closes the document for both the single-sheet path and the batch
 * path.
 */
#include "print/print_job.h"

#include <utility>

#include "base/overlays.h"
#include "platform/ui_service.h"

namespace {

// One sheet of a print-all job per tick; the message loop runs in between.
constexpr int32_t kBatchIntervalMs = 50;

}  // namespace

// options is moved into the job's own copy; a font size chosen in the preview is written back into
// this copy.
PrintJob::PrintJob(const SheetContext& context, SheetSource& sheets, PrinterService& printers,
                   PrintJobView& view, PrintJobOptions options)
    : context_(context),
      store_(context.texts),
      sheets_(sheets),
      printers_(printers),
      view_(view),
      options_(std::move(options)),
      timers_(context.timers) {}

PrintJob::~PrintJob() {
  // Stopping the task first keeps a later tick from calling PrintBatchSheet on a job that is being
  // destroyed.
  if (batch_) batch_->Stop();
  // A job freed in the middle of its batch still closes its document and gives the main
  // window back.
  if (!Ended()) {
    if (document_open_) device_->EndDocument();
    if (dialog_shown_) view_.HidePrintingDialog();
    if (window_disabled_) view_.SetMainWindowEnabled(true);
  }
}

std::optional<std::string> PrintJob::ChoosePdfPath() {
  FileDialogRequest request;
  request.default_extension = "pdf";
  request.filter = store_.GetLine("GI_Sys_Printer_PdfFilter", 0);
  request.folder = options_.pdf_folder;
  request.proposed_name = options_.pdf_name;
  return context_.ui.ChooseSaveFile(request);
}

// On failure the service's error text goes below the failure line, and null comes back so the
// caller ends the job.
std::unique_ptr<PrintDevice> PrintJob::OpenPdf(const std::string& path) {
  std::string error;
  std::unique_ptr<PrintDevice> device = printers_.OpenPdfFile(path, &error);
  if (!device) {
    context_.ui.ShowMessage(AppTitle(store_),
                            store_.GetMultiLine("GI_Sys_Printer_Failed") + "\n" + error,
                            MsgIcon::Error, MsgButtons::Ok);
  }
  return device;
}

// Null when the user declines the PDF offer, cancels the save dialog or the file cannot be opened;
// every caller then ends the job.
std::unique_ptr<PrintDevice> PrintJob::ChooseDevice() {
  if (printers_.HasPrinter()) return printers_.SetUpPrinter();
  // Without a printer the pages can still go to a PDF file.
  const std::string text = store_.GetMultiLine("GI_Sys_Printer_NoPrinter") + "\n\n" +
                           store_.GetMultiLine("GI_Sys_Printer_OfferPdf");
  if (context_.ui.ShowMessage(AppTitle(store_), text, MsgIcon::Error, MsgButtons::YesNo) !=
      MsgAnswer::Yes) {
    return nullptr;
  }
  const std::optional<std::string> path = ChoosePdfPath();
  if (!path) return nullptr;
  return OpenPdf(*path);
}

// Reads device_, so it is called only after a device was chosen.
void PrintJob::ShowDeviceError() {
  context_.ui.ShowMessage(AppTitle(store_),
                          store_.GetMultiLine("GI_Sys_Printer_Failed") + "\n" + device_->Error(),
                          MsgIcon::Error, MsgButtons::Ok);
}

void PrintJob::Print(bool all, std::vector<std::string> sheet_names) {
  if (sheet_names.empty()) return End(Outcome::kNothing);
  // Printing the current sheet keeps only the first name.
  if (!all) sheet_names.resize(1);
  names_ = std::move(sheet_names);

  device_ = ChooseDevice();
  if (!device_) return End(Outcome::kNothing);
  view_.SetMainWindowEnabled(false);
  window_disabled_ = true;
  device_->SetCopies(1);
  paginator_ = std::make_unique<Paginator>(context_, sheets_, *device_, options_.font_size,
                                           options_.screen_ppi);
  // The margins are computed once and used both for the preview layout and for printing, so the
  // printed pages match the preview.
  margins_ = paginator_->DeviceMargins();

  bool print = false;
  {
    // The preview exists only in this block and is gone before printing starts. Its font-size
    // choice is already set on the shared paginator, so here it is only copied into options_ and
    // reported.
    PrintPreviewModel preview(*paginator_, margins_);
    for (const std::string& name : names_)
      preview.AddPages(paginator_->LayOutPages(name, margins_));
    pages_previewed_ = preview.PageCount();
    // A job without pages (a sheet that cannot be printed) is a refusal: no preview.
    if (preview.PageCount() > 0) print = view_.RunPreview(preview);
    if (preview.FontSize() != options_.font_size) {
      options_.font_size = preview.FontSize();
      view_.PrinterFontSizeChanged(options_.font_size);
    }
  }
  if (!print) return End(Outcome::kNothing);

  view_.ShowPrintingDialog(*this);
  dialog_shown_ = true;
  // A refused BeginDocument ends the job before document_open_ is set, so nothing tries to end
  // that document.
  if (!device_->BeginDocument(AppTitle(store_))) {
    ShowDeviceError();
    return End(Outcome::kFailed);
  }
  document_open_ = true;
  paginator_->StartDocument();
  // The batch returns with the job still running: Result stays kRunning until the tick that prints
  // the last sheet.
  if (all) {
    batch_ = std::make_unique<PeriodicTask>(timers_);
    batch_->SetCallback(&PrintJob::OnBatchTick, this);
    batch_position_ = 0;
    batch_->SetInterval(kBatchIntervalMs);
    return;
  }
  pages_printed_ = paginator_->PrintPages(names_.front(), margins_);
  FinishDocument();
}

void PrintJob::OnBatchTick(void* self) {
  static_cast<PrintJob*>(self)->PrintBatchSheet();
}

void PrintJob::PrintBatchSheet() {
  // With three names, ticks 1 to 3 print sheets 0 to 2; on tick 3 the position reaches 3, equal to
  // the size, so the same tick stops the task and finishes. A tick arriving after that prints
  // nothing.
  if (batch_position_ < names_.size()) {
    pages_printed_ += paginator_->PrintPages(names_[batch_position_], margins_);
    ++batch_position_;
  }
  // A refused page spoils the document: the sheets after it are not printed.
  if (batch_position_ < names_.size() && !paginator_->PageFailed()) return;
  batch_->Stop();
  FinishDocument();
}

void PrintJob::FinishDocument() {
  // The flag is cleared before EndDocument, so the destructor never ends the document a second
  // time, even when this call fails.
  document_open_ = false;
  const bool ended = device_->EndDocument();
  // A page refused earlier fails the job even when EndDocument itself succeeds.
  if (!ended || paginator_->PageFailed()) {
    ShowDeviceError();
    return End(Outcome::kFailed);
  }
  End(Outcome::kPrinted);
}

// Unlike Print there is no preview and no printing dialog, and document_open_ stays false on this
// path.
void PrintJob::ExportPdf(std::vector<std::string> sheet_names) {
  if (sheet_names.empty()) return End(Outcome::kNothing);
  names_ = std::move(sheet_names);
  const std::optional<std::string> path = ChoosePdfPath();
  if (!path) return End(Outcome::kNothing);
  device_ = OpenPdf(*path);
  if (!device_) return End(Outcome::kFailed);
  view_.SetMainWindowEnabled(false);
  window_disabled_ = true;
  paginator_ = std::make_unique<Paginator>(context_, sheets_, *device_, options_.font_size,
                                           options_.screen_ppi);
  context_.ui.SetBusyCursor(true);
  const int pages = paginator_->PrintDocument(names_, AppTitle(store_));
  context_.ui.SetBusyCursor(false);
  // A negative count means the device failed; zero pages ends as kNothing rather than kPrinted.
  if (pages < 0) {
    ShowDeviceError();
    return End(Outcome::kFailed);
  }
  pages_printed_ = pages;
  End(pages > 0 ? Outcome::kPrinted : Outcome::kNothing);
}

void PrintJob::Abort() {
  // Before a paginator exists, for example while the device is still being chosen, the button does
  // nothing.
  if (paginator_) paginator_->RequestAbort();
}

void PrintJob::End(Outcome outcome) {
  if (dialog_shown_) view_.HidePrintingDialog();
  dialog_shown_ = false;
  if (window_disabled_) view_.SetMainWindowEnabled(true);
  window_disabled_ = false;
  outcome_ = outcome;
  // This is the last step because the owner may free the job during JobEnded; no member is touched
  // after it.
  view_.JobEnded(*this);
}
