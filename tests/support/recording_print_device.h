// A print device for tests: pages drawn on recording canvases with fixed metrics, the
// document's calls counted, and failures on request.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/print_device.h"
#include "support/recording_canvas.h"

class RecordingPrintDevice : public PrintDevice {
 public:
  // A page of `page` pixels at `ppi` (A4 at 600 pixels per inch by default).
  explicit RecordingPrintDevice(int32_t ppi = 600, CanvasSize page = {4960, 7016});

  int32_t PixelsPerInch() const override { return ppi_; }
  CanvasSize PageSize() const override { return page_; }
  void SetCopies(int copies) override { copies_ = copies; }
  Canvas& MeasureCanvas() override { return measure_; }
  bool BeginDocument(const std::string& title) override;
  bool NewPage() override;
  Canvas& PageCanvas() override;
  bool EndDocument() override;
  std::string Error() const override { return error_; }

  // Makes the next BeginDocument or EndDocument fail with this reason.
  void FailBegin(std::string reason) { fail_begin_ = std::move(reason); }
  void FailEnd(std::string reason) { fail_end_ = std::move(reason); }
  // Makes the NewPage that would start page `page` of a document (counted from 1; the first
  // comes with BeginDocument) fail once with this reason. The device goes on as if nothing
  // happened, so that only the caller's own handling of the failure can stop the pages.
  void FailPage(int page, std::string reason) {
    fail_page_ = page;
    fail_page_reason_ = std::move(reason);
  }

  // One canvas per page of every document, in order.
  const std::vector<std::unique_ptr<RecordingCanvas>>& Pages() const { return pages_; }
  // The texts drawn on a page, in order.
  std::vector<std::string> TextsOf(size_t page) const;
  int documents_begun() const { return begun_; }
  int documents_ended() const { return ended_; }
  int copies() const { return copies_; }
  const std::string& title() const { return title_; }
  bool open() const { return open_; }

 private:
  int32_t ppi_;
  CanvasSize page_;
  RecordingCanvas measure_;
  std::vector<std::unique_ptr<RecordingCanvas>> pages_;
  std::string fail_begin_;
  std::string fail_end_;
  int fail_page_ = 0;
  std::string fail_page_reason_;
  int document_pages_ = 0;
  std::string error_;
  std::string title_;
  int begun_ = 0;
  int ended_ = 0;
  int copies_ = 0;
  bool open_ = false;
};
