// PortCatalog: the machine's serial ports under the program's port numbers, with the names
// the user recognises them by.
//
// The program names a port by a number 1-256. Without the user's say, 1-32 are /dev/ttyS0-31,
// 33-64 /dev/ttyUSB0-31 and 65-96 /dev/ttyACM0-31. The user's port map may give any number
// to any path; a number mapped to a device (by its node or by one of its links, such as the
// /dev/serial/by-id link of a USB adapter) names that device, and a default number that the
// map gives to another path no longer names its default device. A device that keeps no
// number this way (ttyAMA0, ttyUSB40, or one whose number was given away) has number 0. A
// node the system reports twice is listed once.
//
// The catalog is a value: built from one scan and the port map, it never changes and asks
// nothing of the system.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial_port_scanner.h"

struct PortEntry {
  int number = 0;       // the program's port number; 0 when it has none
  bool mapped = false;  // the number comes from the user's port map
  // What the system knows to call it: "FTDI FT232R USB UART (A10K3ZQ1)", "16550A UART".
  // Empty when nothing is known, and for a legacy port without hardware behind it.
  std::string name;
  SerialPortRecord record;
};

class PortCatalog {
 public:
  // No ports.
  PortCatalog() = default;
  // The scanned devices numbered by the port map (port number -> path). Entries are sorted
  // by number; those without one come last, in natural order of their device paths
  // (ttyAMA2 before ttyAMA10).
  PortCatalog(std::vector<SerialPortRecord> records, const std::map<int, std::string>& port_map);

  const std::vector<PortEntry>& entries() const { return entries_; }

  // The entry with this number, or null.
  const PortEntry* FindNumber(int number) const;
  // The entry whose device node or one of whose links is `path`, or null.
  const PortEntry* FindPath(std::string_view path) const;

  // The line that lists a port: "33: /dev/ttyUSB0 — FTDI FT232R USB UART (A10K3ZQ1)". The
  // number part is left out for 0, the name part when there is no name.
  static std::string ListLabel(int number, const PortEntry& entry);

  // How messages name a device: "/dev/ttyUSB0 (FTDI FT232R USB UART)", the path alone when
  // there is no name.
  static std::string DeviceLabel(const PortEntry& entry);

  // The name of a device: manufacturer and product (the product alone when it already
  // names the maker), else the USB ids ("USB device 0403:6001"), else the UART type; with
  // the serial number in brackets when asked for and known; control characters become
  // blanks. Empty when nothing is known or no hardware is behind the port.
  static std::string FriendlyName(const SerialPortRecord& record, bool with_serial_number);

  // The number a device path has without the port map: /dev/ttyS0 is 1, /dev/ttyUSB0 33,
  // /dev/ttyACM0 65; 0 for every other path.
  static int DefaultNumber(std::string_view device);

  // The number a list line stands for: after "COM" when the text starts with it, else the
  // leading decimal digits; 0 when there are none. Absurdly long numbers read as a number
  // above every port, never as a small one.
  static int NumberOfText(std::string_view text);

  // Compares texts with their runs of digits by value: "ttyS9" < "ttyS10".
  static bool NaturalLess(std::string_view a, std::string_view b);

 private:
  std::vector<PortEntry> entries_;
};
