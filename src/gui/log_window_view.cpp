/*
 * Builds the log window: a read-only, unwrapped monospace text box with both scroll bars, over a
 * LogWindow model whose appended-line handler writes each new line into the box. The window is
 * sized from its owner and centred over it, and the destructor clears that handler before freeing
 * the model.
 */
#include "gui/log_window_view.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/qt_screen.h"
#include "sheet/window_placement.h"

LogWindowView::LogWindowView(QWidget* owner, CloneDriver& driver, TimerService& timers,
                             EventManager& events)
    : QWidget(owner, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("logWindow"));
  setWindowTitle(QStringLiteral("Free Debug Window"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setFont(QFont(QStringLiteral("Monospace")));
  // Qt drops the oldest lines once the box holds more than the model's kMaxLines.
  text_->setMaximumBlockCount(static_cast<int>(LogWindow::kMaxLines));
  layout->addWidget(text_);

  model_ = std::make_unique<LogWindow>(driver, timers, events);
  model_->SetAppendedHandler(
      [this](const std::string& line) { text_->appendPlainText(QString::fromStdString(line)); });

  // An owner 600 pixels high gives 480; with no owner the window is 400 by 480.
  const int height = owner != nullptr ? std::max(100, owner->height() * 8 / 10) : 400;
  resize(std::max(480, owner != nullptr ? owner->width() / 2 : 480), height);
  if (owner != nullptr) {
    const QRect form = owner->frameGeometry();
    const ScreenRect placed = CentreOverForm(
        {form.left(), form.top(), form.left() + form.width(), form.top() + form.height()}, width(),
        height, WorkArea());
    move(placed.left, placed.top);
  }
  show();
}

LogWindowView::~LogWindowView() {
  // Cleared first, so no line reaches the lambda, which uses text_, while the model is torn down.
  model_->SetAppendedHandler({});
  model_.reset();
}
