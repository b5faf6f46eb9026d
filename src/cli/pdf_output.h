// The PDF files of the print command.
//
// This is the command-line tool's only use of Qt: the first file opened starts a Qt GUI
// application on the offscreen platform (no display is needed) for the PDF writer and the
// fonts; it ends with the object. Built without Qt, every file refuses with a message.
#pragma once

#include <memory>
#include <string>

#include "platform/print_device.h"

class PdfOutput {
 public:
  PdfOutput();
  ~PdfOutput();
  PdfOutput(const PdfOutput&) = delete;
  PdfOutput& operator=(const PdfOutput&) = delete;

  // A device writing the PDF file at the path on the paper (see gui/qt_pdf_file.h: written
  // in one piece when its document ends); null with the reason in *error when the file
  // cannot be written or no PDF writer is built in. Devices must go before this object.
  std::unique_ptr<PrintDevice> Open(const std::string& path, PaperSize paper, std::string* error);

 private:
  struct Toolkit;
  std::unique_ptr<Toolkit> toolkit_;
};
