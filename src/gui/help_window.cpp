/*
 * Builds the help window's widgets and wires them together: contents entries, search hits and
 * chosen links all end in ShowLocation, which hands the place to the browser and brings the window
 * to the front. Tree items and result items carry their page and anchor in two data roles.
 * FollowBrowser reads these roles back to mark the entry for whatever the browser shows, including
 * steps through the browser's own back/forward history. SetIndex must come first, since the
 * browser ignores places while it has no index.
 */
#include "gui/help_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

#include "base/overlays.h"
#include "base/placeholders.h"
#include "gui/help_browser.h"
#include "sheet/window_placement.h"

namespace {

constexpr const char* kTextsKey = "GI_Sys_HtmlHelp_Window";
// Both kinds of item keep their place in these roles as strings; an empty page marks an item with
// nothing to open.
constexpr int kPageRole = Qt::UserRole;
constexpr int kAnchorRole = Qt::UserRole + 1;
// The window's first size, before the work area has its say.
constexpr int kFirstWidth = 960;
constexpr int kFirstHeight = 680;
// Starting width of the contents side; the splitter gives the rest of kFirstWidth to the page.
constexpr int kContentsWidth = 290;

// A flat toolbar button with its text beside a standard icon of the parent's style.
QToolButton* Button(QWidget* parent, TextStore& texts, HelpText text, QStyle::StandardPixmap icon) {
  auto* button = new QToolButton(parent);
  button->setText(HelpWindowText(texts, text));
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

// The enum value is the line number read, so HelpText must follow the order of the lines under
// kTextsKey.
QString HelpWindowText(TextStore& texts, HelpText text) {
  return QString::fromStdString(texts.GetLine(kTextsKey, static_cast<int>(text)));
}

HelpWindow::HelpWindow(QWidget* owner, TextStore& texts)
    : QWidget(owner, Qt::Window), owner_(owner), texts_(texts) {
  setObjectName(QStringLiteral("helpWindow"));
  setWindowTitle(HelpWindowText(texts_, HelpText::kCaption));
  // Closing only hides the window, so it can be shown again with its tree, search and history.
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  tabs_ = new QTabWidget(splitter);
  contents_ = new QTreeWidget(tabs_);
  contents_->setHeaderHidden(true);
  contents_->setRootIsDecorated(true);
  contents_->setUniformRowHeights(true);
  // Tab 0 is the contents and tab 1 the search; Search switches tabs by that index.
  tabs_->addTab(contents_, HelpWindowText(texts_, HelpText::kContents));

  auto* search_page = new QWidget(tabs_);
  auto* search_layout = new QVBoxLayout(search_page);
  search_layout->setContentsMargins(4, 4, 4, 4);
  search_field_ = new QLineEdit(search_page);
  search_field_->setPlaceholderText(HelpWindowText(texts_, HelpText::kSearch));
  search_field_->setClearButtonEnabled(true);
  results_ = new QListWidget(search_page);
  results_->setWordWrap(true);
  // A hit takes two lines (the section, then its page): the shading tells the hits apart.
  results_->setAlternatingRowColors(true);
  search_layout->addWidget(search_field_);
  search_layout->addWidget(results_);
  tabs_->addTab(search_page, HelpWindowText(texts_, HelpText::kSearch));

  auto* page_side = new QWidget(splitter);
  auto* page_layout = new QVBoxLayout(page_side);
  page_layout->setContentsMargins(0, 0, 0, 0);
  page_layout->setSpacing(2);
  auto* bar = new QHBoxLayout;
  back_ = Button(this, texts_, HelpText::kBack, QStyle::SP_ArrowBack);
  forward_ = Button(this, texts_, HelpText::kForward, QStyle::SP_ArrowForward);
  home_ = Button(this, texts_, HelpText::kContents, QStyle::SP_DirHomeIcon);
  // Both start disabled; the browser's backwardAvailable and forwardAvailable signals set them
  // afterwards.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addWidget(home_);
  bar->addStretch(1);
  page_layout->addLayout(bar);
  browser_ = new HelpBrowser(page_side);
  page_layout->addWidget(browser_, 1);
  notice_ = new QLabel(page_side);
  notice_->setTextFormat(Qt::PlainText);  // it names the refused link as the page wrote it
  notice_->setWordWrap(true);
  // Hidden until a link is refused; each ShowLocation hides it again.
  notice_->hide();
  page_layout->addWidget(notice_);

  splitter->addWidget(tabs_);
  splitter->addWidget(page_side);
  // Only the page side grows when the window is resized.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({kContentsWidth, kFirstWidth - kContentsWidth});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);
  resize(kFirstWidth, kFirstHeight);

  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
  connect(home_, &QToolButton::clicked, this, [this] {
    // The contents button opens the start page at its top, as a new history step.
    if (index_) ShowLocation({index_->start_page(), ""});
  });
  // Back and forward change the source without going through ShowLocation; this keeps the tree
  // mark in step with them.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] { FollowBrowser(); });
  connect(browser_, &HelpBrowser::LinkChosen, this,
          [this](const HelpLocation& where) { ShowLocation(where); });
  connect(browser_, &HelpBrowser::LinkRefused, this, [this](const QString& href) {
    // The refused href fills the "%s" of the format line; the label is plain text, so markup in
    // the href shows as written.
    notice_->setText(QString::fromStdString(FillPlaceholders(
        HelpWindowText(texts_, HelpText::kLinkRefused).toStdString(), {href.toStdString()})));
    notice_->show();
  });
  const auto open_item = [this](QTreeWidgetItem* item) {
    // Clicking and activating both open the entry; entries without a page do nothing (see
    // OpenItemLocation).
    if (item != nullptr) OpenItemLocation(item->data(0, kPageRole), item->data(0, kAnchorRole));
  };
  connect(contents_, &QTreeWidget::itemClicked, this, open_item);
  connect(contents_, &QTreeWidget::itemActivated, this, open_item);
  connect(search_field_, &QLineEdit::textChanged, this,
          [this](const QString& text) { Search(text); });
  connect(search_field_, &QLineEdit::returnPressed, this, [this] {
    // Return opens the first hit; the no-hits line has no page role, so nothing opens when it is
    // the only row.
    if (results_->count() > 0) {
      QListWidgetItem* first = results_->item(0);
      OpenItemLocation(first->data(kPageRole), first->data(kAnchorRole));
    }
  });
  const auto open_hit = [this](QListWidgetItem* item) {
    if (item != nullptr) OpenItemLocation(item->data(kPageRole), item->data(kAnchorRole));
  };
  connect(results_, &QListWidget::itemClicked, this, open_hit);
  connect(results_, &QListWidget::itemActivated, this, open_hit);
}

void HelpWindow::SetIndex(std::shared_ptr<const HelpIndex> index) {
  index_ = std::move(index);
  browser_->SetIndex(index_);
  // Set directly to match the browser's cleared history.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  // The old tree and search belong to the previous index, so they are rebuilt or emptied.
  BuildContents();
  search_field_->clear();
  results_->clear();
}

void HelpWindow::BuildContents() {
  contents_->clear();
  if (!index_) return;
  // The contents root is a single entry, added with all its descendants and shown open.
  QTreeWidgetItem* root = AddEntry(nullptr, index_->Contents());
  root->setExpanded(true);
}

QTreeWidgetItem* HelpWindow::AddEntry(QTreeWidgetItem* parent, const HelpContentsEntry& entry) {
  // A null parent makes a top-level item of the tree.
  auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(contents_);
  item->setText(0, QString::fromStdString(entry.title));
  item->setToolTip(0, QString::fromStdString(entry.title));
  item->setData(0, kPageRole, QString::fromStdString(entry.location.page));
  item->setData(0, kAnchorRole, QString::fromStdString(entry.location.anchor));
  for (const HelpContentsEntry& child : entry.children) AddEntry(item, child);
  // The groups of the start page stay open: they are the table of contents itself.
  if (entry.location.page.empty()) item->setExpanded(true);
  return item;
}

void HelpWindow::OpenItemLocation(const QVariant& page, const QVariant& anchor) {
  const std::string name = page.toString().toStdString();
  // Group entries and the no-hits line have an empty page and open nothing.
  if (name.empty()) return;
  ShowLocation({name, anchor.toString().toStdString()});
}

void HelpWindow::ShowLocation(const HelpLocation& where) {
  // A refusal notice belongs to the page it came from, so it goes when another place is asked for.
  notice_->hide();
  browser_->ShowLocation(where);
  // Called directly too, because the browser may keep its source (an unknown page, or the same
  // place again), and then no sourceChanged follows.
  FollowBrowser();
  // Placed before show, so the window first appears at its place and size.
  PlaceFirstTime();
  // A minimised window is restored, since show alone would leave it minimised.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void HelpWindow::PlaceFirstTime() {
  if (placed_) return;
  // Set even when no screen is found, so later calls never place the window again and the user's
  // size and position stay.
  placed_ = true;
  QScreen* screen = owner_ != nullptr ? owner_->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const ScreenRect work{area.left(), area.top(), area.left() + area.width(),
                        area.top() + area.height()};
  // The first size is capped by the work area, e.g. a 1280 by 600 area gives 960 by 600.
  const int width = std::min(kFirstWidth, work.Width());
  const int height = std::min(kFirstHeight, work.Height());
  // Without an owner, the window is centred over the work area itself.
  const QRect over = owner_ != nullptr ? owner_->frameGeometry() : area;
  const ScreenRect placed = CentreOverForm(
      {over.left(), over.top(), over.left() + over.width(), over.top() + over.height()}, width,
      height, work);
  resize(width, height);
  move(placed.left, placed.top);
}

void HelpWindow::FollowBrowser() {
  const HelpLocation here = browser_->CurrentLocation();
  QTreeWidgetItem* page_item = nullptr;
  QTreeWidgetItem* exact = nullptr;
  // Walks the tree in order and stops at the first item with both page and anchor equal; meanwhile
  // the first item of the page with no anchor is kept as a fallback. For example, showing
  // intro.htm#b with items intro.htm and intro.htm#a marks intro.htm.
  for (QTreeWidgetItemIterator it(contents_); *it != nullptr && exact == nullptr; ++it) {
    const std::string page = (*it)->data(0, kPageRole).toString().toStdString();
    if (page != here.page) continue;
    const std::string anchor = (*it)->data(0, kAnchorRole).toString().toStdString();
    if (anchor == here.anchor) exact = *it;
    if (anchor.empty() && page_item == nullptr) page_item = *it;
  }
  QTreeWidgetItem* item = exact != nullptr ? exact : page_item;
  // A page that is not in the contents leaves the previous mark as it is.
  if (item == nullptr) return;
  // Blocked so the tree emits nothing while it only follows the browser.
  const QSignalBlocker block(contents_);
  contents_->setCurrentItem(item);
  contents_->scrollToItem(item);
}

void HelpWindow::Search(const QString& query) {
  // When called from code, the field is set to show the query; its signals are blocked so
  // textChanged does not run Search a second time.
  if (search_field_->text() != query) {
    const QSignalBlocker block(search_field_);
    search_field_->setText(query);
  }
  results_->clear();
  // A blank or whitespace-only query leaves the list empty, without the no-hits line.
  if (!index_ || query.trimmed().isEmpty()) return;
  const std::vector<HelpSearchHit> hits = index_->Search(query.toStdString());
  if (hits.empty()) {
    auto* none = new QListWidgetItem(HelpWindowText(texts_, HelpText::kNoHits), results_);
    // The no-hits line cannot be selected or activated, and it carries no page.
    none->setFlags(Qt::NoItemFlags);
    return;
  }
  for (const HelpSearchHit& hit : hits) {
    QString text = QString::fromStdString(hit.heading);
    // A hit on a page's own title takes one line; otherwise, e.g. heading "Cloning" on page
    // "Radio" shows "Cloning" with "Radio" below it.
    if (hit.heading != hit.page_title) {
      text += QStringLiteral("\n") + QString::fromStdString(hit.page_title);
    }
    auto* item = new QListWidgetItem(text, results_);
    item->setToolTip(QString::fromStdString(hit.excerpt));
    item->setData(kPageRole, QString::fromStdString(hit.location.page));
    item->setData(kAnchorRole, QString::fromStdString(hit.location.anchor));
  }
  // The search tab comes to the front only when there are hits.
  if (tabs_->currentIndex() != 1) tabs_->setCurrentIndex(1);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape only hides the window, since WA_DeleteOnClose is off.
    close();
    return;
  }
  if (event->matches(QKeySequence::Back) ||
      (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
    browser_->backward();
    return;
  }
  if (event->matches(QKeySequence::Forward) ||
      (event->key() == Qt::Key_Right && event->modifiers() == Qt::AltModifier)) {
    browser_->forward();
    return;
  }
  QWidget::keyPressEvent(event);
}
