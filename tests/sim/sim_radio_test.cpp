/*
 * Tests SimRadio, a simulated radio fed with Receive and drained with TakeOutput, which echoes
 * every byte, answers the information request, sends its memory in frames, takes a write and
 * switches speed. Helpers build requests and split its output into frames. DriverAgainstSim then
 * runs CloneDriver over an in-memory line against the radio, one fault option per case, and checks
 * each result code; the last test covers ParseSimOptions.
 */
#include "sim/sim_radio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/clone_driver.h"
#include "comm/fake_radio.h"
#include "sim/sim_options.h"
#include "support/manual_clock.h"
#include "support/memory_line.h"
#include "support/result_printers.h"

namespace {

// Ranges are inclusive: 0x0000 to 0x3F0F is the 0x3F10 bytes the frame test compares, and 0x02F0
// to 0x3E9F is the span the fault test checks as written.
constexpr AddressRange kReadRanges[] = {{0x0000, 0x3F0F}, {1, 0}};
constexpr AddressRange kNarrowRanges[] = {{0x02F0, 0x3E9F}, {1, 0}};

// Byte a holds a * seed + a / 256 cut to 8 bits, e.g. seed 7 at 0x0101 gives 1799 + 1 = 1800,
// stored as 8; different seeds give images the write checks can tell apart.
EepromImage PatternImage(int seed) {
  EepromImage image;
  image.SetSize(kImageSize);
  for (int a = 0; a <= kCloneAreaLast; ++a) {
    image.SetByte(a, static_cast<uint8_t>(a * seed + a / 256));
  }
  return image;
}

// Everything the radio has to send, whatever the speed.
Bytes Output(SimRadio& radio) {
  Bytes out;
  // Drains in 512-byte chunks until TakeOutput returns 0.
  uint8_t chunk[512];
  while (size_t n = radio.TakeOutput(chunk, sizeof chunk)) out.insert(out.end(), chunk, chunk + n);
  return out;
}

// Splits what the radio sent into frames (from the FE before EF EE, without the FD).
std::vector<Bytes> RadioFrames(const Bytes& stream) {
  std::vector<Bytes> frames;
  Bytes frame;
  for (uint8_t byte : stream) {
    // Each FE restarts the frame, so a preamble of several FEs leaves just one, and bytes before
    // the first FE, like the noise 00 41 FD, belong to no frame.
    if (byte == 0xFE) {
      frame.assign(1, 0xFE);
    } else if (!frame.empty() && byte == 0xFD) {
      frames.push_back(frame);
      frame.clear();
    } else if (!frame.empty()) {
      frame.push_back(byte);
    }
  }
  return frames;
}

Bytes Request(uint8_t command) {
  // Four FEs, the addresses EE EF in the computer's order, the command, 33 38 matching the model
  // code 0x3338 given to the driver, two zero bytes and FD.
  return {0xFE, 0xFE, 0xFE, 0xFE, 0xEE, 0xEF, command, 0x33, 0x38, 0x00, 0x00, 0xFD};
}

TEST(SimRadio, EchoesEverythingAndAnswersTheInformationRequest) {
  SimRadioConfig config;
  config.model_type = 3;
  config.version = "1234";
  SimRadio radio(PatternImage(7), config);
  const Bytes noise = {0x00, 0x41, 0xFD};
  radio.Receive(noise.data(), noise.size());
  const Bytes request = Request(0xE0);
  radio.Receive(request.data(), request.size());

  const Bytes out = Output(radio);
  Bytes echo = noise;
  echo.insert(echo.end(), request.begin(), request.end());
  ASSERT_GT(out.size(), echo.size());
  EXPECT_TRUE(std::equal(echo.begin(), echo.end(), out.begin())) << "echo comes first";
  const std::vector<Bytes> frames = RadioFrames(Bytes(out.begin() + echo.size(), out.end()));
  ASSERT_EQ(frames.size(), 1u);
  const Bytes& reply = frames[0];
  // The reply is 8 header bytes followed by the information block, whose first byte holds the
  // block's own size.
  ASSERT_EQ(reply.size(), 8u + memory_map::kCloneInfoSize);
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 8),
            (Bytes{0xFE, 0xEF, 0xEE, 0xE1, 0x33, 0x38, 0x00, 0x01}));
  const Bytes block(reply.begin() + 8, reply.end());
  EXPECT_EQ(block[0], memory_map::kCloneInfoSize);
  EXPECT_EQ(block[6], 1);
  // Byte 23 follows the model type, 0x02 for type 3 and 0x00 for type 9, unless byte23 is
  // configured; the four version characters sit at 26, 28, 29 and 30.
  EXPECT_EQ(block[23], 0x02) << "a mobile set";
  EXPECT_EQ(block[24], 3) << "its model type, for the clone information sheet";
  EXPECT_EQ(std::string({static_cast<char>(block[26]), static_cast<char>(block[28]),
                         static_cast<char>(block[29]), static_cast<char>(block[30])}),
            "1234");

  config.model_type = 9;
  EXPECT_EQ(SimRadio(PatternImage(7), config).IdentBlock()[23], 0x00) << "a handheld set";
  config.byte23 = 0x03;
  EXPECT_EQ(SimRadio(PatternImage(7), config).IdentBlock()[23], 0x03);
}

TEST(SimRadio, SendsItsMemoryInFramesOfTheConfiguredSize) {
  for (const bool descending : {false, true}) {
    SCOPED_TRACE(descending);
    SimRadioConfig config;
    config.frame_bytes = 254;
    config.descending = descending;
    const EepromImage image = PatternImage(11);
    SimRadio radio(image, config);
    const Bytes request = Request(0xE2);
    radio.Receive(request.data(), request.size());
    const Bytes out = Output(radio);
    std::vector<Bytes> frames = RadioFrames(Bytes(out.begin() + request.size(), out.end()));
    // Rounds up: 0x3F10 is 16144 bytes, 16144 / 254 is about 63.6, so there are 64 data frames and
    // then the end frame.
    const int data_frames = (0x3F10 + 253) / 254;
    ASSERT_EQ(frames.size(), data_frames + 1u);
    EXPECT_EQ(frames.back(), Concat({0xFE, 0xEF, 0xEE, 0xE5}, TextBytes("Vesk Inc.40")));

    std::vector<int> memory(0x3F10, -1);
    // Starts outside every address so the first frame passes the order check in either direction.
    int previous = descending ? 0x10000 : -1;
    for (int i = 0; i < data_frames; ++i) {
      Bytes frame = frames[i];
      std::swap(frame[1], frame[2]);  // decode it as if sent the other way
      int address = 0;
      Bytes bytes;
      ASSERT_TRUE(DecodeSentRecord(frame, &address, &bytes)) << i;
      // Each frame starts on a multiple of the frame size, and -1 marks bytes no frame filled, so
      // the final loop fails on a gap as well as on a wrong byte.
      EXPECT_EQ(address % 254, 0);
      EXPECT_TRUE(descending ? address < previous : address > previous);
      previous = address;
      for (size_t k = 0; k < bytes.size(); ++k) memory[address + k] = bytes[k];
    }
    for (int a = 0; a < 0x3F10; ++a) ASSERT_EQ(memory[a], image.GetByte(a)) << a;
  }
}

TEST(SimRadio, TakesAWriteAndKeepsIt) {
  int saved = 0;
  SimRadio radio(PatternImage(7), {});
  radio.SetWriteSink([&](const EepromImage&) { return ++saved > 0; });

  Bytes line = Request(0xE3);
  const Bytes payload = {0x01, 0xFE, 0xFD};
  // The first frame writes 0x0100 to 0x0102 and the second 0x3F0E and 0x3F0F, the last two bytes
  // of the read range.
  for (const Bytes& frame : {DataFrame(0x0100, payload), DataFrame(0x3F0E, {0x55, 0x66})}) {
    Bytes sent = frame;
    std::swap(sent[2], sent[3]);  // the computer's addresses: EE EF
    line.insert(line.end(), sent.begin(), sent.end());
  }
  Bytes end = EndFrameFor(2);
  std::swap(end[2], end[3]);
  line.insert(line.end(), end.begin(), end.end());
  radio.Receive(line.data(), line.size());

  const Bytes out = Output(radio);
  // After the echo of the whole line comes a single reply, E6 with status 00; 0x0200 lies outside
  // both frames and keeps the served byte.
  EXPECT_EQ(RadioFrames(Bytes(out.begin() + line.size(), out.end())),
            (std::vector<Bytes>{{0xFE, 0xEF, 0xEE, 0xE6, 0x00}}));
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(radio.Image().GetByte(0x0101), 0xFE);
  EXPECT_EQ(radio.Image().GetByte(0x3F0F), 0x66);
  EXPECT_EQ(radio.Image().GetByte(0x0200), PatternImage(7).GetByte(0x0200));
}

TEST(SimRadio, SwitchesSpeedAfterTheSpeedSwitchUntilTheReadEnds) {
  SimRadio radio(PatternImage(7), {});
  const Bytes e8 =
      Concat(Bytes(20, 0xFE), {0xEE, 0xEF, 0xE8, 0x33, 0x38, 0x00, 0x00, 0x01, 0x30, 0x39, 0xFD});
  radio.Receive(e8.data(), e8.size());
  EXPECT_FALSE(radio.HighSpeed()) << "the echo of the switch still goes at normal speed";
  uint8_t buffer[100];
  // The whole E8 frame, 20 FEs and 11 more bytes, fits in the 100-byte buffer, and taking it is
  // what switches the speed.
  EXPECT_EQ(radio.TakeOutput(buffer, sizeof buffer), e8.size());
  EXPECT_TRUE(radio.HighSpeed());

  const Bytes request = Request(0xE2);
  radio.Receive(request.data(), request.size());
  size_t taken = 0;
  // One byte at a time so the speed is checked before each; the last byte left is the FD of the
  // end frame.
  while (radio.OutputPending() > 1) {
    EXPECT_TRUE(radio.HighSpeed());
    taken += radio.TakeOutput(buffer, 1);
  }
  radio.TakeOutput(buffer, 1);
  EXPECT_EQ(buffer[0], 0xFD);
  EXPECT_FALSE(radio.HighSpeed()) << "back to normal speed after the end frame";

  // A new opening of the line throws away what had not gone out.
  radio.Receive(request.data(), request.size());
  radio.LineReset();
  EXPECT_EQ(radio.OutputPending(), 0u);
}

// The driver against the simulated radio on an in-memory line, one case per fault.
class DriverAgainstSim : public ::testing::Test {
 protected:
  void Connect(const SimRadioConfig& config, const EepromImage& image) {
    auto device = std::make_unique<MemoryLine>(clock_);
    line_ = device.get();
    line_->SetEcho(false);  // the radio echoes
    radio_ = std::make_unique<SimRadio>(image, config);
    // Each byte written to the line goes to the radio at once, and everything the radio has
    // pending is delivered back before the next byte.
    line_->SetWireHandler([this](uint8_t byte) {
      radio_->Receive(&byte, 1);
      line_->Deliver(Output(*radio_));
    });
    driver_ = std::make_unique<CloneDriver>(std::move(device), clock_);
    driver_->Port().SetPortResolver([](int) { return "/dev/sim"; });
    driver_->SetPort(1, "9600,N,8,1");
    driver_->SetModelCode(0x3338, 0);
    driver_->SetImageSize(kImageSize);
    driver_->SetCommandPreamble(12);
    driver_->SetEchoCheck(true);
  }

  // done keeps the code and a copy of the result; the clock moves in steps of 10 at most 100000
  // times, and nullopt returned for a run that never ends fails the comparison with any code.
  std::optional<CloneResultCode> Run(int operation, const EepromImage* image = nullptr) {
    std::optional<CloneResultCode> code;
    auto done = [&](CloneResult& result) {
      code = result.result;
      result_ = result;
    };
    bool started = false;
    if (operation == CloneDriver::kInformation) started = driver_->StartInformation(done);
    if (operation == CloneDriver::kRead) started = driver_->StartRead(kReadRanges, done);
    if (operation == CloneDriver::kWrite)
      started = driver_->StartWrite(*image, kNarrowRanges, done);
    EXPECT_TRUE(started);
    for (int i = 0; i < 100000 && !code; ++i) clock_.Advance(10);
    return code;
  }

  ManualClock clock_;
  MemoryLine* line_ = nullptr;
  std::unique_ptr<SimRadio> radio_;
  std::unique_ptr<CloneDriver> driver_;
  CloneResult result_;
};

struct FaultCase {
  const char* name;
  std::vector<std::string> options;
  int operation;
  CloneResultCode code;
};

TEST_F(DriverAgainstSim, EachFaultEndsWithItsCode) {
  using D = CloneDriver;
  const FaultCase cases[] = {
      {"information", {}, D::kInformation, CloneResultCode::kOk},
      {"read", {}, D::kRead, CloneResultCode::kOk},
      {"read, 254 bytes descending",
       {"--frame-bytes=254", "--descending"},
       D::kRead,
       CloneResultCode::kOk},
      {"write", {}, D::kWrite, CloneResultCode::kOk},
      {"echo stops", {"--stop-echo-after", "5"}, D::kInformation, CloneResultCode::kEchoError},
      {"echo corrupted", {"--corrupt-echo", "15"}, D::kInformation, CloneResultCode::kEchoError},
      {"frame skipped", {"--skip-frame", "3"}, D::kRead, CloneResultCode::kIncomplete},
      {"wrong end count", {"--wrong-end-count"}, D::kRead, CloneResultCode::kBadCount},
      {"lower-case hex", {"--lower-case-hex"}, D::kRead, CloneResultCode::kBadFrame},
      {"bad checksum", {"--bad-checksum", "2"}, D::kRead, CloneResultCode::kBadFrame},
      {"oversized frame", {"--oversized-frame", "0"}, D::kRead, CloneResultCode::kBadFrame},
      {"silent information", {"--silent"}, D::kInformation, CloneResultCode::kTimeout},
      {"silent after a write", {"--silent"}, D::kWrite, CloneResultCode::kTimeout},
      {"write refused", {"--confirm-status", "1"}, D::kWrite, CloneResultCode::kNotConfirmed},
      {"write kept wrong", {"--store-wrong", "0x0D60"}, D::kWrite, CloneResultCode::kOk},
      {"model code not BCD", {"--non-bcd-model"}, D::kInformation, CloneResultCode::kBadFrame},
  };
  const EepromImage served = PatternImage(7);
  const EepromImage written = PatternImage(13);
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimOptions options;
    std::string error;
    ASSERT_TRUE(ParseSimOptions(c.options, &options, &error)) << error;
    // Connect replaces the radio and the driver, so each case starts on a fresh line with the same
    // served image.
    Connect(options.radio, served);
    EXPECT_EQ(Run(c.operation, &written), c.code);
    // Contents are checked only for operations that ended with kOk.
    if (c.code != CloneResultCode::kOk) continue;
    if (c.operation == D::kRead) {
      EXPECT_TRUE(result_.image.IsEqual(served));
    }
    if (c.operation == D::kWrite) {
      for (int a = 0; a < kImageSize; ++a) {
        // Only the narrow write range takes the written image and the rest keeps the served bytes;
        // for "write kept wrong", 0x0D60 lies inside it, so the radio holds the inverted written
        // byte while the driver still reports kOk.
        const bool inside = a >= 0x02F0 && a <= 0x3E9F;
        uint8_t held = (inside ? written : served).GetByte(a);
        // A failing memory cell keeps the byte written inverted.
        if (a == options.radio.store_wrong) held = static_cast<uint8_t>(~held);
        ASSERT_EQ(radio_->Image().GetByte(a), held) << a;
      }
    }
  }
}

struct OptionCase {
  std::vector<std::string> args;
  bool ok;
};

TEST(SimOptions, ParsesValuesAndRefusesNonsense) {
  SimOptions options;
  std::string error;
  // A value may follow = or come as the next argument, hex such as 0x03 is read, and a baud of 0
  // leaves high_baud at 0 as well.
  ASSERT_TRUE(ParseSimOptions({"--image", "a.icf", "--model=3", "--byte23", "0x03", "--version",
                               "12A4", "--baud", "0", "--link", "/tmp/x", "--descending"},
                              &options, &error))
      << error;
  EXPECT_EQ(options.image_path, "a.icf");
  EXPECT_TRUE(options.model_given);
  EXPECT_EQ(options.radio.model_type, 3);
  EXPECT_EQ(options.radio.byte23, 3);
  EXPECT_EQ(options.radio.version, "12A4");
  EXPECT_EQ(options.baud, 0u);
  EXPECT_EQ(options.high_baud, 0u) << "no pacing at all";
  EXPECT_EQ(options.link_path, "/tmp/x");
  EXPECT_TRUE(options.radio.descending);

  // Frame sizes 0 and 255, a three-character version, model 15, a value that is not a number, a
  // missing value, an unknown option and a value on a flag are all refused, each with an error
  // text.
  const OptionCase cases[] = {
      {{"--baud", "0", "--high-baud", "38400"}, true},
      {{"--model", "15"}, false},
      {{"--frame-bytes", "255"}, false},
      {{"--frame-bytes", "0"}, false},
      {{"--version", "123"}, false},
      {{"--confirm-status", "253"}, false},  // FD would end the frame
      {{"--store-wrong", "0x3F10"}, false},  // beyond the radio's memory
      {{"--baud", "96OO"}, false},
      {{"--baud"}, false},
      {{"--frobnicate"}, false},
      {{"--silent=yes"}, false},
  };
  for (const OptionCase& c : cases) {
    SimOptions parsed;
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(ParseSimOptions(c.args, &parsed, &error), c.ok);
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
