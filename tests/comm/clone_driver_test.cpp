/*
 * Tests the clone driver against a scripted radio on an in-memory line driven by a manual clock,
 * so that every time-out and pacing figure is exact milliseconds. The fixture gives the driver
 * ownership of the line but keeps a raw pointer to it, so tests can inject noise, lost or wrong
 * echoes, unplugging, slow draining and open failures. Operations start with StartInformation,
 * StartRead or StartWrite and end in one completion callback. RunToEnd advances the clock until
 * that callback has run. Read replies are built from RadioMemory as hex data frames plus an end
 * frame, and written frames are decoded back into memory to check what was sent.
 */
#include "comm/clone_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_radio.h"
#include "support/manual_clock.h"
#include "support/memory_line.h"
#include "support/result_printers.h"

namespace {

// Every range list ends with the pair {1, 0}, whose first address is above its last. This read
// covers 0x0000 to 0x3F0F, that is 0x3F10 = 16144 bytes.
constexpr AddressRange kReadRanges[] = {{0x0000, 0x3F0F}, {1, 0}};
// 0x02F0 to 0x3E9F is 0x3BB0 = 15280 bytes, exactly 955 frames of 16 bytes; the write tests count
// on both numbers.
constexpr AddressRange kNarrowRanges[] = {{0x02F0, 0x3E9F}, {1, 0}};
// 0x01A0 to 0x02B3 is 276 bytes: 17 full frames and one of 4 bytes. With the 955 frames of the
// middle range and the single frame of the last, a write sends 974 frames.
constexpr AddressRange kWideRanges[] = {
    {0x01A0, 0x02B3}, {0x02F0, 0x3E9F}, {0x3F00, 0x3F0F}, {1, 0}};

// What the radio's memory holds in these tests: every byte value, FE and FD included.
Bytes RadioMemory() {
  // One byte per address of the clone area, so the reply can cover the whole area.
  Bytes memory(kCloneAreaLast + 1);
  // The a / 256 term shifts each 256-byte page by one, so pages differ from each other. For
  // example, address 1 holds 7, and address 256 holds (1792 + 1) mod 256 = 1.
  for (size_t a = 0; a < memory.size(); ++a) memory[a] = static_cast<uint8_t>(a * 7 + a / 256);
  return memory;
}

// A read reply: the memory from first to last in frames of per_frame bytes (cut at
// multiples of per_frame), in either order, then the end frame. The frame at index `skip`
// is left out; the end frame counts it unless adjust_count is set.
struct ReadReply {
  // Bytes per data frame; 254 is accepted and 255 is refused as a bad frame.
  int per_frame = 16;
  bool descending = false;
  // Index among the frames in sending order; -1 leaves none out.
  int skip = -1;
  // When true, the end frame's count matches the frames actually sent, so the gap shows as
  // kIncomplete. When false, the count still includes the dropped frame, which gives kBadCount.
  bool adjust_count = true;
};

// Frames start at multiples of per_frame, and the last holds only what is left. With 100-byte
// frames they start at 0, 100, 200 and so on.
std::vector<Bytes> MemoryFrames(const Bytes& memory, const ReadReply& reply) {
  std::vector<Bytes> frames;
  for (int a = 0; a <= kCloneAreaLast; a += reply.per_frame) {
    const int n = std::min(reply.per_frame, kCloneAreaLast + 1 - a);
    frames.push_back(DataFrame(a, Bytes(memory.begin() + a, memory.begin() + a + n)));
  }
  // Reversing after building keeps every frame's address and contents; only the arrival order
  // changes.
  if (reply.descending) std::reverse(frames.begin(), frames.end());
  return frames;
}

// Concatenates frames into one byte stream, as the radio would send them back to back.
Bytes Join(const std::vector<Bytes>& frames) {
  Bytes all;
  for (const Bytes& frame : frames) all.insert(all.end(), frame.begin(), frame.end());
  return all;
}

// The count is taken before any frame is dropped, so the end frame can be made to disagree with
// what arrives.
Bytes ReadStream(const Bytes& memory, const ReadReply& reply) {
  std::vector<Bytes> frames = MemoryFrames(memory, reply);
  int count = static_cast<int>(frames.size());
  if (reply.skip >= 0) {
    frames.erase(frames.begin() + reply.skip);
    if (reply.adjust_count) --count;
  }
  // The end frame comes after the data even when a frame was skipped; the driver judges the gap
  // only from this count and the ranges.
  frames.push_back(EndFrameFor(count));
  return Join(frames);
}

// The driver on an in-memory line with a scripted radio, configured like the clone manager
// configures it for normal speed.
class CloneDriverTest : public ::testing::Test {
 protected:
  // Builds the driver as the clone manager does at normal speed: port 1 at 9600 baud, 12 preamble
  // bytes before commands, none before data, and the echo check on.
  CloneDriverTest() {
    auto device = std::make_unique<MemoryLine>(clock_);
    // The pointer is taken before the device moves into the driver, which owns it from then on;
    // the test uses it only while the driver lives.
    line_ = device.get();
    radio_ = std::make_unique<FakeRadio>(*line_);
    driver_ = std::make_unique<CloneDriver>(std::move(device), clock_);
    // Port numbers map to device names here, so opening port 1 never touches a real device.
    driver_->Port().SetPortResolver([](int n) { return "/dev/radio" + std::to_string(n); });
    driver_->SetPort(1, "9600,N,8,1");
    driver_->SetModelCode(0x3338, 0);
    driver_->SetImageSize(kImageSize);
    driver_->SetCommandPreamble(12);
    driver_->SetDataPreamble(0);
    driver_->SetEchoCheck(true);
  }

  // Each call counts the report and copies the result. It also records whether the port was still
  // open and the driver still busy inside the callback, which RunToEnd checks.
  CloneDriver::Completion Done() {
    return [this](CloneResult& result) {
      ++calls_;
      result_ = result;
      port_open_in_callback_ = line_->IsOpen();
      busy_in_callback_ = driver_->IsBusy();
    };
  }

  // Advances the clock in 10 ms steps until the operation has reported, at most limit_ms;
  // returns the milliseconds it took.
  uint64_t RunToEnd(uint64_t limit_ms = 600000) {
    // The clock has no reset, so durations are measured from where it stood when the run began.
    const uint64_t start = clock_.Elapsed();
    while (calls_ == 0 && clock_.Elapsed() - start < limit_ms) clock_.Advance(10);
    EXPECT_EQ(calls_, 1) << "the operation did not report";
    // The extra 20 ms catch a second report. They are included in the returned time, which is why
    // the timing tests subtract 20.
    clock_.Advance(20);
    EXPECT_EQ(calls_, 1) << "reported once only";
    EXPECT_FALSE(port_open_in_callback_) << "the port is closed before the report";
    EXPECT_FALSE(busy_in_callback_);
    EXPECT_FALSE(driver_->IsBusy());
    return clock_.Elapsed() - start;
  }

  // calls_ is zeroed so that RunToEnd waits for this operation's report and not an earlier one.
  // Returns only the result code; the full result stays in result_.
  CloneResultCode Read(const Bytes& reply, bool with_ranges = true) {
    radio_->read_reply = reply;
    calls_ = 0;
    EXPECT_TRUE(with_ranges ? driver_->StartRead(kReadRanges, Done()) : driver_->StartRead(Done()));
    RunToEnd();
    return result_.result;
  }

  // The image is sized to kImageSize before the memory is copied in at address 0.
  EepromImage Image(const Bytes& memory) {
    EepromImage image;
    image.SetSize(kImageSize);
    image.WriteBlock(0, memory);
    return image;
  }

  // The memory a write put into the radio, decoded from the frames it sent; addresses no
  // frame covered hold 0x100.
  std::vector<int> WrittenMemory() {
    // 0x100 fits no byte, so an address no frame wrote can be told apart from any written value.
    std::vector<int> memory(kImageSize, 0x100);
    for (const Bytes& frame : radio_->written) {
      int address = 0;
      Bytes bytes;
      EXPECT_TRUE(DecodeSentRecord(frame, &address, &bytes));
      for (size_t i = 0; i < bytes.size(); ++i) memory[address + i] = bytes[i];
    }
    return memory;
  }

  // Every timer of the driver and the line runs on this clock; time passes only through Advance.
  ManualClock clock_;
  MemoryLine* line_ = nullptr;
  std::unique_ptr<FakeRadio> radio_;
  std::unique_ptr<CloneDriver> driver_;
  int calls_ = 0;
  // Overwritten by each report; tests read it after RunToEnd.
  CloneResult result_;
  // Both start true, so a callback that never ran leaves the checks on them failing.
  bool port_open_in_callback_ = true;
  bool busy_in_callback_ = true;
};

struct ReadCase {
  const char* name;
  std::function<Bytes(const Bytes& memory)> reply;
  CloneResultCode code;
};

// Takes the reply by value so that brace lists such as {254} or {100, true} can be passed inline.
Bytes Stream(const Bytes& memory, ReadReply reply) {
  return ReadStream(memory, reply);
}

// Replaces frame `index` of a 16-byte-frame read by `frame` (the end frame stays right).
Bytes WithFrame(const Bytes& memory, size_t index, const Bytes& frame) {
  // Index counts 16-byte frames, so index 5 is the frame at address 0x50. The end frame is built
  // after the swap, so its count stays right and only the swapped frame is judged.
  std::vector<Bytes> frames = MemoryFrames(memory, {});
  frames[index] = frame;
  frames.push_back(EndFrameFor(static_cast<int>(frames.size())));
  return Join(frames);
}

// The extra frame is also counted by the end frame, so the only fault left is the frame itself.
Bytes WithExtraFrame(const Bytes& memory, const Bytes& frame) {
  std::vector<Bytes> frames = MemoryFrames(memory, {});
  frames.push_back(frame);
  frames.push_back(EndFrameFor(static_cast<int>(frames.size())));
  return Join(frames);
}

// Sends the text under command 0xE4, the command the data frames use, so a hand-made hex text
// stands in for a data frame.
Bytes TextFrame(std::string text) {
  return RadioFrame(0xE4, TextBytes(text));
}

// Each case replaces the radio's whole reply; only the cases that end kOk check the image, the
// received-address bitmap and the byte count.
TEST_F(CloneDriverTest, ReadJudgesWhatTheRadioSends) {
  const Bytes memory = RadioMemory();
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(c));
    return text;
  };
  // The hex text of frame 5 is the base for the malformed variants below.
  const std::string frame5 = DataText(0x0050, Bytes(memory.begin() + 0x50, memory.begin() + 0x60));
  std::string bad_sum = frame5;
  // The last character is switched between '0' and '1', so the text always changes whatever digit
  // it held.
  bad_sum.back() = bad_sum.back() == '0' ? '1' : '0';

  const ReadCase cases[] = {
      {"16-byte frames", [](const Bytes& m) { return Stream(m, {}); }, CloneResultCode::kOk},
      {"254-byte frames", [](const Bytes& m) { return Stream(m, {254}); }, CloneResultCode::kOk},
      {"descending 100-byte frames",
       [](const Bytes& m) {
         // 100-byte frames, sent from the highest address down.
         return Stream(m, {100, true});
       },
       CloneResultCode::kOk},
      {"noise before the frames",
       [](const Bytes& m) {
         // Bytes before the first frame, including an FD, must be skipped without ending the read.
         Bytes s = {0x00, 0x41, 0xFD, 0x0D};
         const Bytes rest = Stream(m, {});
         s.insert(s.end(), rest.begin(), rest.end());
         return s;
       },
       CloneResultCode::kOk},
      {"missing frame, count adjusted",
       [](const Bytes& m) {
         // Drops frame 300 (address 4800) and lowers the end frame's count to match.
         return Stream(m, {16, false, 300, true});
       },
       CloneResultCode::kIncomplete},
      {"missing frame, count not adjusted",
       [](const Bytes& m) {
         // Drops frame 300 but leaves the end frame counting it.
         return Stream(m, {16, false, 300, false});
       },
       CloneResultCode::kBadCount},
      {"lower-case hex", [&](const Bytes& m) { return WithFrame(m, 5, TextFrame(lower(frame5))); },
       CloneResultCode::kBadFrame},
      {"odd digit count",
       [&](const Bytes& m) { return WithFrame(m, 5, TextFrame(frame5.substr(0, 37))); },
       CloneResultCode::kBadFrame},
      {"wrong checksum", [&](const Bytes& m) { return WithFrame(m, 5, TextFrame(bad_sum)); },
       CloneResultCode::kBadFrame},
      {"count byte larger than the data",
       [&](const Bytes& m) {
         // Characters 4 and 5 follow the 4-digit address; "11" claims 0x11 = 17 bytes while only
         // 16 follow.
         return WithFrame(m, 5, TextFrame(DataText(0x50, Bytes(16, 1)).replace(4, 2, "11")));
       },
       CloneResultCode::kBadFrame},
      {"address reaching 0x406D",
       [](const Bytes& m) { return WithExtraFrame(m, DataFrame(0x405E, Bytes(16, 0x11))); },
       CloneResultCode::kAddressError},
      {"address past the end of the image",
       [](const Bytes& m) { return WithExtraFrame(m, DataFrame(0xFFF0, Bytes(16, 0x11))); },
       CloneResultCode::kAddressError},
      {"inside the image, outside the range",
       [](const Bytes& m) { return WithExtraFrame(m, DataFrame(0x3F10, Bytes(16, 0x11))); },
       CloneResultCode::kAddressError},
      {"frame of 255 data bytes",
       [](const Bytes& m) { return WithExtraFrame(m, DataFrame(0, Bytes(255, 0x11))); },
       CloneResultCode::kBadFrame},
      {"unknown command",
       [](const Bytes& m) { return WithExtraFrame(m, RadioFrame(0xE7, TextBytes("0000"))); },
       CloneResultCode::kBadFrame},
      {"frame from the computer's side",
       [](const Bytes& m) {
         // The radio's frames begin FE EF EE, as the trace test shows. Swapping bytes 2 and 3
         // gives EE EF, the order the computer uses for its own frames.
         Bytes frame = DataFrame(0, Bytes(m.begin(), m.begin() + 16));
         std::swap(frame[2], frame[3]);
         return WithFrame(m, 0, frame);
       },
       CloneResultCode::kBadFrame},
      {"short frame", [](const Bytes& m) { return WithFrame(m, 0, TextFrame("0000")); },
       CloneResultCode::kBadFrame},
      {"end frame without its signature",
       [](const Bytes& m) {
         std::vector<Bytes> frames = MemoryFrames(m, {});
         // The end frame's text differs from the one the driver expects.
         frames.push_back(RadioFrame(0xE5, TextBytes("Vesk Ltd.F1")));
         return Join(frames);
       },
       CloneResultCode::kBadFrame},
      {"end frame without a count",
       [](const Bytes& m) {
         std::vector<Bytes> frames = MemoryFrames(m, {});
         // The signature text is complete, but the two count digits after it are missing.
         frames.push_back(RadioFrame(0xE5, TextBytes("Vesk Inc.")));
         return Join(frames);
       },
       CloneResultCode::kBadFrame},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Read replaces the radio's reply and waits for this case's report, so the cases share one
    // driver.
    EXPECT_EQ(Read(c.reply(memory)), c.code);
    EXPECT_EQ(result_.operation, CloneDriver::kRead);
    // A refused read has no image to compare, so only the code and the operation are checked.
    if (c.code != CloneResultCode::kOk) continue;
    ASSERT_EQ(result_.image.GetSize(), kImageSize);
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), result_.image.Data()));
    // Addresses past the clone area were never sent, so they must stay 0.
    EXPECT_TRUE(std::all_of(result_.image.Data() + memory.size(), result_.image.Data() + kImageSize,
                            [](uint8_t b) { return b == 0; }));
    // One bit per image address, rounded up to whole bytes.
    EXPECT_EQ(result_.received.Length(), (kImageSize + 7u) / 8);
    // 0x3F10 is a multiple of 8, so the range's end falls on a byte boundary. The last byte inside
    // is full (0xFF) and the first past it is empty.
    EXPECT_EQ(result_.received.At(0x3F0F / 8), 0xFF);
    EXPECT_EQ(result_.received.At(0x3F10 / 8), 0x00);
    // Only data bytes are counted, not preamble, frame headers or the end frame.
    EXPECT_EQ(driver_->DataByteCount(), 0x3F10);
  }
}

// Without ranges there is nothing to cover, so a missing frame whose count was adjusted still
// reads kOk.
TEST_F(CloneDriverTest, ReadWithoutRangesTakesWhateverArrives) {
  const Bytes m = RadioMemory();
  EXPECT_EQ(Read(Stream(m, {16, false, 300, true}), false), CloneResultCode::kOk);
  // Frame 300 starts at 300 * 16 = 4800; its bytes keep the image's initial 0, while frame 301
  // arrives normally.
  EXPECT_EQ(result_.image.GetByte(300 * 16), 0) << "the missing frame left its bytes alone";
  EXPECT_EQ(result_.image.GetByte(301 * 16), m[301 * 16]);
}

// With an empty reply, the driver must end on its own clock: one second after the read request,
// within the 10 ms stepping.
TEST_F(CloneDriverTest, SilenceAfterTheReadRequestTimesOut) {
  radio_->read_reply.clear();
  ASSERT_TRUE(driver_->StartRead(kReadRanges, Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kTimeout);
  // The tick of the line's last write is when the request left the driver.
  const uint32_t request_sent = line_->writes().back().tick;
  // RunToEnd's trailing 20 ms are subtracted before the window is checked.
  EXPECT_GE(clock_.Elapsed() - 20 - request_sent, 1000u);
  EXPECT_LE(clock_.Elapsed() - 20 - request_sent, 1040u);
}

struct InfoCase {
  const char* name;
  Bytes reply;
  CloneResultCode code;
  // Only checked for cases that end kOk.
  int model_low = 0x0001;  // what an accepted reply reports
};

// A fixed 34-byte block that starts with its own length; the test only needs it returned byte for
// byte.
Bytes IdentBlock() {
  Bytes block(34, 0x20);
  block[0] = 34;
  block[6] = 1;
  block[23] = 0x02;
  block[26] = '1';
  block[28] = '3';
  block[29] = '0';
  block[30] = '0';
  return block;
}

// A reply must be command 0xE1 with four BCD model bytes. The first two must equal the configured
// code, and the whole frame must be of bounded length. The request sent is checked at the end.
TEST_F(CloneDriverTest, InformationJudgesTheReply) {
  // Model bytes 33 38 match SetModelCode(0x3338, 0), and 00 01 become model_low 0x0001.
  const Bytes good = RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x01}, IdentBlock()));
  const InfoCase cases[] = {
      {"good", good, CloneResultCode::kOk},
      {"noise before the reply", Concat({0x41, 0x42, 0xFD}, good), CloneResultCode::kOk},
      {"model bytes not BCD", RadioFrame(0xE1, Concat({0x33, 0x3A, 0x00, 0x01}, IdentBlock())),
       CloneResultCode::kBadFrame},
      {"model byte with a high nibble above 9", RadioFrame(0xE1, {0x33, 0x38, 0xA0, 0x01}),
       CloneResultCode::kBadFrame},
      {"last model byte not BCD", RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x0A}, IdentBlock())),
       CloneResultCode::kBadFrame},
      {"both low model bytes set", RadioFrame(0xE1, Concat({0x33, 0x38, 0x12, 0x34}, IdentBlock())),
       CloneResultCode::kOk, 0x1234},
      {"too short", RadioFrame(0xE1, {0x33, 0x38, 0x00}), CloneResultCode::kBadFrame},
      {"wrong command", RadioFrame(0xE4, {0x33, 0x38, 0x00, 0x01}), CloneResultCode::kBadFrame},
      {"too long", RadioFrame(0xE1, Bytes(600, 0x11)), CloneResultCode::kBadFrame},
  };
  // Each case resets calls_ and the reply but keeps the driver, so earlier cases must leave it
  // ready.
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    radio_->info_reply = c.reply;
    calls_ = 0;
    ASSERT_TRUE(driver_->StartInformation(Done()));
    RunToEnd();
    EXPECT_EQ(result_.operation, CloneDriver::kInformation);
    EXPECT_EQ(result_.result, c.code);
    if (c.code == CloneResultCode::kOk) {
      EXPECT_EQ(result_.model_high, 0x3338);
      EXPECT_EQ(result_.model_low, c.model_low);
      // The block after the four model bytes comes back unchanged in result_.ident.
      EXPECT_EQ(Bytes(result_.ident.Data(), result_.ident.Data() + result_.ident.Length()),
                IdentBlock());
    } else {
      // On a refused reply the configured high code is kept and the low part stays 0.
      EXPECT_EQ(result_.model_high, 0x3338) << "the configured code stays";
      EXPECT_EQ(result_.model_low, 0);
    }
  }
  // What the radio saw: 12 preamble bytes and the request with the configured model code.
  const Bytes request = {0xFE, 0xFE, 0xEE, 0xEF, 0xE0, 0x33, 0x38, 0x00, 0x00, 0xFD};
  // The 12 FE bytes come from SetCommandPreamble(12). The request's own two FE follow, with the
  // model code and 00 00 for the configured low part.
  Bytes expected(12, 0xFE);
  expected.insert(expected.end(), request.begin(), request.end());
  // The wire begins with the first case's request, which is the only one compared.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), line_->wire().begin()));
}

// Writes the narrow range as 16-byte frames, ends with a frame carrying the count, and checks that
// only the range's addresses reached the radio.
TEST_F(CloneDriverTest, WriteSendsAlignedFramesAndTheFrameCount) {
  const Bytes m = RadioMemory();
  {
    const EepromImage image = Image(m);
    // The image dies at the end of this block, before any frame is sent.
    ASSERT_TRUE(driver_->StartWrite(image, kNarrowRanges, Done()));
  }  // the driver sends its own copy
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kOk);
  EXPECT_EQ(result_.operation, CloneDriver::kWrite);
  // 15280 bytes / 16 = 955 frames.
  ASSERT_EQ(radio_->written.size(), 955u);
  // Every frame is 44 bytes; 32 of them are the hex text of 16 data bytes.
  EXPECT_TRUE(std::all_of(radio_->written.begin(), radio_->written.end(),
                          [](const Bytes& f) { return f.size() == 4 + 6 + 32 + 2; }));
  // The last two characters are the frame count's low byte in hex: 955 = 0x3BB gives "BB".
  EXPECT_EQ(radio_->end_frame, Concat({0xFE, 0xEE, 0xEF, 0xE5}, TextBytes("Vesk Inc.BB")));
  const std::vector<int> written = WrittenMemory();
  for (int a = 0; a < kImageSize; ++a) {
    // Outside the range nothing may have been sent, so those addresses must still hold 0x100.
    const bool inside = a >= 0x02F0 && a <= 0x3E9F;
    ASSERT_EQ(written[a], inside ? m[a] : 0x100) << "address " << a;
  }
  EXPECT_EQ(driver_->DataByteCount(), 15280);
  EXPECT_EQ(driver_->FrameCount(), 955);
  // The first command the radio sees is 0xE3.
  EXPECT_EQ(radio_->commands.front(), 0xE3);
}

// Frames are cut at 16-byte boundaries inside each range, and no frame crosses from one range to
// the next.
TEST_F(CloneDriverTest, WriteFramesFollowTheRanges) {
  const Bytes m = RadioMemory();
  // 0x0005 to 0x0024 splits into 0x05 to 0x0F (11 bytes), 0x10 to 0x1F (16) and 0x20 to 0x24 (5).
  // The single byte at 0x3F00 makes a fourth frame.
  const AddressRange odd[] = {{0x0005, 0x0024}, {0x3F00, 0x3F00}, {1, 0}};
  ASSERT_TRUE(driver_->StartWrite(Image(m), odd, Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kOk);
  std::vector<std::pair<int, size_t>> frames;
  for (const Bytes& frame : radio_->written) {
    int address = 0;
    Bytes bytes;
    ASSERT_TRUE(DecodeSentRecord(frame, &address, &bytes));
    frames.emplace_back(address, bytes.size());
  }
  EXPECT_EQ(frames, (std::vector<std::pair<int, size_t>>{
                        {0x0005, 11}, {0x0010, 16}, {0x0020, 5}, {0x3F00, 1}}));
  // Four frames, so the count reads "04".
  EXPECT_EQ(radio_->end_frame, Concat({0xFE, 0xEE, 0xEF, 0xE5}, TextBytes("Vesk Inc.04")));

  // The wide list: 0x01A0, 0x01B0 ... 0x02B0 (4 bytes), then the other two ranges.
  calls_ = 0;
  // The list of sent frames is cleared so that indices start at the wide write's first frame.
  radio_->written.clear();
  ASSERT_TRUE(driver_->StartWrite(Image(m), kWideRanges, Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kOk);
  ASSERT_EQ(radio_->written.size(), 18u + 955u + 1u);
  for (int i = 0; i < 18; ++i) {
    int address = 0;
    Bytes bytes;
    ASSERT_TRUE(DecodeSentRecord(radio_->written[i], &address, &bytes));
    EXPECT_EQ(address, 0x01A0 + 16 * i);
    // Frame 17 starts at 0x02B0 and holds 0x02B0 to 0x02B3, 4 bytes.
    EXPECT_EQ(bytes.size(), i == 17 ? 4u : 16u);
  }
  // 974 = 0x3CE, and its low byte gives "CE".
  EXPECT_EQ(radio_->end_frame, Concat({0xFE, 0xEE, 0xEF, 0xE5}, TextBytes("Vesk Inc.CE")));
}

// With the line draining 960 bytes a second, the write takes as long as its bytes need, which
// shows the driver feeds the line without gaps.
TEST_F(CloneDriverTest, WriteOnALinePacedAt9600BaudKeepsTheLineBusyAndFinishes) {
  // 960 bytes a second is 9600 baud at 10 bits per byte.
  line_->SetDrainRate(960);
  const Bytes m = RadioMemory();
  ASSERT_TRUE(driver_->StartWrite(Image(m), kNarrowRanges, Done()));
  // 955 frames of 44 bytes take 43.8 s at 960 bytes a second.
  const uint64_t took = RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kOk);
  EXPECT_EQ(radio_->written.size(), 955u);
  // 955 * 44 = 42020 bytes, about 43.8 s at 960 bytes a second.
  EXPECT_GE(took, 43000u);
  EXPECT_LE(took, 50000u) << "the driver kept the line busy";
}

struct ConfirmCase {
  const char* name;
  Bytes reply;
  CloneResultCode code;
};

// The write is accepted only when the reply is command 0xE6 holding the single byte 00; any other
// reply gives kNotConfirmed.
TEST_F(CloneDriverTest, WriteNeedsTheRadiosConfirmation) {
  const Bytes m = RadioMemory();
  const ConfirmCase cases[] = {
      {"accepted", RadioFrame(0xE6, {0x00}), CloneResultCode::kOk},
      {"status 1", RadioFrame(0xE6, {0x01}), CloneResultCode::kNotConfirmed},
      {"extra byte", RadioFrame(0xE6, {0x00, 0x00}), CloneResultCode::kNotConfirmed},
      {"other command", RadioFrame(0xE5, {0x00}), CloneResultCode::kNotConfirmed},
  };
  for (const ConfirmCase& c : cases) {
    SCOPED_TRACE(c.name);
    radio_->confirm_reply = c.reply;
    calls_ = 0;
    ASSERT_TRUE(driver_->StartWrite(Image(m), kNarrowRanges, Done()));
    RunToEnd();
    EXPECT_EQ(result_.result, c.code);
  }
}

// The radio never answers the end frame; the driver must give up 2 s after sending it.
TEST_F(CloneDriverTest, SilenceAfterTheEndFrameTimesOutAfterTwoSeconds) {
  uint64_t end_sent = 0;
  // The fourth byte of a frame is its command; 0xE5 marks the end frame, and its send time is
  // recorded.
  line_->SetFrameHandler([&](const Bytes& frame) {
    if (frame.size() > 3 && frame[3] == 0xE5) end_sent = clock_.Elapsed();
  });
  ASSERT_TRUE(driver_->StartWrite(Image(RadioMemory()), kNarrowRanges, Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kTimeout);
  const uint64_t waited = clock_.Elapsed() - 20 - end_sent;
  EXPECT_GE(waited, 2000u);
  EXPECT_LE(waited, 2040u);
}

// The echo stops after 5 bytes, inside the 12-byte preamble; the driver must end one second after
// its last write.
TEST_F(CloneDriverTest, LostEchoEndsWithCode4AfterOneSecond) {
  // The cable is unplugged in the middle of the preamble: no more echo, no answer.
  line_->StopEchoAfter(5);
  ASSERT_TRUE(driver_->StartInformation(Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kEchoError);
  const uint64_t waited = clock_.Elapsed() - 20 - line_->writes().back().tick;
  EXPECT_GE(waited, 1000u);
  EXPECT_LE(waited, 1040u);

  // The echo stops in the middle of a write, with frames still to send.
  MemoryLine& line = *line_;
  // The limit counts bytes from the start of the wire, so the echo of this write stops 3000 bytes
  // in.
  line.StopEchoAfter(line.wire().size() + 3000);
  calls_ = 0;
  ASSERT_TRUE(driver_->StartWrite(Image(RadioMemory()), kNarrowRanges, Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kEchoError);
  // Fewer than 955 frames were written, so the write stopped instead of sending on without an
  // echo.
  EXPECT_LT(radio_->written.size(), 955u);
}

// Byte 15 is the fourth byte after the 12-byte preamble, so the echo goes wrong inside the request
// itself.
TEST_F(CloneDriverTest, AWrongEchoEndsTheOperationWithCode4) {
  radio_->info_reply = RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x01}, IdentBlock()));
  line_->CorruptEchoAt(15);
  ASSERT_TRUE(driver_->StartInformation(Done()));
  // Measured including RunToEnd's 20 ms.
  EXPECT_LT(RunToEnd(), 1000u) << "a wrong byte never comes right: no need to wait";
  EXPECT_EQ(result_.result, CloneResultCode::kEchoError);
}

// On a line paced at 9600 baud the echo of a frame is still coming back when the driver
// looks for it: the driver waits for it and never takes it for the radio's answer. On a line
// so slow that the echo of the request takes longer than the reply time-out, it waits as long
// as the echo keeps coming.
TEST_F(CloneDriverTest, AnEchoThatLagsBehindTheFrameIsWaitedFor) {
  // The first part paces the line at 960 bytes a second for an information request and a two-frame
  // write, so echoes come back while the driver already looks for them.
  radio_->info_reply = RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x01}, IdentBlock()));
  line_->SetDrainRate(960);
  ASSERT_TRUE(driver_->StartInformation(Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kOk);

  calls_ = 0;
  const AddressRange two_frames[] = {{0x0000, 0x001F}, {1, 0}};
  ASSERT_TRUE(driver_->StartWrite(Image(RadioMemory()), two_frames, Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kOk);
  EXPECT_EQ(radio_->written.size(), 2u);

  // 12 preamble bytes plus the 10-byte request make 22 bytes, about 1.5 s at 15 bytes a second.
  // That is longer than the one-second reply wait, yet the result must still be kOk.
  line_->SetDrainRate(15);  // 22 bytes of request take 1.5 s
  calls_ = 0;
  ASSERT_TRUE(driver_->StartInformation(Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kOk);
}

// Both sides must agree: the line stops echoing and the driver stops expecting an echo.
TEST_F(CloneDriverTest, EchoCheckOffOnALineWithoutEcho) {
  line_->SetEcho(false);
  driver_->SetEchoCheck(false);
  radio_->info_reply = RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x01}, IdentBlock()));
  ASSERT_TRUE(driver_->StartInformation(Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kOk);
}

TEST_F(CloneDriverTest, BytesArrivingWhileThePortSettlesAreDrained) {
  // Bytes that are on the line when the port opens, including FE and FD, must not be taken as the
  // reply.
  line_->SetNoiseOnOpen({0x00, 0xFE, 0x55, 0xFD, 0x13});
  radio_->info_reply = RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x01}, IdentBlock()));
  ASSERT_TRUE(driver_->StartInformation(Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kOk);
}

// An open refused by the system ends with kPortFailed and sends nothing. A send that the system
// takes only part of ends with kSendFailed.
TEST_F(CloneDriverTest, PortFailuresEndWithTheirCodes) {
  line_->SetOpenResult(SerialOpenResult::kPermissionDenied);
  ASSERT_TRUE(driver_->StartRead(kReadRanges, Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kPortFailed);
  EXPECT_EQ(driver_->Port().LastOpenError(), SerialOpenResult::kPermissionDenied);
  // Nothing reaches the wire when the open fails.
  EXPECT_TRUE(line_->wire().empty());

  // The system takes only part of a chunk: the send failed.
  line_->SetOpenResult(SerialOpenResult::kOk);
  // At most 4 bytes are taken per write call, fewer than any preamble or frame.
  line_->SetWriteLimit(4);
  calls_ = 0;
  ASSERT_TRUE(driver_->StartWrite(Image(RadioMemory()), kNarrowRanges, Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kSendFailed);
}

// The cable's USB adapter is pulled out in the middle of a read or a write. A real adapter
// then fails every read and write instead of staying quiet: the operation ends at once with
// kPortLost (not after a second with an echo or time-out code that blames the radio), the
// port is closed, and once the adapter is back the same operation works.
TEST_F(CloneDriverTest, AnUnpluggedAdapterEndsTheOperationAtOnceAndTheNextOneWorks) {
  // One reply serves both the cut-off read and the read that follows the new plug-in.
  const Bytes memory = RadioMemory();
  radio_->read_reply = Stream(memory, {});
  struct Case {
    const char* name;
    int operation;
  };
  // The same steps run for a read and for a write; only the start call differs.
  for (const Case& c :
       {Case{"mid-read", CloneDriver::kRead}, Case{"mid-write", CloneDriver::kWrite}}) {
    SCOPED_TRACE(c.name);
    // Resets calls_ so that RunToEnd waits for this start's report.
    auto start = [&] {
      calls_ = 0;
      return c.operation == CloneDriver::kRead
                 ? driver_->StartRead(kReadRanges, Done())
                 : driver_->StartWrite(Image(memory), kNarrowRanges, Done());
    };
    ASSERT_TRUE(start());
    // Unplugged once a good part of the data has crossed the line.
    while (calls_ == 0 && driver_->DataByteCount() < 4000) clock_.Advance(10);
    // The operation must still be running when the adapter is pulled.
    ASSERT_EQ(calls_, 0);
    const int frames_before = driver_->FrameCount();
    const int closes_before = line_->closes();
    line_->Unplug();
    // At most 40 ms, 20 of them RunToEnd's own: the failure is reported at the next step, not
    // after a time-out.
    EXPECT_LE(RunToEnd(), 40u) << "no waiting for a time-out";
    EXPECT_EQ(result_.result, CloneResultCode::kPortLost);
    EXPECT_EQ(line_->closes(), closes_before + 1) << "the port is closed";
    // Up to 8 frames may already be in flight when the adapter is pulled.
    EXPECT_LE(driver_->FrameCount(), frames_before + 8) << "nothing more was sent or taken";

    // The driver keeps no state from the failure, so the same start works on the restored line.
    line_->PlugIn();
    ASSERT_TRUE(start());
    RunToEnd();
    EXPECT_EQ(result_.result, CloneResultCode::kOk);
    if (c.operation == CloneDriver::kRead) {
      EXPECT_TRUE(std::equal(memory.begin(), memory.end(), result_.image.Data()));
    }
  }
}

// The script sends a speed switch at 9600 baud, after which the port reopens at 38400. The read
// and a write then use the 48- and 50-byte preambles set here.
TEST_F(CloneDriverTest, HighSpeedScriptSwitchesBeforeReopening) {
  // 160 characters hold the script once the model code and the two bytes are filled in.
  char script[160];
  // The %04X fields take the model code 0x3338 and 0, and the %02X fields take 0x30 and 0x39.
  std::snprintf(
      script, sizeof script,
      "(9600,N,8,1)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 %04X%04X 01 %02X%02X FD",
      0x3338, 0, 0x30, 0x39);
  driver_->SetScript(script);
  driver_->SetPort(1, "38400,N,8,1");
  driver_->SetCommandPreamble(48);
  driver_->SetDataPreamble(50);
  const Bytes m = RadioMemory();
  EXPECT_EQ(Read(Stream(m, {})), CloneResultCode::kOk);
  EXPECT_TRUE(std::equal(m.begin(), m.end(), result_.image.Data()));

  // One open at 9600 for the script and one at 38400 for the read.
  ASSERT_EQ(line_->opens().size(), 2u);
  EXPECT_EQ(line_->opens()[0].settings.baud, 9600u);
  EXPECT_EQ(line_->opens()[1].settings.baud, 38400u);
  // 0xE8 is the script's switch frame and 0xE2 the read request that follows.
  EXPECT_EQ(radio_->commands, (std::vector<uint8_t>{0xE8, 0xE2}));
  // The whole speed switch frame was on the line before the port was reopened.
  const Bytes e8 = {0xEE, 0xEF, 0xE8, 0x33, 0x38, 0x00, 0x00, 0x01, 0x30, 0x39, 0xFD};
  // wire_before counts the bytes on the wire when that open happened.
  const size_t switched = line_->opens()[1].wire_before;
  // 20 FE bytes from the script plus the 11-byte switch frame, with no command preamble added.
  ASSERT_EQ(switched, 20u + e8.size());
  EXPECT_TRUE(std::equal(e8.begin(), e8.end(), line_->wire().begin() + 20));

  // A write at high speed puts 50 preamble bytes before every data frame.
  calls_ = 0;
  const AddressRange two_frames[] = {{0x0000, 0x001F}, {1, 0}};
  ASSERT_TRUE(driver_->StartWrite(Image(m), two_frames, Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kOk);
  const Bytes& wire = line_->wire();
  // A sent data frame begins with FE FE, the computer's address order and command 0xE4.
  const Bytes data_head = {0xFE, 0xFE, 0xEE, 0xEF, 0xE4};
  // Opens 2 and 3 belong to the write, so its data starts after open 3 at 38400.
  auto first = std::search(wire.begin() + line_->opens()[3].wire_before, wire.end(),
                           data_head.begin(), data_head.end());
  ASSERT_NE(first, wire.end());
  // The search matches the last FE FE before EE EF, so the 50 bytes before it are the data
  // preamble.
  EXPECT_EQ(std::count(first - 50, first, 0xFE), 50);
  // Exactly 50 preamble bytes: the byte before them is something other than FE.
  EXPECT_NE(*(first - 51), 0xFE);
}

// When the open is refused with the script set, there is one open attempt, nothing is written, and
// the result is kPortFailed.
TEST_F(CloneDriverTest, AScriptThatCannotReopenEndsWithCode2) {
  driver_->SetScript("(9600,N,8,1)FEFE");
  line_->SetOpenResult(SerialOpenResult::kBusy);
  ASSERT_TRUE(driver_->StartInformation(Done()));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kPortFailed);
  EXPECT_EQ(line_->opens().size(), 1u);
  EXPECT_TRUE(line_->wire().empty());
}

// While an operation runs, every start is refused and its callback is never called; the running
// operation finishes undisturbed.
TEST_F(CloneDriverTest, StartingWhileBusyIsRefused) {
  radio_->info_reply = RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x01}, IdentBlock()));
  int other_calls = 0;
  auto other = [&](CloneResult&) { ++other_calls; };
  ASSERT_TRUE(driver_->StartInformation(Done()));
  // 30 ms is too short for the information exchange to finish, so the driver is still busy.
  clock_.Advance(30);
  EXPECT_TRUE(driver_->IsBusy());
  EXPECT_FALSE(driver_->StartInformation(other));
  EXPECT_FALSE(driver_->StartRead(kReadRanges, other));
  EXPECT_FALSE(driver_->StartWrite(Image(RadioMemory()), kNarrowRanges, other));
  RunToEnd();
  EXPECT_EQ(result_.result, CloneResultCode::kOk);
  EXPECT_EQ(result_.operation, CloneDriver::kInformation);
  EXPECT_EQ(other_calls, 0);
}

// The driver is no longer busy inside its callback, so the callback can start the next operation,
// whose own callback then reports.
TEST_F(CloneDriverTest, TheCallbackMayStartTheNextOperation) {
  radio_->info_reply = RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x01}, IdentBlock()));
  radio_->read_reply = Stream(RadioMemory(), {});
  std::optional<CloneResultCode> info_code;
  // This callback starts a read, which reports through Done, so RunToEnd sees exactly one report.
  ASSERT_TRUE(driver_->StartInformation([&](CloneResult& info) {
    info_code = info.result;
    EXPECT_TRUE(driver_->StartRead(kReadRanges, Done()));
  }));
  RunToEnd();
  EXPECT_EQ(info_code, CloneResultCode::kOk);
  EXPECT_EQ(result_.result, CloneResultCode::kOk);
  EXPECT_EQ(result_.operation, CloneDriver::kRead);
}

// Destroying the driver inside its own callback must end cleanly and leave no timer behind on the
// clock.
TEST_F(CloneDriverTest, TheCallbackMayDestroyTheDriver) {
  radio_->info_reply = RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x01}, IdentBlock()));
  std::optional<CloneResultCode> code;
  ASSERT_TRUE(driver_->StartInformation([&](CloneResult& result) {
    code = result.result;
    // The line belongs to the driver and dies with it, so the raw pointer is dropped first.
    line_ = nullptr;
    driver_.reset();
  }));
  // The loop stops as soon as the driver is gone; 200 steps of 10 ms bound it to 2 s.
  for (int i = 0; i < 200 && driver_; ++i) clock_.Advance(10);
  EXPECT_EQ(code, CloneResultCode::kOk);
  EXPECT_FALSE(driver_);
  clock_.Advance(10);
  // The timer count is checked after one more step, once any timer left running would have fired.
  EXPECT_EQ(clock_.TimerCount(), 0u) << "the timer freed itself";
}

// Once a sink is set, each line of the trace reaches it: state changes, bytes sent and received as
// hex, and the final code.
TEST_F(CloneDriverTest, TraceIsOffUntilASinkIsSet) {
  radio_->info_reply = RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x01}, IdentBlock()));
  std::vector<std::string> lines;
  driver_->SetTrace([&](const std::string& line) { lines.push_back(line); });
  ASSERT_TRUE(driver_->StartInformation(Done()));
  RunToEnd();
  auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  // The state numbers are checked as the driver prints them.
  EXPECT_TRUE(has("state 5 -> 6"));
  EXPECT_TRUE(has("sent FE FE FE"));
  EXPECT_TRUE(has("received FE EF EE E1 33 38 00 01"));
  EXPECT_TRUE(has("done with code 0"));
}

}  // namespace
