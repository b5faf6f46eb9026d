#include "sim/sim_line.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

namespace {

// A byte on the line is 10 bits (start, 8 data, stop): baud / 10 bytes a second.
constexpr uint64_t kBitsPerByte = 10;

std::string SystemError(const char* what) {
  return std::string(what) + ": " + strerror(errno);
}

}  // namespace

SimLine::SimLine(PollLoop& loop, SimRadio& radio, uint32_t baud, uint32_t high_baud)
    : loop_(loop), radio_(radio), baud_(baud), high_baud_(high_baud) {}

SimLine::~SimLine() {
  if (watch_ != 0) loop_.Unwatch(watch_);
  if (timer_ != 0) loop_.StopTimer(timer_);
  if (device_ >= 0) close(device_);
  if (master_ >= 0) close(master_);
}

bool SimLine::Open(std::string* error) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) {
    *error = SystemError("cannot open a pseudo-terminal");
    return false;
  }
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname(master_) == nullptr) {
    *error = SystemError("cannot set up the pseudo-terminal");
    return false;
  }
  path_ = ptsname(master_);
  device_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (device_ < 0) {
    *error = SystemError("cannot open the pseudo-terminal's device");
    return false;
  }
  // Raw until the program sets its own mode: the terminal must not echo or change bytes.
  termios tio{};
  if (tcgetattr(device_, &tio) == 0) {
    cfmakeraw(&tio);
    tcsetattr(device_, TCSANOW, &tio);
  }
  // Packet mode tells the radio when the program flushes the line, which it does on every
  // opening: what the radio had not sent by then is lost, as on a real cable.
  int on = 1;
  ioctl(master_, TIOCPKT, &on);
  watch_ = loop_.Watch(master_, POLLIN, [this](short revents) { OnReadable(revents); });
  last_tick_ = loop_.TickCount();
  return true;
}

void SimLine::OnReadable(short revents) {
  if ((revents & POLLIN) == 0) {
    // Only a hang-up can get here, and the line's own descriptor prevents it; stop
    // watching rather than spin.
    loop_.Unwatch(watch_);
    watch_ = 0;
    return;
  }
  uint8_t buffer[4097];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return;
  if (buffer[0] == TIOCPKT_DATA) {
    radio_.Receive(buffer + 1, static_cast<size_t>(n - 1));
    if (CountTraffic(static_cast<size_t>(n - 1))) return;
  } else if ((buffer[0] & (TIOCPKT_FLUSHREAD | TIOCPKT_FLUSHWRITE)) != 0) {
    radio_.LineReset();
    unsent_.clear();
  }
  UpdateTimer();
}

void SimLine::UpdateTimer() {
  const bool pending = !unsent_.empty() || radio_.OutputPending() > 0;
  if (pending && timer_ == 0) {
    last_tick_ = loop_.TickCount();
    credit_ = 0;
    timer_ = loop_.StartTimer(2, [this] { Pump(); });
    Pump();
  } else if (!pending && timer_ != 0) {
    loop_.StopTimer(timer_);
    timer_ = 0;
  }
}

void SimLine::Pump() {
  const uint32_t now = loop_.TickCount();
  const uint32_t baud = radio_.HighSpeed() ? high_baud_ : baud_;
  size_t budget = 1 << 16;
  if (baud > 0) {
    credit_ += static_cast<uint64_t>(now - last_tick_) * baud;
    budget = static_cast<size_t>(credit_ / (kBitsPerByte * 1000));
    credit_ %= kBitsPerByte * 1000;
  }
  last_tick_ = now;
  while (budget > 0) {
    if (unsent_.empty()) {
      uint8_t chunk[4096];
      unsent_high_ = radio_.HighSpeed();
      const size_t n = radio_.TakeOutput(chunk, std::min(budget, sizeof chunk));
      if (n == 0) break;
      unsent_.assign(chunk, chunk + n);
    }
    const ssize_t written = write(master_, unsent_.data(), std::min(unsent_.size(), budget));
    if (written <= 0) break;  // the terminal is full: try again on the next tick
    sent_[unsent_high_ ? 1 : 0] += static_cast<uint64_t>(written);
    unsent_.erase(unsent_.begin(), unsent_.begin() + written);
    budget -= static_cast<size_t>(written);
    if (CountTraffic(static_cast<size_t>(written))) return;
  }
  // Once everything is out the timer stops, so that an idle line saves up no credit.
  if (unsent_.empty() && radio_.OutputPending() == 0 && timer_ != 0) {
    loop_.StopTimer(timer_);
    timer_ = 0;
  }
}

void SimLine::HangUpAfter(uint64_t bytes, ReplugSink replugged) {
  hang_up_after_ = bytes;
  replugged_ = std::move(replugged);
}

bool SimLine::CountTraffic(size_t bytes) {
  traffic_ += bytes;
  if (hang_up_after_ == 0 || traffic_ < hang_up_after_) return false;
  hang_up_after_ = 0;
  HangUpAndReplug();
  return true;
}

void SimLine::HangUpAndReplug() {
  if (watch_ != 0) loop_.Unwatch(watch_);
  if (timer_ != 0) loop_.StopTimer(timer_);
  watch_ = 0;
  timer_ = 0;
  // With both descriptors of the old terminal closed, its device hangs up for whoever still
  // has it open: the program sees the line go away, not fall quiet.
  close(device_);
  close(master_);
  device_ = -1;
  master_ = -1;
  unsent_.clear();
  radio_.LineReset();
  std::string error;
  if (!Open(&error)) path_.clear();
  if (replugged_) replugged_(path_);
}
