/*
 * Runs one painter over the subclass's paged device. BeginDocument starts it and builds the page
 * canvas, NewPage advances the device, and EndDocument ends it and lets the subclass finish or
 * drop the document. A refused page is remembered until the next BeginDocument.
 */
#include "gui/qt_print_device.h"

QtPrintDevice::QtPrintDevice(QPagedPaintDevice& device, int32_t ppi, CanvasSize page)
    : device_(device), ppi_(ppi), page_(page), measure_(SystemPalette()) {}

QtPrintDevice::~QtPrintDevice() {
  StopPainting();
}

void QtPrintDevice::StopPainting() {
  // The canvas holds a reference to the painter, so it goes before the painter ends.
  canvas_.reset();
  if (painter_.isActive()) painter_.end();
}

bool QtPrintDevice::BeginDocument(const std::string& title) {
  error_.clear();
  page_refused_ = false;
  PrepareDocument(title);
  if (!painter_.begin(&device_)) {
    if (error_.empty()) error_ = "The printer did not accept the document.";
    return false;
  }
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  // Printed colours are the overlay's classic ones, whatever the desktop's theme.
  canvas_ = std::make_unique<QtCanvas>(painter_, SystemPalette());
  return true;
}

bool QtPrintDevice::NewPage() {
  if (!painter_.isActive() || page_refused_) return false;
  if (!device_.newPage()) {
    page_refused_ = true;
    error_ = "The printer did not accept a new page.";
    return false;
  }
  return true;
}

Canvas& QtPrintDevice::PageCanvas() {
  // Only between BeginDocument and EndDocument; outside them drawing only measures.
  if (!canvas_) return measure_;
  return *canvas_;
}

bool QtPrintDevice::EndDocument() {
  canvas_.reset();
  if (page_refused_) {
    // Abandoning happens while the painter is still active, before it is ended.
    if (painter_.isActive()) {
      AbandonDocument();
      painter_.end();
    }
    return false;
  }
  if (painter_.isActive() && !painter_.end()) {
    if (error_.empty()) error_ = "The document could not be completed.";
    return false;
  }
  return FinishDocument();
}
