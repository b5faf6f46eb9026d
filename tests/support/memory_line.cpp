/*
 * Plays both ends of a serial line in memory: Write queues bytes in output_, and Drain moves them
 * one at a time onto the wire through PutOnWire. PutOnWire echoes each byte into input_, calls the
 * byte and frame handlers and carries out a planned unplug. Read takes bytes from input_, and
 * Deliver adds to it only while the line is open and plugged in. The paced drain runs on a 1 ms
 * timer that SetDrainRate starts and the destructor stops.
 */
#include "support/memory_line.h"

#include <algorithm>

MemoryLine::MemoryLine(TimerService& timers) : timers_(timers) {}

MemoryLine::~MemoryLine() {
  if (drain_timer_ != 0) timers_.StopTimer(drain_timer_);
}

SerialOpenResult MemoryLine::Open(const std::string& path, const SerialSettings& settings) {
  if (open_) return SerialOpenResult::kAlreadyOpen;
  // Every attempt on a closed line is recorded, failed ones included, with the wire length at that
  // moment.
  opens_.push_back({path, settings, wire_.size()});
  if (!plugged_in_) return SerialOpenResult::kNotFound;
  if (open_result_ != SerialOpenResult::kOk) return open_result_;
  open_ = true;
  // Both queues start empty, so the open noise is all that waits to be read.
  Purge();
  Deliver(noise_on_open_);
  return SerialOpenResult::kOk;
}

void MemoryLine::Close() {
  if (!open_) return;
  open_ = false;
  ++closes_;
  input_.clear();
  output_.clear();
}

void MemoryLine::Unplug() {
  plugged_in_ = false;
  input_.clear();
  output_.clear();
}

int MemoryLine::Read(uint8_t* destination, int capacity) {
  if (!open_ || capacity <= 0) return 0;
  if (!plugged_in_) return kSerialIoError;
  const size_t n = std::min(input_.size(), static_cast<size_t>(capacity));
  std::copy_n(input_.begin(), n, destination);
  input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(n));
  return static_cast<int>(n);
}

int MemoryLine::Write(const uint8_t* source, int count, int timeout_ms) {
  if (!open_ || count <= 0) return 0;
  if (!plugged_in_) return kSerialIoError;
  // With a limit of 5, a Write of 8 takes 5 and records 8 offered and 5 taken.
  const int taken = write_limit_ < 0 ? count : std::min(count, write_limit_);
  writes_.push_back({count, taken, timeout_ms, timers_.TickCount()});
  output_.insert(output_.end(), source, source + taken);
  if (drain_rate_ < 0) Drain(output_.size());
  return taken;
}

void MemoryLine::Purge() {
  input_.clear();
  output_.clear();
}

void MemoryLine::SetDrainRate(int bytes_per_second) {
  drain_rate_ = bytes_per_second;
  drain_credit_ = 0;
  if (drain_timer_ != 0) timers_.StopTimer(drain_timer_);
  drain_timer_ = 0;
  if (bytes_per_second > 0) drain_timer_ = timers_.StartTimer(1, [this] { OnDrainTimer(); });
  if (bytes_per_second < 0) Drain(output_.size());
}

void MemoryLine::OnDrainTimer() {
  if (output_.empty()) {
    drain_credit_ = 0;  // an idle line saves up no bytes for later
    return;
  }
  // Each 1 ms tick earns the rate in byte-milliseconds: at 9600 bytes/s a tick gives 9 bytes and
  // keeps 600 toward the next one.
  drain_credit_ += drain_rate_;
  const int bytes = drain_credit_ / 1000;
  drain_credit_ %= 1000;
  Drain(static_cast<size_t>(bytes));
}

void MemoryLine::Drain(size_t count) {
  // Stops early once the queue empties or the line is unplugged, which PutOnWire can do in the
  // middle of a drain.
  while (count-- > 0 && !output_.empty() && plugged_in_) {
    const uint8_t byte = output_.front();
    output_.pop_front();
    PutOnWire(byte);
  }
}

void MemoryLine::Deliver(const std::vector<uint8_t>& bytes) {
  if (!open_ || !plugged_in_) return;
  input_.insert(input_.end(), bytes.begin(), bytes.end());
}

void MemoryLine::PutOnWire(uint8_t byte) {
  const size_t index = wire_.size();
  wire_.push_back(byte);
  // The unplug happens once. The byte that triggers it stays on the wire but gets no echo and no
  // handler calls.
  if (wire_.size() >= unplug_after_) {
    unplug_after_ = SIZE_MAX;
    Unplug();
    return;
  }
  if (echo_ && index < echo_limit_) {
    Deliver({index == corrupt_at_ ? static_cast<uint8_t>(~byte) : byte});
  }
  if (wire_handler_) wire_handler_(byte);
  // The radio's view of the line: FE starts a frame, FD ends it.
  if (byte == 0xFE) {
    cutting_.assign(1, 0xFE);
  } else if (!cutting_.empty()) {
    if (byte == 0xFD) {
      // cutting_ is moved out before the handler runs, so any bytes the handler puts on the wire
      // start from an empty buffer.
      const std::vector<uint8_t> frame = std::move(cutting_);
      cutting_.clear();
      frames_.push_back(frame);
      if (handler_) handler_(frame);
    } else {
      cutting_.push_back(byte);
    }
  }
}
