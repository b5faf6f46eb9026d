// CloneDriver: the radio's clone protocol over a SerialPort port.
//
// Three operations: information (the radio's model code and identification block), read
// (the radio's memory into an image) and write (chosen address ranges of an image into the
// radio). Each is a state machine stepped by a 10 ms timer on the timer service; nothing
// blocks except the 100 ms settling pause after each opening of the port, which goes
// through the timer service's Sleep. When an operation ends the port is closed and a
// CloneResult goes to the completion callback, exactly once per started operation. When the
// port's device goes away during an operation (an unplugged USB adapter), the operation ends
// at the next tick with kPortLost.
//
// The cable is one shared line: every byte sent comes back as an echo before the radio's
// answer, and the driver checks that echo byte for byte. Everything the radio sends is
// outside input: any byte stream ends the operation with a result code, with bounded
// buffers and no write outside the image.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"
#include "base/countdown.h"
#include "base/periodic_task.h"
#include "comm/clone_frames.h"
#include "comm/serial_port.h"
#include "platform/serial_device.h"
#include "platform/timer_service.h"
#include "radio/eeprom_image.h"

// Results of a clone operation. The driver sets kOk, kPortFailed, kEchoError to
// kNotConfirmed, kSendFailed, kPortLost and kCancelled; the clone manager and its handlers set the
// others, and the write command kVerifyFailed. The numbers stay as they are: each is the line of
// its heading in the overlay's GI_Mess_CloneErr_Head, and ps-t58a-cli exits with it.
enum class CloneResultCode : int {
  kOk = 0,
  kFailed = 1,           // a failure without a heading of its own
  kPortFailed = 2,       // the port could not be opened
  kEchoError = 4,        // an echoed byte differed, or the echo was incomplete at time-out
  kTimeout = 5,          // nothing happened for the time-out period
  kBadFrame = 6,         // malformed or unexpected frame
  kBadCount = 7,         // end frame with a wrong frame count
  kIncomplete = 8,       // an address of the requested ranges was not received
  kAddressError = 9,     // an address outside the image or outside the requested ranges
  kNotConfirmed = 10,    // the radio did not confirm the write
  kInfoRefused = 11,     // the information was not accepted
  kAnswerRefused = 12,   // the radio's answer could not be accepted (no check sets it yet)
  kKindMismatch = 13,    // the radio's kind does not match the selected model
  kIdRefused = 14,       // the identification block was refused
  kContentRefused = 15,  // the image read was refused
  kNewerRefused = 16,    // the image read was made for a newer program
  kSendFailed = 17,      // the port failed to send
  kPortLost = 18,        // the port's device went away (cable or USB adapter unplugged)
  kVerifyFailed = 19,    // the radio read back after a write holds other bytes
  kCancelled = 20,       // the user cancelled an information or a read; nothing was taken
};

// What an operation hands to its completion callback. The driver owns it and destroys it
// after the callback returns; the callback copies what it needs and may change the code.
struct CloneResult {
  int operation = 0;  // 1 information, 2 read, 3 write
  CloneResultCode result = CloneResultCode::kPortFailed;
  int model_high = 0;  // the driver's setting at start; the radio's after an E1 reply
  int model_low = 0;
  ByteBuffer ident;     // the E1 payload after the four model bytes
  EepromImage image;    // the data of a read, or the copy that a write sends
  ByteBuffer received;  // bit (a % 8) of byte a / 8 set for every address a read delivered
};

class CloneDriver {
 public:
  enum Operation : int { kInformation = 1, kRead = 2, kWrite = 3 };

  // Called once when an operation ends, with the port closed and the driver idle, so it may
  // start the next operation.
  using Completion = std::function<void(CloneResult& result)>;

  // Receives one line of text per state change and per frame, for diagnosis: "sent ..." and
  // "received ..." carry one whole frame each in hexadecimal.
  using TraceSink = std::function<void(const std::string& line)>;

  // An idle driver on the given serial device (the system's by default) and timer service,
  // which must outlive it. Initial settings: port 1 at "9600,n,8,1", model code 0/0, image
  // size 1, no preambles, no script, echo check off.
  CloneDriver(std::unique_ptr<SerialDevice> device, TimerService& timers);

  // Stops the timer (an operation still running is abandoned without its callback) and
  // closes the port. May be called from inside the completion callback.
  ~CloneDriver();
  CloneDriver(const CloneDriver&) = delete;
  CloneDriver& operator=(const CloneDriver&) = delete;

  // Configuration, used by the next operation that starts.
  void SetPort(int port_number, std::string_view setup);
  void SetModelCode(int high, int low);
  void SetImageSize(int size);
  // Preamble counts below 0 count as 0. The data preamble applies to every data frame.
  void SetCommandPreamble(int count);
  void SetDataPreamble(int count);
  // Run before the port is opened for the operation; see comm/clone_script.h.
  void SetScript(std::string_view script);
  void SetEchoCheck(bool on);
  // Whether the end frame carries the frame count (on by default).
  void SetAppendFrameCount(bool on) { append_count_ = on; }
  // An empty sink switches the trace off (the default).
  void SetTrace(TraceSink sink) { trace_ = std::move(sink); }
  bool IsTracing() const { return static_cast<bool>(trace_); }

  // The port, so that the caller can set its port resolver and ask why an opening failed.
  SerialPort& Port() { return *port_; }

  bool IsBusy() const { return state_ != 0; }

  // Start an operation; false, and nothing changes, while one runs. A read checks at its
  // end that exactly the addresses of the ranges were received (up to the list's
  // terminator, an entry with last < first, or the end of the span); without ranges it
  // takes whatever the radio sends. A write sends a copy of the image (the caller may
  // destroy its image at once), range by range in 16-byte-aligned frames; the ranges must
  // lie inside the image.
  bool StartInformation(Completion done);
  bool StartRead(Completion done);
  bool StartRead(std::span<const AddressRange> ranges, Completion done);
  bool StartWrite(const EepromImage& image, std::span<const AddressRange> ranges, Completion done);

  // Ends the running information or read at the next tick with kCancelled (the completion
  // callback runs as for any other end). False, and nothing changes, when the driver is idle,
  // already finishing, or writing: a write stopped half-way would leave the radio's memory
  // half old and half new, so a write always runs to its end.
  bool Cancel();
  bool CanCancel() const;

  // Progress of the running (or last) operation.
  int State() const { return state_; }
  int DataByteCount() const { return data_count_; }
  int FrameCount() const { return frame_count_; }
  int RawByteCount() const { return raw_count_; }

  // Time-outs, in milliseconds.
  static constexpr int kReplyTimeoutMs = 1000;
  static constexpr int kScriptTimeoutMs = 1000;
  static constexpr int kWriteEndTimeoutMs = 2000;

 private:
  // States.
  enum : int {
    kIdle = 0,
    kStart = 2,
    kScript = 3,
    kOpen = 4,
    kInfoRequest = 5,
    kInfoReply = 6,
    kReadRequest = 7,
    kReceiveData = 8,
    kWriteRequest = 9,
    kSendData = 10,
    kEndFrame = 11,
    kWriteConfirm = 12,
    kFinishing = 13,
    kDone = 14,
  };

  // What one step decides: the next state and whether anything moved.
  struct StepOutcome {
    int next;
    bool progress;
  };

  bool Start(Operation operation, const std::span<const AddressRange>* ranges,
             const EepromImage* image, Completion done);
  static void OnTick(void* self);
  void Tick();
  bool Finish();  // false when the callback destroyed the driver
  void Step();
  bool CheckEcho(StepOutcome* outcome);
  void DoStateWork(StepOutcome* outcome);

  // States (clone_driver.cpp and clone_transfer.cpp).
  void RunScript(StepOutcome* outcome);
  void OpenPort(StepOutcome* outcome);
  void CollectReply(StepOutcome* outcome);
  void ReceiveData(StepOutcome* outcome);
  // What a data frame of a read decides: nothing while the read goes on, else its result.
  [[nodiscard]] std::optional<CloneResultCode> JudgeDataFrame(const std::vector<uint8_t>& frame);
  [[nodiscard]] CloneResultCode CheckCoverage() const;
  void SendDataFrames(StepOutcome* outcome);

  // Reads what is waiting (at most one chunk) into the receive buffer; returns the count.
  int ReadChunk();
  // Writes the bytes and expects them back as echo. A request frame also forgets any
  // half-received frame.
  void Send(const ByteBuffer& bytes, bool request);
  // After every opening: a 100 ms pause, then whatever arrived meanwhile is thrown away.
  void SettleAndDrain();
  void Trace(const std::string& line);

  TimerService& timers_;

  // Configuration.
  int model_high_ = 0;
  int model_low_ = 0;
  int image_size_ = 1;
  int port_number_ = 1;
  std::string setup_ = "9600,n,8,1";
  int command_preamble_ = 0;
  int data_preamble_ = 0;
  int first_data_preamble_ = 0;
  std::string configured_script_;
  bool append_count_ = true;
  bool echo_check_ = false;
  TraceSink trace_;

  // The running operation.
  int operation_ = 0;
  std::unique_ptr<SerialPort> port_;
  ByteBuffer receive_;       // bytes read and not yet consumed
  CloneFrameCutter cutter_;  // the received frame being assembled
  ByteBuffer outgoing_;      // while writing: data frames waiting to be sent
  ByteBuffer echo_;          // bytes sent whose echo has not come back
  std::string script_;       // what is left of the script
  bool has_ranges_ = false;
  std::vector<AddressRange> ranges_;  // up to, without, the terminator
  size_t range_index_ = 0;            // ranges_.size() stands for the terminator
  int current_address_ = 0;
  bool first_data_frame_ = true;
  int raw_count_ = 0;
  int frame_count_ = 0;
  int data_count_ = 0;
  std::unique_ptr<CloneResult> result_;
  Completion done_;
  int state_ = kIdle;
  Countdown countdown_;
  std::unique_ptr<PeriodicTask> tick_;
  // Cleared by the destructor, so that a tick whose callback destroyed the driver stops
  // touching it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool cancel_requested_ = false;
};
