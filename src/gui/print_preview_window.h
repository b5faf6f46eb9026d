// The print preview window: a thin view of PrintPreviewModel.
//
// A toolbar (Print, Setting, Top Page, Previous Page, the page number field, " / n", Next
// Page, Last Page and the Zoom check button), the page area (a dark grey panel with the page's
// bitmap, fitted to the window or, with Zoom down, at its own size with scroll bars) and a
// status bar showing " page / pages". The window sees keys before its controls and hands
// them to the model. It runs modally; Print ends it with the answer "print", closing it with
// the answer "don't".
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include "print/print_preview_model.h"

class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

class PrintPreviewWindow : public QMainWindow {
  Q_OBJECT
 public:
  // A window over the owner showing the model, captioned with the application title of
  // `texts`; model and texts must outlive it. Not shown yet.
  PrintPreviewWindow(PrintPreviewModel& model, TextStore& texts, QWidget* owner);
  ~PrintPreviewWindow() override;

  // Shows the first page, centres the window on the work area, shows it modally and returns
  // when it closes: whether Print was chosen.
  bool Run();

  // The Setting dialog: the print font size as items 1 to 5; OK lays the job out again.
  void ShowFontSizeDialog();

  // What tests look at and press.
  QPushButton* PrintButton() const { return print_; }
  QPushButton* SettingButton() const { return setting_; }
  QToolButton* TopButton() const { return top_; }
  QToolButton* PreviousButton() const { return previous_; }
  QToolButton* NextButton() const { return next_; }
  QToolButton* LastButton() const { return last_; }
  QToolButton* ZoomButton() const { return zoom_; }
  QLineEdit* PageField() const { return page_field_; }
  QLabel* TotalLabel() const { return total_; }
  QLabel* StatusPanel() const { return status_; }
  QScrollArea* PageArea() const { return area_; }
  QLabel* PageImage() const { return image_; }
  const QImage& PageBitmap() const { return bitmap_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Draws the current page and brings every control up to date.
  void Refresh();
  // Shows the bitmap as the zoom state wants it.
  void ShowBitmap();
  bool HandleKey(QKeyEvent* event);
  void Print();

  PrintPreviewModel& model_;
  TextStore& texts_;
  QPointer<QWidget> owner_;
  QImage bitmap_;
  QEventLoop* loop_ = nullptr;

  QPushButton* print_ = nullptr;
  QPushButton* setting_ = nullptr;
  QToolButton* top_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  QToolButton* last_ = nullptr;
  QToolButton* zoom_ = nullptr;
  QLineEdit* page_field_ = nullptr;
  QLabel* total_ = nullptr;
  QLabel* status_ = nullptr;
  QScrollArea* area_ = nullptr;
  QLabel* image_ = nullptr;
};
