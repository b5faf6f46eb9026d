/*
 * Puts the platform's message boxes, file dialogs and busy cursor on Qt widgets. Each entry point
 * first checks that the application object is a QApplication. Without one, messages go to
 * StderrUi, and file choices return nothing. Owner picks the parent of every dialog: the active
 * window, else the main window. Open and save share ChooseFileWithDialog, whose filter text comes
 * from QtFilterOf.
 */
#include "gui/qt_ui_service.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/stderr_ui.h"

namespace {

// A MsgIcon of None, and any value outside the listed cases, gives a box without an icon.
QMessageBox::Icon ToQtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Error:
      return QMessageBox::Critical;
    case MsgIcon::Warning:
      return QMessageBox::Warning;
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// main_window_ is a QPointer, so it reads null once the main window is destroyed; a null owner
// leaves the box as a top-level window.
QWidget* QtUiService::Owner() const {
  if (QWidget* active = QApplication::activeWindow()) return active;
  return main_window_.data();
}

MsgAnswer QtUiService::ShowMessage(const std::string& caption, const std::string& text,
                                   MsgIcon icon, MsgButtons buttons) {
  // A plain QCoreApplication, or no application object at all, cannot show widgets, so the message
  // goes to stderr instead.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    StderrUi fallback;
    return fallback.ShowMessage(caption, text, icon, buttons);
  }
  QMessageBox box(ToQtIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::NoButton, Owner());
  // Messages carry file names, paths and typed values: a "<b>" in them is shown, not obeyed.
  box.setTextFormat(Qt::PlainText);
  // Each case sets both the buttons and the default button that Enter presses: Ok for Ok and
  // OkCancel, Yes for YesNoCancel.
  switch (buttons) {
    case MsgButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case MsgButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case MsgButtons::YesNo:
      // A yes-or-no question is asked where no is the safe answer: Enter must not say yes.
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Yes);
      break;
  }
  // exec returns the standard button that was pressed; Cancel, the close box and Escape all fall
  // through to the choice below.
  switch (box.exec()) {
    case QMessageBox::Ok:
      return MsgAnswer::Ok;
    case QMessageBox::Yes:
      return MsgAnswer::Yes;
    case QMessageBox::No:
      return MsgAnswer::No;
    default:
      break;
  }
  // Closed with the window's close box or Escape: the safe choice of the box.
  if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
  if (buttons == MsgButtons::YesNo) return MsgAnswer::No;
  // OkCancel and YesNoCancel closed without a button give Cancel; for example, Escape on a
  // YesNoCancel box answers Cancel, not No.
  return MsgAnswer::Cancel;
}

QString QtFilterOf(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  // Only complete pairs are read: "A|*.a|B" becomes "A (*.a)", and the trailing description
  // without patterns is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // simplified collapses the blanks that replacing ";" can double, so "*.a; *.b" becomes "*.a
    // *.b".
    out << QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified());
  }
  return out.join(QStringLiteral(";;"));
}

std::optional<std::string> ChooseFileWithDialog(bool save, const std::string& default_extension,
                                                const std::string& filter,
                                                const std::string& folder,
                                                const std::string& proposed_name, QWidget* owner) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Overwrite confirmation is turned on only for saving; an open dialog never asks it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !save);
  dialog.setNameFilter(QtFilterOf(filter));
  dialog.setDirectory(QString::fromStdString(folder));
  dialog.setDefaultSuffix(QString::fromStdString(default_extension));
  if (!proposed_name.empty()) dialog.selectFile(QString::fromStdString(proposed_name));
  // A cancelled dialog, or an accepted one with no file selected, gives nothing rather than an
  // empty path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtUiService::ChooseOpenFile(const FileDialogRequest& request) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return std::nullopt;
  return ChooseFileWithDialog(false, request.default_extension, request.filter, request.folder,
                              request.proposed_name, Owner());
}

std::optional<std::string> QtUiService::ChooseSaveFile(const FileDialogRequest& request) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return std::nullopt;
  return ChooseFileWithDialog(true, request.default_extension, request.filter, request.folder,
                              request.proposed_name, Owner());
}

void QtUiService::SetBusyCursor(bool busy) {
  // busy_ records the current state, so repeated calls with the same value do nothing. Qt stacks
  // override cursors, and this keeps at most one of this service's cursors on the stack, with one
  // restore matching it. Without a QApplication, busy_ stays unchanged.
  if (busy == busy_ || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    return;
  }
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}
