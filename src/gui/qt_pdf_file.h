// PDF files as print devices: Qt's PDF writer at 600 pixels per inch, on A4 or Letter paper
// without margins of its own (the overlay's margins apply), written to the file in one
// piece when the document ends.
//
// The header does not need Qt: the command-line tool uses it next to its own Qt start-up.
// A Qt GUI application object must exist while a device is used.
#pragma once

#include <memory>
#include <string>

#include "platform/print_device.h"

// The resolution PDF pages are laid out at.
inline constexpr int32_t kPdfPixelsPerInch = 600;

// A device writing a PDF file at the path. The file is checked for writing at once: null,
// with the reason in *error, when it cannot be written (nothing is left behind then). The
// pages are kept in memory and replace the file in one rename when the document ends; a
// document that is never ended leaves the file as it was.
std::unique_ptr<PrintDevice> OpenPdfFileDevice(const std::string& path, PaperSize paper,
                                               std::string* error);
