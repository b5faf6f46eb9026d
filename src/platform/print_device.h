// Where a print job's pages go: a system printer, or a PDF file.
//
// The paginator measures and draws every page through the device's canvases in the device's
// own pixels; the desktop program implements the device on its toolkit's printer and PDF
// writer, tests on a recording canvas. The device does not decide anything about the pages:
// it only opens a document, starts pages and closes the document again.
#pragma once

#include <cstdint>
#include <string>

#include "platform/canvas.h"

// Paper sizes a PDF file can be written on.
enum class PaperSize { kA4, kLetter };

class PrintDevice {
 public:
  virtual ~PrintDevice() = default;

  // Vertical resolution in pixels per inch; margins and fonts are converted with it.
  virtual int32_t PixelsPerInch() const = 0;

  // The area the device can print on, in device pixels; drawing coordinates start at its
  // top-left corner.
  virtual CanvasSize PageSize() const = 0;

  // Copies of the document the device makes; a print job always asks for one.
  virtual void SetCopies(int copies) = 0;

  // A canvas that measures text as the pages will show it. Valid at any time; drawing on it
  // does nothing.
  virtual Canvas& MeasureCanvas() = 0;

  // Opens the document (the title is what a print queue shows). False when the printer or
  // the file cannot take a document; nothing has been printed or written then.
  virtual bool BeginDocument(const std::string& title) = 0;

  // Ends the page being drawn and starts the next one. Only between BeginDocument and
  // EndDocument; the document starts on its first page. False, with Error() set, when the
  // next page could not be started: the document is spoilt then; the caller draws nothing
  // more and still calls EndDocument, which lets go of it (a printer may drop the job, a file
  // is not written).
  virtual bool NewPage() = 0;

  // The canvas of the page being drawn; only between BeginDocument and EndDocument.
  virtual Canvas& PageCanvas() = 0;

  // Closes the document and hands it to the printer, or writes the file. False when that
  // failed; a file that could not be written completely is not left behind.
  virtual bool EndDocument() = 0;

  // Why the last BeginDocument, NewPage or EndDocument failed, in words for the user; empty
  // when nothing failed.
  virtual std::string Error() const = 0;
};
