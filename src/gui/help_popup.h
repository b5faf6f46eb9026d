// The "Help on this item" pop-up: a small tool window that shows the section of the help
// about one cell, with a link that opens the same place in the help window. Links in the
// section open in the help window too. Escape closes it. It is one window, reused for every
// item, and keeps the size it has (the user may resize it); where it goes is its owner's
// decision (app/help_popup_placement.h).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "base/text_store.h"
#include "help/help_index.h"

class HelpBrowser;
class QLabel;

class HelpPopup : public QWidget {
  Q_OBJECT
 public:
  // A tool window of `owner` (no minimise or maximise box).
  HelpPopup(QWidget* owner, TextStore& texts);

  // What opens a place in the help window: the "open in the help window" link and the links
  // of the section.
  void SetOpenHandler(std::function<void(const HelpLocation&)> open) { open_ = std::move(open); }

  // Shows the section that the anchor's heading starts, or the whole page when the anchor
  // names no heading.
  void SetTopic(std::shared_ptr<const HelpIndex> index, const HelpLocation& where);
  const HelpLocation& Topic() const { return topic_; }

  HelpBrowser* Browser() const { return browser_; }
  QLabel* OpenLink() const { return open_link_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Open(const HelpLocation& where);

  HelpBrowser* browser_;
  QLabel* open_link_;
  HelpLocation topic_;
  std::function<void(const HelpLocation&)> open_;
};
