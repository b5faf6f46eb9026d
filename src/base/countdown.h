// Countdown: a millisecond countdown on the timer service's tick count.
//
// The tick count is 32 bits and wraps after about 49.7 days. The elapsed time is the
// unsigned difference of two tick counts, which is right across the wrap, so a countdown
// that runs over the wrap lasts exactly its duration. The limit is that a countdown must be
// read within 49.7 days of its start: a running countdown not read for that long sees the
// elapsed time start again from 0. The program reads its countdowns within seconds.
#pragma once

#include <cstdint>

#include "platform/timer_service.h"

class Countdown {
 public:
  // A countdown that is not running, on the given timer service (which must outlive it).
  explicit Countdown(TimerService& timers);

  // Starts (or restarts) counting down ms milliseconds from now. A duration of 0 or less
  // has run out at once.
  void Start(int32_t ms);

  // Milliseconds left; 0 when the time has run out (the countdown then stops running) or
  // when it is not running.
  int32_t Remaining();

  bool Running() const { return running_; }

 private:
  TimerService& timers_;
  int32_t duration_ = 0;
  uint32_t start_ = 0;
  bool running_ = false;
};
