// The help window: the contents tree and the word search on the left, the page on the right
// with back, forward and contents buttons. One window, reused for every request; it shows
// the help index it is given (app/help_index.h), which decides what a contents entry, a
// search hit or a link leads to.
#pragma once

#include <QWidget>
#include <memory>

#include "base/text_store.h"
#include "help/help_index.h"

class HelpBrowser;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // A top-level window; `owner` (may be null) is what it is first centred over and what it
  // belongs to (it goes with it).
  HelpWindow(QWidget* owner, TextStore& texts);

  // The help to show; the contents tree is built from it and the search starts empty.
  void SetIndex(std::shared_ptr<const HelpIndex> index);

  // Shows the place (a step of the history), and the window in front with the focus.
  void ShowLocation(const HelpLocation& where);

  // Fills the search results for the query, as typing it into the search field does.
  void Search(const QString& query);

  HelpBrowser* Browser() const { return browser_; }
  QTreeWidget* ContentsTree() const { return contents_; }
  QLineEdit* SearchField() const { return search_field_; }
  QListWidget* SearchResults() const { return results_; }
  QToolButton* BackButton() const { return back_; }
  QToolButton* ForwardButton() const { return forward_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildContents();
  QTreeWidgetItem* AddEntry(QTreeWidgetItem* parent, const HelpContentsEntry& entry);
  void OpenItemLocation(const QVariant& page, const QVariant& anchor);
  // Marks the contents entry of the place shown, without following it.
  void FollowBrowser();
  void PlaceFirstTime();

  std::shared_ptr<const HelpIndex> index_;
  QWidget* owner_;
  TextStore& texts_;
  QTabWidget* tabs_ = nullptr;
  QTreeWidget* contents_ = nullptr;
  QLineEdit* search_field_ = nullptr;
  QListWidget* results_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* forward_ = nullptr;
  QToolButton* home_ = nullptr;
  HelpBrowser* browser_ = nullptr;
  QLabel* notice_ = nullptr;
  bool placed_ = false;
};

// The texts of the help window and the pop-up: line n of GI_Sys_HtmlHelp_Window.
enum class HelpText {
  kCaption = 0,
  kBack = 1,
  kForward = 2,
  kContents = 3,
  kSearch = 4,
  kNoHits = 5,
  kOpenInWindow = 6,
  kLinkRefused = 7,  // a format with "%s" for the link
};
QString HelpWindowText(TextStore& texts, HelpText text);
