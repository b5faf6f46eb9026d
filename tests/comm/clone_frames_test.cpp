#include "comm/clone_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/clone_script.h"
#include "fake_radio.h"

namespace {

Bytes ToBytes(const ByteBuffer& buffer) {
  return Bytes(buffer.Data(), buffer.Data() + buffer.Length());
}

TEST(CloneFrames, BuildsTheComputersFrames) {
  EXPECT_EQ(ToBytes(RequestFrame(0xE0, 0x3338, 0x0000)),
            (Bytes{0xFE, 0xFE, 0xEE, 0xEF, 0xE0, 0x33, 0x38, 0x00, 0x00, 0xFD}));
  EXPECT_EQ(ToBytes(RequestFrame(0xE3, 0x1234, 0xABCD)),
            (Bytes{0xFE, 0xFE, 0xEE, 0xEF, 0xE3, 0x12, 0x34, 0xAB, 0xCD, 0xFD}));

  // The 3 bytes 01 02 03 at 0x0010 travel as the text 001003010203E7.
  ByteBuffer data;
  const uint8_t three[] = {0x01, 0x02, 0x03};
  AppendDataFrame(&data, 2, 0x0010, three, 3);
  Bytes expected = {0xFE, 0xFE, 0xFE, 0xFE, 0xEE, 0xEF, 0xE4};
  for (char c : std::string("001003010203E7")) expected.push_back(static_cast<uint8_t>(c));
  expected.push_back(0xFD);
  EXPECT_EQ(ToBytes(data), expected);

  // The end frame counts frames modulo 256: 955 frames end with "BB".
  Bytes end = {0xFE, 0xFE, 0xEE, 0xEF, 0xE5};
  for (char c : std::string("Vesk Inc.BB")) end.push_back(static_cast<uint8_t>(c));
  end.push_back(0xFD);
  EXPECT_EQ(ToBytes(EndFrame(true, 955)), end);
  EXPECT_EQ(EndPayload(false, 955), "Vesk Inc.");
}

TEST(CloneFrames, DataFramesAgreeWithAnIndependentEncoderForEveryByteValue) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  for (int count : {0, 1, 16, 254, 255}) {
    SCOPED_TRACE(count);
    const Bytes bytes(all.begin(), all.begin() + count);
    ByteBuffer frame;
    AppendDataFrame(&frame, 0, 0x3EF1, bytes.data(), count);
    Bytes expected = {0xFE, 0xFE, 0xEE, 0xEF, 0xE4};
    const Bytes text = TextBytes(DataText(0x3EF1, bytes));
    expected.insert(expected.end(), text.begin(), text.end());
    expected.push_back(0xFD);
    EXPECT_EQ(ToBytes(frame), expected);
  }
}

struct DecodeCase {
  const char* name;
  std::string text;
  bool ok;
};

TEST(CloneFrames, DecodesOnlyWellFormedDataRecords) {
  const std::string good = DataText(0x0123, {0xAB, 0xCD, 0xEF});
  std::string lower = good;
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  std::string bad_sum = good;
  bad_sum.back() = bad_sum.back() == '0' ? '1' : '0';
  const DecodeCase cases[] = {
      {"good", good, true},
      {"empty record", DataText(0x3F00, {}), true},
      {"lower case", lower, false},
      {"odd digit count", good.substr(1), false},
      {"wrong checksum", bad_sum, false},
      {"count larger than the data", "0010040102FC", false},  // count 4, one data byte
      {"not a digit", "00100301G203E7", false},
      {"too short", "0010", false},
      // 0x0F written as "1f": one bad digit in a pair must not decode to a byte that sums right.
      {"one bad digit of a pair", "0010011fE0", false},
      {"checksum off in its lowest bit", "012303ABCDEF73", false},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record;
    const Bytes text = TextBytes(c.text);
    ASSERT_EQ(DecodeDataRecord(text.data(), text.size(), &record), c.ok);
    if (c.ok && c.text == good) {
      EXPECT_EQ(record.address, 0x0123);
      EXPECT_EQ(record.count, 3);
      EXPECT_EQ(record.bytes, (Bytes{0xAB, 0xCD, 0xEF}));
    }
  }
  // A record that lost its last digit stays refused when the byte after it is that digit.
  DataRecord record;
  const Bytes text = TextBytes(good);
  EXPECT_FALSE(DecodeDataRecord(text.data(), text.size() - 1, &record));
}

TEST(CloneFrames, TraceShowsTheBytesUpToItsLimit) {
  const uint8_t bytes[] = {0xFE, 0x0A, 0xFD};
  EXPECT_EQ(TraceBytes(bytes, 3, 3), "FE 0A FD");
  EXPECT_EQ(TraceBytes(bytes, 3, 2), "FE 0A ...");
}

// Pushes the stream through a cutter; frames as cut, "!" for a frame too long.
std::vector<Bytes> Cut(const Bytes& stream) {
  CloneFrameCutter cutter;
  std::vector<Bytes> frames;
  for (uint8_t byte : stream) {
    switch (cutter.Push(byte)) {
      case CloneFrameCutter::Result::kFrame:
        frames.push_back(cutter.frame());
        break;
      case CloneFrameCutter::Result::kTooLong:
        frames.push_back({'!'});
        break;
      case CloneFrameCutter::Result::kNone:
        break;
    }
  }
  return frames;
}

TEST(CloneFrames, CutsFramesAtFeAndFd) {
  // Noise before the first FE is dropped, every FE starts the frame again, FD ends it, and
  // bytes between a FD and the next FE are dropped.
  EXPECT_EQ(Cut({0x01, 0xFD, 0xFE, 0xFE, 0xFE, 0xEF, 0xEE, 0xE6, 0x00, 0xFD, 0x33, 0xFD}),
            (std::vector<Bytes>{{0xFE, 0xEF, 0xEE, 0xE6, 0x00}}));
  EXPECT_EQ(Cut({0xFE, 0x11, 0xFE, 0x22, 0xFD}), (std::vector<Bytes>{{0xFE, 0x22}}));

  // 521 bytes is the longest frame; one more byte is an error, and cutting goes on after it.
  Bytes longest(1, 0xFE);
  longest.resize(kMaxFrameLength, 0x30);
  Bytes stream = longest;
  stream.push_back(0xFD);
  EXPECT_EQ(Cut(stream), std::vector<Bytes>{longest});
  stream = longest;
  stream.push_back(0x30);
  stream.insert(stream.end(), {0xFD, 0xFE, 0x01, 0xFD});
  EXPECT_EQ(Cut(stream), (std::vector<Bytes>{{'!'}, {0xFE, 0x01}}));
}

struct ScriptCase {
  const char* script;
  CloneScriptElement::Kind kind;
  const char* text;
  size_t length;
};

TEST(CloneScript, SplitsElements) {
  using Kind = CloneScriptElement::Kind;
  const ScriptCase cases[] = {
      {"", Kind::kNone, "", 0},
      {"(9600,N,8,1)FEFE EEEF", Kind::kReopen, "9600,N,8,1", 12},
      {"FEFE EEEF E8 FD(38400,N,8,1)", Kind::kSend, "FEFE EEEF E8 FD", 15},
      {"FEFE", Kind::kSend, "FEFE", 4},
      // Without its ")" the setup string runs to the end, and the element is longer than
      // the rest of the script, which it therefore takes up.
      {"(9600,N,8,1", Kind::kReopen, "9600,N,8,1", 12},
      {"()", Kind::kReopen, "", 2},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.script);
    const CloneScriptElement element = NextScriptElement(c.script);
    EXPECT_EQ(element.kind, c.kind);
    EXPECT_EQ(element.text, c.text);
    EXPECT_EQ(element.length, c.length);
  }
}

}  // namespace
