// The data states of CloneDriver: receiving the radio's memory and sending an image.
#include <algorithm>
#include <cstring>

#include "comm/clone_driver.h"

namespace {

// Data frames are cut at multiples of this many bytes.
constexpr int kBytesPerDataFrame = 16;

// At most this many frame-building steps run per tick, so that one tick never queues much.
constexpr int kSendStepsPerTick = 8;

// Frames shorter than this cannot hold a command and the shortest payload; a received frame
// can be no longer than the cutter allows.
constexpr size_t kMinDataFrame = 12;

}  // namespace

void CloneDriver::ReceiveData(StepOutcome* outcome) {
  ReadChunk();
  outcome->next = kReceiveData;
  outcome->progress = false;
  while (receive_.Length() > 0) {
    const CloneFrameCutter::Result cut = cutter_.Push(static_cast<uint8_t>(receive_.TakeFirst()));
    if (cut == CloneFrameCutter::Result::kNone) continue;
    std::optional<CloneResultCode> verdict = CloneResultCode::kBadFrame;  // a frame too long
    if (cut == CloneFrameCutter::Result::kFrame) verdict = JudgeDataFrame(cutter_.frame());
    if (!verdict) {
      outcome->progress = true;
      continue;
    }
    if (trace_ && cut == CloneFrameCutter::Result::kTooLong) Trace("received a frame too long");
    result_->result = *verdict;
    outcome->next = kFinishing;
    return;
  }
}

std::optional<CloneResultCode> CloneDriver::JudgeDataFrame(const std::vector<uint8_t>& frame) {
  if (trace_) Trace("received " + TraceBytes(frame.data(), frame.size(), kTraceFrameLimit));
  if (frame.size() < kMinDataFrame || frame[0] != kFramePreamble || frame[1] != kComputerAddress ||
      frame[2] != kRadioAddress) {
    return CloneResultCode::kBadFrame;
  }
  const uint8_t command = frame[3];
  if (command == kCmdData) {
    DataRecord record;
    if (!DecodeDataRecord(frame.data() + 4, frame.size() - 4, &record))
      return CloneResultCode::kBadFrame;
    // Every address of the record must lie inside the image; this also keeps the copy below
    // inside the image and the received-address map.
    const int64_t end = static_cast<int64_t>(record.address) + record.count;
    if (end > image_size_ || end > result_->image.GetSize()) return CloneResultCode::kAddressError;
    if (record.count > 0) {
      result_->image.WriteBlock(record.address, record.bytes);
      for (int a = record.address; a < end; ++a) {
        result_->received.At(static_cast<size_t>(a) / 8) |= static_cast<uint8_t>(1u << (a % 8));
      }
    }
    data_count_ += record.count;
    ++frame_count_;
    return std::nullopt;
  }
  if (command == kCmdEnd) {
    const std::string expected = EndPayload(append_count_, frame_count_);
    const size_t signature = kEndSignature.size();
    if (frame.size() != expected.size() + 4 ||
        std::memcmp(frame.data() + 4, kEndSignature.data(), signature) != 0) {
      return CloneResultCode::kBadFrame;
    }
    if (std::memcmp(frame.data() + 4, expected.data(), expected.size()) != 0)
      return CloneResultCode::kBadCount;
    return has_ranges_ ? CheckCoverage() : CloneResultCode::kOk;
  }
  return CloneResultCode::kBadFrame;
}

CloneResultCode CloneDriver::CheckCoverage() const {
  // The expected map has one bit per image address. A range reaching outside the image can
  // never be received in full.
  const size_t size = image_size_ > 0 ? static_cast<size_t>(image_size_) : 0;
  std::vector<uint8_t> expected((size + 7) / 8, 0);
  bool unreachable = false;
  for (const AddressRange& range : ranges_) {
    if (range.first < 0 || static_cast<int64_t>(range.last) >= static_cast<int64_t>(size)) {
      unreachable = true;
    }
    const int64_t first = std::max<int64_t>(range.first, 0);
    const int64_t last = std::min<int64_t>(range.last, static_cast<int64_t>(size) - 1);
    for (int64_t a = first; a <= last; ++a) expected[a / 8] |= static_cast<uint8_t>(1u << (a % 8));
  }
  const ByteBuffer& received = result_->received;
  if (received.Length() > expected.size()) return CloneResultCode::kAddressError;
  bool missing = unreachable;
  for (size_t i = 0; i < expected.size(); ++i) {
    const uint8_t got = i < received.Length() ? received.At(i) : 0;
    if ((got & ~expected[i]) != 0) return CloneResultCode::kAddressError;
    if ((expected[i] & ~got) != 0) missing = true;
  }
  return missing ? CloneResultCode::kIncomplete : CloneResultCode::kOk;
}

void CloneDriver::SendDataFrames(StepOutcome* outcome) {
  outcome->next = kSendData;
  outcome->progress = false;
  for (int step = 0; step < kSendStepsPerTick; ++step) {
    if (range_index_ >= ranges_.size()) {
      if (port_->GetPendingCount() == 0 && outgoing_.Length() == 0) outcome->next = kEndFrame;
      // A frame held back by a full port still goes out below once the port has room.
    } else if (current_address_ > ranges_[range_index_].last) {
      ++range_index_;
      if (range_index_ < ranges_.size()) current_address_ = ranges_[range_index_].first;
    } else {
      const AddressRange& range = ranges_[range_index_];
      const int n = std::min(kBytesPerDataFrame - current_address_ % kBytesPerDataFrame,
                             range.last - current_address_ + 1);
      uint8_t bytes[kBytesPerDataFrame];
      for (int i = 0; i < n; ++i) bytes[i] = result_->image.GetByte(current_address_ + i);
      AppendDataFrame(&outgoing_, first_data_frame_ ? first_data_preamble_ : data_preamble_,
                      current_address_, bytes, n);
      first_data_frame_ = false;
      ++frame_count_;
      current_address_ += n;
      data_count_ += n;
    }
    if (outcome->next != state_ || outgoing_.Length() == 0 ||
        static_cast<size_t>(port_->GetPendingCount()) > 4 * outgoing_.Length()) {
      return;
    }
    raw_count_ += static_cast<int>(outgoing_.Length());
    Send(outgoing_, false);
    outgoing_.Clear();
    outcome->progress = true;
  }
}
