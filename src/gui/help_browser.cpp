/*
 * Keeps Qt's text browser inside the help index. The browser never follows links on its own: every
 * page or image it asks for goes through loadResource, which answers only for plain names in the
 * help folder. A clicked link is resolved against the page shown and sent out as LinkChosen or
 * LinkRefused. A piece set by ShowPiece stands for the current page until SetIndex or ShowLocation
 * clears piece_page_.
 */
#include "gui/help_browser.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextDocument>

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  // With link opening off, anchorClicked is the only route by which a click is acted on.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& url) { OnAnchorClicked(url); });
}

void HelpBrowser::SetIndex(std::shared_ptr<const HelpIndex> index) {
  index_ = std::move(index);
  // History and content may point at pages of the previous index, so both are dropped along with
  // any piece page.
  piece_page_.clear();
  clearHistory();
  clear();
}

void HelpBrowser::ShowLocation(const HelpLocation& where) {
  if (!index_ || index_->Page(where.page) == nullptr) return;
  // Clearing the piece makes CurrentLocation read the source URL again.
  piece_page_.clear();
  // The page name is appended to folder() as it is, and the result is addressed as a local file,
  // which NameInFolder later accepts.
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(index_->folder() + where.page));
  if (!where.anchor.empty()) url.setFragment(QString::fromStdString(where.anchor));
  if (url == source()) {
    // The same place again: back at its anchor (the user may have scrolled away).
    if (!where.anchor.empty()) scrollToAnchor(QString::fromStdString(where.anchor));
    return;
  }
  setSource(url);
}

void HelpBrowser::ShowPiece(const std::string& html, const std::string& page) {
  // While this is set, CurrentLocation returns it with an empty anchor, so links in the piece
  // resolve against `page`.
  piece_page_ = page;
  setHtml(QString::fromStdString(html));
}

HelpLocation HelpBrowser::CurrentLocation() const {
  if (!piece_page_.empty()) return {piece_page_, ""};
  const QUrl url = source();
  if (url.isEmpty()) return {};
  // Only the file name of the path is kept, e.g. a source ending in intro.htm#a gives
  // {"intro.htm", "a"}.
  return {QFileInfo(url.toLocalFile()).fileName().toStdString(), url.fragment().toStdString()};
}

std::optional<std::string> HelpBrowser::NameInFolder(const QUrl& url) const {
  if (!index_) return std::nullopt;
  if (url.isRelative()) {
    const QString name = url.path();
    // A relative address counts only as a bare name: "intro.htm" passes, while "sub/intro.htm" and
    // an empty path give nothing.
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) return std::nullopt;
    return name.toStdString();
  }
  if (!url.isLocalFile()) return std::nullopt;
  const QFileInfo file(url.toLocalFile());
  const QString folder =
      QDir::cleanPath(QFileInfo(QString::fromStdString(index_->folder())).absoluteFilePath());
  // Both sides are made absolute and cleaned so they compare equal; a file in a subfolder has
  // another absolutePath and is refused.
  if (QDir::cleanPath(file.absolutePath()) != folder) return std::nullopt;
  return file.fileName().toStdString();
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  const std::optional<std::string> file = NameInFolder(name);
  if (!file) return {};
  // HTML comes from the page source held by the index, never from disk; any other type needs a
  // resource file the index lists.
  if (type == QTextDocument::HtmlResource) {
    const HelpPage* page = index_->Page(*file);
    if (page == nullptr) return {};
    return QString::fromStdString(page->source());
  }
  const std::optional<std::string> path = index_->ResourcePath(*file);
  if (!path) return {};
  if (type == QTextDocument::ImageResource) return QImage(QString::fromStdString(*path));
  return {};
}

void HelpBrowser::OnAnchorClicked(const QUrl& url) {
  const HelpLocation here = CurrentLocation();
  std::optional<HelpLocation> where;
  // With no index, or nothing shown yet, there is no page to resolve against, so the click is
  // refused.
  if (index_ && !here.page.empty()) {
    std::string href;
    if (url.isRelative()) {
      // Relative links pass as written, fragment included, e.g. "other.htm#x" or "#x".
      href = url.toString().toStdString();
    } else if (const std::optional<std::string> name = NameInFolder(url)) {
      // The browser gives links on a shown page as addresses beside it.
      href = *name;
      if (url.hasFragment()) href += "#" + url.fragment().toStdString();
    }
    // An address outside the folder leaves href empty, so where stays unset and the link is
    // refused.
    if (!href.empty()) where = index_->ResolveLink(here.page, href);
  }
  if (where) {
    emit LinkChosen(*where);
  } else {
    emit LinkRefused(url.toString());
  }
}
