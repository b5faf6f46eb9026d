/*
 * Collects debug lines into a list of at most kMaxLines, dropping the oldest first. Every
 * kEvDebugLine event adds one line. While the log exists, each trace line from the clone driver is
 * stamped and sent as such an event, so trace lines reach the list through the event manager.
 */
#include "debug/log_window.h"

#include <cstdio>

#include "base/event_codes.h"

LogWindow::LogWindow(CloneDriver& driver, TimerService& timers, EventManager& events)
    : driver_(driver), timers_(timers), events_(events), opened_(timers.TickCount()) {
  events_.Subscribe(&LogWindow::OnEvent, this);
  driver_.SetTrace([this](const std::string& line) {
    const uint32_t elapsed = timers_.TickCount() - opened_;
    char stamp[32];
    // Milliseconds split into seconds and thousandths: 3250 elapsed prints as "    3.250  ".
    std::snprintf(stamp, sizeof stamp, "%5u.%03u  ", elapsed / 1000, elapsed % 1000);
    // Sent, so that the line shows while the clone runs, in every log that is open.
    events_.SendText(kEvDebugLine, 0, 0, stamp + line);
  });
}

LogWindow::~LogWindow() {
  driver_.SetTrace({});
  events_.Unsubscribe(&LogWindow::OnEvent, this);
}

void LogWindow::OnEvent(void* self, const Event& event) {
  if (event.type == kEvDebugLine) static_cast<LogWindow*>(self)->Append(std::string(event.Text()));
}

void LogWindow::Append(std::string line) {
  if (lines_.size() >= kMaxLines) lines_.pop_front();
  lines_.push_back(std::move(line));
  if (appended_) appended_(lines_.back());
}
