// The maker's debug compare window: the bytes that differ between the compare reference and
// the working image, one "%04X : %02X -> %02X" line each (app/image_compare.h), read-only,
// over the main window's work area. Close leaves it; Copy puts the lines on the clipboard and
// Save... writes them into a text file, so that they outlive the window.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "base/services.h"

class QPlainTextEdit;
class QPushButton;

class CompareWindow : public QDialog {
  Q_OBJECT
 public:
  // The window over the owner's area `over` (global coordinates), not yet shown: exec() it.
  // Saving asks and reports through the services, which must outlive the window.
  CompareWindow(QWidget* owner, const QRect& over, std::vector<std::string> lines,
                const Services& services);

  QPlainTextEdit* Text() const { return text_; }
  QPushButton* CloseButton() const { return close_; }
  QPushButton* CopyButton() const { return copy_; }
  QPushButton* SaveButton() const { return save_; }

 private:
  std::vector<std::string> lines_;
  QPlainTextEdit* text_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* save_ = nullptr;
};
