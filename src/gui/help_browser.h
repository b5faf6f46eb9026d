// The HTML view of the help window and the item pop-up: Qt's rich-text browser over the help
// index (app/help_index.h).
//
// It reads nothing on its own: pages come from the index, images only from files of the help
// folder the index allows. A link is never followed by the browser itself; it is resolved by
// the index from the page shown, and then offered as LinkChosen (a place of the help) or
// LinkRefused (anything outside the help folder: a web address, another folder's file),
// which nobody follows.
#pragma once

#include <QTextBrowser>
#include <memory>
#include <optional>
#include <string>

#include "help/help_index.h"

class HelpBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit HelpBrowser(QWidget* parent = nullptr);

  // The help to show pages of; shared with whoever else shows it. Null: nothing is shown.
  void SetIndex(std::shared_ptr<const HelpIndex> index);
  const HelpIndex* Index() const { return index_.get(); }

  // Shows a place of the help, as a step of the back/forward history. Nothing happens for a
  // page the index does not have.
  void ShowLocation(const HelpLocation& where);

  // Shows a piece of HTML that was cut from the page `page` (a section), whose links and
  // images are then taken as written on that page. Not part of the history.
  void ShowPiece(const std::string& html, const std::string& page);

  // The page and anchor shown now (empty page before anything is shown).
  HelpLocation CurrentLocation() const;

  QVariant loadResource(int type, const QUrl& name) override;

 signals:
  void LinkChosen(const HelpLocation& where);
  void LinkRefused(const QString& href);

 private:
  // The plain file name an address gives inside the help folder: a relative name, or a
  // local file whose folder is the help folder. Nothing otherwise.
  std::optional<std::string> NameInFolder(const QUrl& url) const;
  void OnAnchorClicked(const QUrl& url);

  std::shared_ptr<const HelpIndex> index_;
  std::string piece_page_;  // the page of a piece shown by ShowPiece, else empty
};
