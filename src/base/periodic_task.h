// PeriodicTask: a periodic callback on the timer service, safe against re-entry and against
// being freed while its callback runs.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/timer_service.h"

class PeriodicTask {
 public:
  // Called on every tick with the user data given to SetCallback.
  using Callback = void (*)(void* user);

  // A stopped task without a callback, on the given timer service (which must outlive it).
  explicit PeriodicTask(TimerService& timers);

  // Stops the timer. Freeing a task from inside its own callback would pull the object out
  // from under the running call: that is a program fault and ends the process (fatal);
  // hand the task to DestroyLater instead.
  ~PeriodicTask();
  PeriodicTask(const PeriodicTask&) = delete;
  PeriodicTask& operator=(const PeriodicTask&) = delete;

  // Sets what every tick calls; a null callback makes ticks do nothing. The task does not
  // own the user data.
  void SetCallback(Callback callback, void* user);

  // Negative stops the timer, 0 runs it every millisecond, a positive value every ms
  // milliseconds, counted from now. Returns whether the timer is stopped.
  bool SetInterval(int32_t ms);

  // Clears the callback and stops the timer.
  void Stop();

  // Takes the task over and frees it on its next tick (1 ms from now), after any callback
  // that is running has returned; the callback is not called again. The task must not be
  // touched afterwards. When the timer service never runs again the task is never freed.
  static void DestroyLater(std::unique_ptr<PeriodicTask> task);

  bool InCallback() const { return in_callback_; }
  bool Stopped() const { return stopped_; }

 private:
  void OnTimer();
  void StopTimer();

  TimerService& timers_;
  TimerService::TimerId timer_ = 0;
  Callback callback_ = nullptr;
  void* user_ = nullptr;
  int32_t interval_ = -1;
  bool in_callback_ = false;
  bool destroy_pending_ = false;
  bool stopped_ = true;
};
