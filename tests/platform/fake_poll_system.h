// A poll-loop system whose clock moves only when the loop waits or sleeps: a wait for a
// descriptor that is not ready moves the clock by the whole time-out instead of blocking.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdint>
#include <vector>

#include "platform/poll_loop.h"

class FakePollSystem : public PollLoop::System {
 public:
  explicit FakePollSystem(uint64_t start_ms = 0) : now_(start_ms) {}

  uint64_t NowMs() override { return now_; }

  int Poll(pollfd* fds, nfds_t count, int timeout_ms) override {
    timeouts.push_back(timeout_ms);
    const int ready = ::poll(fds, count, 0);
    if (ready != 0) return ready;
    if (timeout_ms < 0) {
      ADD_FAILURE() << "the loop would wait forever";
      return 0;
    }
    now_ += static_cast<uint64_t>(timeout_ms);
    return 0;
  }

  void SleepMs(uint32_t ms) override { now_ += ms; }

  // The time-out of every wait, in order.
  std::vector<int> timeouts;

 private:
  uint64_t now_;
};
