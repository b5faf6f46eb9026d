// The bookkeeping shared by timer services that run their own timers (the poll loop, the
// manual clock of the tests): which periodic timers run, when each is next due, and firing
// them in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/timer_service.h"

class TimerQueue {
 public:
  using TimerId = TimerService::TimerId;

  // Adds a periodic timer first due at now + interval (an interval of 0 counts as 1). The
  // queue owns the callback until the timer is stopped.
  TimerId Start(uint64_t now, uint32_t interval_ms, std::function<void()> callback);

  // Removes a timer; unknown ids are ignored. Safe from inside any callback the queue runs,
  // the timer's own included: a callback being run stays alive until it returns.
  void Stop(TimerId id);

  // When the earliest timer is due, or nothing when no timer runs.
  std::optional<uint64_t> NextDue() const;

  // Fires the earliest timer due at or before now (ties go to the timer started first).
  // Before the call its next due time moves one period on, or one period past now when it
  // has fallen behind, so a late timer fires once and then keeps its period. False when no
  // timer is due.
  bool FireNext(uint64_t now);

  // Fires every timer due at or before now, earliest first. Each fires at most once per
  // call: timers started or rescheduled by the callbacks are due after now.
  void FireDue(uint64_t now);

  size_t Count() const { return timers_.size(); }

 private:
  struct Timer {
    uint64_t due;
    uint32_t interval;
    std::shared_ptr<std::function<void()>> callback;
  };

  std::map<TimerId, Timer> timers_;
  TimerId next_id_ = 1;
};
