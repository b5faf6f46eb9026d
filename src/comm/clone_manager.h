// CloneManager: the layer between the main window's clone commands and the protocol driver.
//
// It owns the driver, configures it from the user's port choice before every operation (port
// number and its device, normal or high speed with their preambles and speed-switch script,
// echo check), starts the information, read and write operations, keeps the main window
// disabled and the progress bar painted while one runs (through a CloneProgressView), lets
// the main window's two handlers judge the radio's answers, and turns every failing result
// code into one message built from the overlay's GI_Mess_CloneErr_Head and
// GI_Mess_CloneErr_Check lines.
//
// When an operation ends, in this order: the information or read handler judges the result
// (and may change its code), the message of a failing result is shown, the main window is
// enabled and the progress window hidden, and then the operation's completion callback runs
// (cleared first, so that it may start the next operation).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/periodic_task.h"
#include "base/services.h"
#include "comm/clone_driver.h"
#include "comm/clone_progress_view.h"
#include "platform/serial_device.h"
#include "platform/timer_service.h"
#include "radio/eeprom_image.h"

// The port an operation uses, as the user chose it: the port number (1-256), the device path
// it stands for, and whether read and write switch to high speed.
struct ClonePort {
  int number = 1;
  std::string device;
  bool high_speed = false;
  // How messages and the progress window name the port, e.g. "/dev/ttyUSB0 (FTDI FT232R USB
  // UART)"; empty: the device path (or the port number when there is no device).
  std::string label;
  // The ports present when the operation started, one list line each ("33: /dev/ttyUSB0 —
  // FTDI FT232R USB UART (A10K3ZQ1)"), offered when the chosen device is not there.
  std::vector<std::string> present_ports;
};
// Asked before every operation, so that a change of the user's choice applies to the next one.
using ClonePortSource = std::function<ClonePort()>;

// Port configuration of the two speeds.
inline constexpr const char* kCloneSetupNormal = "9600,N,8,1";
inline constexpr const char* kCloneSetupHigh = "38400,N,8,1";
inline constexpr int kCloneCommandPreambleNormal = 12;
inline constexpr int kCloneCommandPreambleHigh = 48;
inline constexpr int kCloneDataPreambleNormal = 0;
inline constexpr int kCloneDataPreambleHigh = 50;

class CloneManager {
 public:
  // Judges a result of its operation; may change the result code. Handlers see every
  // result of their operation and act only on CloneResultCode::kOk.
  using Handler = std::function<void(CloneResult& result)>;
  // The end of an operation, with the final result code; the manager is idle by then.
  using Completion = std::function<void(CloneResult& result)>;

  static constexpr int kProgressCells = 32;
  static constexpr int kProgressIntervalMs = 30;

  // An idle manager with its driver on the device and the services' timers; errors are shown
  // through the services' UI in their texts. The services must outlive it. `port` is asked
  // for the port before every operation; the driver opens the device it names.
  CloneManager(ClonePortSource port, std::unique_ptr<SerialDevice> device,
               const Services& services);

  // Abandons a running operation without its callbacks and hides the progress window.
  ~CloneManager();
  CloneManager(const CloneManager&) = delete;
  CloneManager& operator=(const CloneManager&) = delete;

  // Where progress and the main window's state go; null (the default) for nowhere. The
  // caller keeps ownership and sets null before destroying it.
  void SetView(CloneProgressView* view) { view_ = view; }

  // The step the progress window of the next reads and writes shows (CloneProgressView::
  // SetPhase); empty (the default) for none.
  void SetPhase(std::string phase) { phase_ = std::move(phase); }

  // Installed once by the main window.
  void SetInformationHandler(Handler handler) { information_handler_ = std::move(handler); }
  void SetReadHandler(Handler handler) { read_handler_ = std::move(handler); }

  // Passed to the driver for the next operations.
  void SetModelCode(int high, int low);
  void SetImageSize(int size);

  bool IsBusy() const { return driver_->IsBusy(); }

  // Start an operation; false, and nothing changes, while one runs. Information always
  // runs at normal speed and shows no progress window; read and write use the speed of the
  // ComSpeedHigh setting and show the progress window. A read without ranges takes
  // whatever the radio sends. A write sends a copy of the image.
  bool Information(Completion done);
  bool Read(std::span<const AddressRange> ranges, Completion done);
  bool Read(Completion done);
  bool Write(const EepromImage& image, std::span<const AddressRange> ranges, Completion done);

  // The message of a result code: the heading Head(code), a blank line and the check lines
  // the code calls for; empty for kOk. For kPortFailed the heading names the port by its label, and
  // when the system said why it could not be opened the message says what is wrong and how
  // to fix it instead of the cable checks: no such device (with the ports that are present),
  // no permission (the dialout group), busy (with the processes holding it, where the system
  // tells), not a serial port. A number past the last result gets the general heading of kFailed. A
  // missing overlay line is fatal, as every overlay lookup.
  std::string ErrorMessage(CloneResultCode code) const;

  // How the port of the running (or last) operation is named: its label, else its device
  // path, else its number.
  std::string PortLabel() const;

  // Shows ErrorMessage(code) with the error icon and the application title; nothing for kOk
  // and kCancelled.
  void ShowError(CloneResultCode code) const;

  // The cells of the 32-cell bar to fill after data_bytes of expected_bytes have passed:
  // data_bytes x 33 / expected_bytes, at most 32; 0 when nothing is expected.
  static int ProgressCells(int64_t data_bytes, int64_t expected_bytes);

  // The bar of the running (or last) read or write.
  int ProgressCells() const;

  // Ends the running information or read (CloneDriver::Cancel): its completion sees
  // kCancelled and no message is shown, since the user asked for it. False, and nothing
  // changes, when idle, writing, or reading back a write to check it (a write always runs to
  // its end).
  bool Cancel();
  // Whether Cancel would end the running operation.
  bool CanCancel() const { return Cancellable() && driver_->CanCancel(); }

  // What the progress window says about the running operation: "Reading the radio — 8,192
  // of 16,144 bytes — 24 s left" (the time left once a second has passed and data flows,
  // from the rate so far); the lines of the overlay's GI_AppInd_CloneProgress.
  static std::string ProgressText(TextStore& texts, int operation, int64_t data_bytes,
                                  int64_t expected_bytes, uint32_t elapsed_ms);

  // The number with its thousands grouped as the program's messages write them: 16,144.
  static std::string GroupThousands(int64_t number);

  // The driver, for tracing and for asking why the port could not be opened.
  CloneDriver& driver() { return *driver_; }

 private:
  // Asks for the port and sets the driver up for it; the speed is normal when `allow_high`
  // is false (information always runs at normal speed).
  void Configure(bool allow_high);
  void BeginOperation(int operation, std::span<const AddressRange>* ranges, Completion done);
  void StartProgress();
  bool Cancellable() const;
  void OnDriverDone(CloneResult& result);
  static void OnProgressTick(void* self);

  ClonePortSource port_source_;
  const Services& services_;
  TimerService& timers_;
  ClonePort port_;  // the port of the running (or last) operation
  CloneProgressView* view_ = nullptr;
  Handler information_handler_;
  Handler read_handler_;
  Completion done_;
  std::unique_ptr<CloneDriver> driver_;
  int model_high_ = 0;
  int model_low_ = 0;
  int64_t expected_bytes_ = 0;
  int operation_ = 0;
  std::string phase_;
  bool progress_shown_ = false;
  uint32_t started_ms_ = 0;  // the timer service's tick count when the operation started
  std::unique_ptr<PeriodicTask> progress_timer_;
};
