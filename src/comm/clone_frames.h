// Frames of the radio's clone protocol: building what the computer sends, cutting what the
// radio sends out of the byte stream, and decoding data records.
//
// Every frame is a run of preamble bytes FE, the destination and source addresses (radio
// EE, computer EF), a command byte, a payload and the terminator FD. Since FE and FD delimit
// frames, data travels as hexadecimal text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"

inline constexpr uint8_t kFramePreamble = 0xFE;
inline constexpr uint8_t kFrameEnd = 0xFD;
inline constexpr uint8_t kRadioAddress = 0xEE;
inline constexpr uint8_t kComputerAddress = 0xEF;

// Commands.
inline constexpr uint8_t kCmdInformation = 0xE0;  // to the radio: who are you?
inline constexpr uint8_t kCmdInformationReply = 0xE1;
inline constexpr uint8_t kCmdReadRequest = 0xE2;
inline constexpr uint8_t kCmdWriteRequest = 0xE3;
inline constexpr uint8_t kCmdData = 0xE4;  // one data record, both ways
inline constexpr uint8_t kCmdEnd = 0xE5;   // end of data, both ways
inline constexpr uint8_t kCmdWriteConfirm = 0xE6;

// A received frame longer than this (without its FD) is an error. It leaves room for a data
// record of 254 bytes.
inline constexpr size_t kMaxFrameLength = 521;

// The text every end frame carries before its frame count.
inline constexpr std::string_view kEndSignature = "Vesk Inc.";

// Cuts frames out of the received byte stream: FE starts a new frame holding that single
// FE (further FE bytes start it again), bytes before the first FE are dropped, FD ends the
// frame and is not kept.
class CloneFrameCutter {
 public:
  enum class Result {
    kNone,     // the byte was taken; no frame is complete
    kFrame,    // a frame is complete: frame() holds it until the next Push
    kTooLong,  // the frame grew past kMaxFrameLength; it was thrown away
  };

  Result Push(uint8_t byte);

  // The frame just completed by Push (without its FD).
  const std::vector<uint8_t>& frame() const { return complete_; }

  // Forgets the frame being assembled.
  void Clear() { building_.clear(); }

  // Bytes of the frame being assembled.
  size_t Pending() const { return building_.size(); }

 private:
  std::vector<uint8_t> building_;
  std::vector<uint8_t> complete_;
};

// The bytes of a hexadecimal text as the protocol's request formats are turned into bytes:
// every hexadecimal digit (either case) is a nibble, everything else is skipped, nibbles pair
// high first, an odd last nibble makes a byte with it in the high half.
ByteBuffer HexTextBytes(std::string_view text);

// A request frame "FEFE EE EF <command> <high %04X> <low %04X> FD" (E0, E2, E3).
ByteBuffer RequestFrame(uint8_t command, unsigned int model_high, unsigned int model_low);

// Appends one E4 data frame of the computer: `preamble` FE bytes, FE FE EE EF E4, the text
// of address and count ("%04X%02X"), the bytes as two upper-case digits each, the checksum
// and FD. count is 0 to 255 and address 0 to 0xFFFF.
void AppendDataFrame(ByteBuffer* out, int preamble, int address, const uint8_t* bytes, int count);

// The payload of an end frame: "Vesk Inc." and, when asked for, the frame count modulo 256
// as two upper-case hexadecimal digits.
std::string EndPayload(bool append_count, int frame_count);

// The computer's end frame: FE FE EE EF E5, the payload, FD (no preamble).
ByteBuffer EndFrame(bool append_count, int frame_count);

// The checksum of a data record: the two's complement of the 8-bit sum of address high
// byte, address low byte, count and the data bytes.
uint8_t DataChecksum(int address, const uint8_t* bytes, int count);

// A decoded data record.
struct DataRecord {
  int address = 0;
  int count = 0;
  std::vector<uint8_t> bytes;
};

// Decodes the text of a data record (the bytes after the command byte): an even number of
// digits 0-9 and A-F (lower case is refused), decoding to address (2 bytes), count n, n data
// bytes and a checksum that makes the sum of all decoded bytes 0 modulo 256. False when any
// of this does not hold.
bool DecodeDataRecord(const uint8_t* text, size_t length, DataRecord* record);

// Hexadecimal text of bytes separated by blanks, for traces ("FE EF EE E1"). At most `limit`
// bytes are spelled out; longer runs end with "...".
std::string TraceBytes(const uint8_t* bytes, size_t count, size_t limit = 64);

// How much of a frame a trace line shows: every byte of the longest frame, preamble included.
inline constexpr size_t kTraceFrameLimit = 1024;
