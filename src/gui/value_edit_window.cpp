/*
 * Implements a popup that edits a cell's value through a ValueEdit model. MaskedField forwards
 * keys and clicks to the model, and ShowModel copies the model's text, caret, validity and problem
 * back into the widgets. The window ends once, through Commit or Cancel, both guarded by done_.
 * Commit sends the edited text to the sheet in a reply capsule, and both paths then go through
 * Finish, which unsubscribes, hides and schedules deletion. Paths to the end are OK and Cancel,
 * Return and Escape, the popup hiding, kEvCommitEditors, and kEvGoingAway for the window's own
 * sheet.
 */
#include "gui/value_edit_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/event_codes.h"
#include "base/overlays.h"
#include "gui/deferred_delete.h"
#include "gui/qt_canvas.h"
#include "gui/qt_screen.h"
#include "sheet/canvas_font.h"
#include "sheet/sheet.h"
#include "sheet/window_placement.h"

namespace {

QFont DialogFont(TextStore& texts) {
  FontRecord record;
  // The dialog font is the font record parsed from the CellModel_BasicDialog text.
  ParseFont(texts.GetText("CellModel_BasicDialog"), &record);
  return ToQFont(ToCanvasFont(record));
}

}  // namespace

MaskedField::MaskedField(ValueEditWindow& window, QWidget* parent)
    : QLineEdit(parent), window_(window) {
  setContextMenuPolicy(Qt::NoContextMenu);
}

bool MaskedField::event(QEvent* event) {
  // Accepting ShortcutOverride claims every key while the field has focus, so application
  // shortcuts cannot take keys such as Delete or Home before keyPressEvent passes them to the
  // model.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void MaskedField::keyPressEvent(QKeyEvent* event) {
  ValueEdit& model = window_.Model();
  switch (event->key()) {
    // Escape and Return return without ShowModel because the window is closing; Return with
    // invalid text does nothing at all.
    case Qt::Key_Escape:
      window_.Cancel();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (model.IsValid()) window_.Commit();
      return;
    case Qt::Key_Backspace:
      model.Erase();
      break;
    case Qt::Key_Delete:
      model.Delete();
      break;
    case Qt::Key_Home:
      model.Home();
      break;
    case Qt::Key_End:
      model.End();
      break;
    case Qt::Key_Left:
      model.Left();
      break;
    case Qt::Key_Right:
      model.Right();
      break;
    // Tab keys go to the line edit's own handling and leave the model untouched.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      QLineEdit::keyPressEvent(event);
      return;
    default: {
      const QString text = event->text();
      // Other characters are dropped, as the mask drops them.
      if (text.size() == 1 && text[0].unicode() < 128) model.Type(text[0].unicode());
      break;
    }
  }
  // After any key the widget is rewritten from the model, so the line edit never keeps an edit of
  // its own.
  window_.ShowModel();
}

void MaskedField::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  // The line edit places the cursor at the click first, and the model then takes that position as
  // its caret; ShowModel shows wherever the model put it.
  window_.Model().SetCaret(cursorPosition());
  window_.ShowModel();
}

ValueEditWindow* ValueEditWindow::Open(ValueEditWindow* open_before, Sheet& sheet,
                                       const CellCapsule& capsule, const QRect& cell) {
  // The earlier window is committed first; one that is already done is left alone.
  if (open_before != nullptr && open_before->IsOpen()) open_before->Commit();
  // The window has no parent and frees itself through Finish.
  auto* window = new ValueEditWindow(sheet, capsule);
  ShowNextToCell(*window, cell);
  window->field_->setFocus(Qt::PopupFocusReason);
  return window;
}

// As a Qt::Popup the window closes on a click outside it; that hide reaches hideEvent and commits.
ValueEditWindow::ValueEditWindow(Sheet& sheet, const CellCapsule& capsule)
    : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint),
      sheet_(&sheet),
      events_(sheet.Context().events),
      capsule_(capsule),
      model_(capsule.popup.mask_kind, capsule.popup.text, capsule.popup.key) {
  TextStore& texts = sheet.Context().texts;
  setWindowTitle(QString::fromStdString(AppTitle(texts)));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setFont(DialogFont(texts));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(7, 7, 7, 7);
  outer->setSpacing(6);
  field_ = new MaskedField(*this, this);
  // The field uses a default font record at 11 points, apart from the dialog font.
  QFont field_font = ToQFont(ToCanvasFont(FontRecord{}));
  field_font.setPointSize(11);
  field_->setFont(field_font);
  outer->addWidget(field_);
  problem_ = new QLabel(this);
  problem_->setTextFormat(Qt::PlainText);
  problem_->setObjectName(QStringLiteral("positionProblem"));
  outer->addWidget(problem_);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(5);
  ok_ =
      new QPushButton(QString::fromStdString(texts.GetLine("GI_AppInd_Button_OkCancel", 0)), this);
  cancel_ =
      new QPushButton(QString::fromStdString(texts.GetLine("GI_AppInd_Button_OkCancel", 1)), this);
  // Both buttons get the width of the sample text from GI_AppInd_Opt_ComSel_SizeOfButtons in the
  // dialog font, and twice the line height.
  const QFontMetrics metrics(font());
  const int width = metrics.horizontalAdvance(
      QString::fromStdString(texts.GetLine("GI_AppInd_Opt_ComSel_SizeOfButtons", 0)));
  const int height = 2 * metrics.height();
  for (QPushButton* button : {ok_, cancel_}) {
    button->setFixedSize(width, height);
    buttons->addWidget(button);
  }
  ok_->setDefault(true);
  buttons->addStretch();
  outer->addLayout(buttons);
  // The field is at least as wide as both buttons plus the 5-pixel spacing between them.
  field_->setMinimumWidth(2 * width + 5);
  connect(ok_, &QPushButton::clicked, this, [this] { Commit(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
  // Finish or the destructor removes this subscription, whichever runs while done_ allows.
  events_.Subscribe(&ValueEditWindow::OnEvent, this);
  ShowModel();
}

ValueEditWindow::~ValueEditWindow() {
  // A finished window has let go of the event manager already, which may be gone by now.
  if (!done_) events_.Unsubscribe(&ValueEditWindow::OnEvent, this);
}

void ValueEditWindow::ShowModel() {
  const QString text = QString::fromStdString(model_.Text());
  if (field_->text() != text) field_->setText(text);
  field_->setCursorPosition(model_.Caret());
  ok_->setEnabled(model_.IsValid());
  // Says why OK cannot be pressed ("Latitude is at most 90°") instead of leaving the user to
  // guess.
  const QString problem = QString::fromStdString(model_.Problem());
  problem_->setText(problem);
  // An empty problem hides the label entirely.
  problem_->setVisible(!problem.isEmpty());
}

void ValueEditWindow::OnEvent(void* self, const Event& event) {
  auto* window = static_cast<ValueEditWindow*>(self);
  // Only the going-away event of this window's own sheet counts. sheet_ is cleared first because
  // Commit calls the sheet only while sheet_ is set.
  if (event.type == kEvGoingAway && event.second == EvObjectArg(window->sheet_)) {
    window->sheet_ = nullptr;
    window->Cancel();
  } else if (event.type == kEvCommitEditors) {
    // A commit request while the window is already done does nothing, because of the guard in
    // Commit.
    window->Commit();
  }
}

void ValueEditWindow::Commit() {
  if (done_) return;
  // done_ is set before the sheet is called, so a hide or event that arrives during CallHandler
  // returns at once instead of sending twice.
  done_ = true;
  if (!cancelled_ && sheet_ != nullptr) {
    // The result comes back to the cell as a value chosen from a list: edit mode 2, no key,
    // the parent's cell marked with label 1.
    CellRecord list_cell;
    list_cell.label = 1;
    CellCapsule parent;
    parent.cell = &list_cell;
    // The reply starts as a copy of the opening capsule so it addresses the same cell, with its
    // popup request reset to a default one.
    CellCapsule reply = capsule_;
    // parent and list_cell are locals, so the reply's owner pointer is valid only during
    // CallHandler.
    reply.owner = &parent;
    reply.edit_mode = kEditChosen;
    reply.action = kActionDraw;
    reply.edit_text = model_.CommitText();
    reply.popup = PopupRequest{};
    sheet_->CallHandler(reply, HandlerMode::kReportChanges);
    events_.Send(kEvCommandStates);
    // The repaint callback is optional and runs only when the capsule carries one.
    if (reply.repaint) reply.repaint(kRepaintSameCell);
  }
  Finish();
}

void ValueEditWindow::Cancel() {
  if (done_) return;
  cancelled_ = true;
  done_ = true;
  Finish();
}

void ValueEditWindow::Finish() {
  // The window unsubscribes before hiding; done_ is already set, so the hideEvent that hide()
  // triggers does not commit again, and the destructor skips unsubscribing.
  events_.Unsubscribe(&ValueEditWindow::OnEvent, this);
  hide();
  // Deletion waits for idle time because Finish is reached from inside this window's own key,
  // click, hide and event handlers.
  DeleteWhenIdle(this);
}

// With done_ already set, the hide caused by Finish commits nothing.
void ValueEditWindow::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  // Losing the focus (a click elsewhere closes the popup) commits.
  if (!done_) Commit();
}
