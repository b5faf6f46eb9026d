#include "comm/clone_manager.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "base/overlays.h"
#include "base/placeholders.h"
#include "platform/device_holders.h"
#include "platform/ui_service.h"

namespace {

// The speed switch sent at 9600 baud before a high-speed read or write: twenty preambles,
// the E8 frame with the model code, 01 and the two digits "09", then the reopening at the
// high speed is the driver's open state.
constexpr const char* kSpeedSwitchScript =
    "(9600,N,8,1)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 %04X%04X 01 %02X%02X FD";

// The lines of GI_Mess_CloneErr_Check: what the user can check.
enum CheckLine : int {
  kCheckCable = 0,    // the clone cable is plugged in at both ends
  kCheckPower = 1,    // the radio is switched on
  kCheckPort = 2,     // the right port is chosen
  kCheckSpeed = 3,    // try normal speed
  kCheckFamily = 4,   // the radio belongs to the family
  kCheckRestart = 5,  // switch the radio off and on
  kCheckKind = 6,     // mobile and handheld sets cannot be mixed
  kCheckModel = 7,    // choose the radio's model
};

// Which check lines follow the heading of each result.
std::vector<int> CheckLinesOf(CloneResultCode code) {
  switch (code) {
    case CloneResultCode::kOk:
    case CloneResultCode::kNewerRefused:
      return {};
    case CloneResultCode::kNotConfirmed:
      return {kCheckCable, kCheckPort, kCheckSpeed};
    case CloneResultCode::kInfoRefused:
    case CloneResultCode::kAnswerRefused:
      return {kCheckCable, kCheckPower, kCheckPort, kCheckSpeed, kCheckFamily, kCheckRestart};
    case CloneResultCode::kKindMismatch:
      return {kCheckKind, kCheckModel};
    case CloneResultCode::kIdRefused:
      return {kCheckCable, kCheckFamily, kCheckRestart};
    case CloneResultCode::kPortLost:
      return {kCheckCable, kCheckPort};
    case CloneResultCode::kVerifyFailed:
      return {kCheckCable, kCheckSpeed, kCheckRestart};
    default:
      return {kCheckCable, kCheckPower, kCheckPort, kCheckSpeed};
  }
}

// The heading of a number that names no result.
constexpr CloneResultCode kGeneralHeading = CloneResultCode::kFailed;
constexpr CloneResultCode kLastResult = CloneResultCode::kCancelled;

// --- Why a port could not be opened, and what to do about it ---

// Lines of GI_Mess_CloneErr_Port.
constexpr int kPortMissing = 0;
constexpr int kPortNumberWithoutDevice = 1;
constexpr int kPortsPresent = 2;
constexpr int kNoPortsPresent = 3;
constexpr int kPortPermission = 4;
constexpr int kPortBusy = 5;
constexpr int kPortHeldBy = 6;
constexpr int kPortBusyProbe = 7;
constexpr int kPortNotSerial = 8;

std::string PortLine(TextStore& texts, int line, const std::string& value) {
  return FillPlaceholders(texts.GetLine("GI_Mess_CloneErr_Port", line), {value});
}

// What the user can do about a port the system named a reason for; empty when the reason
// says nothing the cable checks do not.
std::string PortAdvice(TextStore& texts, SerialOpenResult error, const ClonePort& port) {
  const std::string device = port.device.empty() ? DefaultSerialPortPath(port.number) : port.device;
  switch (error) {
    case SerialOpenResult::kNotFound: {
      std::string text =
          device.empty()
              ? FillPlaceholders(texts.GetLine("GI_Mess_CloneErr_Port", kPortNumberWithoutDevice),
                                 {}, {std::to_string(port.number)})
              : PortLine(texts, kPortMissing, device);
      if (port.present_ports.empty()) return text + "\n\n" + PortLine(texts, kNoPortsPresent, "");
      text += "\n\n" + PortLine(texts, kPortsPresent, "");
      for (const std::string& present : port.present_ports) text += "\n    " + present;
      return text;
    }
    case SerialOpenResult::kPermissionDenied:
      return PortLine(texts, kPortPermission, device);
    case SerialOpenResult::kBusy: {
      std::string holders;
      for (const DeviceHolder& holder : FindDeviceHolders(device)) {
        if (!holders.empty()) holders += ", ";
        holders += (holder.command.empty() ? "?" : holder.command) + " (process " +
                   std::to_string(holder.pid) + ")";
      }
      return PortLine(texts, kPortBusy, device) + "\n" +
             (holders.empty() ? PortLine(texts, kPortBusyProbe, "")
                              : PortLine(texts, kPortHeldBy, holders));
    }
    case SerialOpenResult::kNotSerialPort:
      return PortLine(texts, kPortNotSerial, device);
    default:
      return "";
  }
}

int64_t ExpectedBytes(std::span<const AddressRange> ranges) {
  int64_t sum = 0;
  for (const AddressRange& range : ranges) {
    if (range.last < range.first) break;
    sum += int64_t{range.last} - range.first + 1;
  }
  return sum;
}

}  // namespace

CloneManager::CloneManager(ClonePortSource port, std::unique_ptr<SerialDevice> device,
                           const Services& services)
    : port_source_(std::move(port)),
      services_(services),
      timers_(services.timers),
      driver_(std::make_unique<CloneDriver>(std::move(device), services.timers)),
      progress_timer_(std::make_unique<PeriodicTask>(services.timers)) {
  // The driver names ports by number; the number of the running operation stands for the
  // device of the user's choice, any other for its default device.
  driver_->Port().SetPortResolver([this](int port_number) {
    return port_number == port_.number && !port_.device.empty()
               ? port_.device
               : DefaultSerialPortPath(port_number);
  });
  progress_timer_->SetCallback(&CloneManager::OnProgressTick, this);
}

CloneManager::~CloneManager() {
  if (progress_timer_->InCallback()) {
    progress_timer_->Stop();
    PeriodicTask::DestroyLater(std::move(progress_timer_));
  }
  driver_.reset();
  if (progress_shown_ && view_ != nullptr) view_->HideProgress();
}

void CloneManager::SetModelCode(int high, int low) {
  model_high_ = high;
  model_low_ = low;
  driver_->SetModelCode(high, low);
}

void CloneManager::SetImageSize(int size) {
  driver_->SetImageSize(size);
}

void CloneManager::Configure(bool allow_high) {
  if (port_source_) port_ = port_source_();
  const int port = port_.number;
  const bool high_speed = allow_high && port_.high_speed;
  driver_->SetEchoCheck(true);
  if (high_speed) {
    char script[128];
    std::snprintf(script, sizeof script, kSpeedSwitchScript, model_high_ & 0xFFFF, 0, 0x30, 0x39);
    driver_->SetPort(port, kCloneSetupHigh);
    driver_->SetCommandPreamble(kCloneCommandPreambleHigh);
    driver_->SetDataPreamble(kCloneDataPreambleHigh);
    driver_->SetScript(script);
  } else {
    driver_->SetPort(port, kCloneSetupNormal);
    driver_->SetCommandPreamble(kCloneCommandPreambleNormal);
    driver_->SetDataPreamble(kCloneDataPreambleNormal);
    driver_->SetScript("");
  }
}

bool CloneManager::Information(Completion done) {
  if (IsBusy()) return false;
  operation_ = CloneDriver::kInformation;
  expected_bytes_ = 0;
  done_ = std::move(done);
  Configure(false);
  if (view_ != nullptr) view_->SetMainWindowEnabled(false);
  driver_->StartInformation([this](CloneResult& result) { OnDriverDone(result); });
  return true;
}

bool CloneManager::Read(std::span<const AddressRange> ranges, Completion done) {
  if (IsBusy()) return false;
  operation_ = CloneDriver::kRead;
  expected_bytes_ = ExpectedBytes(ranges);
  done_ = std::move(done);
  Configure(true);
  driver_->StartRead(ranges, [this](CloneResult& result) { OnDriverDone(result); });
  StartProgress();
  return true;
}

bool CloneManager::Read(Completion done) {
  if (IsBusy()) return false;
  operation_ = CloneDriver::kRead;
  expected_bytes_ = 0;
  done_ = std::move(done);
  Configure(true);
  driver_->StartRead([this](CloneResult& result) { OnDriverDone(result); });
  StartProgress();
  return true;
}

bool CloneManager::Write(const EepromImage& image, std::span<const AddressRange> ranges,
                         Completion done) {
  if (IsBusy()) return false;
  operation_ = CloneDriver::kWrite;
  expected_bytes_ = ExpectedBytes(ranges);
  done_ = std::move(done);
  Configure(true);
  driver_->StartWrite(image, ranges, [this](CloneResult& result) { OnDriverDone(result); });
  StartProgress();
  return true;
}

void CloneManager::StartProgress() {
  started_ms_ = timers_.TickCount();
  if (view_ != nullptr) {
    view_->SetPhase(phase_);
    if (!progress_shown_) {
      view_->ShowPortLabel(PortLabel());
      view_->ShowProgress();
    }
    view_->OfferCancel(Cancellable(), [this] { Cancel(); });
    view_->SetMainWindowEnabled(false);
    view_->PaintProgress(0);
    view_->ShowTransferred(0, expected_bytes_);
    view_->ShowProgressText(ProgressText(services_.texts, operation_, 0, expected_bytes_, 0));
  }
  progress_shown_ = true;
  progress_timer_->SetInterval(kProgressIntervalMs);
}

void CloneManager::OnProgressTick(void* self) {
  auto* manager = static_cast<CloneManager*>(self);
  if (!manager->driver_->IsBusy()) {
    manager->progress_timer_->SetInterval(-1);
    return;
  }
  if (manager->view_ != nullptr) {
    const int64_t data = manager->driver_->DataByteCount();
    manager->view_->PaintProgress(manager->ProgressCells());
    manager->view_->ShowTransferred(data, manager->expected_bytes_);
    manager->view_->ShowProgressText(
        ProgressText(manager->services_.texts, manager->operation_, data, manager->expected_bytes_,
                     manager->timers_.TickCount() - manager->started_ms_));
  }
}

bool CloneManager::Cancellable() const {
  // The read that checks a write belongs to the write (a step of a command of two) and runs
  // to its end as the write does.
  return operation_ != CloneDriver::kWrite && phase_.empty();
}

bool CloneManager::Cancel() {
  return Cancellable() && driver_->Cancel();
}

std::string CloneManager::GroupThousands(int64_t number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return number < 0 ? "-" + digits : digits;
}

std::string CloneManager::ProgressText(TextStore& texts, int operation, int64_t data_bytes,
                                       int64_t expected_bytes, uint32_t elapsed_ms) {
  // Lines: 0 information, 1 read, 2 write, 3 the time left.
  if (operation == CloneDriver::kInformation) return texts.GetLine("GI_AppInd_CloneProgress", 0);
  std::string text =
      texts.GetLine("GI_AppInd_CloneProgress", operation == CloneDriver::kWrite ? 2 : 1);
  text = FillPlaceholders(text, {GroupThousands(data_bytes), GroupThousands(expected_bytes)});
  // The rate of the first moments says little (the port opens, the radio starts): no
  // estimate before a second has passed.
  if (elapsed_ms >= 1000 && data_bytes > 0 && expected_bytes > data_bytes) {
    const int64_t left_ms = (expected_bytes - data_bytes) * int64_t{elapsed_ms} / data_bytes;
    text += " " + FillPlaceholders(texts.GetLine("GI_AppInd_CloneProgress", 3),
                                   {std::to_string((left_ms + 999) / 1000)});
  }
  return text;
}

int CloneManager::ProgressCells(int64_t data_bytes, int64_t expected_bytes) {
  if (expected_bytes <= 0 || data_bytes <= 0) return 0;
  return static_cast<int>(std::min<int64_t>(data_bytes * 33 / expected_bytes, kProgressCells));
}

int CloneManager::ProgressCells() const {
  return ProgressCells(driver_->DataByteCount(), expected_bytes_);
}

void CloneManager::OnDriverDone(CloneResult& result) {
  // A handler judges only a success of its own operation; without one the answer cannot be
  // judged, which counts as not accepted (a failure code of the driver says more and stays).
  if (operation_ == CloneDriver::kInformation) {
    if (information_handler_) {
      information_handler_(result);
    } else if (result.result == CloneResultCode::kOk) {
      result.result = CloneResultCode::kInfoRefused;
    }
  } else if (operation_ == CloneDriver::kRead) {
    if (read_handler_) {
      read_handler_(result);
    } else if (result.result == CloneResultCode::kOk) {
      result.result = CloneResultCode::kIncomplete;
    }
  }

  ShowError(result.result);

  progress_timer_->SetInterval(-1);
  if (view_ != nullptr) {
    if (progress_shown_) {
      view_->PaintProgress(ProgressCells());
      view_->ShowTransferred(driver_->DataByteCount(), expected_bytes_);
    }
    view_->SetMainWindowEnabled(true);
    if (progress_shown_) view_->HideProgress();
  }
  progress_shown_ = false;

  // Last: the callback may start the next operation or even destroy the manager.
  Completion done = std::move(done_);
  done_ = nullptr;
  if (done) done(result);
}

std::string CloneManager::ErrorMessage(CloneResultCode code) const {
  if (code == CloneResultCode::kOk) return "";
  TextStore& texts = services_.texts;
  const int number = static_cast<int>(code);
  const CloneResultCode heading =
      number >= 0 && number <= static_cast<int>(kLastResult) ? code : kGeneralHeading;
  std::string text = texts.GetLine("GI_Mess_CloneErr_Head", static_cast<int>(heading));
  if (code == CloneResultCode::kPortFailed) {
    text = FillPlaceholders(text, {PortLabel()}, {std::to_string(port_.number)});
    const std::string advice = PortAdvice(texts, driver_->Port().LastOpenError(), port_);
    if (!advice.empty()) return text + "\n\n" + advice;
  }
  const std::vector<int> lines = CheckLinesOf(heading);
  if (lines.empty()) return text;
  text += "\n\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\n";
    text += texts.GetLine("GI_Mess_CloneErr_Check", lines[i]);
  }
  return text;
}

std::string CloneManager::PortLabel() const {
  if (!port_.label.empty()) return port_.label;
  return port_.device.empty() ? std::to_string(port_.number) : port_.device;
}

void CloneManager::ShowError(CloneResultCode code) const {
  // A cancel is the user's own doing: nothing to explain.
  if (code == CloneResultCode::kOk || code == CloneResultCode::kCancelled) return;
  services_.ui.ShowMessage(AppTitle(services_.texts), ErrorMessage(code), MsgIcon::Error,
                           MsgButtons::Ok);
}
