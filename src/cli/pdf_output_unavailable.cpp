// The PDF output of a command-line tool built without Qt (the sanitizer build).
#include "cli/pdf_output.h"

struct PdfOutput::Toolkit {};

PdfOutput::PdfOutput() = default;

PdfOutput::~PdfOutput() = default;

std::unique_ptr<PrintDevice> PdfOutput::Open(const std::string&, PaperSize, std::string* error) {
  if (error != nullptr) *error = "this ps-t58a-cli was built without a PDF writer (Qt)";
  return nullptr;
}
