// The user-interface service of the desktop program: Qt message boxes.
//
// Messages are modal over the window that is active (the main window while it is shown).
// Fatal faults reach it through FatalError with the error icon and the program's file name
// as caption. Before the application object exists, or after it is gone, messages go to
// stderr as in the programs without a window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/ui_service.h"

class QtUiService : public UiService {
 public:
  // The window messages are shown over when no other is active (may be null).
  void SetMainWindow(QWidget* window) { main_window_ = window; }

  MsgAnswer ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                        MsgButtons buttons) override;

 private:
  QWidget* Owner() const;

  QPointer<QWidget> main_window_;
};
