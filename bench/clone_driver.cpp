// The clone driver's own processing cost for a whole read (0x0000-0x3F0F in 16-byte frames)
// and a whole narrow write (955 frames), on a line that answers at once and a clock that
// jumps from tick to tick. At the real line speeds a read takes about 47 s at 9,600 baud
// and 12 s at 38,400 baud; what this measures is the processor time the driver spends
// within that, which must stay a small part of each 10 ms tick.
#include "comm/clone_driver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/timer_queue.h"
#include "platform/timer_service.h"

namespace {

class JumpClock : public TimerService {
 public:
  uint32_t TickCount() override { return static_cast<uint32_t>(now_); }
  TimerId StartTimer(uint32_t interval_ms, std::function<void()> callback) override {
    return timers_.Start(now_, interval_ms, std::move(callback));
  }
  void StopTimer(TimerId id) override { timers_.Stop(id); }
  void Sleep(uint32_t ms) override { now_ += ms; }
  void RunUntil(const std::function<bool()>& done) {
    while (!done()) {
      const auto next = timers_.NextDue();
      if (!next) return;
      if (*next > now_) now_ = *next;
      timers_.FireNext(now_);
    }
  }

 private:
  TimerQueue timers_;
  uint64_t now_ = 0;
};

// Echoes what the driver sends; after a read request it sends the whole memory, after an
// end frame the write confirmation.
class AnsweringLine : public SerialDevice {
 public:
  explicit AnsweringLine(std::vector<uint8_t> read_reply) : read_reply_(std::move(read_reply)) {}

  SerialOpenResult Open(const std::string&, const SerialSettings&) override {
    open_ = true;
    input_.clear();
    return SerialOpenResult::kOk;
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  int Read(uint8_t* destination, int capacity) override {
    int n = 0;
    while (n < capacity && !input_.empty()) {
      destination[n++] = input_.front();
      input_.pop_front();
    }
    return n;
  }
  int Write(const uint8_t* source, int count, int) override {
    input_.insert(input_.end(), source, source + count);
    // Each request goes out in a write of its own: P x FE, FE FE EE EF E2 hi hi lo lo FD,
    // and the end frame FE FE EE EF E5 "Vesk Inc." c1 c2 FD.
    if (count >= 10 && source[count - 6] == 0xE2 && source[count - 1] == 0xFD) {
      input_.insert(input_.end(), read_reply_.begin(), read_reply_.end());
    }
    if (count == 17 && source[4] == 0xE5) {
      const uint8_t confirm[] = {0xFE, 0xFE, 0xEF, 0xEE, 0xE6, 0x00, 0xFD};
      input_.insert(input_.end(), confirm, confirm + sizeof confirm);
    }
    return count;
  }
  int InCount() override { return static_cast<int>(input_.size()); }
  int OutCount() override { return 0; }
  void Purge() override { input_.clear(); }

 private:
  std::vector<uint8_t> read_reply_;
  std::deque<uint8_t> input_;
  bool open_ = false;
};

std::vector<uint8_t> MemoryFrames() {
  std::vector<uint8_t> stream;
  int frames = 0;
  for (int a = 0; a <= kCloneAreaLast; a += 16, ++frames) {
    char text[64];
    unsigned sum = static_cast<unsigned>((a >> 8) + (a & 0xFF) + 16);
    std::string hex;
    std::snprintf(text, sizeof text, "%04X10", a);
    hex = text;
    for (int i = 0; i < 16; ++i) {
      const unsigned byte = static_cast<unsigned>(a * 7 + i) & 0xFF;
      std::snprintf(text, sizeof text, "%02X", byte);
      hex += text;
      sum += byte;
    }
    std::snprintf(text, sizeof text, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    hex += text;
    stream.insert(stream.end(), {0xFE, 0xFE, 0xEF, 0xEE, 0xE4});
    stream.insert(stream.end(), hex.begin(), hex.end());
    stream.push_back(0xFD);
  }
  char end[16];
  std::snprintf(end, sizeof end, "Vesk Inc.%02X", frames & 0xFF);
  stream.insert(stream.end(), {0xFE, 0xFE, 0xEF, 0xEE, 0xE5});
  stream.insert(stream.end(), end, end + 11);
  stream.push_back(0xFD);
  return stream;
}

void Configure(CloneDriver* driver) {
  driver->Port().SetPortResolver([](int) { return std::string("/dev/bench"); });
  driver->SetPort(1, "9600,N,8,1");
  driver->SetModelCode(0x3338, 0);
  driver->SetImageSize(kImageSize);
  driver->SetCommandPreamble(12);
  driver->SetEchoCheck(true);
}

void BM_ReadFullImage(benchmark::State& state) {
  const std::vector<uint8_t> reply = MemoryFrames();
  static constexpr AddressRange kRanges[] = {{0x0000, 0x3F0F}, {1, 0}};
  for (auto _ : state) {
    JumpClock clock;
    CloneDriver driver(std::make_unique<AnsweringLine>(reply), clock);
    Configure(&driver);
    std::optional<CloneResultCode> code;
    driver.StartRead(kRanges, [&](CloneResult& result) { code = result.result; });
    clock.RunUntil([&] { return code.has_value(); });
    if (code != CloneResultCode::kOk) state.SkipWithError("the read failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ReadFullImage)->Unit(benchmark::kMillisecond);

void BM_WriteNarrow(benchmark::State& state) {
  static constexpr AddressRange kRanges[] = {{0x02F0, 0x3E9F}, {1, 0}};
  EepromImage image;
  image.SetSize(kImageSize);
  for (auto _ : state) {
    JumpClock clock;
    CloneDriver driver(std::make_unique<AnsweringLine>(std::vector<uint8_t>{}), clock);
    Configure(&driver);
    std::optional<CloneResultCode> code;
    driver.StartWrite(image, kRanges, [&](CloneResult& result) { code = result.result; });
    clock.RunUntil([&] { return code.has_value(); });
    if (code != CloneResultCode::kOk) state.SkipWithError("the write failed");
  }
}
BENCHMARK(BM_WriteNarrow)->Unit(benchmark::kMillisecond);

}  // namespace
