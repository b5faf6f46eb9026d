#include "comm/clone_manager.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "base/overlays.h"
#include "platform/ui_service.h"

namespace {

// The speed switch sent at 9600 baud before a high-speed read or write: twenty preambles,
// the E8 frame with the model code, 01 and the two digits "09", then the reopening at the
// high speed is the driver's open state.
constexpr const char* kSpeedSwitchScript =
    "(9600,N,8,1)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 %04X%04X 01 %02X%02X FD";

// What the user can do about a port the system will not let them open.
constexpr const char* kPermissionHint =
    "You are not allowed to use %s. Serial ports belong to the \"dialout\" group: add your "
    "user to it (for example with \"sudo usermod -a -G dialout $USER\"), then log out and in "
    "again.";

// Which check lines follow the heading of each result code.
std::vector<int> CheckLinesOf(int code) {
  switch (code) {
    case 0:
      return {};
    case 10:
      return {0, 2, 3};
    case 11:
    case 12:
      return {0, 1, 2, 3, 4, 5};
    case 13:
      return {6, 7};
    case 14:
      return {0, 4, 5};
    case 16:
      return {};
    default:
      return {0, 1, 2, 3};
  }
}

// Replaces the first occurrence of `marker` in the overlay text; the value is never read
// as a format.
std::string Substitute(std::string text, const std::string& marker, const std::string& value) {
  const size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), value);
  return text;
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
                           TimerService& timers)
    : port_source_(std::move(port)),
      driver_(std::make_unique<CloneDriver>(std::move(device), timers)),
      progress_timer_(std::make_unique<PeriodicTask>(timers)) {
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
  if (view_ != nullptr) {
    view_->SetPhase(phase_);
    if (!progress_shown_) view_->ShowProgress();
    view_->SetMainWindowEnabled(false);
    view_->PaintProgress(0);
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
  if (manager->view_ != nullptr) manager->view_->PaintProgress(manager->ProgressCells());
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
    } else if (result.result == kCloneOk) {
      result.result = kCloneInfoRefused;
    }
  } else if (operation_ == CloneDriver::kRead) {
    if (read_handler_) {
      read_handler_(result);
    } else if (result.result == kCloneOk) {
      result.result = kCloneIncomplete;
    }
  }

  ShowError(result.result);

  progress_timer_->SetInterval(-1);
  if (view_ != nullptr) {
    if (progress_shown_) view_->PaintProgress(ProgressCells());
    view_->SetMainWindowEnabled(true);
    if (progress_shown_) view_->HideProgress();
  }
  progress_shown_ = false;

  // Last: the callback may start the next operation or even destroy the manager.
  Completion done = std::move(done_);
  done_ = nullptr;
  if (done) done(result);
}

std::string CloneManager::ErrorMessage(int code) const {
  if (code == kCloneOk) return "";
  TextStore& texts = CurrentTextStore();
  const int heading = code >= 0 && code <= kCloneSendFailed ? code : 1;
  std::string text = texts.GetLine("GI_Mess_CloneErr_Head", heading);
  if (code == kClonePortFailed) {
    text = Substitute(text, "%d", std::to_string(port_.number));
    if (driver_->Port().LastOpenError() == CommOpenError::kPermissionDenied) {
      return text + "\n\n" +
             Substitute(kPermissionHint, "%s",
                        port_.device.empty() ? DefaultSerialPortPath(port_.number) : port_.device);
    }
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

void CloneManager::ShowError(int code) const {
  if (code == kCloneOk) return;
  CurrentUi().ShowMessage(AppTitle(), ErrorMessage(code), MsgIcon::Error, MsgButtons::Ok);
}
