// The windows of the clone commands: the "Cloning" progress window shown while a read or a
// write runs, and the clone information window that shows the radio's identification after
// the information command.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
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

// The "Cloning" window: a tool window the user cannot close, centred over its owner, with a
// client area of 290 x 48 pixels holding the bar in a 258 x 16 lowered panel at (16, 8); the
// line naming the port, when there is one, goes below the panel and the window grows for it.
class CloneProgressWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CloneProgressWindow(QWidget* owner);
  CloneProgressBar* Bar() const { return bar_; }
  // Names the port below the bar ("/dev/ttyUSB0 (FTDI FT232R USB UART)"), widening the
  // window to fit; empty: no line.
  void SetPortText(const QString& text);
  QString PortText() const;
  // Shows the window centred over the owner.
  void ShowOver(QWidget* owner);
  // The step of a command of two operations, shown in the caption after "Cloning"; empty:
  // "Cloning" alone.
  void SetPhase(const QString& phase);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CloneProgressBar* bar_;
  QLabel* port_ = nullptr;
};

// The clone information window: the sheet "GI_Sheet_CloneInfo" without scroll bars in a
// raised panel, sized to the sheet, with one OK button (Enter and Escape press it). The owner
// takes no input while it is open (the window is modal to it without blocking the caller);
// closing frees the window and gives the owner the focus back.
class CloneInfoWindow : public QDialog {
  Q_OBJECT
 public:
  // Builds the sheet from the installed overlay and shows the window centred over the owner.
  CloneInfoWindow(QWidget* owner, const QString& caption, const std::string& sheet_name,
                  const SystemPalette& palette, const ImageList* images);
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
