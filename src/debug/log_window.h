// LogWindow: the maker's free log window without the window. Every kEvDebugLine adds its
// text as a line. While the log lives it also receives the clone driver's trace, so that a
// technician watches a clone's frames as they cross the cable: each trace line arrives as a
// kEvDebugLine, stamped with the seconds since the log was opened ("   3.250  sent FE FE ...").
// Without a log the driver traces nothing and pays nothing for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "base/event_manager.h"
#include "comm/clone_driver.h"
#include "platform/timer_service.h"

class LogWindow {
 public:
  // The most lines kept; older ones are dropped first.
  static constexpr size_t kMaxLines = 20000;

  // Subscribes to the event manager and installs the trace sink on the driver; the driver,
  // the timer service and the event manager must outlive the log. Only one log may trace a driver
  // at a time: the last one created has it, and each one switches the trace off when destroyed.
  LogWindow(CloneDriver& driver, TimerService& timers, EventManager& events);
  // Switches the driver's trace off and unsubscribes.
  ~LogWindow();
  LogWindow(const LogWindow&) = delete;
  LogWindow& operator=(const LogWindow&) = delete;

  const std::deque<std::string>& Lines() const { return lines_; }

  // Called with every line added, for the window to show it. May be empty.
  void SetAppendedHandler(std::function<void(const std::string& line)> appended) {
    appended_ = std::move(appended);
  }

 private:
  static void OnEvent(void* self, const Event& event);
  void Append(std::string line);

  CloneDriver& driver_;
  TimerService& timers_;
  EventManager& events_;
  uint32_t opened_;
  std::deque<std::string> lines_;
  std::function<void(const std::string&)> appended_;
};
