// The timer behaviour every service that runs its own timers shares: the manual clock of the
// tests and the poll loop of the command-line programs, the latter on a fake clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fake_poll_system.h"
#include "platform/poll_loop.h"
#include "support/manual_clock.h"

namespace {

// Drives one kind of service: time moves only through Advance and Sleep.
class Driver {
 public:
  // Tests reach a service only through service() and move its time only through Advance and the
  // service's own Sleep, so one set of expectations holds for both kinds.
  virtual ~Driver() = default;
  virtual TimerService& service() = 0;
  virtual void Advance(uint64_t ms) = 0;
};

class ManualDriver : public Driver {
 public:
  explicit ManualDriver(uint32_t start) : clock_(start) {}
  TimerService& service() override { return clock_; }
  void Advance(uint64_t ms) override { clock_.Advance(ms); }

 private:
  ManualClock clock_;
};

class PollDriver : public Driver {
 public:
  explicit PollDriver(uint32_t start) : system_(start), loop_(system_) {}
  TimerService& service() override { return loop_; }
  // Each RunOnce may return as soon as a timer fires, so the loop keeps passing the time still
  // left until the fake clock reaches the target. For example, advancing 60 from 1000 first passes
  // 60 and may return at 1010, then passes 50.
  void Advance(uint64_t ms) override {
    const uint64_t target = system_.NowMs() + ms;
    do {
      loop_.RunOnce(static_cast<int>(target - system_.NowMs()));
    } while (system_.NowMs() < target);
  }

 private:
  FakePollSystem system_;
  PollLoop loop_;
};

enum class Kind { kManual, kPoll };

class TimerServiceTest : public ::testing::TestWithParam<Kind> {
 protected:
  // The default start of 1000 matches base_, so Rel gives milliseconds since the start.
  std::unique_ptr<Driver> Make(uint32_t start_tick = 1000) {
    if (GetParam() == Kind::kManual) return std::make_unique<ManualDriver>(start_tick);
    return std::make_unique<PollDriver>(start_tick);
  }

  // A callback that records its name and the tick at which it ran.
  std::function<void()> Recorder(TimerService& service, const std::string& name) {
    // The callback holds the service by reference, so the driver that owns it must outlive every
    // timer.
    return [this, &service, name] { fired_.push_back(name + "@" + Rel(service)); };
  }
  std::string Rel(TimerService& service) {
    // The subtraction is taken modulo 2^32, so the offset stays right across a wrap: 0x4 -
    // 0xFFFFFFF0 gives 0x14, which is 20.
    return std::to_string(static_cast<uint32_t>(service.TickCount() - base_));
  }

  uint32_t base_ = 1000;
  std::vector<std::string> fired_;
};

TEST_P(TimerServiceTest, TimersFireInDueOrderOldestFirstOnTies) {
  auto driver = Make();
  TimerService& timers = driver->service();
  timers.StartTimer(30, Recorder(timers, "a"));
  timers.StartTimer(20, Recorder(timers, "b"));
  timers.StartTimer(10, Recorder(timers, "c"));
  driver->Advance(60);
  // At 20, b and c are due together and b, started first, runs first; at 60 all three are due and
  // run in the order they were started.
  EXPECT_EQ(fired_, (std::vector<std::string>{"c@10", "b@20", "c@20", "a@30", "c@30", "b@40",
                                              "c@40", "c@50", "a@60", "b@60", "c@60"}));
}

TEST_P(TimerServiceTest, StoppedTimersNeverFireAgainEvenWhenDueInTheSamePass) {
  auto driver = Make();
  TimerService& timers = driver->service();
  TimerService::TimerId self = 0;
  TimerService::TimerId other = 0;
  self = timers.StartTimer(10, [&] {
    fired_.push_back("self@" + Rel(timers));
    timers.StopTimer(self);
    timers.StopTimer(other);  // due at the same moment, later in order
  });
  other = timers.StartTimer(10, Recorder(timers, "other"));
  timers.StopTimer(12345);  // names no timer
  driver->Advance(50);
  EXPECT_EQ(fired_, (std::vector<std::string>{"self@10"}));
}

TEST_P(TimerServiceTest, TimerStartedInACallbackIsFirstDueOneIntervalLater) {
  auto driver = Make();
  TimerService& timers = driver->service();
  TimerService::TimerId starter = 0;
  starter = timers.StartTimer(10, [&] {
    // Started at 10 with an interval of 25, the new timer is first due at 35 and then at 60.
    timers.StartTimer(25, Recorder(timers, "late"));
    timers.StopTimer(starter);
  });
  driver->Advance(60);
  EXPECT_EQ(fired_, (std::vector<std::string>{"late@35", "late@60"}));
}

TEST_P(TimerServiceTest, SleepLetsTimersFallBehindAndTheyFireOnceAfterwards) {
  auto driver = Make();
  TimerService& timers = driver->service();
  timers.StartTimer(10, Recorder(timers, "t"));
  // The clock moves from 1000 to 1035 with nothing run; afterwards the timer fires once at 35
  // rather than catching up for 10, 20 and 30, then keeps its period from there.
  timers.Sleep(35);
  EXPECT_TRUE(fired_.empty());
  EXPECT_EQ(Rel(timers), "35");
  driver->Advance(20);
  EXPECT_EQ(fired_, (std::vector<std::string>{"t@35", "t@45", "t@55"}));
}

TEST_P(TimerServiceTest, ZeroIntervalRunsEveryMillisecond) {
  auto driver = Make();
  TimerService& timers = driver->service();
  int count = 0;
  // A zero interval makes the timer due on every millisecond, so 5 ms give 5 calls.
  timers.StartTimer(0, [&] { ++count; });
  driver->Advance(5);
  EXPECT_EQ(count, 5);
}

TEST_P(TimerServiceTest, TickCountWrapsAndTimersKeepTheirPeriodAcrossTheWrap) {
  // The clock starts 16 ms before it wraps, so the firings at 10, 20, 30 and 40 ms read
  // 0xFFFFFFFA, 0x4, 0xE and 0x18.
  auto driver = Make(0xFFFFFFF0u);
  base_ = 0xFFFFFFF0u;
  TimerService& timers = driver->service();
  std::vector<uint32_t> ticks;
  timers.StartTimer(10, [&] { ticks.push_back(timers.TickCount()); });
  driver->Advance(40);
  EXPECT_EQ(ticks, (std::vector<uint32_t>{0xFFFFFFFAu, 0x4u, 0xEu, 0x18u}));
  EXPECT_EQ(timers.TickCount(), 0x18u);
}

// Each TEST_P runs once per service, named ManualClock or PollLoop.
INSTANTIATE_TEST_SUITE_P(Services, TimerServiceTest, ::testing::Values(Kind::kManual, Kind::kPoll),
                         [](const auto& param_info) {
                           return param_info.param == Kind::kManual ? "ManualClock" : "PollLoop";
                         });

}  // namespace
