/*
 * Shows the debug compare lines read-only in a modal dialog. DebugCompareText turns the lines into
 * one text, used both for the display and for Copy, while Save hands the same lines to
 * SaveDebugCompareLines with the services. Copy and Save are disabled when there are no lines;
 * Close rejects the dialog and has the focus.
 */
#include "gui/compare_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "debug/image_compare.h"

CompareWindow::CompareWindow(QWidget* owner, const QRect& over, std::vector<std::string> lines,
                             const Services& services)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      lines_(std::move(lines)) {
  setObjectName(QStringLiteral("compareWindow"));
  setWindowTitle(QString::fromStdString(DebugCompareCaption(lines_)));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setFont(QFont(QStringLiteral("Monospace")));
  // The text comes from lines_ both here and in Copy below, so the clipboard gets the same text as
  // the display, not whatever the edit holds.
  text_->setPlainText(QString::fromStdString(DebugCompareText(lines_)));
  layout->addWidget(text_, 1);

  // The bottom panel: Close at the left, as the default and the Escape button.
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::NoFrame);
  auto* buttons = new QHBoxLayout(panel);
  buttons->setContentsMargins(5, 5, 5, 5);
  close_ = new QPushButton(QStringLiteral("Close"), panel);
  close_->setDefault(true);
  copy_ = new QPushButton(QStringLiteral("Copy"), panel);
  save_ = new QPushButton(QStringLiteral("Save..."), panel);
  copy_->setEnabled(!lines_.empty());
  save_->setEnabled(!lines_.empty());
  buttons->addWidget(close_);
  buttons->addStretch();
  buttons->addWidget(copy_);
  buttons->addWidget(save_);
  layout->addWidget(panel);
  // Close rejects the dialog, the same result Escape gives a QDialog.
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(copy_, &QPushButton::clicked, this, [this] {
    QApplication::clipboard()->setText(QString::fromStdString(DebugCompareText(lines_)));
  });
  connect(save_, &QPushButton::clicked, this,
          [this, &services] { SaveDebugCompareLines(services.ui, services.texts, lines_); });

  // An invalid rectangle leaves the dialog at Qt's default size and place.
  if (over.isValid()) setGeometry(over);
  close_->setFocus();
}
