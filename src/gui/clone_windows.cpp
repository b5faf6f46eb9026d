/*
 * Holds the clone commands' progress and information windows. The progress window is driven from
 * outside: callers set its status, port, cancel function and phase, and each line that turns
 * visible or hidden refits the window, while the bar repaints only when its filled count changes.
 * The information window builds its own sheet from a context, shows it in a GridWidget with one OK
 * button, and frees itself on close, after which the owner gets the focus back.
 */
#include "gui/clone_windows.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/overlays.h"
#include "gui/grid_widget.h"
#include "gui/qt_screen.h"
#include "sheet/canvas_font.h"
#include "sheet/window_placement.h"

namespace {

// With no owner, the window keeps its position. The rectangle is passed as left, top, right and
// bottom, where right = left + width, so a 100-pixel form at x 50 gives 50 and 150.
void CentreOver(QWidget& window, const QWidget* owner, QSize size) {
  if (owner == nullptr) return;
  const QRect form = owner->frameGeometry();
  const ScreenRect placed = CentreOverForm(
      {form.left(), form.top(), form.left() + form.width(), form.top() + form.height()},
      size.width(), size.height(), WorkArea());
  window.move(placed.left, placed.top);
}

}  // namespace

// --- Progress ---

CloneProgressBar::CloneProgressBar(QWidget* parent) : QWidget(parent) {
  setFixedSize(kWidth, kHeight);
}

void CloneProgressBar::SetFilled(int filled) {
  // Out-of-range counts are pinned: 40 becomes 32 and -3 becomes 0. An unchanged count returns
  // before update(), so setting the same progress again causes no repaint.
  filled = std::clamp(filled, 0, kCells);
  if (filled == filled_) return;
  filled_ = filled;
  update();
}

void CloneProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor window = palette().color(QPalette::Base);
  const QColor highlight = palette().color(QPalette::Highlight);
  painter.fillRect(rect(), window);
  // With the 256-pixel bar, w = 257 / 32 = 8, so each of the 32 cells fills 7 columns and leaves
  // the 8th as its gap, and the cells cover columns 0 to 255 exactly.
  const int w = (width() + 1) / kCells;
  for (int i = 0; i < kCells; ++i) {
    // Each cell leaves its last pixel column in the window colour: a gap between cells.
    painter.fillRect(QRect(w * i, 0, w - 1, height()), i < filled_ ? highlight : window);
  }
}

CloneProgressWindow::CloneProgressWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("Cloning"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 8, 16, 8);
  layout->setSpacing(6);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  // The 1-pixel sunken edge around the 256 x 14 bar makes 258 x 16, and moving the bar to (1, 1)
  // puts it just inside that edge.
  panel->setFixedSize(258, 16);
  bar_ = new CloneProgressBar(panel);
  bar_->move(1, 1);
  layout->addWidget(panel);
  const auto line = [this, layout] {
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->hide();
    layout->addWidget(label);
    return label;
  };
  status_ = line();
  // As wide as the longest text a read or write shows, so that the window does not jump
  // while the counts and the time left change.
  status_->setMinimumWidth(status_->fontMetrics().horizontalAdvance(
      QStringLiteral("Writing to the radio \u2014 16,144 of 16,144 bytes \u2014 9999 s left")));
  port_ = line();
  note_ = line();
  note_->setWordWrap(true);
  cancel_button_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_button_->hide();
  layout->addWidget(cancel_button_, 0, Qt::AlignRight);
  connect(cancel_button_, &QPushButton::clicked, this, [this] {
    if (!cancel_) return;
    // The function is moved out and cancel_ cleared before the call. A second click, or Escape,
    // then finds it empty, so it runs once, even if the call itself sets a new one through
    // SetCancel.
    const std::function<void()> cancel = std::move(cancel_);
    cancel_ = nullptr;
    cancel_button_->setEnabled(false);
    cancel_button_->setText(QStringLiteral("Cancelling..."));
    cancel();
  });
  setMinimumSize(290, 48);
  Fit();
}

void CloneProgressWindow::SetLine(QLabel* label, const QString& text) {
  const bool was_visible = !label->isHidden();
  label->setText(text);
  label->setVisible(!text.isEmpty());
  // Only a change of visibility refits the window; a new text on a line that stays shown leaves
  // the size alone.
  if (was_visible != !text.isEmpty()) Fit();
}

void CloneProgressWindow::Fit() {
  // The lines change their text many times a second; only a line shown or hidden resizes.
  layout()->activate();
  adjustSize();
}

void CloneProgressWindow::SetPortText(const QString& text) {
  SetLine(port_, text);
}

QString CloneProgressWindow::PortText() const {
  return port_->isHidden() ? QString() : port_->text();
}

void CloneProgressWindow::SetStatusText(const QString& text) {
  SetLine(status_, text);
}

QString CloneProgressWindow::StatusText() const {
  return status_->isHidden() ? QString() : status_->text();
}

void CloneProgressWindow::SetCancel(std::function<void()> cancel, const QString& note) {
  cancel_ = std::move(cancel);
  // A text left at "Cancelling..." by an earlier click goes back to "Cancel". With no function,
  // the button is hidden and the note shows if it is not empty; with one, the note is cleared.
  cancel_button_->setText(QStringLiteral("Cancel"));
  cancel_button_->setEnabled(static_cast<bool>(cancel_));
  cancel_button_->setVisible(static_cast<bool>(cancel_));
  SetLine(note_, cancel_ ? QString() : note);
  Fit();
}

void CloneProgressWindow::keyPressEvent(QKeyEvent* event) {
  // Escape is the keyboard's Cancel, where there is one.
  if (event->key() == Qt::Key_Escape && cancel_button_->isVisible() &&
      cancel_button_->isEnabled()) {
    cancel_button_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CloneProgressWindow::SetPhase(const QString& phase) {
  setWindowTitle(phase.isEmpty() ? QStringLiteral("Cloning")
                                 : QStringLiteral("Cloning - %1").arg(phase));
}

void CloneProgressWindow::ShowOver(QWidget* owner) {
  // The larger of frame and client size is used in each dimension, so centring never works with a
  // size smaller than the window's contents.
  CentreOver(*this, owner, frameGeometry().size().expandedTo(size()));
  show();
  raise();
}

void CloneProgressWindow::closeEvent(QCloseEvent* event) {
  // The operation ends the window, not the user.
  event->ignore();
}

// --- Information ---

CloneInfoWindow::CloneInfoWindow(QWidget* owner, const QString& caption,
                                 const SheetContext& context, const std::string& sheet_name,
                                 const SystemPalette& palette, const ImageList* images)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      owner_(owner),
      measure_(palette) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(caption);
  FontRecord font;
  ParseFont(context.texts.GetText("CellModel_BasicDialog"), &font);
  setFont(ToQFont(ToCanvasFont(font)));

  // The measure canvas is set before Build, and the grid is then fixed to the built sheet's full
  // width and height at index 0.
  sheet_ = std::make_unique<Sheet>(context, sheet_name, nullptr, std::nullopt, images);
  sheet_->SetScrollBars(false);
  sheet_->SetMeasureCanvas(&measure_);
  sheet_->Build();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 5);
  layout->setSpacing(10);
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  auto* panel_layout = new QVBoxLayout(panel);
  panel_layout->setContentsMargins(8, 8, 8, 8);
  grid_ = new GridWidget(*sheet_, palette, panel);
  grid_->setFixedSize(static_cast<int>(sheet_->FullWidth(0)),
                      static_cast<int>(sheet_->FullHeight(0)));
  panel_layout->addWidget(grid_);
  layout->addWidget(panel);
  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(0, 0, 5, 0);
  buttons->addStretch();
  ok_ = new QPushButton(
      QString::fromStdString(context.texts.GetLine("GI_AppInd_Button_OkCancel", 0)), this);
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(ok_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The owner takes no input while the window is open; the window itself does not block.
  setWindowModality(Qt::WindowModal);
  // The window is sized before it is centred, so CentreOver works with its final size.
  adjustSize();
  CentreOver(*this, owner_.data(), size());
  show();
  ok_->setFocus();
}

CloneInfoWindow::~CloneInfoWindow() {
  if (grid_ != nullptr) grid_->Detach();
  // The owner is held through a QPointer, which is null once the owner is gone, so the focus
  // returns only to an owner that still exists.
  if (owner_) {
    owner_->activateWindow();
    owner_->setFocus();
  }
}

void CloneInfoWindow::done(int result) {
  QDialog::done(result);
  close();
}
