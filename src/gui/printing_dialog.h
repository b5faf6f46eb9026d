// The "Printing" window shown while pages go to the printer: a caption, a line of text and a
// Cancel button (Enter and Escape press it too) that stops the job before its next page.
// Texts: the three lines of GI_Sys_Printer_PrintingDialog. It cannot be closed otherwise.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class TextStore;
class QPushButton;

class PrintingDialog : public QDialog {
  Q_OBJECT
 public:
  // A window owned by the main window; `abort` is called when the button is pressed.
  PrintingDialog(QWidget* owner, TextStore& texts, std::function<void()> abort);

  // Shows the window centred over its owner and paints it at once.
  void ShowOverOwner();

  QPushButton* Button() const { return button_; }

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<void()> abort_;
  QLabel* label_ = nullptr;
  QPushButton* button_ = nullptr;
};
