// The timer service of the desktop program: Qt timers on the user-interface thread.
//
// The event manager's 10 ms delivery, the main window's 50 ms periodic task and the clone
// driver's ticks all run as QTimer timeouts between the toolkit's messages, so nothing is
// ever called from another thread.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <map>
#include <memory>

#include "platform/timer_service.h"

class QTimer;

class QtTimerService : public QObject, public TimerService {
  Q_OBJECT
 public:
  // Needs a QCoreApplication for its timers to fire (the event loop runs them).
  explicit QtTimerService(QObject* parent = nullptr);
  // Stops every timer still running.
  ~QtTimerService() override;

  uint32_t TickCount() override;
  TimerId StartTimer(uint32_t interval_ms, std::function<void()> callback) override;
  void StopTimer(TimerId id) override;
  void Sleep(uint32_t ms) override;

  size_t RunningCount() const { return timers_.size(); }

 private:
  QElapsedTimer clock_;
  TimerId next_id_ = 1;
  std::map<TimerId, QTimer*> timers_;
};
