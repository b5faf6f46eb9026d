// An in-memory clone cable: a SerialDevice whose far end is played by the test.
//
// Bytes the program writes land in the line's output queue (what the system would still
// hold) and go on the wire at once, at a paced rate on the timer service, or when the test
// drains them. On the wire every byte comes back as echo (the cable is one shared line),
// unless the test switches the echo off, stops it after some bytes or corrupts one. The
// radio side sees each frame the program sent, cut at FE and FD the way the radio cuts
// them, after its bytes were echoed, and answers with Deliver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/serial_device.h"
#include "platform/timer_service.h"

class MemoryLine : public SerialDevice {
 public:
  // Called with every frame the program sent: from its single leading FE up to, without,
  // its FD.
  using FrameHandler = std::function<void(const std::vector<uint8_t>& frame)>;

  struct WriteRecord {
    int offered;     // bytes handed to Write
    int taken;       // bytes the line took
    int timeout_ms;  // the time-out the caller gave
    uint32_t tick;   // the timer service's tick count at the call
  };
  struct OpenRecord {
    std::string path;
    SerialSettings settings;
    size_t wire_before;  // bytes that had gone over the wire when it was opened
  };

  // The paced drain runs on the given timer service, which must outlive the line.
  explicit MemoryLine(TimerService& timers);
  ~MemoryLine() override;

  // SerialDevice.
  SerialOpenResult Open(const std::string& path, const SerialSettings& settings) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  int Read(uint8_t* destination, int capacity) override;
  int Write(const uint8_t* source, int count, int timeout_ms) override;
  int InCount() override { return open_ ? static_cast<int>(input_.size()) : 0; }
  int OutCount() override { return open_ ? static_cast<int>(output_.size()) : 0; }
  void Purge() override;

  // Every later Open fails with this result (kOk makes them succeed again).
  void SetOpenResult(SerialOpenResult result) { open_result_ = result; }

  // Echo of the bytes on the wire: on by default. Bytes are counted from the line's
  // creation: the echo stops after the first `count` bytes, and byte `index` comes back
  // with its bits inverted.
  void SetEcho(bool on) { echo_ = on; }
  void StopEchoAfter(size_t count) { echo_limit_ = count; }
  void CorruptEchoAt(size_t index) { corrupt_at_ = index; }

  // How the output queue reaches the wire: at once (the default), at bytes_per_second on
  // the timer service (a 1 ms timer), or only when the test calls Drain (rate 0).
  void SetInstantDrain() { SetDrainRate(-1); }
  void SetDrainRate(int bytes_per_second);
  void Drain(size_t count);

  // Bytes the radio side sends right after every successful Open (a line that chatters).
  void SetNoiseOnOpen(std::vector<uint8_t> noise) { noise_on_open_ = std::move(noise); }

  // Each later Write takes at most this many bytes, as if the rest timed out (-1: no limit).
  void SetWriteLimit(int limit) { write_limit_ = limit; }

  // The cable's USB adapter is pulled out: what was waiting on either side is lost, Read and
  // Write of the open line return kSerialIoError, and Open fails with kNotFound until the
  // adapter is plugged in again.
  void Unplug();
  void PlugIn() { plugged_in_ = true; }
  // Unplugs the line as soon as this many bytes in all have gone over the wire.
  void UnplugAfterWireBytes(size_t count) { unplug_after_ = count; }

  void SetFrameHandler(FrameHandler handler) { handler_ = std::move(handler); }

  // Called with every byte that goes over the wire, after its echo: for a radio side that
  // works on bytes rather than frames.
  void SetWireHandler(std::function<void(uint8_t byte)> handler) {
    wire_handler_ = std::move(handler);
  }

  // The radio side sends: the bytes join the input queue (they are lost while the line is
  // closed, as they would be on a real port).
  void Deliver(const std::vector<uint8_t>& bytes);

  // What happened so far.
  const std::vector<uint8_t>& wire() const { return wire_; }
  const std::vector<std::vector<uint8_t>>& frames() const { return frames_; }
  const std::vector<WriteRecord>& writes() const { return writes_; }
  const std::vector<OpenRecord>& opens() const { return opens_; }
  int closes() const { return closes_; }

 private:
  void PutOnWire(uint8_t byte);
  void OnDrainTimer();

  TimerService& timers_;
  bool open_ = false;
  SerialOpenResult open_result_ = SerialOpenResult::kOk;
  bool echo_ = true;
  size_t echo_limit_ = SIZE_MAX;
  size_t corrupt_at_ = SIZE_MAX;
  int drain_rate_ = -1;
  int drain_credit_ = 0;  // byte-milliseconds earned and not yet spent
  TimerService::TimerId drain_timer_ = 0;
  int write_limit_ = -1;
  bool plugged_in_ = true;
  size_t unplug_after_ = SIZE_MAX;
  FrameHandler handler_;
  std::function<void(uint8_t)> wire_handler_;
  std::vector<uint8_t> noise_on_open_;
  std::deque<uint8_t> input_;
  std::deque<uint8_t> output_;
  std::vector<uint8_t> wire_;
  std::vector<uint8_t> cutting_;
  std::vector<std::vector<uint8_t>> frames_;
  std::vector<WriteRecord> writes_;
  std::vector<OpenRecord> opens_;
  int closes_ = 0;
};
