// The radio's side of the clone cable for driver tests: frames built here independently of
// the driver's own frame code, and a radio that answers each request with what the test
// scripted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "support/memory_line.h"

using Bytes = std::vector<uint8_t>;

// FE FE EF EE <command> <payload> FD: a frame from the radio to the computer.
inline Bytes RadioFrame(uint8_t command, const Bytes& payload) {
  // Sized first and filled in place: inserting after a short initialiser list is what GCC
  // 12's optimiser misjudges as a copy out of bounds in a Release build.
  Bytes frame(payload.size() + 6);
  const uint8_t head[] = {0xFE, 0xFE, 0xEF, 0xEE, command};
  std::copy(std::begin(head), std::end(head), frame.begin());
  std::copy(payload.begin(), payload.end(), frame.begin() + 5);
  frame.back() = 0xFD;
  return frame;
}

inline Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes TextBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The text of a data record: address, count, bytes and checksum in upper-case hexadecimal.
inline std::string DataText(int address, const Bytes& bytes) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X%02X", address, static_cast<unsigned>(bytes.size()));
  std::string text = digits;
  unsigned sum = static_cast<unsigned>(address >> 8) + static_cast<unsigned>(address & 0xFF) +
                 static_cast<unsigned>(bytes.size());
  for (uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    text += digits;
    sum += byte;
  }
  std::snprintf(digits, sizeof digits, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return text + digits;
}

inline Bytes DataFrame(int address, const Bytes& bytes) {
  return RadioFrame(0xE4, TextBytes(DataText(address, bytes)));
}

inline Bytes EndFrameFor(int frame_count) {
  char count[3];
  std::snprintf(count, sizeof count, "%02X", frame_count & 0xFF);
  return RadioFrame(0xE5, TextBytes(std::string("Vesk Inc.") + count));
}

// Decodes the text of a data frame the computer sent (FE EE EF E4 text): address and bytes.
// False when the text is not a well-formed record with a right checksum.
inline bool DecodeSentRecord(const Bytes& frame, int* address, Bytes* bytes) {
  if (frame.size() < 12 || frame[0] != 0xFE || frame[1] != 0xEE || frame[2] != 0xEF ||
      frame[3] != 0xE4 || frame.size() % 2 != 0) {
    return false;
  }
  Bytes decoded;
  for (size_t i = 4; i + 1 < frame.size(); i += 2) {
    const std::string pair{static_cast<char>(frame[i]), static_cast<char>(frame[i + 1])};
    if (pair.find_first_not_of("0123456789ABCDEF") != std::string::npos) return false;
    decoded.push_back(static_cast<uint8_t>(std::stoi(pair, nullptr, 16)));
  }
  unsigned sum = 0;
  for (uint8_t byte : decoded) sum += byte;
  if ((sum & 0xFF) != 0 || decoded.size() != decoded[2] + 4u) return false;
  *address = decoded[0] * 256 + decoded[1];
  bytes->assign(decoded.begin() + 3, decoded.end() - 1);
  return true;
}

// Answers E0 with info_reply, E2 with read_reply and the computer's end frame with
// confirm_reply, at once and in one piece; collects the frames of a write.
class FakeRadio {
 public:
  explicit FakeRadio(MemoryLine& line) : line_(line) {
    line.SetFrameHandler([this](const Bytes& frame) { OnFrame(frame); });
  }

  Bytes info_reply;
  Bytes read_reply;
  Bytes confirm_reply = RadioFrame(0xE6, {0x00});

  std::vector<Bytes> written;  // E4 frames of a write, as sent
  Bytes end_frame;             // the computer's E5 frame
  std::vector<uint8_t> commands;

 private:
  void OnFrame(const Bytes& frame) {
    if (frame.size() < 4 || frame[1] != 0xEE || frame[2] != 0xEF) return;
    commands.push_back(frame[3]);
    switch (frame[3]) {
      case 0xE0:
        line_.Deliver(info_reply);
        break;
      case 0xE2:
        line_.Deliver(read_reply);
        break;
      case 0xE4:
        written.push_back(frame);
        break;
      case 0xE5:
        end_frame = frame;
        line_.Deliver(confirm_reply);
        break;
      default:
        break;
    }
  }

  MemoryLine& line_;
};
