#include "platform/timer_queue.h"

#include <utility>

TimerQueue::TimerId TimerQueue::Start(uint64_t now, uint32_t interval_ms,
                                      std::function<void()> callback) {
  const uint32_t interval = interval_ms == 0 ? 1 : interval_ms;
  const TimerId id = next_id_++;
  timers_.emplace(id, Timer{now + interval, interval,
                            std::make_shared<std::function<void()>>(std::move(callback))});
  return id;
}

void TimerQueue::Stop(TimerId id) {
  timers_.erase(id);
}

std::optional<uint64_t> TimerQueue::NextDue() const {
  std::optional<uint64_t> next;
  for (const auto& [id, timer] : timers_) {
    if (!next || timer.due < *next) next = timer.due;
  }
  return next;
}

bool TimerQueue::FireNext(uint64_t now) {
  // The map is ordered by id, so the first of equal due times found is the oldest timer.
  Timer* earliest = nullptr;
  for (auto& [id, timer] : timers_) {
    if (timer.due <= now && (earliest == nullptr || timer.due < earliest->due)) earliest = &timer;
  }
  if (earliest == nullptr) return false;
  earliest->due += earliest->interval;
  if (earliest->due <= now) earliest->due = now + earliest->interval;
  // Hold the callback: it may stop its own timer, which erases the entry.
  const std::shared_ptr<std::function<void()>> callback = earliest->callback;
  (*callback)();
  return true;
}

void TimerQueue::FireDue(uint64_t now) {
  while (FireNext(now)) {
  }
}
