/*
 * Simulates the radio's side of the clone protocol. Receive echoes each byte from the line into
 * output_ (unless an echo fault applies) and collects the bytes between a preamble and an end byte
 * into frame_. HandleFrame then answers an information request, sends the memory as hexadecimal
 * data frames followed by a signed end frame, or gathers a write into incoming_ and commits it
 * when the write's end frame arrives. Speed changes are queued as marks at output positions, and
 * TakeOutput applies each one only after the bytes before it have been taken. LineReset drops
 * unsent output and any half-received frame.
 */
#include "sim/sim_radio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/hex_digits.h"

namespace {

// The preamble and end bytes enclose every frame. A frame from the computer carries kRadio and
// then kComputer after its preamble, and the radio's replies swap the two.
constexpr uint8_t kPreamble = 0xFE;
constexpr uint8_t kEnd = 0xFD;
constexpr uint8_t kRadio = 0xEE;
constexpr uint8_t kComputer = 0xEF;

// Frames longer than this are not the computer's; the radio forgets them.
constexpr size_t kMaxIncomingFrame = 1024;

// Opens the end frame of a read and must open the end frame of a write; the length leaves out the
// terminating NUL.
constexpr char kSignature[] = "Vesk Inc.";
constexpr size_t kSignatureLength = sizeof kSignature - 1;

// Writes the most significant nibble first, and only the low 4*digits bits count: value 0x1A0 with
// 4 digits gives "01A0".
void AppendHex(std::vector<uint8_t>* out, unsigned value, int digits, bool lower) {
  const char* set = lower ? kLowerHexDigits : kUpperHexDigits;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out->push_back(static_cast<uint8_t>(set[(value >> shift) & 0xF]));
  }
}

}  // namespace

// At most kImageSize bytes are copied from the given image. frame_bytes is clamped to 1-254
// whatever the config holds, so a frame's length fits in its count byte.
SimRadio::SimRadio(const EepromImage& image, SimRadioConfig config) : config_(std::move(config)) {
  image_.SetSize(kImageSize);
  const int32_t size = std::min(image.GetSize(), kImageSize);
  image_.WriteBlock(0, std::span(image.Data(), static_cast<size_t>(size)));
  config_.frame_bytes = std::clamp(config_.frame_bytes, 1, 254);
}

std::vector<uint8_t> SimRadio::IdentBlock() const {
  // What the simulator puts there (the record of radio/memory_map.h): the length, 1 in the
  // accept byte (a block the program accepts), a fixed name where the radio keeps its clone
  // comment, the option bits, its model type (shown on the clone information sheet) and the
  // firmware version "d.ddd".
  using namespace memory_map;
  std::vector<uint8_t> block(kCloneInfoSize, 0x00);
  block[kCloneInfoLengthByte] = static_cast<uint8_t>(kCloneInfoSize);
  block[kCloneInfoAcceptByte] = 1;
  const char name[] = "PS-T58A SIMULATOR";  // the comment holds at most 16 of it
  std::memcpy(block.data() + kCloneInfoComment, name, kCloneInfoCommentLength);
  // A negative byte23 means it was not given; model types below 7 then get kOptionMobile and the
  // others get 0.
  const int options =
      config_.byte23 >= 0 ? config_.byte23 : (config_.model_type < 7 ? kOptionMobile : 0x00);
  block[kCloneInfoOptionByte] = static_cast<uint8_t>(options);
  block[kCloneInfoModelByte] = static_cast<uint8_t>(std::clamp(config_.model_type, 0, 14));
  const std::string& v = config_.version;
  uint8_t* revision = block.data() + kCloneInfoRevision;
  // Missing version characters become '0': "13" fills the four digit positions with 1, 3, 0 and 0.
  revision[kVersionTextDigits[0]] = static_cast<uint8_t>(v.size() > 0 ? v[0] : '0');
  revision[kVersionTextPoint] = '.';
  revision[kVersionTextDigits[1]] = static_cast<uint8_t>(v.size() > 1 ? v[1] : '0');
  revision[kVersionTextDigits[2]] = static_cast<uint8_t>(v.size() > 2 ? v[2] : '0');
  revision[kVersionTextDigits[3]] = static_cast<uint8_t>(v.size() > 3 ? v[3] : '0');
  // The block travels inside a frame: it must not hold the frame's delimiters.
  for (uint8_t& byte : block) {
    if (byte == kPreamble || byte == kEnd) byte = 0x00;
  }
  return block;
}

void SimRadio::Receive(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = bytes[i];
    // received_ counts every byte since the radio was made, across line resets, so the echo faults
    // refer to absolute byte numbers. A negative stop_echo_after echoes without limit.
    const int64_t index = received_++;
    if (config_.stop_echo_after < 0 || index < config_.stop_echo_after) {
      output_.push_back(index == config_.corrupt_echo_at ? static_cast<uint8_t>(~byte) : byte);
    }
    // A preamble always restarts the frame, so FE FE EE EF E0 FD leaves FE EE EF E0 in frame_ when
    // the end byte arrives: address bytes at [1] and [2], command at [3].
    if (byte == kPreamble) {
      frame_.assign(1, kPreamble);
    } else if (frame_.empty()) {
      // noise between frames
    } else if (byte == kEnd) {
      HandleFrame();
      frame_.clear();
    } else if (frame_.size() < kMaxIncomingFrame) {
      frame_.push_back(byte);
    } else {
      // An overlong frame is dropped, and its remaining bytes are then ignored as noise until the
      // next preamble.
      frame_.clear();
    }
  }
}

void SimRadio::LineReset() {
  output_.clear();
  frame_.clear();
  // Speed changes still waiting in the lost output happen at once.
  while (!speed_marks_.empty()) {
    high_speed_ = speed_marks_.front().second;
    speed_marks_.pop_front();
  }
  // Every mark has been applied by this point, so output positions can safely start again from 0.
  output_taken_ = 0;
}

size_t SimRadio::TakeOutput(uint8_t* destination, size_t max) {
  // Marks at the current position are applied before copying, so the chunk goes out at the speed
  // that belongs to it.
  while (!speed_marks_.empty() && speed_marks_.front().first <= output_taken_) {
    high_speed_ = speed_marks_.front().second;
    speed_marks_.pop_front();
  }
  size_t n = std::min(max, output_.size());
  if (!speed_marks_.empty()) {
    // A chunk never crosses a mark. For example, with 100 bytes taken, a mark at 110 and 30 bytes
    // queued, n is limited to 10.
    n = std::min<uint64_t>(n, speed_marks_.front().first - output_taken_);
  }
  std::copy_n(output_.begin(), n, destination);
  output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(n));
  output_taken_ += n;
  // A mark this chunk reached is applied at once, so HighSpeed() read before the next call already
  // gives the speed of the next bytes.
  while (!speed_marks_.empty() && speed_marks_.front().first <= output_taken_) {
    high_speed_ = speed_marks_.front().second;
    speed_marks_.pop_front();
  }
  return n;
}

void SimRadio::Queue(const std::vector<uint8_t>& bytes) {
  output_.insert(output_.end(), bytes.begin(), bytes.end());
}

void SimRadio::QueueFrame(uint8_t command, const std::vector<uint8_t>& payload) {
  // The address bytes are swapped from the computer's order: the radio is now the sender.
  std::vector<uint8_t> frame = {kPreamble, kPreamble, kComputer, kRadio, command};
  frame.insert(frame.end(), payload.begin(), payload.end());
  frame.push_back(kEnd);
  Queue(frame);
}

void SimRadio::QueueSpeed(bool high) {
  // The mark sits after everything queued so far, including the echo of the request, so the switch
  // waits until those bytes have gone.
  speed_marks_.emplace_back(output_taken_ + output_.size(), high);
  // A zero-length take copies nothing; it only applies marks that have been reached.
  if (output_.empty()) TakeOutput(nullptr, 0);  // applies the mark at once
}

void SimRadio::HandleFrame() {
  // The echo was already queued in Receive; frames addressed otherwise, or too short to carry a
  // command, get no answer.
  if (frame_.size() < 4 || frame_[1] != kRadio || frame_[2] != kComputer) return;
  switch (frame_[3]) {
    case 0xE0:
      // The mark goes in before the reply, so the information is always sent at normal speed.
      QueueSpeed(false);  // information is always asked at normal speed
      Log("E0 information request");
      if (!config_.silent) SendInformation();
      break;
    case 0xE2:
      Log("E2 read request");
      if (!config_.silent) SendMemory();
      // The mark goes after the memory frames, so they are sent at the current speed (high after
      // E8) and the line returns to normal speed afterwards.
      QueueSpeed(false);
      break;
    case 0xE3:
      Log("E3 write request");
      writing_ = true;
      // Starting from the current image means that addresses the write never touches keep their
      // old contents.
      incoming_.CopyFrom(image_);
      write_frames_ = 0;
      write_error_ = false;
      break;
    case 0xE4:
      if (writing_) TakeData();
      break;
    case 0xE5:
      if (writing_) EndWrite();
      break;
    case 0xE8:
      Log("E8 speed switch");
      QueueSpeed(true);
      break;
    default:
      break;
  }
}

// With non_bcd_model set, only the second byte of the fixed header is replaced; the identification
// block follows it.
void SimRadio::SendInformation() {
  std::vector<uint8_t> payload = {0x33, 0x38, 0x00, 0x01};
  if (config_.non_bcd_model) payload[1] = 0x3A;
  const std::vector<uint8_t> block = IdentBlock();
  payload.insert(payload.end(), block.begin(), block.end());
  QueueFrame(0xE1, payload);
}

// Frames start every step bytes from address 0 up to kCloneAreaLast, so the last frame carries
// kCloneAreaLast + 1 - address bytes. The fault indexes count frames in sending order, after any
// reversal.
void SimRadio::SendMemory() {
  const int step = config_.frame_bytes;
  std::vector<int> starts;
  for (int a = 0; a <= kCloneAreaLast; a += step) starts.push_back(a);
  if (config_.descending) std::reverse(starts.begin(), starts.end());

  int sent = 0;
  for (int index = 0; index < static_cast<int>(starts.size()); ++index) {
    if (index == config_.skip_frame) continue;
    const int address = starts[index];
    std::vector<uint8_t> bytes;
    // The count byte keeps only the low 8 bits, so 300 bytes are announced as 44 (0x2C).
    if (index == config_.oversized_frame) {
      bytes.assign(300, 0x00);
    } else {
      const int n = std::min(step, kCloneAreaLast + 1 - address);
      bytes.assign(image_.Data() + address, image_.Data() + address + n);
    }
    const unsigned count = static_cast<unsigned>(bytes.size()) & 0xFF;
    // The checksum makes the address, count, data and checksum bytes add up to 0 modulo 256, which
    // is the test TakeData applies. For example, address 0x0010, count 2 and data 01 02 add up to
    // 0x15, so the checksum is 0xEB.
    unsigned sum = static_cast<unsigned>(address >> 8) + (address & 0xFF) + count;
    std::vector<uint8_t> text;
    AppendHex(&text, static_cast<unsigned>(address), 4, config_.lower_case_hex);
    AppendHex(&text, count, 2, config_.lower_case_hex);
    for (uint8_t byte : bytes) {
      AppendHex(&text, byte, 2, config_.lower_case_hex);
      sum += byte;
    }
    unsigned checksum = (0x100 - (sum & 0xFF)) & 0xFF;
    if (index == config_.bad_checksum_frame) checksum = (checksum + 1) & 0xFF;
    AppendHex(&text, checksum, 2, config_.lower_case_hex);
    QueueFrame(0xE4, text);
    ++sent;
  }
  // The end frame is the signature followed by two upper-case hex digits; without the fault, a
  // skipped frame is left out of this count.
  const int counted = sent + (config_.wrong_end_count ? 1 : 0);
  std::vector<uint8_t> end(kSignature, kSignature + kSignatureLength);
  AppendHex(&end, static_cast<unsigned>(counted) & 0xFF, 2, false);
  QueueFrame(0xE5, end);
  Log("sent " + std::to_string(sent) + " data frames");
}

void SimRadio::TakeData() {
  // FE EE EF E4, then address, count, data and checksum in upper-case hexadecimal.
  const size_t text = frame_.size() - 4;
  // Eight hex digits is the minimum: an address (4), a count (2) and a checksum (2), with no data.
  if (text < 8 || text % 2 != 0) {
    write_error_ = true;
    return;
  }
  std::vector<uint8_t> decoded;
  // A lower-case digit counts as an error, so the whole write is refused at its end frame.
  for (size_t i = 4; i < frame_.size(); i += 2) {
    const int high = HexDigitValue(frame_[i], HexLetters::kUpperOnly);
    const int low = HexDigitValue(frame_[i + 1], HexLetters::kUpperOnly);
    if (high < 0 || low < 0) {
      write_error_ = true;
      return;
    }
    decoded.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  unsigned sum = 0;
  for (uint8_t byte : decoded) sum += byte;
  // The decoded bytes are the address (2 bytes), the count, count data bytes and the checksum;
  // "0010020102EB" adds up to 0x100, which passes.
  const int address = decoded[0] * 256 + decoded[1];
  const int count = decoded[2];
  // The size test catches a count that differs from the data actually sent, and the address test
  // keeps the block inside the clone area.
  if ((sum & 0xFF) != 0 || decoded.size() != static_cast<size_t>(count) + 4 ||
      address + count - 1 > kCloneAreaLast) {
    write_error_ = true;
    return;
  }
  incoming_.WriteBlock(address, std::span(decoded).subspan(3, static_cast<size_t>(count)));
  ++write_frames_;
}

// An error in any data frame refuses the whole write; the frames already taken stay only in
// incoming_ and never reach image_.
void SimRadio::EndWrite() {
  writing_ = false;
  std::vector<uint8_t> expected(kSignature, kSignature + kSignatureLength);
  // The end frame must hold the signature and the number of accepted data frames, modulo 256, in
  // upper-case hex.
  AppendHex(&expected, static_cast<unsigned>(write_frames_) & 0xFF, 2, false);
  if (!std::equal(frame_.begin() + 4, frame_.end(), expected.begin(), expected.end())) {
    write_error_ = true;
  }
  uint8_t status = static_cast<uint8_t>(config_.confirm_status);
  if (write_error_) {
    // Status 1 replaces any configured status when the write is refused.
    status = 1;
    Log("write refused after " + std::to_string(write_frames_) + " data frames");
  } else {
    image_.CopyFrom(incoming_);
    Log("took " + std::to_string(write_frames_) + " data frames");
    // The sink sees the delivered bytes before the store_wrong fault changes image_, so a saved
    // file holds what was written while later reads show the inverted byte.
    if (write_sink_ && !write_sink_(image_)) status = 1;
    // A failing memory cell: the write is confirmed, but the radio does not hold the byte.
    if (config_.store_wrong >= 0 && image_.IsValidAddress(config_.store_wrong)) {
      image_.SetByte(config_.store_wrong,
                     static_cast<uint8_t>(~image_.GetByte(config_.store_wrong)));
      Log("keeps the byte at " + std::to_string(config_.store_wrong) + " inverted");
    }
  }
  // A silent radio still takes the write but sends no confirmation.
  if (!config_.silent) QueueFrame(0xE6, {status});
  // This mark follows the confirmation, so the confirmation goes out at the current speed.
  QueueSpeed(false);
}

// Without a log sink set, log lines are simply dropped.
void SimRadio::Log(const std::string& line) {
  if (log_) log_(line);
}
