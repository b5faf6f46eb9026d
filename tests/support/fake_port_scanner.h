// A serial port scanner whose devices the test plugs in and out, and the records of the
// devices a machine typically has.
#pragma once

#include <string>
#include <vector>

#include "platform/serial_port_scanner.h"

class FakePortScanner : public SerialPortScanner {
 public:
  std::vector<SerialPortRecord> Scan() override {
    ++scans_;
    return devices_;
  }
  // True once after a Plug, Unplug or Replace while notices are on (the default).
  bool TakeChangeNotice() override {
    const bool notice = notice_;
    notice_ = false;
    return notice;
  }

  void Plug(SerialPortRecord record) {
    devices_.push_back(std::move(record));
    notice_ = notices_;
  }
  // Removes the device with this node; nothing when there is none.
  void Unplug(const std::string& device);
  void Replace(std::vector<SerialPortRecord> devices) {
    devices_ = std::move(devices);
    notice_ = notices_;
  }
  // Whether a change is reported; false: the test checks the polling without notices.
  void SetNotices(bool on) { notices_ = on; }

  const std::vector<SerialPortRecord>& devices() const { return devices_; }
  int scans() const { return scans_; }

 private:
  std::vector<SerialPortRecord> devices_;
  bool notice_ = false;
  bool notices_ = true;
  int scans_ = 0;
};

// A built-in port /dev/ttyS<index>: a 16550A, or a legacy port where no UART answers.
SerialPortRecord LegacyPort(int index, bool has_hardware);

// An FTDI FT232R adapter on /dev/ttyUSB<index> with this serial number and its by-id link.
SerialPortRecord FtdiAdapter(int index, const std::string& serial_number);

// A modem-class (CDC-ACM) USB device on /dev/ttyACM<index>, without a by-id link.
SerialPortRecord AcmDevice(int index);
