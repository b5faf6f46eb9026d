/*
 * Checks Countdown against a ManualClock that moves only when the test advances it, so every
 * Remaining() value is exact. A fresh countdown is stopped at 0. Start measures from the current
 * tick, and reaching 0 also ends Running().
 */
#include "base/countdown.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/manual_clock.h"

namespace {

TEST(TickTest, CountsDownAndStopsWhenTheTimeRunsOut) {
  ManualClock clock;
  Countdown tick(clock);
  EXPECT_FALSE(tick.Running());
  EXPECT_EQ(tick.Remaining(), 0);

  tick.Start(250);
  EXPECT_TRUE(tick.Running());
  EXPECT_EQ(tick.Remaining(), 250);
  clock.Advance(249);
  EXPECT_EQ(tick.Remaining(), 1);
  clock.Advance(1);
  EXPECT_EQ(tick.Remaining(), 0);
  EXPECT_FALSE(tick.Running());
}

TEST(TickTest, RestartBeginsAgainFromNow) {
  ManualClock clock;
  Countdown tick(clock);
  tick.Start(100);
  clock.Advance(80);
  // Restarting at 80 ms measures again from that moment, so 80 ms later 20 remain, although the
  // first start would have run out at 100.
  tick.Start(100);
  clock.Advance(80);
  EXPECT_EQ(tick.Remaining(), 20);
}

TEST(TickTest, DurationOfZeroOrLessHasRunOutAtOnce) {
  ManualClock clock;
  Countdown tick(clock);
  // INT32_MIN checks that even the most negative duration counts as already run out.
  for (int32_t ms : {0, -1, INT32_MIN}) {
    tick.Start(ms);
    EXPECT_EQ(tick.Remaining(), 0) << ms;
    EXPECT_FALSE(tick.Running()) << ms;
  }
}

// The 32-bit tick count wraps after about 49.7 days; a countdown running over the wrap must
// last exactly its duration, neither ending at once nor running for days.
TEST(TickTest, CountdownOverTheWrapOfTheTickCountLastsItsDuration) {
  struct Case {
    uint32_t start_tick;
    int32_t duration;
  };
  // The first case starts 100 ticks before the wrap. The last starts at 0x80000001 and runs
  // INT32_MAX ms, so it ends exactly when the count wraps to 0.
  for (const Case& c : {Case{0xFFFFFF9Cu, 1000}, Case{0xFFFFFFFFu, 10}, Case{0x7FFFFFFFu, 500},
                        Case{0xFFFFFFFFu - 0x7FFFFFFEu, INT32_MAX}}) {
    ManualClock clock(c.start_tick);
    Countdown tick(clock);
    tick.Start(c.duration);
    clock.Advance(static_cast<uint64_t>(c.duration) / 2);
    EXPECT_EQ(tick.Remaining(), c.duration - c.duration / 2) << std::hex << c.start_tick;
    clock.Advance(static_cast<uint64_t>(c.duration - c.duration / 2) - 1);
    EXPECT_EQ(tick.Remaining(), 1) << std::hex << c.start_tick;
    clock.Advance(1);
    EXPECT_EQ(tick.Remaining(), 0) << std::hex << c.start_tick;
    EXPECT_FALSE(tick.Running());
  }
}

}  // namespace
