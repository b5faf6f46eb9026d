// The timer service: periodic callbacks, the millisecond tick count and sleeping.
//
// Everything the program times (the event manager's delivery tick, the main window's
// periodic task, the clone driver's state machine and time-outs) goes through the service it
// was given. The desktop program's is built on its toolkit's timers, the command-line tool and
// the simulated radio run a poll loop, and tests a manual clock that they advance by hand.
//
// All callbacks run on the thread that runs the service; nothing here is thread-safe.
#pragma once

#include <cstdint>
#include <functional>

class TimerService {
 public:
  // Names a running timer; 0 never names one.
  using TimerId = uint64_t;

  virtual ~TimerService() = default;

  // The monotonic millisecond tick count. It is 32 bits wide and wraps to 0 after about 49.7
  // days, like the system tick count it stands for: measure time as the unsigned difference
  // (now - start), which stays right across one wrap.
  virtual uint32_t TickCount() = 0;

  // Starts a periodic timer that calls the callback every interval_ms (0 counts as 1) until
  // it is stopped. A timer that falls behind (the program was busy or asleep) fires once
  // late and then keeps its period from there; missed periods are not made up in a burst.
  // The service owns the callback until the timer is stopped.
  virtual TimerId StartTimer(uint32_t interval_ms, std::function<void()> callback) = 0;

  // Stops a timer; it is never called again. Safe from inside any timer's callback,
  // including its own. An id that names no running timer is ignored.
  virtual void StopTimer(TimerId id) = 0;

  // Blocks the calling thread for ms milliseconds. No timer fires meanwhile; those that fall
  // due fire afterwards, once, when their service runs again.
  virtual void Sleep(uint32_t ms) = 0;
};
