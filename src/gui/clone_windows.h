// The windows of the clone commands: the "Cloning" progress window shown while a read or a
// write runs, and the clone information window that shows the radio's identification after
// the information command.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "gui/qt_canvas.h"
#include "sheet/sheet.h"

class GridWidget;
class QLabel;
class QPushButton;

// The 32-cell progress bar inside the progress window's lowered panel.
class CloneProgressBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCells = 32;
  static constexpr int kWidth = 256;
  static constexpr int kHeight = 14;

  explicit CloneProgressBar(QWidget* parent = nullptr);
  // Cells 0 .. filled - 1 show the highlight colour, the rest the window colour.
  void SetFilled(int filled);
  int Filled() const { return filled_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int filled_ = 0;
};

// The "Cloning" window: a tool window the user cannot close, centred over its owner, with the
// bar in a 258 x 16 lowered panel at (16, 8); below it, each only when there is something to
// say, the line saying what happens ("Reading the radio — 8,192 of 16,144 bytes — 24 s
// left"), the line naming the port, and a Cancel button (or, during a write, the line saying
// why there is none). The window keeps at least 290 x 48 pixels and grows to fit its lines.
class CloneProgressWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CloneProgressWindow(QWidget* owner);
  CloneProgressBar* Bar() const { return bar_; }
  // Names the port below the bar ("/dev/ttyUSB0 (FTDI FT232R USB UART)"); empty: no line.
  void SetPortText(const QString& text);
  QString PortText() const;
  // What is happening, below the bar; empty: no line.
  void SetStatusText(const QString& text);
  QString StatusText() const;
  // With a function: a Cancel button that calls it once (then shows "Cancelling..." until the
  // window goes). Without: no button, and `note` (why there is none) when not empty.
  void SetCancel(std::function<void()> cancel, const QString& note = {});
  QPushButton* CancelButton() const { return cancel_button_; }
  // Shows the window centred over the owner.
  void ShowOver(QWidget* owner);
  // The step of a command of two operations, shown in the caption after "Cloning"; empty:
  // "Cloning" alone.
  void SetPhase(const QString& phase);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Shows a label with the text, or hides it when the text is empty; then fits the window.
  void SetLine(QLabel* label, const QString& text);
  void Fit();

  CloneProgressBar* bar_;
  QLabel* status_;
  QLabel* port_;
  QLabel* note_;
  QPushButton* cancel_button_;
  std::function<void()> cancel_;
};

// The clone information window: the sheet "GI_Sheet_CloneInfo" without scroll bars in a
// raised panel, sized to the sheet, with one OK button (Enter and Escape press it). The owner
// takes no input while it is open (the window is modal to it without blocking the caller);
// closing frees the window and gives the owner the focus back.
class CloneInfoWindow : public QDialog {
  Q_OBJECT
 public:
  // Builds the sheet in the context (which must outlive the window) and shows the window
  // centred over the owner.
  CloneInfoWindow(QWidget* owner, const QString& caption, const SheetContext& context,
                  const std::string& sheet_name, const SystemPalette& palette,
                  const ImageList* images);
  ~CloneInfoWindow() override;

  Sheet& SheetModel() { return *sheet_; }
  QPushButton* OkButton() const { return ok_; }

 protected:
  void done(int result) override;

 private:
  QPointer<QWidget> owner_;
  MeasureCanvas measure_;
  std::unique_ptr<Sheet> sheet_;
  GridWidget* grid_ = nullptr;
  QPushButton* ok_ = nullptr;
};
