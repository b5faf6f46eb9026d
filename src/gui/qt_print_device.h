// The core's print device on a Qt paged paint device (a printer or a PDF writer): a QPainter
// on it for the pages, the Qt canvas on the painter, and text measured with the same fonts.
//
// Subclasses own the paint device and say how a document starts and ends on it.
#pragma once

#include <QPagedPaintDevice>
#include <QPainter>
#include <memory>
#include <string>

#include "gui/qt_canvas.h"
#include "platform/print_device.h"

class QtPrintDevice : public PrintDevice {
 public:
  ~QtPrintDevice() override;

  int32_t PixelsPerInch() const override { return ppi_; }
  CanvasSize PageSize() const override { return page_; }
  void SetCopies(int) override {}
  Canvas& MeasureCanvas() override { return measure_; }
  // Begins painting on the device; false, with Error() set, when the device refuses.
  bool BeginDocument(const std::string& title) override;
  // Starts the device's next page; false, with Error() set, when it refuses (a printer that
  // went away, a file that cannot grow).
  bool NewPage() override;
  Canvas& PageCanvas() override;
  // Ends painting and finishes the document (FinishDocument); after a refused page it drops
  // the document (AbandonDocument) instead and returns false.
  bool EndDocument() override;
  std::string Error() const override { return error_; }

 protected:
  // Pages of the device (which the subclass owns and keeps alive as long as this object),
  // of `page` pixels at `ppi`, painted from the top-left corner of that area.
  QtPrintDevice(QPagedPaintDevice& device, int32_t ppi, CanvasSize page);

  // Before painting starts: the document's title, for a print queue or the PDF's properties.
  virtual void PrepareDocument(const std::string& title) { (void)title; }
  // After painting ended: false, with SetError, when the document could not be completed.
  virtual bool FinishDocument() { return true; }
  // While still painting, when a page was refused: the half document must not be printed.
  virtual void AbandonDocument() {}
  void SetError(std::string error) { error_ = std::move(error); }
  // Ends painting without finishing the document; a subclass calls it before its device goes.
  void StopPainting();

 private:
  QPagedPaintDevice& device_;
  int32_t ppi_;
  CanvasSize page_;
  ::MeasureCanvas measure_;
  QPainter painter_;
  std::unique_ptr<QtCanvas> canvas_;
  std::string error_;
  bool page_refused_ = false;
};
