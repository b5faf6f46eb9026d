#include "comm/serial_port.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Value of the leading decimal digits, 0 when there are none; held at max instead of
// wrapping, so that an absurd number can never come out as a small one.
uint64_t LeadingNumber(std::string_view field, uint64_t max) {
  uint64_t value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') break;
    value = std::min(value * 10 + static_cast<uint64_t>(c - '0'), max);
  }
  return value;
}

// The fields between commas. A comma byte never occurs inside a multi-byte UTF-8 character,
// so splitting at every comma byte splits only at real commas.
std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace

SerialPort::SerialPort(std::unique_ptr<SerialDevice> device, TimerService& timers)
    : device_(std::move(device)), send_timer_(std::make_unique<PeriodicTask>(timers)) {
  send_timer_->SetCallback(&SerialPort::OnSendTimer, this);
}

SerialPort::~SerialPort() {
  Close();
  // The send step never calls out of this class, so the timer cannot be inside its own
  // callback here; hand it over anyway rather than rely on that.
  if (send_timer_->InCallback()) {
    send_timer_->Stop();
    PeriodicTask::DestroyLater(std::move(send_timer_));
  }
}

void SerialPort::SetPortResolver(PortResolver resolver) {
  resolver_ = std::move(resolver);
}

bool SerialPort::ParseSetup(std::string_view setup, SerialSettings* settings) {
  std::vector<std::string_view> fields = SplitFields(setup);
  if (fields.size() < 4) return false;
  SerialSettings parsed = *settings;
  parsed.baud = static_cast<uint32_t>(LeadingNumber(fields[0], UINT32_MAX));
  if (parsed.baud == 0) return false;

  const char parity = fields[1].empty() ? 'N' : fields[1][0];
  switch (parity) {
    case 'E':
    case 'e':
      parsed.parity = SerialSettings::Parity::kEven;
      break;
    case 'O':
    case 'o':
      parsed.parity = SerialSettings::Parity::kOdd;
      break;
    case 'M':
    case 'm':
      parsed.parity = SerialSettings::Parity::kMark;
      break;
    case 'S':
    case 's':
      parsed.parity = SerialSettings::Parity::kSpace;
      break;
    default:
      parsed.parity = SerialSettings::Parity::kNone;
      break;
  }

  parsed.data_bits = static_cast<int>(std::clamp<uint64_t>(LeadingNumber(fields[2], 99), 4, 8));

  if (fields[3] == "1.5") {
    parsed.stop_bits = SerialSettings::StopBits::kOneAndHalf;
  } else if (fields[3] == "2") {
    parsed.stop_bits = SerialSettings::StopBits::kTwo;
  } else {
    parsed.stop_bits = SerialSettings::StopBits::kOne;
  }
  *settings = parsed;
  return true;
}

bool SerialPort::Open(int port_number, std::string_view setup) {
  if (IsOpen()) {
    last_open_error_ = SerialOpenResult::kAlreadyOpen;
    return false;
  }
  port_number_ = port_number;
  write_failed_ = false;
  device_lost_ = false;
  if (!ParseSetup(setup, &settings_)) {
    last_open_error_ = SerialOpenResult::kBadSetup;
    return false;
  }
  const std::string path = resolver_ ? resolver_(port_number) : DefaultSerialPortPath(port_number);
  if (path.empty()) {
    last_open_error_ = SerialOpenResult::kNotFound;
    return false;
  }
  last_open_error_ = device_->Open(path, settings_);
  return last_open_error_ == SerialOpenResult::kOk;
}

void SerialPort::Close() {
  send_timer_->SetInterval(-1);
  device_->Close();
  transmit_.Clear();
  write_failed_ = false;
  device_lost_ = false;
}

int SerialPort::WriteTimeoutMs(int count) const {
  const int64_t per_byte = settings_.baud == 0 ? 0 : 100000 / static_cast<int64_t>(settings_.baud);
  return static_cast<int>(std::min<int64_t>(per_byte * count + 3000, INT32_MAX));
}

int SerialPort::Write(const uint8_t* bytes, int count) {
  if (!IsOpen()) return 0;
  send_timer_->SetInterval(-1);
  if (count > 0) transmit_.AppendBytes(bytes, static_cast<size_t>(count));
  send_timer_->SetInterval(0);
  SendStep();
  return 0;
}

int SerialPort::Read(uint8_t* destination, int capacity) {
  if (!IsOpen() || capacity <= 0) return 0;
  const int n = device_->Read(destination, capacity);
  if (n == kSerialIoError) device_lost_ = true;
  return n;
}

int SerialPort::GetInCount() {
  return IsOpen() ? device_->InCount() : 0;
}

int SerialPort::GetOutCount() {
  return IsOpen() ? device_->OutCount() : 0;
}

int SerialPort::GetPendingCount() {
  return GetOutCount() + static_cast<int>(transmit_.Length());
}

void SerialPort::OnSendTimer(void* self) {
  static_cast<SerialPort*>(self)->SendStep();
}

void SerialPort::SendStep() {
  if (!IsOpen() || device_lost_) {
    send_timer_->SetInterval(-1);
    return;
  }
  const int pending = static_cast<int>(transmit_.Length());
  const int chunk = std::min(pending, kOutputQueueSize);
  // Nothing goes to the system while it still holds earlier bytes, so that one write never
  // has to wait for more than its own chunk.
  if (device_->OutCount() > 0) {
    send_timer_->SetInterval(10);
    return;
  }
  if (chunk == 0) {
    send_timer_->SetInterval(-1);
    return;
  }
  const int written = device_->Write(transmit_.Data(), chunk, WriteTimeoutMs(chunk));
  if (written == kSerialIoError) {
    device_lost_ = true;
    send_timer_->SetInterval(-1);
    return;
  }
  if (written < chunk) {
    write_failed_ = true;
    send_timer_->SetInterval(-1);
    return;
  }
  if (chunk < pending) {
    transmit_.AssignBytes(transmit_.Data() + chunk, static_cast<size_t>(pending - chunk));
    send_timer_->SetInterval(10);
  } else {
    transmit_.Clear();
    send_timer_->SetInterval(-1);
  }
}
