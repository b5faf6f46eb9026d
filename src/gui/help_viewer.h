// HelpViewer: the desktop program's side of the help commands. It asks the help desk
// (app/help_desk.h) for the page, which also shows the message when there is none, and
// shows what was found: the contents in the help window, a cell's topic in the item pop-up
// placed next to the point it is given (app/help_popup_placement.h). Both windows are made on
// first use, belong to the owner and are reused.
#pragma once

#include <QPoint>
#include <QPointer>
#include <cstdint>
#include <string>

#include "base/services.h"
#include "help/help_desk.h"

class HelpPopup;
class HelpWindow;
class QWidget;

class HelpViewer {
 public:
  // `owner` (the main window) owns the windows and must outlive the viewer's use. Help comes
  // from the services' help store; texts and messages through them too (they must outlive the
  // viewer).
  HelpViewer(QWidget* owner, const Services& services);

  // The topic with this context number in the pop-up, placed at `at` (screen coordinates).
  void ShowTopic(const std::string& help_file, int32_t context, QPoint at);
  // The start page in the help window.
  void ShowContents(const std::string& help_file);

  // The windows, once made; null before.
  HelpWindow* Window() const;
  HelpPopup* Popup() const;

 private:
  // Shows a place of the help last read in the help window.
  void Open(const HelpLocation& where);

  QWidget* owner_;
  TextStore& texts_;
  HelpDesk desk_;
  QPointer<HelpWindow> window_;
  QPointer<HelpPopup> popup_;
};
