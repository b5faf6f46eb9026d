// Helpers of the printing cases of the GUI tests: printers that are never there (the pages go
// to real PDF files), waiting for a window of a modal loop, and reading a PDF's first bytes.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "gui/qt_pdf_file.h"
#include "platform/printer_service.h"

// A system without a printer; PDF files are written by the program's own PDF writer on A4.
class NoPrinters : public PrinterService {
 public:
  bool HasPrinter() override { return false; }
  std::unique_ptr<PrintDevice> SetUpPrinter() override { return nullptr; }
  std::unique_ptr<PrintDevice> OpenPdfFile(const std::string& path, std::string* error) override {
    return OpenPdfFileDevice(path, PaperSize::kA4, error);
  }
};

// Runs `act` once `find` returns a window, polling from the event loop (a modal window runs
// its own loop, so the test acts from a timer); gives up after about five seconds. `done` is
// set once `act` has run.
template <typename Window>
void WhenOpen(std::function<Window*()> find, std::function<void(Window&)> act, bool* done,
              int tries = 500) {
  QTimer::singleShot(10, [find, act, done, tries] {
    if (Window* window = find(); window != nullptr && window->isVisible()) {
      act(*window);
      *done = true;
    } else if (tries > 0) {
      WhenOpen<Window>(find, act, done, tries - 1);
    }
  });
}

// Whether the file is a PDF document.
inline bool IsPdfFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}
