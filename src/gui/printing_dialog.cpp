#include "gui/printing_dialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "base/overlays.h"
#include "gui/qt_canvas.h"
#include "gui/qt_screen.h"
#include "sheet/canvas_font.h"
#include "sheet/font_record.h"
#include "sheet/window_placement.h"

PrintingDialog::PrintingDialog(QWidget* owner, TextStore& texts, std::function<void()> abort)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      abort_(std::move(abort)) {
  setObjectName(QStringLiteral("printingDialog"));
  TextStore& store = texts;
  const std::string key = "GI_Sys_Printer_PrintingDialog";
  setWindowTitle(QString::fromStdString(store.GetLine(key, 0)));
  FontRecord font;
  ParseFont(store.GetText("CellModel_BasicDialog"), &font);
  setFont(ToQFont(ToCanvasFont(font)));

  label_ = new QLabel(QString::fromStdString(store.GetLine(key, 1)), this);
  label_->setTextFormat(Qt::PlainText);
  label_->adjustSize();
  button_ = new QPushButton(QString::fromStdString(store.GetLine(key, 2)), this);
  button_->setDefault(true);
  button_->setAutoDefault(true);
  connect(button_, &QPushButton::clicked, this, &PrintingDialog::reject);

  // The window is laid out from the label's size: twice as wide, three label-and-button
  // heights high, the label in the upper part and the button near the bottom.
  const int label_width = label_->width();
  const int label_height = label_->height();
  const int button_height = button_->sizeHint().height();
  const int button_width = static_cast<int>(1.2 * label_width);
  const int width = 2 * label_width;
  const int height = 3 * (label_height + button_height);
  label_->move((width - label_width) / 2, 2 * label_height);
  button_->setGeometry((width - button_width) / 2, static_cast<int>(height - 1.5 * button_height),
                       button_width, button_height);
  setFixedSize(width, height);
}

void PrintingDialog::ShowOverOwner() {
  if (const QWidget* owner = parentWidget()) {
    const QRect form = owner->frameGeometry();
    const ScreenRect placed = CentreOverForm(
        {form.left(), form.top(), form.left() + form.width(), form.top() + form.height()}, width(),
        height(), WorkArea());
    move(placed.left, placed.top);
  }
  show();
  button_->setFocus();
  // The pages of a single sheet are printed without returning to the message loop: let the
  // window system show and paint the window now. A short loop of its own rather than
  // processEvents, so that whatever is freed meanwhile waits until it has ended, as it waits
  // for any modal loop.
  repaint();
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void PrintingDialog::reject() {
  if (abort_) abort_();
}

void PrintingDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
}
