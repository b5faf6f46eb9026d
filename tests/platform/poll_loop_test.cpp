/*
 * Runs PollLoop against a fake poll system, whose clock moves only as the loop waits and which
 * records each wait's timeout, and once against the real clock and poll. The tests pin when the
 * loop blocks and for how long, that a Quit request is used up by the Run it ends, that a Quit
 * from another thread wakes a wait with no timers, how watch callbacks are called and removed
 * within one pass, and that Sleep moves time without running timers.
 */
#include "platform/poll_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "fake_poll_system.h"

namespace {

// A pipe closed with the test.
struct Pipe {
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  // Both ends are closed even when a test has already closed one and set it to -1, which only
  // makes that close fail rather than hit a reused descriptor.
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  void Put(char c) { EXPECT_EQ(write(fds[1], &c, 1), 1); }
  char Take() {
    char c = 0;
    EXPECT_EQ(read(fds[0], &c, 1), 1);
    return c;
  }
  int fds[2] = {-1, -1};
};

TEST(PollLoopTest, WaitsUntilTheNextTimerInsteadOfSpinning) {
  // The fake clock starts at 500, so the one 50 ms timer is due at 550, and that is where Run must
  // stop.
  FakePollSystem system(500);
  PollLoop loop(system);
  loop.StartTimer(50, [&] { loop.Quit(); });
  loop.Run();
  EXPECT_EQ(system.NowMs(), 550u);
  // One wait of the whole interval; the timer fires at the end of that pass.
  EXPECT_EQ(system.timeouts, (std::vector<int>{50}));
}

TEST(PollLoopTest, QuitBeforeRunReturnsAtOnceAndIsUsedUp) {
  FakePollSystem system;
  PollLoop loop(system);
  loop.Quit();
  loop.Run();
  // The request was consumed: the next Run waits for the timer that ends it.
  int ticks = 0;
  // The clock starts at 0 and fires every 5 ms, so the third tick, and the Quit, come at 15.
  loop.StartTimer(5, [&] {
    if (++ticks == 3) loop.Quit();
  });
  loop.Run();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(system.NowMs(), 15u);
}

TEST(PollLoopTest, QuitFromAnotherThreadWakesAWaitWithoutTimers) {
  PollLoop loop;  // real clock and poll: without the wake-up this would block forever
  // Quit may land before Run starts or while it blocks in poll; the test needs both orders to end
  // Run.
  std::thread quitter([&] { loop.Quit(); });
  loop.Run();
  quitter.join();
}

TEST(PollLoopTest, ReadyDescriptorsAreReportedUntilUnwatched) {
  FakePollSystem system;
  PollLoop loop(system);
  Pipe pipe;
  std::string seen;
  // The callback captures id by reference, and Watch assigns it before any RunOnce can call the
  // callback.
  PollLoop::WatchId id = 0;
  id = loop.Watch(pipe.fds[0], POLLIN, [&](short revents) {
    EXPECT_TRUE(revents & POLLIN);
    seen += pipe.Take();
    if (seen.size() == 2) loop.Unwatch(id);
  });
  pipe.Put('a');
  // A timeout of 0 polls once without waiting, so each pass handles only the byte just written.
  loop.RunOnce(0);
  pipe.Put('b');
  loop.RunOnce(0);
  pipe.Put('c');
  loop.RunOnce(0);  // no longer watched: 'c' stays in the pipe
  EXPECT_EQ(seen, "ab");
  EXPECT_EQ(pipe.Take(), 'c');
}

TEST(PollLoopTest, WatchUnwatchedByAnEarlierCallbackOfTheSamePassIsNotCalled) {
  FakePollSystem system;
  PollLoop loop(system);
  Pipe first, second;
  std::vector<std::string> calls;
  PollLoop::WatchId second_id = 0;
  // Both pipes are ready in the same pass, and first was watched first; its Unwatch must stop
  // second's callback from running in that pass.
  loop.Watch(first.fds[0], POLLIN, [&](short) {
    calls.push_back("first");
    first.Take();
    loop.Unwatch(second_id);
  });
  second_id = loop.Watch(second.fds[0], POLLIN, [&](short) { calls.push_back("second"); });
  first.Put('x');
  second.Put('y');
  loop.RunOnce(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(PollLoopTest, HangUpIsReportedWithoutAskingForIt) {
  FakePollSystem system;
  PollLoop loop(system);
  Pipe pipe;
  short got = 0;
  // Only POLLIN is asked for; poll reports POLLHUP whatever events are requested.
  loop.Watch(pipe.fds[0], POLLIN, [&](short revents) { got = revents; });
  close(pipe.fds[1]);
  // The write end is already closed, so -1 keeps the destructor from closing that number again.
  pipe.fds[1] = -1;
  loop.RunOnce(0);
  EXPECT_TRUE(got & POLLHUP);
}

TEST(PollLoopTest, SleepMovesTheClockWithoutFiringTimers) {
  FakePollSystem system;
  PollLoop loop(system);
  int fired = 0;
  loop.StartTimer(10, [&] { ++fired; });
  // The clock passes the timer's due time at 10, but nothing fires until the next pass of the
  // loop.
  loop.Sleep(25);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(loop.TickCount(), 25u);
  loop.RunOnce(0);
  EXPECT_EQ(fired, 1);
}

}  // namespace
