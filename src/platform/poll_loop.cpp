/*
 * Runs a timer service on poll(2). Each pass fires due timers, then polls the wake-up pipe and
 * every watched descriptor, with a timeout bounded by the next timer. It then calls the callbacks
 * of ready descriptors and fires timers again. Clock, poll and sleep all go through System, a
 * static LinuxSystem by default. A non-blocking pipe lets Quit cut a blocked poll short, and Run
 * consumes the atomic quit flag.
 */
#include "platform/poll_loop.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/fatal.h"

namespace {

class LinuxSystem : public PollLoop::System {
 public:
  uint64_t NowMs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // E.g. 3 s and 250,000,000 ns give 3250 ms.
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  }

  int Poll(pollfd* fds, nfds_t count, int timeout_ms) override {
    return ::poll(fds, count, timeout_ms);
  }

  void SleepMs(uint32_t ms) override {
    // nanosleep writes the unslept time back into left, so each retry sleeps only the remainder.
    timespec left{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
    // A signal cuts nanosleep short; sleep the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
};

}  // namespace

PollLoop::System& PollLoop::RealSystem() {
  static LinuxSystem system;
  return system;
}

PollLoop::PollLoop(System& system) : system_(system) {
  int fds[2];
  // Non-blocking ends keep Quit's write from blocking on a full pipe and end DrainWakePipe once
  // the pipe is empty.
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    FatalError(std::string("Cannot create the poll loop's wake-up pipe: ") + std::strerror(errno));
  }
  wake_read_ = fds[0];
  wake_write_ = fds[1];
}

PollLoop::~PollLoop() {
  close(wake_read_);
  close(wake_write_);
}

uint32_t PollLoop::TickCount() {
  // Truncated to 32 bits, so the count wraps after about 49.7 days.
  return static_cast<uint32_t>(system_.NowMs());
}

TimerService::TimerId PollLoop::StartTimer(uint32_t interval_ms, std::function<void()> callback) {
  return timers_.Start(system_.NowMs(), interval_ms, std::move(callback));
}

void PollLoop::StopTimer(TimerId id) {
  timers_.Stop(id);
}

void PollLoop::Sleep(uint32_t ms) {
  system_.SleepMs(ms);
}

PollLoop::WatchId PollLoop::Watch(int fd, short events, std::function<void(short)> callback) {
  const WatchId id = next_watch_++;
  watches_.emplace(
      id,
      WatchEntry{fd, events, std::make_shared<std::function<void(short)>>(std::move(callback))});
  return id;
}

void PollLoop::Unwatch(WatchId id) {
  watches_.erase(id);
}

// exchange(false) tests and clears the request at once, so a Quit made before Run ends it without
// a pass.
void PollLoop::Run() {
  while (!quit_.exchange(false)) RunOnce(-1);
}

void PollLoop::Quit() {
  quit_.store(true);
  // Only async-signal-safe calls here. A full pipe already holds a wake-up.
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(wake_write_, &byte, 1);
}

void PollLoop::DrainWakePipe() {
  char bytes[64];
  while (read(wake_read_, bytes, sizeof bytes) > 0) {
  }
}

void PollLoop::RunOnce(int max_wait_ms) {
  timers_.FireDue(system_.NowMs());

  int timeout = max_wait_ms;
  if (const auto next = timers_.NextDue()) {
    const uint64_t now = system_.NowMs();
    // E.g. next due 1500 and now 1200 wait 300; a timer already overdue waits 0.
    const uint64_t wait = *next > now ? *next - now : 0;
    const int until_timer = static_cast<int>(std::min<uint64_t>(wait, INT_MAX));
    // A max_wait_ms of -1 leaves the timer bound alone; otherwise the smaller wins, so 100 against
    // 300 gives 100.
    timeout = timeout < 0 ? until_timer : std::min(timeout, until_timer);
  }
  // A pending Quit must not block, so poll returns at once.
  if (quit_.load()) timeout = 0;

  std::vector<pollfd> fds;
  std::vector<WatchId> ids;
  // The pipe takes slot 0, so the watch at fds[i] has its id at ids[i - 1].
  fds.push_back(pollfd{wake_read_, POLLIN, 0});
  for (const auto& [id, watch] : watches_) {
    fds.push_back(pollfd{watch.fd, watch.events, 0});
    ids.push_back(id);
  }

  const int ready = system_.Poll(fds.data(), static_cast<nfds_t>(fds.size()), timeout);
  // EINTR only means a signal cut the wait short; the pass goes on to fire timers.
  if (ready < 0 && errno != EINTR) {
    FatalError(std::string("poll failed: ") + std::strerror(errno));
  }
  if (ready > 0) {
    // Without draining, the pipe stays readable and every later poll returns at once.
    if (fds[0].revents != 0) DrainWakePipe();
    for (size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      // An earlier callback may have removed this watch.
      const auto found = watches_.find(ids[i - 1]);
      if (found == watches_.end()) continue;
      // The copied shared_ptr keeps the function alive even when the callback unwatches its own
      // entry.
      const auto callback = found->second.callback;
      (*callback)(fds[i].revents);
    }
  }

  timers_.FireDue(system_.NowMs());
}
