// The system's printers through Qt Print Support (CUPS on Linux), and PDF files.
//
// A printer comes from the toolkit's print dialog, with the page size and resolution chosen
// there; its "Print to File (PDF)" choice works like any printer. PDF files without a printer
// go on the paper the locale uses (Letter in the United States, A4 elsewhere).
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/printer_service.h"

class QtPrinterService : public PrinterService {
 public:
  // Dialogs open over the owner (may be null).
  explicit QtPrinterService(QWidget* owner) : owner_(owner) {}

  bool HasPrinter() override;
  std::unique_ptr<PrintDevice> SetUpPrinter() override;
  std::unique_ptr<PrintDevice> OpenPdfFile(const std::string& path, std::string* error) override;

  // The paper of PDF files: Letter where the locale measures in inches, else A4.
  static PaperSize LocalePaper();

 private:
  QPointer<QWidget> owner_;
};
