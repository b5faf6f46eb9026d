/*
 * Keeps time as a 64-bit millisecond count that moves only through Sleep and Advance, and starts
 * each new timer on the queue from the current count.
 */
#include "support/manual_clock.h"

#include <algorithm>
#include <utility>

ManualClock::ManualClock(uint32_t start_tick) : start_(start_tick), now_(start_tick) {}

ManualClock::~ManualClock() = default;

TimerService::TimerId ManualClock::StartTimer(uint32_t interval_ms,
                                              std::function<void()> callback) {
  return timers_.Start(now_, interval_ms, std::move(callback));
}

void ManualClock::Sleep(uint32_t ms) {
  now_ += ms;
}

void ManualClock::Advance(uint64_t ms) {
  const uint64_t target = now_ + ms;
  for (;;) {
    const auto next = timers_.NextDue();
    if (!next || *next > target) break;
    // A timer made overdue by Sleep fires at the current time, not at its due time.
    now_ = std::max(now_, *next);
    timers_.FireNext(now_);
  }
  now_ = std::max(now_, target);
}
