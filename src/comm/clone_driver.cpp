#include "comm/clone_driver.h"

#include <algorithm>
#include <utility>

#include "comm/clone_script.h"

namespace {

// The most one Read takes from the port, per step.
constexpr int kReadChunk = 256;

// Echo bytes that may be outstanding while data frames go out; everywhere else the echo of
// everything sent must be back before the state does its work.
constexpr size_t kSendDataEchoAllowance = 128;

// The most bytes the settle-and-drain routine throws away.
constexpr int kDrainLimit = 65535;

}  // namespace

CloneDriver::CloneDriver(std::unique_ptr<SerialDevice> device, TimerService& timers)
    : timers_(timers),
      port_(std::make_unique<SerialPort>(std::move(device), timers)),
      countdown_(timers),
      tick_(std::make_unique<PeriodicTask>(timers)) {
  tick_->SetCallback(&CloneDriver::OnTick, this);
}

CloneDriver::~CloneDriver() {
  *alive_ = false;
  if (tick_->InCallback()) {
    // Destroyed from inside the completion callback: the running tick frees the timer.
    tick_->Stop();
    PeriodicTask::DestroyLater(std::move(tick_));
  }
}

void CloneDriver::SetPort(int port_number, std::string_view setup) {
  port_number_ = port_number;
  setup_ = setup;
}

void CloneDriver::SetModelCode(int high, int low) {
  model_high_ = high;
  model_low_ = low;
}

void CloneDriver::SetImageSize(int size) {
  image_size_ = size;
}

void CloneDriver::SetCommandPreamble(int count) {
  command_preamble_ = std::max(count, 0);
}

void CloneDriver::SetDataPreamble(int count) {
  data_preamble_ = std::max(count, 0);
  first_data_preamble_ = data_preamble_;
}

void CloneDriver::SetScript(std::string_view script) {
  configured_script_ = script;
}

void CloneDriver::SetEchoCheck(bool on) {
  echo_check_ = on;
}

bool CloneDriver::StartInformation(Completion done) {
  return Start(kInformation, nullptr, nullptr, std::move(done));
}

bool CloneDriver::StartRead(Completion done) {
  return Start(kRead, nullptr, nullptr, std::move(done));
}

bool CloneDriver::StartRead(std::span<const AddressRange> ranges, Completion done) {
  return Start(kRead, &ranges, nullptr, std::move(done));
}

bool CloneDriver::StartWrite(const EepromImage& image, std::span<const AddressRange> ranges,
                             Completion done) {
  return Start(kWrite, &ranges, &image, std::move(done));
}

bool CloneDriver::Start(Operation operation, const std::span<const AddressRange>* ranges,
                        const EepromImage* image, Completion done) {
  if (IsBusy()) return false;
  done_ = std::move(done);
  frame_count_ = 0;
  data_count_ = 0;
  raw_count_ = 0;
  operation_ = operation;
  state_ = kStart;
  cancel_requested_ = false;

  has_ranges_ = ranges != nullptr;
  ranges_.clear();
  if (ranges != nullptr) {
    for (const AddressRange& range : *ranges) {
      if (range.last < range.first) break;
      ranges_.push_back(range);
    }
  }
  range_index_ = 0;
  current_address_ = ranges_.empty() ? 0 : ranges_.front().first;
  first_data_frame_ = true;
  script_ = configured_script_;

  result_ = std::make_unique<CloneResult>();
  result_->operation = operation;
  result_->result = CloneResultCode::kPortFailed;
  result_->model_high = model_high_;
  result_->model_low = model_low_;
  result_->image.SetSize(image_size_);
  result_->received.AppendFill(0, image_size_ > 0 ? (static_cast<size_t>(image_size_) + 7) / 8 : 0);
  if (image != nullptr) result_->image.CopyFrom(*image);

  receive_.Clear();
  cutter_.Clear();
  outgoing_.Clear();
  echo_.Clear();
  tick_->SetInterval(10);
  Trace("start operation " + std::to_string(operation));
  return true;
}

void CloneDriver::OnTick(void* self) {
  static_cast<CloneDriver*>(self)->Tick();
}

bool CloneDriver::CanCancel() const {
  return state_ != kIdle && state_ != kFinishing && state_ != kDone && operation_ != kWrite;
}

bool CloneDriver::Cancel() {
  if (!CanCancel()) return false;
  cancel_requested_ = true;
  return true;
}

void CloneDriver::Tick() {
  if (cancel_requested_ && CanCancel()) {
    // What the radio still sends goes nowhere once the port is closed; the radio ends its
    // transfer by itself.
    cancel_requested_ = false;
    result_->result = CloneResultCode::kCancelled;
    Trace("cancelled");
    state_ = kDone;
  }
  if (state_ != kIdle && state_ != kDone) Step();
  if (state_ != kIdle && state_ != kDone && port_->IsDeviceLost()) {
    // Nothing more can cross a line whose device is gone: end at once instead of waiting for
    // the time-out, which would blame the radio. An operation that had already decided
    // (finishing) keeps its result: only the last bytes' way out was lost.
    if (state_ != kFinishing) result_->result = CloneResultCode::kPortLost;
    Trace("the port's device is gone");
    state_ = kDone;
  }
  if (state_ != kIdle && port_->IsWriteFailed()) {
    result_->result = CloneResultCode::kSendFailed;
    Trace("the port failed to send");
    state_ = kDone;
  }
  if (state_ == kDone && !Finish()) return;
  if (state_ == kIdle) tick_->SetInterval(-1);
}

bool CloneDriver::Finish() {
  port_->Close();
  state_ = kIdle;
  receive_.Clear();
  cutter_.Clear();
  outgoing_.Clear();
  echo_.Clear();
  std::unique_ptr<CloneResult> result = std::move(result_);
  Completion done = std::move(done_);
  done_ = nullptr;
  Trace("done with code " + std::to_string(static_cast<int>(result->result)));
  if (!done) return true;
  // The callback may start the next operation (the driver is idle and holds no result of
  // this one any more) or destroy the driver.
  std::shared_ptr<bool> alive = alive_;
  done(*result);
  return *alive;
}

void CloneDriver::Step() {
  StepOutcome outcome{state_ + 1, true};
  // A countdown that ran out before this step ends the operation unless the step moves on.
  const bool ran_out = countdown_.Remaining() == 0;

  if (CheckEcho(&outcome)) {
    // The finishing state ends the operation whatever echo is still missing.
    const size_t allowance = state_ == kSendData ? kSendDataEchoAllowance : 0;
    if (state_ != kFinishing && echo_.Length() > allowance) {
      outcome.next = state_;  // wait for the echo before doing anything else
    } else {
      DoStateWork(&outcome);
    }
  }

  if (outcome.next != state_) outcome.progress = true;
  if (outcome.progress) {
    if (outcome.next == kScript && !script_.empty()) {
      countdown_.Start(kScriptTimeoutMs);
    } else if (outcome.next == kWriteConfirm) {
      countdown_.Start(kWriteEndTimeoutMs);
    } else {
      countdown_.Start(kReplyTimeoutMs);
    }
  } else if (ran_out) {
    const bool echo_missing = echo_check_ && echo_.Length() > 0;
    if (state_ == kFinishing) {
      // Bytes that cannot leave the port must not keep the operation from ending: they are
      // dropped when the port closes. An earlier error stays the reason.
      if (result_->result == CloneResultCode::kOk) {
        result_->result = echo_missing ? CloneResultCode::kEchoError : CloneResultCode::kTimeout;
      }
      outcome.next = kDone;
    } else {
      result_->result = echo_missing ? CloneResultCode::kEchoError : CloneResultCode::kTimeout;
      outcome.next = kFinishing;
      Trace("time-out");
    }
  }
  if (outcome.next != state_) {
    Trace("state " + std::to_string(state_) + " -> " + std::to_string(outcome.next));
  }
  state_ = outcome.next;
}

bool CloneDriver::CheckEcho(StepOutcome* outcome) {
  if (!echo_check_) {
    echo_.Clear();
    return true;
  }
  if (state_ == kFinishing || echo_.Length() == 0) return true;
  outcome->progress = false;
  ReadChunk();
  while (receive_.Length() > 0 && echo_.Length() > 0) {
    if (receive_.At(0) != echo_.At(0)) {
      // A mismatched byte never comes right: end the operation now instead of waiting for
      // the time-out.
      Trace("echo mismatch: sent " + TraceBytes(echo_.Data(), 1) + ", received " +
            TraceBytes(receive_.Data(), 1));
      result_->result = CloneResultCode::kEchoError;
      outcome->next = kFinishing;
      return false;
    }
    receive_.TakeFirst();
    echo_.TakeFirst();
    outcome->progress = true;
  }
  return true;
}

void CloneDriver::DoStateWork(StepOutcome* outcome) {
  switch (state_) {
    case kStart:
      break;
    case kScript:
      RunScript(outcome);
      break;
    case kOpen:
      OpenPort(outcome);
      break;
    case kInfoRequest:
    case kReadRequest:
    case kWriteRequest: {
      static constexpr uint8_t kCommands[] = {kCmdInformation, 0, kCmdReadRequest, 0,
                                              kCmdWriteRequest};
      ByteBuffer frame;
      frame.AppendFill(kFramePreamble, static_cast<size_t>(command_preamble_));
      frame.Append(RequestFrame(kCommands[state_ - kInfoRequest],
                                static_cast<unsigned>(model_high_),
                                static_cast<unsigned>(model_low_)));
      Send(frame, true);
      break;
    }
    case kInfoReply:
    case kWriteConfirm:
      CollectReply(outcome);
      break;
    case kReceiveData:
      ReceiveData(outcome);
      break;
    case kSendData:
      SendDataFrames(outcome);
      break;
    case kEndFrame:
      Send(EndFrame(append_count_, frame_count_), false);
      break;
    case kFinishing:
      outcome->progress = false;
      outcome->next = port_->GetPendingCount() > 0 ? kFinishing : kDone;
      break;
    default:
      outcome->next = kIdle;
      break;
  }
}

void CloneDriver::RunScript(StepOutcome* outcome) {
  const CloneScriptElement element = NextScriptElement(script_);
  switch (element.kind) {
    case CloneScriptElement::Kind::kNone:
      // The script is done once its last bytes have left the port.
      outcome->next = port_->GetPendingCount() > 0 ? kScript : kOpen;
      return;
    case CloneScriptElement::Kind::kReopen: {
      const std::string setup(element.text);
      Trace("reopen at " + setup);
      port_->Close();
      if (!port_->Open(port_number_, setup)) {
        result_->result = CloneResultCode::kPortFailed;
        outcome->next = kFinishing;
        script_.clear();
        return;
      }
      SettleAndDrain();
      break;
    }
    case CloneScriptElement::Kind::kSend:
      Send(HexTextBytes(element.text), false);
      break;
  }
  script_.erase(0, std::min(element.length, script_.size()));
  outcome->next = kScript;
}

void CloneDriver::OpenPort(StepOutcome* outcome) {
  port_->Close();
  if (!port_->Open(port_number_, setup_)) {
    Trace("cannot open port " + std::to_string(port_number_));
    result_->result = CloneResultCode::kPortFailed;
    outcome->next = kFinishing;
    return;
  }
  SettleAndDrain();
  switch (operation_) {
    case kInformation:
      outcome->next = kInfoRequest;
      break;
    case kRead:
      outcome->next = kReadRequest;
      break;
    default:
      outcome->next = kWriteRequest;
      break;
  }
}

void CloneDriver::CollectReply(StepOutcome* outcome) {
  ReadChunk();
  bool found = false;
  std::vector<uint8_t> reply;
  while (receive_.Length() > 0) {
    const CloneFrameCutter::Result cut = cutter_.Push(static_cast<uint8_t>(receive_.TakeFirst()));
    if (cut == CloneFrameCutter::Result::kFrame) {
      reply = cutter_.frame();  // the last frame of the batch is the reply
      found = true;
    } else if (cut == CloneFrameCutter::Result::kTooLong) {
      reply.assign(1, 0x00);  // fails every test below
      found = true;
      break;
    }
  }
  if (!found) {
    outcome->next = state_;
    outcome->progress = false;
    return;
  }
  Trace("received " + TraceBytes(reply.data(), reply.size(), kTraceFrameLimit));
  outcome->next = kFinishing;

  if (state_ == kWriteConfirm) {
    static constexpr uint8_t kAccepted[] = {kFramePreamble, kComputerAddress, kRadioAddress,
                                            kCmdWriteConfirm, 0x00};
    result_->result =
        std::equal(reply.begin(), reply.end(), std::begin(kAccepted), std::end(kAccepted))
            ? CloneResultCode::kOk
            : CloneResultCode::kNotConfirmed;
    return;
  }

  // The information reply: FE EF EE E1, four bytes of model code in binary-coded decimal,
  // then the identification block.
  auto is_bcd = [](uint8_t byte) { return (byte >> 4) <= 9 && (byte & 0xF) <= 9; };
  if (reply.size() < 8 || reply[0] != kFramePreamble || reply[1] != kComputerAddress ||
      reply[2] != kRadioAddress || reply[3] != kCmdInformationReply ||
      !std::all_of(reply.begin() + 4, reply.begin() + 8, is_bcd)) {
    result_->result = CloneResultCode::kBadFrame;
    return;
  }
  result_->model_high = reply[4] * 256 + reply[5];
  result_->model_low = reply[6] * 256 + reply[7];
  result_->ident.AssignBytes(reply.data() + 8, reply.size() - 8);
  result_->result = CloneResultCode::kOk;
}

int CloneDriver::ReadChunk() {
  uint8_t chunk[kReadChunk];
  const int n = port_->Read(chunk, kReadChunk);
  if (n > 0) {
    receive_.AppendBytes(chunk, static_cast<size_t>(n));
    raw_count_ += n;
  }
  return n;
}

void CloneDriver::Send(const ByteBuffer& bytes, bool request) {
  if (bytes.Length() == 0) return;
  port_->Write(bytes.Data(), static_cast<int>(bytes.Length()));
  echo_.Append(bytes);
  if (request) cutter_.Clear();
  if (!trace_) return;
  // One line per frame, however many frames went out together; bytes after the last frame
  // end (script bytes) make a line of their own.
  const uint8_t* data = bytes.Data();
  size_t start = 0;
  for (size_t i = 0; i < bytes.Length(); ++i) {
    if (data[i] != kFrameEnd && i + 1 < bytes.Length()) continue;
    Trace("sent " + TraceBytes(data + start, i + 1 - start, kTraceFrameLimit));
    start = i + 1;
  }
}

void CloneDriver::SettleAndDrain() {
  timers_.Sleep(100);
  uint8_t byte = 0;
  for (int drained = 0; drained < kDrainLimit && port_->Read(&byte, 1) > 0; ++drained) {
  }
}

void CloneDriver::Trace(const std::string& line) {
  if (trace_) trace_(line);
}
