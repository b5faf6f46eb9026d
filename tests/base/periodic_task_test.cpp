/*
 * Tests PeriodicTask on a ManualClock. SetInterval starts or restarts calls to the callback set by
 * SetCallback, and a negative interval stops them. The task is not entered again while its
 * callback pumps timers. DestroyLater lets a callback hand its own task away, while freeing the
 * task directly inside its callback ends the process.
 */
#include "base/periodic_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/manual_clock.h"

namespace {

struct Counter {
  int calls = 0;
  static void Hit(void* user) { ++static_cast<Counter*>(user)->calls; }
};

TEST(TaskTest, IntervalStartsRestartsAndStops) {
  ManualClock clock;
  Counter counter;
  PeriodicTask task(clock);
  task.SetCallback(&Counter::Hit, &counter);
  EXPECT_TRUE(task.Stopped());

  // In these cases SetInterval returns false when it sets the task running and true when -1 stops
  // it.
  EXPECT_FALSE(task.SetInterval(10));
  // 35 ms at a 10 ms interval gives calls at 10, 20 and 30.
  clock.Advance(35);
  EXPECT_EQ(counter.calls, 3);

  EXPECT_FALSE(task.SetInterval(0));  // as fast as the timer goes: every millisecond
  // An interval of 0 fires every millisecond, giving four more calls and 7 in all.
  clock.Advance(4);
  EXPECT_EQ(counter.calls, 7);

  EXPECT_TRUE(task.SetInterval(-1));
  EXPECT_TRUE(task.Stopped());
  clock.Advance(100);
  EXPECT_EQ(counter.calls, 7);
  EXPECT_EQ(clock.TimerCount(), 0u);
}

TEST(TaskTest, StopClearsTheCallback) {
  ManualClock clock;
  Counter counter;
  PeriodicTask task(clock);
  task.SetCallback(&Counter::Hit, &counter);
  task.SetInterval(10);
  task.Stop();
  EXPECT_TRUE(task.Stopped());
  task.SetInterval(10);  // runs again, but with nothing to call
  clock.Advance(50);
  EXPECT_EQ(counter.calls, 0);
}

// A callback that pumps timers (as a modal loop would) must not be entered again.
struct Pumper {
  ManualClock* clock;
  int depth = 0;
  int max_depth = 0;
  int calls = 0;
  // On its first call it advances the clock 50 ms from inside the callback. If the task were
  // entered again, those 50 ms would add calls and raise max_depth above 1.
  static void Tick(void* user) {
    auto* self = static_cast<Pumper*>(user);
    ++self->calls;
    self->max_depth = std::max(self->max_depth, ++self->depth);
    if (self->calls == 1) self->clock->Advance(50);
    --self->depth;
  }
};

TEST(TaskTest, CallbackIsNotReenteredWhileItPumpsTimers) {
  ManualClock clock;
  Pumper pumper{&clock};
  PeriodicTask task(clock);
  task.SetCallback(&Pumper::Tick, &pumper);
  task.SetInterval(10);
  clock.Advance(10);
  EXPECT_EQ(pumper.calls, 1);
  EXPECT_EQ(pumper.max_depth, 1);
  clock.Advance(10);
  EXPECT_EQ(pumper.calls, 2);
}

// The owner gives its task away from inside the task's own callback.
struct SelfDestroyer {
  std::unique_ptr<PeriodicTask> task;
  int calls = 0;
  static void Tick(void* user) {
    auto* self = static_cast<SelfDestroyer*>(user);
    ++self->calls;
    // Hands the task to DestroyLater while that task is still running. Its timer stays registered
    // and is freed on the next millisecond.
    PeriodicTask::DestroyLater(std::move(self->task));
  }
};

TEST(TaskTest, DestroyLaterFromItsOwnCallbackFreesTheTaskOnTheNextTick) {
  ManualClock clock;
  SelfDestroyer owner;
  owner.task = std::make_unique<PeriodicTask>(clock);
  owner.task->SetCallback(&SelfDestroyer::Tick, &owner);
  owner.task->SetInterval(10);
  clock.Advance(10);
  EXPECT_EQ(owner.calls, 1);
  EXPECT_EQ(owner.task, nullptr);
  EXPECT_EQ(clock.TimerCount(), 1u);  // still there, now due in 1 ms
  clock.Advance(1);
  EXPECT_EQ(clock.TimerCount(), 0u);  // freed (the sanitizer build checks it really is)
  clock.Advance(100);
  EXPECT_EQ(owner.calls, 1);
}

// Destroying a running task removes its timer, so later ticks call nothing.
TEST(TaskTest, DestructionStopsTheTimer) {
  ManualClock clock;
  Counter counter;
  {
    PeriodicTask task(clock);
    task.SetCallback(&Counter::Hit, &counter);
    task.SetInterval(5);
    EXPECT_EQ(clock.TimerCount(), 1u);
  }
  EXPECT_EQ(clock.TimerCount(), 0u);
  clock.Advance(20);
  EXPECT_EQ(counter.calls, 0);
}

struct Freer {
  std::unique_ptr<PeriodicTask> task;
  // Destroys the running task directly from its callback, which the test expects to end with exit
  // code 3 and a message.
  static void Tick(void* user) { static_cast<Freer*>(user)->task.reset(); }
};

TEST(TaskDeathTest, FreeingATaskInsideItsOwnCallbackIsFatal) {
  EXPECT_EXIT(
      {
        ManualClock clock;
        Freer owner;
        owner.task = std::make_unique<PeriodicTask>(clock);
        owner.task->SetCallback(&Freer::Tick, &owner);
        owner.task->SetInterval(1);
        clock.Advance(1);
      },
      ::testing::ExitedWithCode(3), "destroyed inside its own callback");
}

}  // namespace
