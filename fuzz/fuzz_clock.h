// Time for the fuzz targets that moves only when the target says so: timers fire inside
// Advance, in the order they fall due, never on their own.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/timer_queue.h"
#include "platform/timer_service.h"

class FuzzClock : public TimerService {
 public:
  uint32_t TickCount() override { return static_cast<uint32_t>(now_); }
  TimerId StartTimer(uint32_t interval_ms, std::function<void()> callback) override {
    return timers_.Start(now_, interval_ms, std::move(callback));
  }
  void StopTimer(TimerId id) override { timers_.Stop(id); }
  void Sleep(uint32_t ms) override { now_ += ms; }

  // Moves the time on by `ms`, firing every timer that falls due meanwhile.
  void Advance(uint64_t ms) {
    const uint64_t target = now_ + ms;
    for (;;) {
      const auto next = timers_.NextDue();
      if (!next || *next > target) break;
      if (*next > now_) now_ = *next;
      timers_.FireNext(now_);
    }
    if (target > now_) now_ = target;
  }

 private:
  TimerQueue timers_;
  uint64_t now_ = 0;
};
