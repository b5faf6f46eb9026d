/*
 * Offers the printer and PDF outputs as print devices. SetUpPrinter lets the user choose a printer
 * in Qt's print dialog and wraps it in a device whose page matches the printer's printable area.
 * OpenPdfFile writes a PDF on the locale's paper size.
 */
#include "gui/qt_printer_service.h"

#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "gui/qt_pdf_file.h"
#include "gui/qt_print_device.h"

namespace {

// A printer chosen in the print dialog; pages start at the corner of its printable area.
class PrinterDevice : public QtPrintDevice {
 public:
  // printer is read before printer_ takes it, because the base class initialises before the
  // members.
  explicit PrinterDevice(std::unique_ptr<QPrinter> printer)
      : QtPrintDevice(*printer, printer->resolution(), PrintableArea(*printer)),
        printer_(std::move(printer)) {}
  // Painting ends while printer_ still exists; the base destructor runs only after it is gone.
  ~PrinterDevice() override { StopPainting(); }

  void SetCopies(int copies) override { printer_->setCopyCount(copies); }

 protected:
  void PrepareDocument(const std::string& title) override {
    printer_->setDocName(QString::fromStdString(title));
  }
  void AbandonDocument() override { printer_->abort(); }

 private:
  static CanvasSize PrintableArea(const QPrinter& printer) {
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    return {area.width(), area.height()};
  }

  std::unique_ptr<QPrinter> printer_;
};

}  // namespace

bool QtPrinterService::HasPrinter() {
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}

std::unique_ptr<PrintDevice> QtPrinterService::SetUpPrinter() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), owner_.data());
  // A cancelled dialog gives null, and the printer is discarded.
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return std::make_unique<PrinterDevice>(std::move(printer));
}

std::unique_ptr<PrintDevice> QtPrinterService::OpenPdfFile(const std::string& path,
                                                           std::string* error) {
  return OpenPdfFileDevice(path, LocalePaper(), error);
}

PaperSize QtPrinterService::LocalePaper() {
  // Only the US measurement system gives Letter; every other locale, the UK included, gets A4.
  return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? PaperSize::kLetter
                                                                            : PaperSize::kA4;
}
