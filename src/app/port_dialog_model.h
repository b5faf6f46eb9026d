// PortDialogModel: the serial port dialog without the window.
//
// The dialog changes the ComPort setting in one of three ways (its kind):
//   0 number entry: a field for the port number, 1-256;
//   1 port list: the same field with a list of the numbers of the ports present, refilled
//     each time it is opened;
//   2 device list: the connected devices, one line each ("33: /dev/ttyUSB0 — FTDI FT232R
//     USB UART (A10K3ZQ1)"), sorted by number, refilled when it opens and kept up to date
//     while the dialog is open, so that a cable plugged in or out shows at once. The
//     previous choice is selected whenever it is present. A legacy port without hardware and
//     a device nothing is known about are not listed. A device that has no number under the
//     program's numbering (ttyAMA0, say) is offered under the first free number from 97.
//
// OK takes the number typed (kinds 0 and 1: blanks around it are ignored, the leading digits
// count) or the number of the chosen device (kind 2). A number outside 1-256 is refused with
// the out-of-range message and the dialog stays open. Choosing a device that has a stable
// /dev/serial/by-id link stores the port number -> link in the port map, so that the number
// keeps meaning that cable when it is plugged into another USB socket and gets another
// ttyUSB name; a device offered under a free number is mapped the same way (to its path when
// it has no link). Every accepted choice sends kEvPortChanged, so that the menu
// and toolbar show the new port. Cancel changes nothing.
//
// Texts come from the services' overlay: GI_AppInd_Opt_ComSel_Caption, _Notice (kinds 0, 1),
// _DeviceNotice (kind 2), _NoDevice, _Buttons, _SizeOfButtons, _OutofRange, GI_Sys_AppTitle.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/event_manager.h"
#include "base/periodic_task.h"
#include "base/services.h"
#include "comm/port_catalog.h"
#include "platform/serial_port_scanner.h"
#include "platform/timer_service.h"

class ProgramSettings;

class PortDialogModel {
 public:
  enum Kind { kNumberEntry = 0, kPortList = 1, kDeviceList = 2 };

  // While watching, how often the scanner's change notices are looked at, and after how long
  // the devices are scanned again without one (the system may not send notices at all).
  static constexpr int32_t kNoticeIntervalMs = 250;
  static constexpr int32_t kRescanIntervalMs = 1000;

  // A dialog of the kind (another value counts as 0) over the settings, which, like the
  // services (texts, the port scanner, timers for watching, the event manager for the
  // port-change event), must outlive it. The field starts as ComPort; the lists are empty
  // until the first Refill.
  PortDialogModel(int kind, ProgramSettings& settings, const Services& services);
  ~PortDialogModel();
  PortDialogModel(const PortDialogModel&) = delete;
  PortDialogModel& operator=(const PortDialogModel&) = delete;

  Kind kind() const { return kind_; }

  // --- Texts ---
  std::string Caption() const;
  // The explanation above the field, several lines.
  std::string Notice() const;
  std::string OkCaption() const;
  std::string CancelCaption() const;
  // A text as wide as each button should be.
  std::string ButtonSizeSample() const;
  // Shown in place of the list while the device list is empty; empty for kinds 0 and 1.
  std::string EmptyListText() const;
  // Tells the user (the services' UI, an error with OK) that the typed number is out of range.
  void ShowOutOfRange() const;

  // --- The field (kinds 0 and 1) ---
  const std::string& FieldText() const { return field_; }
  void SetFieldText(std::string text) { field_ = std::move(text); }

  // --- The list (kinds 1 and 2) ---
  // Kind 1: the numbers of the ports present, as decimal texts; kind 2: the device lines.
  const std::vector<std::string>& Items() const { return items_; }
  // Kind 2: the chosen line, -1 when none.
  int Selected() const { return selected_; }
  // Kind 2: the user chooses line `index` (-1 or out of range: none).
  void Select(int index);

  // Scans the ports again. Kind 1 replaces its numbers and keeps the field. Kind 2 replaces
  // its lines only when they differ and selects the previous choice when it is present (else
  // none). Returns whether the lines or the selection changed. Nothing for kind 0.
  bool Refill();

  // Kind 2: refills whenever the scanner notices a change, and every kRescanIntervalMs
  // besides, calling `changed` after each refill that changed something; until
  // StopWatching or destruction. Nothing for kinds 0 and 1.
  void StartWatching(std::function<void()> changed);
  void StopWatching();

  // --- OK ---
  // Kind 2 needs a chosen line; the other kinds always let OK run.
  bool CanAccept() const;
  // Applies the number (see above) and returns true: the dialog closes. False when the number
  // is outside 1-256: nothing changed, show OutOfRangeMessage and keep the dialog open.
  bool Accept();
  std::string OutOfRangeMessage() const;
  std::string MessageCaption() const;

  // The number typed in a field: leading and trailing blanks removed, then the leading
  // decimal digits; 0 when there are none.
  static int NumberOfField(std::string_view text);

 private:
  struct Line {
    int number = 0;
    bool free_number = false;  // offered under a free number, not yet in the port map
    std::string key;           // what stays the same for the device: its by-id link, or path
    SerialPortRecord record;
  };

  static void OnWatchTick(void* self);
  void WatchTick();
  bool RefillDevices();
  bool RefillNumbers();

  Kind kind_;
  ProgramSettings& settings_;
  TextStore& texts_;
  UiService& ui_;
  SerialPortScanner& scanner_;
  TimerService& timers_;
  EventManager& events_;

  std::string field_;
  std::vector<std::string> items_;
  std::vector<Line> lines_;  // kind 2: what each item stands for
  int selected_ = -1;
  // The choice to keep selected across refills: the device, else the number.
  std::string wanted_key_;
  int wanted_number_ = 0;

  std::function<void()> changed_;
  std::unique_ptr<PeriodicTask> watch_;
  int32_t since_scan_ms_ = 0;
};
