#include "cli/pdf_output.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "gui/qt_pdf_file.h"

namespace {

// Qt's notes about its own set-up (a missing runtime folder, font substitutions) are not the
// user's business; its errors still reach stderr.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "ps-t58a-cli: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

struct PdfOutput::Toolkit {
  // The application keeps pointers to its arguments for its whole life.
  int argc = 1;
  char name[12] = "ps-t58a-cli";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QGuiApplication> application;
};

PdfOutput::PdfOutput() = default;

PdfOutput::~PdfOutput() = default;

std::unique_ptr<PrintDevice> PdfOutput::Open(const std::string& path, PaperSize paper,
                                             std::string* error) {
  if (!toolkit_ && QGuiApplication::instance() == nullptr) {
    // Pages are drawn off the screen: the tool never needs a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QuietMessages);
    toolkit_ = std::make_unique<Toolkit>();
    toolkit_->application = std::make_unique<QGuiApplication>(toolkit_->argc, toolkit_->argv);
  }
  return OpenPdfFileDevice(path, paper, error);
}
