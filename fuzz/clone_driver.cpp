// Feeds arbitrary byte streams from "the radio" to the clone driver while it waits for the
// information reply, the data of a read or the write confirmation. Every stream must end
// the operation with one of the driver's result codes, exactly once, without touching
// memory outside the image.
//
// Input: the first byte chooses the operation (bits 0-1: information, read with ranges,
// read without ranges, write), whether the line echoes and the driver checks it (bit 2)
// and whether end frames carry the frame count (bit 3); the rest is what the radio sends.
#include "comm/clone_driver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>

#include "fuzz_clock.h"

namespace {

// A line that echoes what the driver sends and, while the driver waits for the radio,
// delivers the fuzzer's bytes a piece at a time.
class FuzzLine : public SerialDevice {
 public:
  FuzzLine(const uint8_t* data, size_t size, bool echo) : data_(data), size_(size), echo_(echo) {}

  void SetDriver(const CloneDriver* driver) { driver_ = driver; }

  SerialOpenResult Open(const std::string&, const SerialSettings&) override {
    if (open_) return SerialOpenResult::kAlreadyOpen;
    open_ = true;
    input_.clear();
    return SerialOpenResult::kOk;
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }

  int Read(uint8_t* destination, int capacity) override {
    if (!open_ || capacity <= 0) return 0;
    const int state = driver_ != nullptr ? driver_->State() : 0;
    if (input_.empty() && (state == 6 || state == 8 || state == 12) && used_ < size_) {
      const size_t piece = std::min<size_t>(size_ - used_, 1 + data_[used_] % 300);
      input_.insert(input_.end(), data_ + used_, data_ + used_ + piece);
      used_ += piece;
    }
    int n = 0;
    while (n < capacity && !input_.empty()) {
      destination[n++] = input_.front();
      input_.pop_front();
    }
    return n;
  }

  int Write(const uint8_t* source, int count, int) override {
    if (!open_) return 0;
    if (echo_) input_.insert(input_.end(), source, source + count);
    return count;
  }

  int InCount() override { return static_cast<int>(input_.size()); }
  int OutCount() override { return 0; }
  void Purge() override { input_.clear(); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t used_ = 0;
  bool echo_;
  bool open_ = false;
  std::deque<uint8_t> input_;
  const CloneDriver* driver_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  const int operation = control & 3;
  const bool echo = (control & 4) != 0;

  FuzzClock clock;
  auto line = std::make_unique<FuzzLine>(data + 1, size - 1, echo);
  FuzzLine* raw_line = line.get();
  CloneDriver driver(std::move(line), clock);
  raw_line->SetDriver(&driver);
  driver.Port().SetPortResolver([](int) { return std::string("/dev/fuzz"); });
  driver.SetPort(1, "9600,N,8,1");
  driver.SetModelCode(0x3338, 0);
  driver.SetImageSize(kImageSize);
  driver.SetCommandPreamble(2);
  driver.SetEchoCheck(echo);
  driver.SetAppendFrameCount((control & 8) == 0);

  int calls = 0;
  CloneResultCode code = CloneResultCode::kFailed;
  auto done = [&](CloneResult& result) {
    ++calls;
    code = result.result;
  };
  static constexpr AddressRange kRead[] = {{0x0000, 0x3F0F}, {1, 0}};
  static constexpr AddressRange kWrite[] = {{0x0005, 0x0034}, {1, 0}};
  EepromImage image;
  image.SetSize(kImageSize);
  bool started = false;
  switch (operation) {
    case 0:
      started = driver.StartInformation(done);
      break;
    case 1:
      started = driver.StartRead(kRead, done);
      break;
    case 2:
      started = driver.StartRead(done);
      break;
    default:
      started = driver.StartWrite(image, kWrite, done);
      break;
  }
  if (!started) abort();

  // Every byte can at most restart the one-second time-out; the operation must be over long
  // before the stream could keep it going this long.
  const uint64_t limit_ms = 10000 + 100 * static_cast<uint64_t>(size);
  for (uint64_t t = 0; t < limit_ms && driver.IsBusy(); t += 10) clock.Advance(10);
  if (driver.IsBusy() || calls != 1) abort();
  // Whatever the radio sends, the driver ends with one of the results a radio can cause.
  switch (code) {
    case CloneResultCode::kOk:
    case CloneResultCode::kEchoError:
    case CloneResultCode::kTimeout:
    case CloneResultCode::kBadFrame:
    case CloneResultCode::kBadCount:
    case CloneResultCode::kIncomplete:
    case CloneResultCode::kAddressError:
    case CloneResultCode::kNotConfirmed:
      break;
    default:
      abort();
  }
  return 0;
}
