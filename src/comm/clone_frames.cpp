/*
 * Builds the frames the computer sends and takes apart the frames the radio sends. Request and end
 * frames are assembled as fixed byte runs. Data frames carry address, count, bytes and checksum as
 * upper-case hexadecimal text, since FE and FD delimit frames. Received bytes go one at a time
 * through the cutter's Push, which yields whole frames. DecodeDataRecord turns a frame's text back
 * into a record after checking its digits, length and checksum.
 */
#include "comm/clone_frames.h"

#include <cstdio>

#include "base/hex_digits.h"

namespace {

void AppendHexByte(ByteBuffer* out, uint8_t byte) {
  out->AppendByte(static_cast<uint8_t>(kUpperHexDigits[byte >> 4]));
  out->AppendByte(static_cast<uint8_t>(kUpperHexDigits[byte & 0xF]));
}

}  // namespace

CloneFrameCutter::Result CloneFrameCutter::Push(uint8_t byte) {
  // Each FE restarts the frame instead of being appended, so a run of preambles collapses to a
  // single FE.
  if (byte == kFramePreamble) {
    building_.assign(1, kFramePreamble);
    return Result::kNone;
  }
  // building_ is empty only before the first FE, or after a frame completed or was discarded as
  // too long, so bytes arriving then are dropped until the next FE.
  if (building_.empty()) return Result::kNone;  // noise before the first FE
  if (byte == kFrameEnd) {
    // The swap hands the finished frame to complete_ without copying it; the old contents of
    // complete_ end up in building_ and are cleared.
    complete_.swap(building_);
    building_.clear();
    return Result::kFrame;
  }
  // The check comes before push_back, so building_ never holds more than kMaxFrameLength bytes.
  if (building_.size() >= kMaxFrameLength) {
    building_.clear();
    return Result::kTooLong;
  }
  building_.push_back(byte);
  return Result::kNone;
}

ByteBuffer HexTextBytes(std::string_view text) {
  return ByteBuffer::FromHex(text);
}

ByteBuffer RequestFrame(uint8_t command, unsigned int model_high, unsigned int model_low) {
  char text[64];
  std::snprintf(text, sizeof text, "FEFE EE EF %02X %04X %04X FD", command, model_high, model_low);
  return HexTextBytes(text);
}

// Example: address 0x0120, count 2, bytes 10 20 give a sum of 01+20+02+10+20 = 0x53, so the
// checksum is 0x100-0x53 = 0xAD. A sum of 0 gives 0x100, which truncates to 0.
uint8_t DataChecksum(int address, const uint8_t* bytes, int count) {
  unsigned sum = static_cast<unsigned>((address >> 8) & 0xFF) +
                 static_cast<unsigned>(address & 0xFF) + static_cast<unsigned>(count & 0xFF);
  for (int i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

void AppendDataFrame(ByteBuffer* out, int preamble, int address, const uint8_t* bytes, int count) {
  if (preamble > 0) out->AppendFill(kFramePreamble, static_cast<size_t>(preamble));
  const uint8_t head[] = {kFramePreamble, kFramePreamble, kRadioAddress, kComputerAddress,
                          kCmdData};
  out->AppendBytes(head, sizeof head);
  AppendHexByte(out, static_cast<uint8_t>(address >> 8));
  AppendHexByte(out, static_cast<uint8_t>(address));
  AppendHexByte(out, static_cast<uint8_t>(count));
  for (int i = 0; i < count; ++i) AppendHexByte(out, bytes[i]);
  AppendHexByte(out, DataChecksum(address, bytes, count));
  out->AppendByte(kFrameEnd);
}

std::string EndPayload(bool append_count, int frame_count) {
  std::string payload(kEndSignature);
  if (append_count) {
    // The count is taken modulo 256, so 300 frames give 0x2C and the payload ends in "2C".
    const unsigned count = static_cast<unsigned>(frame_count) & 0xFF;
    payload.push_back(kUpperHexDigits[count >> 4]);
    payload.push_back(kUpperHexDigits[count & 0xF]);
  }
  return payload;
}

ByteBuffer EndFrame(bool append_count, int frame_count) {
  ByteBuffer frame;
  const uint8_t head[] = {kFramePreamble, kFramePreamble, kRadioAddress, kComputerAddress, kCmdEnd};
  frame.AppendBytes(head, sizeof head);
  const std::string payload = EndPayload(append_count, frame_count);
  frame.AppendBytes(payload.data(), payload.size());
  frame.AppendByte(kFrameEnd);
  return frame;
}

bool DecodeDataRecord(const uint8_t* text, size_t length, DataRecord* record) {
  if (length % 2 != 0) return false;
  std::vector<uint8_t> decoded;
  decoded.reserve(length / 2);
  for (size_t i = 0; i < length; i += 2) {
    // The radio's text is upper case only.
    const int high = HexDigitValue(text[i], HexLetters::kUpperOnly);
    const int low = HexDigitValue(text[i + 1], HexLetters::kUpperOnly);
    if (high < 0 || low < 0) return false;
    decoded.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  // Address (2), count, data, checksum.
  if (decoded.size() < 4) return false;
  const int count = decoded[2];
  // Count 2 needs exactly 6 decoded bytes (12 digits). With the checksum included, a valid
  // record's decoded bytes sum to 0 modulo 256.
  if (decoded.size() != static_cast<size_t>(count) + 4) return false;
  unsigned sum = 0;
  for (uint8_t byte : decoded) sum += byte;
  if ((sum & 0xFF) != 0) return false;
  // The address is sent high byte first.
  record->address = decoded[0] * 256 + decoded[1];
  record->count = count;
  record->bytes.assign(decoded.begin() + 3, decoded.begin() + 3 + count);
  return true;
}

std::string TraceBytes(const uint8_t* bytes, size_t count, size_t limit) {
  std::string text;
  const size_t shown = count < limit ? count : limit;
  // The reserve covers two digits and a blank per byte, plus " ..." minus the first byte's missing
  // blank.
  text.reserve(shown * 3 + 3);
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) text.push_back(' ');
    text.push_back(kUpperHexDigits[bytes[i] >> 4]);
    text.push_back(kUpperHexDigits[bytes[i] & 0xF]);
  }
  if (shown < count) text += " ...";
  return text;
}
