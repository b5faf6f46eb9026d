// SimLine: the simulated radio's end of the clone cable, a pseudo-terminal served on a poll
// loop. What the program writes to the terminal goes to the radio; what the radio sends goes
// back at the pace of its baud rate.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/poll_loop.h"
#include "sim/sim_radio.h"

class SimLine {
 public:
  // Serves the radio on the loop; both must outlive the line. A baud rate of 0 sends without
  // pacing.
  SimLine(PollLoop& loop, SimRadio& radio, uint32_t baud, uint32_t high_baud);
  ~SimLine();
  SimLine(const SimLine&) = delete;
  SimLine& operator=(const SimLine&) = delete;

  // Opens a pseudo-terminal in raw mode and starts serving it. The line keeps its own
  // descriptor of the terminal's device open, so that the program may open and close it
  // as often as it likes. False with the reason in *error.
  bool Open(std::string* error);

  // The path of the terminal's device, for the program to open.
  const std::string& Path() const { return path_; }

  // Called after the line hung up with the path of the new terminal it offers, or with an
  // empty path when no new one could be opened.
  using ReplugSink = std::function<void(const std::string& path)>;

  // Once `bytes` bytes have crossed the line (both ways), the line closes its end of the
  // terminal, as a cable does whose USB adapter is pulled out, so that the program's side
  // hangs up; then it opens a new terminal, as when the adapter is plugged in again, and
  // tells `replugged`. Once only; 0 never.
  void HangUpAfter(uint64_t bytes, ReplugSink replugged);

  // Bytes the radio put on the line so far (echo and answers), at normal and at high speed:
  // with the bytes the program sent, which are the echoed ones, this is the line's traffic.
  uint64_t SentAtNormalSpeed() const { return sent_[0]; }
  uint64_t SentAtHighSpeed() const { return sent_[1]; }

 private:
  void OnReadable(short revents);
  void Pump();
  void UpdateTimer();
  // Counts bytes that crossed the line; true when the line hung up because of them.
  bool CountTraffic(size_t bytes);
  void HangUpAndReplug();

  PollLoop& loop_;
  SimRadio& radio_;
  uint32_t baud_;
  uint32_t high_baud_;
  int master_ = -1;
  int device_ = -1;
  std::string path_;
  PollLoop::WatchId watch_ = 0;
  TimerService::TimerId timer_ = 0;
  uint64_t credit_ = 0;  // baud-milliseconds earned and not yet spent
  uint32_t last_tick_ = 0;
  std::vector<uint8_t> unsent_;  // taken from the radio, refused by the terminal so far
  bool unsent_high_ = false;     // the speed those bytes go at
  uint64_t sent_[2] = {0, 0};    // bytes written at normal [0] and high [1] speed
  uint64_t traffic_ = 0;         // bytes that crossed the line both ways
  uint64_t hang_up_after_ = 0;   // 0: never
  ReplugSink replugged_;
};
