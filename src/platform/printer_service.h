// The system's printers and PDF files, as a print job asks for them.
//
// The desktop program implements this on its toolkit's print support (the printer set-up
// dialog, the printers the system knows, its PDF writer); tests hand in a double whose devices
// record what is drawn.
#pragma once

#include <memory>
#include <string>

#include "platform/print_device.h"

class PrinterService {
 public:
  virtual ~PrinterService() = default;

  // Whether the system has at least one printer set up.
  virtual bool HasPrinter() = 0;

  // Shows the system's printer set-up dialog over the main window and returns the printer
  // chosen there, with the page size and resolution chosen; null when the user cancelled.
  virtual std::unique_ptr<PrintDevice> SetUpPrinter() = 0;

  // A device that writes a PDF file at the path on the user's usual paper (A4, or Letter
  // where the locale uses it). Nothing is written before the device's document ends; null,
  // with the reason in *error, when no PDF writer is available.
  virtual std::unique_ptr<PrintDevice> OpenPdfFile(const std::string& path, std::string* error) = 0;
};
