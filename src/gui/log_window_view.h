// The maker's log window ("Free Debug Window"): a plain text box with both scroll bars over
// the core's LogWindow, which adds a line for every kEvDebugLine and, while the window is
// open, for every frame of a clone. Closing frees the window, and the clone trace stops.
#pragma once

#include <QWidget>
#include <memory>

#include "debug/log_window.h"

class QPlainTextEdit;

class LogWindowView : public QWidget {
  Q_OBJECT
 public:
  // A window over the owner (0.8 of its height, at least 100 pixels), shown at once; it traces
  // the driver while it is open. Driver and timer service must outlive it.
  LogWindowView(QWidget* owner, CloneDriver& driver, TimerService& timers, EventManager& events);
  ~LogWindowView() override;

  LogWindow& Model() { return *model_; }
  QPlainTextEdit* Text() const { return text_; }

 private:
  std::unique_ptr<LogWindow> model_;
  QPlainTextEdit* text_ = nullptr;
};
