/*
 * Start stamps the tick count and the duration; Remaining subtracts the unsigned tick difference
 * since then from the duration.
 */
#include "base/countdown.h"

Countdown::Countdown(TimerService& timers) : timers_(timers) {}

void Countdown::Start(int32_t ms) {
  duration_ = ms;
  start_ = timers_.TickCount();
  running_ = true;
}

int32_t Countdown::Remaining() {
  if (!running_) return 0;
  const uint32_t elapsed = timers_.TickCount() - start_;
  // For example, a 500 ms countdown read 600 ms on stops and returns 0.
  if (duration_ <= 0 || elapsed >= static_cast<uint32_t>(duration_)) {
    running_ = false;
    return 0;
  }
  return duration_ - static_cast<int32_t>(elapsed);
}
