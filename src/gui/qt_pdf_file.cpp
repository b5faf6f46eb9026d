/*
 * Prints to a PDF file by painting pages into a QPdfWriter that writes to an in-memory buffer;
 * only when the document ends are the buffer's bytes handed to an atomic file writer and
 * committed. OpenPdfFileDevice checks the path and sets up the buffer, the writer and the page
 * size, and PdfFileDevice owns them all.
 */
#include "gui/qt_pdf_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <string_view>

#include "gui/qt_print_device.h"
#include "platform/atomic_file.h"

namespace {

class PdfFileDevice : public QtPrintDevice {
 public:
  // The writer must be open on the path already.
  PdfFileDevice(std::string path, std::unique_ptr<AtomicFileWriter> file,
                std::unique_ptr<QBuffer> buffer, std::unique_ptr<QPdfWriter> writer,
                CanvasSize page)
      : QtPrintDevice(*writer, kPdfPixelsPerInch, page),
        path_(std::move(path)),
        file_(std::move(file)),
        buffer_(std::move(buffer)),
        writer_(std::move(writer)) {}

  // Painting stops here, while writer_ still exists, because the base class destructor runs only
  // after the members are gone.
  ~PdfFileDevice() override {
    StopPainting();
    file_->Abandon();
  }

 protected:
  void PrepareDocument(const std::string& title) override {
    writer_->setTitle(QString::fromStdString(title));
  }

  bool FinishDocument() override {
    const QByteArray& bytes = buffer_->data();
    // Both the write and the commit must succeed; either failure reports the path.
    if (!file_->Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) ||
        !file_->Commit()) {
      SetError(path_ + ": the file could not be written.");
      return false;
    }
    return true;
  }

 private:
  std::string path_;
  std::unique_ptr<AtomicFileWriter> file_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QPdfWriter> writer_;
};

}  // namespace

std::unique_ptr<PrintDevice> OpenPdfFileDevice(const std::string& path, PaperSize paper,
                                               std::string* error) {
  std::unique_ptr<AtomicFileWriter> file = NewAtomicFileWriter();
  // The path is opened before any Qt object is made, so an unwritable place fails early.
  if (!file->Open(path)) {
    if (error != nullptr) *error = path + ": the file cannot be written there.";
    return nullptr;
  }
  auto buffer = std::make_unique<QBuffer>();
  buffer->open(QIODevice::WriteOnly);
  auto writer = std::make_unique<QPdfWriter>(buffer.get());
  writer->setResolution(kPdfPixelsPerInch);
  writer->setPageLayout(
      QPageLayout(QPageSize(paper == PaperSize::kLetter ? QPageSize::Letter : QPageSize::A4),
                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  // With zero margins the paint area is the whole sheet: A4 at 600 pixels per inch is about 4960
  // by 7016 pixels.
  const QRect area = writer->pageLayout().paintRectPixels(kPdfPixelsPerInch);
  const CanvasSize page{area.width(), area.height()};
  return std::make_unique<PdfFileDevice>(path, std::move(file), std::move(buffer),
                                         std::move(writer), page);
}
