// The desktop program's side of printing: it runs the print commands of the main window as
// print jobs (print/print_job.h) and shows them: the print preview window, the "Printing"
// dialog and the main window disabled meanwhile. Printers and PDF files come from Qt Print
// Support unless another printer service is set (tests).
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "gui/print_preview_window.h"
#include "gui/printing_dialog.h"
#include "gui/qt_printer_service.h"
#include "print/print_job.h"

class Document;
class MainForm;
class ProgramSettings;
class Workspace;

class PrintController : public QObject, public PrintJobView {
  Q_OBJECT
 public:
  // The printing of the form's workspace; form, workspace, document and settings must
  // outlive it.
  PrintController(MainForm& form, Workspace& workspace, Document& document,
                  ProgramSettings& settings);
  ~PrintController() override;

  // The commands: print (after the preview) or export as PDF the current sheet, or these
  // sheets in this order. Nothing happens while a job runs.
  void PrintCurrentSheet();
  void PrintSheets(const std::vector<std::string>& names);
  void ExportCurrentSheet();
  void ExportSheets(const std::vector<std::string>& names);

  // Where printers and PDF files come from; null: Qt Print Support. Not owned.
  void SetPrinterService(PrinterService* service) { service_ = service; }

  // The job running (null when none), and the preview while it is open.
  PrintJob* Job() const { return job_.get(); }
  PrintPreviewWindow* Preview() const { return preview_.data(); }
  PrintingDialog* Dialog() const { return dialog_.data(); }

  // PrintJobView.
  bool RunPreview(PrintPreviewModel& preview) override;
  void SetMainWindowEnabled(bool enabled) override;
  void ShowPrintingDialog(PrintJob& job) override;
  void HidePrintingDialog() override;
  void PrinterFontSizeChanged(int points) override;
  void JobEnded(PrintJob& job) override;

 private:
  // A new job for a command; null while another one runs.
  PrintJob* StartJob();
  std::vector<std::string> CurrentSheet() const;

  MainForm& form_;
  Workspace& workspace_;
  Document& document_;
  ProgramSettings& settings_;
  QtPrinterService qt_printers_;
  PrinterService* service_ = nullptr;
  std::unique_ptr<PrintJob> job_;
  QPointer<PrintPreviewWindow> preview_;
  QPointer<PrintingDialog> dialog_;
};
