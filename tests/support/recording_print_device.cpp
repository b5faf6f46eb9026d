/*
 * Each document adds one recording canvas per page to a list that grows across documents. The
 * failure settings are one-shot. The measure canvas stands in for the page whenever no document is
 * open.
 */
#include "support/recording_print_device.h"

RecordingPrintDevice::RecordingPrintDevice(int32_t ppi, CanvasSize page)
    : ppi_(ppi), page_(page), measure_(SystemPalette(), ppi) {
  measure_.SetKeepCalls(false);
}

bool RecordingPrintDevice::BeginDocument(const std::string& title) {
  error_.clear();
  if (!fail_begin_.empty()) {
    error_ = fail_begin_;
    fail_begin_.clear();
    return false;
  }
  title_ = title;
  ++begun_;
  open_ = true;
  document_pages_ = 1;
  pages_.push_back(std::make_unique<RecordingCanvas>(SystemPalette(), ppi_));
  return true;
}

bool RecordingPrintDevice::NewPage() {
  if (!open_) return false;
  // FailPage(3) fails the second NewPage of a document; fail_page_ then drops to 0, which no page
  // number matches.
  if (document_pages_ + 1 == fail_page_) {
    error_ = fail_page_reason_;
    fail_page_ = 0;
    return false;
  }
  ++document_pages_;
  pages_.push_back(std::make_unique<RecordingCanvas>(SystemPalette(), ppi_));
  return true;
}

Canvas& RecordingPrintDevice::PageCanvas() {
  return open_ ? static_cast<Canvas&>(*pages_.back()) : measure_;
}

bool RecordingPrintDevice::EndDocument() {
  // The document closes and is counted as ended even when the end fails.
  open_ = false;
  ++ended_;
  if (!fail_end_.empty()) {
    error_ = fail_end_;
    fail_end_.clear();
    return false;
  }
  return true;
}

std::vector<std::string> RecordingPrintDevice::TextsOf(size_t page) const {
  std::vector<std::string> texts;
  for (const RecordingCanvas::Call& call : pages_.at(page)->CallsOf(RecordingCanvas::Op::kText))
    texts.push_back(call.text);
  return texts;
}
