/*
 * Connects the main window's print and PDF commands to print jobs and acts as the view those jobs
 * call back into. Every command goes through StartJob. StartJob does nothing while a job has not
 * ended; otherwise it builds options from the settings, the screen and the document, and keeps the
 * new job in job_. The job then drives the preview, the Printing dialog and the main window's
 * enabled state through the PrintJobView methods below. When the job reports its end, it is
 * destroyed on a later turn of the event loop rather than inside that call.
 */
#include "gui/print_controller.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <filesystem>

#include "app/document.h"
#include "app/program_settings.h"
#include "app/workspace.h"
#include "base/overlays.h"
#include "gui/deferred_delete.h"
#include "gui/main_form.h"
#include "gui/print_preview_window.h"
#include "gui/printing_dialog.h"

namespace {

// Returns the primary screen's logical vertical dots per inch, truncated, so 143.9 gives 143. The
// result is 96 when there is no screen or it reports zero or less.
int32_t ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchY()) : 0;
  return dpi > 0 ? dpi : 96;
}

}  // namespace

PrintController::PrintController(MainForm& form, Workspace& workspace, Document& document,
                                 ProgramSettings& settings)
    : form_(form),
      workspace_(workspace),
      document_(document),
      settings_(settings),
      qt_printers_(&form) {}

PrintController::~PrintController() {
  // The job goes before the dialog. QPointer yields null for a dialog already gone, and deleting
  // null does nothing.
  job_.reset();
  delete dialog_.data();
}

PrintJob* PrintController::StartJob() {
  // An existing job that has Ended is replaced by the assignment below, which destroys it.
  if (job_ && !job_->Ended()) return nullptr;
  PrintJobOptions options;
  options.font_size = settings_.printer_font_size;
  options.screen_ppi = ScreenPixelsPerInch();
  // The PDF is proposed under the document's name, in the folder the file dialogs use.
  options.pdf_name = std::filesystem::path(document_.GetDocumentPath()).stem().string() + ".pdf";
  options.pdf_folder = document_.current_directory();
  // A service set by SetPrinterService is used instead of the Qt one for jobs started from now on.
  PrinterService& printers = service_ != nullptr ? *service_ : qt_printers_;
  job_ = std::make_unique<PrintJob>(workspace_.Context(), workspace_, printers, *this, options);
  return job_.get();
}

std::vector<std::string> PrintController::CurrentSheet() const {
  // With no current sheet the list is empty rather than holding one empty name.
  if (workspace_.CurrentSheetKey().empty()) return {};
  return {workspace_.CurrentSheetKey()};
}

void PrintController::PrintCurrentSheet() {
  if (PrintJob* job = StartJob()) job->Print(false, CurrentSheet());
}

void PrintController::PrintSheets(const std::vector<std::string>& names) {
  if (PrintJob* job = StartJob()) job->Print(true, names);
}

void PrintController::ExportCurrentSheet() {
  if (PrintJob* job = StartJob()) job->ExportPdf(CurrentSheet());
}

void PrintController::ExportSheets(const std::vector<std::string>& names) {
  if (PrintJob* job = StartJob()) job->ExportPdf(names);
}

bool PrintController::RunPreview(PrintPreviewModel& preview) {
  // preview_ is a QPointer and is cleared right after Run, so Preview() returns the window only
  // while it runs.
  PrintPreviewWindow* window = new PrintPreviewWindow(preview, workspace_.Context().texts, &form_);
  preview_ = window;
  const bool print = window->Run();
  preview_.clear();
  delete window;
  return print;
}

void PrintController::SetMainWindowEnabled(bool enabled) {
  form_.SetMainWindowEnabled(enabled);
}

void PrintController::ShowPrintingDialog(PrintJob& job) {
  // A dialog left from an earlier job is deleted first. The new dialog's cancel calls Abort on the
  // job that asked for it, captured by reference.
  delete dialog_.data();
  dialog_ = new PrintingDialog(&form_, workspace_.Context().texts, [&job] { job.Abort(); });
  dialog_->ShowOverOwner();
}

void PrintController::HidePrintingDialog() {
  if (!dialog_) return;
  dialog_->hide();
  // The dialog is hidden at once but deleted only when idle. dialog_ is cleared so Dialog() and
  // the next ShowPrintingDialog no longer see it.
  DeleteWhenIdle(dialog_.data());
  dialog_.clear();
}

void PrintController::PrinterFontSizeChanged(int points) {
  // StartJob reads this setting, so the next job starts at the size chosen here.
  settings_.printer_font_size = points;
}

void PrintController::JobEnded(PrintJob& job) {
  // The job may end inside its own timer callback: it goes once that has returned.
  PrintJob* ended = &job;
  QTimer::singleShot(0, this, [this, ended] {
    // job_ is reset only if it still holds the ended job, so a job started before the timer fires
    // is kept.
    if (job_.get() == ended) job_.reset();
  });
}
