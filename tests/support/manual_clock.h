// A timer service whose time moves only when the test says so.
//
// Advance(ms) moves time forward and fires every timer that falls due on the way, in order
// of due time, with the clock standing at each timer's due time while it runs. Sleep(ms)
// moves time forward at once without firing anything, the way a blocked thread lets its
// timers fall behind; they fire, once each, on the next Advance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/timer_queue.h"
#include "platform/timer_service.h"

class ManualClock : public TimerService {
 public:
  // The tick count starts at start_tick; start near 0xFFFFFFFF to cross the wrap.
  explicit ManualClock(uint32_t start_tick = 0);
  ~ManualClock() override;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  uint32_t TickCount() override { return static_cast<uint32_t>(now_); }
  TimerId StartTimer(uint32_t interval_ms, std::function<void()> callback) override;
  void StopTimer(TimerId id) override { timers_.Stop(id); }
  void Sleep(uint32_t ms) override;

  // Moves time forward by ms, firing due timers on the way; Advance(0) fires the overdue.
  void Advance(uint64_t ms);

  // Milliseconds since the clock was made.
  uint64_t Elapsed() const { return now_ - start_; }

  // Timers currently running.
  size_t TimerCount() const { return timers_.Count(); }

 private:
  TimerQueue timers_;
  uint64_t start_;
  uint64_t now_;
};
