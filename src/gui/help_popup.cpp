/*
 * Builds the item pop-up from a HelpBrowser above a link label, and routes both the label and the
 * browser's chosen links to the open handler. SetTopic cuts the topic's section out of its page
 * and shows it as a piece, so the pop-up keeps no history.
 */
#include "gui/help_popup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/help_browser.h"
#include "gui/help_window.h"

HelpPopup::HelpPopup(QWidget* owner, TextStore& texts)
    : QWidget(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      browser_(new HelpBrowser(this)),
      open_link_(new QLabel(this)) {
  setObjectName(QStringLiteral("helpPopup"));
  setWindowTitle(HelpWindowText(texts, HelpText::kCaption));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 4);
  layout->setSpacing(2);
  layout->addWidget(browser_, 1);
  open_link_->setText(QStringLiteral("<a href=\"#\">%1</a>")
                          .arg(HelpWindowText(texts, HelpText::kOpenInWindow).toHtmlEscaped()));
  open_link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  open_link_->setContentsMargins(6, 0, 6, 0);
  layout->addWidget(open_link_);
  // The label's "#" href is ignored; a click always opens the whole topic_.
  connect(open_link_, &QLabel::linkActivated, this, [this] { Open(topic_); });
  connect(browser_, &HelpBrowser::LinkChosen, this,
          [this](const HelpLocation& where) { Open(where); });
}

void HelpPopup::SetTopic(std::shared_ptr<const HelpIndex> index, const HelpLocation& where) {
  topic_ = where;
  const HelpPage* page = index ? index->Page(where.page) : nullptr;
  std::optional<std::string> html;
  if (page != nullptr) {
    html = page->SectionHtml(where.anchor);
    // An anchor with no section falls back to the section for the empty anchor; with no page at
    // all, the piece is empty HTML.
    if (!html) html = page->SectionHtml("");
  }
  // The index goes in before the piece, because the browser's SetIndex clears the view and would
  // wipe the piece.
  browser_->SetIndex(std::move(index));
  browser_->ShowPiece(html.value_or(std::string()), where.page);
}

void HelpPopup::Open(const HelpLocation& where) {
  // Until SetOpenHandler is called, links and the label do nothing.
  if (open_) open_(where);
}

void HelpPopup::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}
