#include "base/periodic_task.h"

#include "platform/fatal.h"

PeriodicTask::PeriodicTask(TimerService& timers) : timers_(timers) {}

PeriodicTask::~PeriodicTask() {
  if (in_callback_) FatalError("A PeriodicTask was destroyed inside its own callback.");
  StopTimer();
}

void PeriodicTask::SetCallback(Callback callback, void* user) {
  callback_ = callback;
  user_ = user;
}

void PeriodicTask::StopTimer() {
  if (timer_ != 0) timers_.StopTimer(timer_);
  timer_ = 0;
  stopped_ = true;
}

bool PeriodicTask::SetInterval(int32_t ms) {
  interval_ = ms;
  StopTimer();
  if (ms < 0) return true;
  // Restarting is safe inside the callback: the service keeps a running callback alive.
  timer_ = timers_.StartTimer(ms == 0 ? 1u : static_cast<uint32_t>(ms), [this] { OnTimer(); });
  stopped_ = false;
  return false;
}

void PeriodicTask::Stop() {
  SetCallback(nullptr, nullptr);
  StopTimer();
}

void PeriodicTask::DestroyLater(std::unique_ptr<PeriodicTask> task) {
  if (!task) return;
  PeriodicTask* self = task.release();
  self->destroy_pending_ = true;
  self->SetCallback(nullptr, nullptr);
  self->SetInterval(0);
}

void PeriodicTask::OnTimer() {
  if (destroy_pending_) {
    // Inside a callback that pumps timers the task must wait for the callback to return.
    if (!in_callback_) delete this;
    return;
  }
  if (in_callback_ || callback_ == nullptr) return;
  in_callback_ = true;
  callback_(user_);
  in_callback_ = false;
}
