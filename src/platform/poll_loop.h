// The timer service of the programs without a window (the command-line tool and the
// simulated radio): a loop that fires due timers and otherwise waits, with poll(2), for
// file descriptors to become ready or for the next timer to fall due.
#pragma once

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/timer_queue.h"
#include "platform/timer_service.h"

class PollLoop : public TimerService {
 public:
  // What the loop needs from the system. The real one reads CLOCK_MONOTONIC and calls
  // poll(2) and nanosleep(2); tests substitute one whose clock they control.
  class System {
   public:
    virtual ~System() = default;
    // Monotonic milliseconds since an arbitrary start.
    virtual uint64_t NowMs() = 0;
    // As poll(2): waits up to timeout_ms (-1: without limit) for one of the descriptors.
    virtual int Poll(pollfd* fds, nfds_t count, int timeout_ms) = 0;
    virtual void SleepMs(uint32_t ms) = 0;
  };
  static System& RealSystem();

  using WatchId = uint64_t;

  // A loop on the given system (which must outlive it). Creating the wake-up pipe can fail
  // only when the process runs out of descriptors: a fatal fault.
  explicit PollLoop(System& system = RealSystem());
  ~PollLoop() override;
  PollLoop(const PollLoop&) = delete;
  PollLoop& operator=(const PollLoop&) = delete;

  uint32_t TickCount() override;
  TimerId StartTimer(uint32_t interval_ms, std::function<void()> callback) override;
  void StopTimer(TimerId id) override;
  void Sleep(uint32_t ms) override;

  // Calls the callback with the returned events whenever poll reports one of the requested
  // events (POLLIN, POLLOUT...) on fd, or POLLERR, POLLHUP or POLLNVAL, which are always
  // reported. The descriptor stays the caller's: the loop never reads, writes or closes it.
  // A callback must consume what made it ready (or unwatch), or it is called on every pass.
  WatchId Watch(int fd, short events, std::function<void(short revents)> callback);

  // Stops watching; unknown ids are ignored. Safe from inside any callback, including the
  // watch's own, which is not called again even when it was ready in the same pass.
  void Unwatch(WatchId id);

  // Runs passes until Quit is called, then returns (and clears the request).
  void Run();

  // One pass: fires due timers, waits for a descriptor, the next timer or Quit but at most
  // max_wait_ms (-1: without limit), calls the callbacks of ready descriptors, then fires
  // the timers that fell due while waiting.
  void RunOnce(int max_wait_ms);

  // Makes Run return after its current pass and cuts any wait short. Safe from a signal
  // handler and from another thread; a request made before Run makes Run return at once.
  void Quit();

  size_t TimerCount() const { return timers_.Count(); }

 private:
  struct WatchEntry {
    int fd;
    short events;
    std::shared_ptr<std::function<void(short)>> callback;
  };

  void DrainWakePipe();

  System& system_;
  TimerQueue timers_;
  std::map<WatchId, WatchEntry> watches_;
  WatchId next_watch_ = 1;
  int wake_read_ = -1;
  int wake_write_ = -1;
  std::atomic<bool> quit_{false};
};
