// The serial ports of this machine as the kernel sees them, for choosing the clone cable.
//
// A scan lists every terminal device that has hardware behind it in the kernel's device
// tree (a built-in UART, a USB serial adapter, a modem-class USB device, a board's own UART)
// with what the system knows about it: its device node, the stable links to it, its driver
// and the names its USB descriptors or the hardware database give. Virtual terminals and
// pseudo-terminals have no hardware and are never listed. Nothing is cached: every scan
// asks the system afresh, since cables come and go.
//
// The program installs nothing: the system scanner (libudev) answers until someone installs
// another one. Tests install a fake whose devices they plug in and out.
#pragma once

#include <memory>
#include <string>
#include <vector>

// One serial device as the system reports it. Texts the system does not know are empty.
struct SerialPortRecord {
  std::string device;              // the device node, e.g. "/dev/ttyUSB0"
  std::vector<std::string> links;  // every link to the node (/dev/serial/by-id/..., by-path/...)
  std::string by_id;               // the link under /dev/serial/by-id/, the same after replugging
  std::string driver;              // e.g. "ftdi_sio", "cdc_acm", "serial8250"
  std::string manufacturer;        // USB descriptor, else the hardware database's vendor name
  std::string product;             // USB descriptor, else the database's model; a UART's type
  std::string serial_number;       // USB descriptor
  std::string vendor_id;           // USB vendor id, four lower-case hex digits
  std::string model_id;            // USB product id, four lower-case hex digits
  // False for a legacy port the kernel registers whether or not a UART answers there (most
  // PCs get ttyS0-3 or ttyS0-31 that way); such a port opens, but nothing is behind it.
  bool has_hardware = true;
};

class SerialPortScanner {
 public:
  virtual ~SerialPortScanner() = default;

  // The machine's serial devices in no particular order. An empty list when the system
  // cannot be asked; a device whose details cannot be read is listed with what is known.
  virtual std::vector<SerialPortRecord> Scan() = 0;

  // Whether the system reported a device added or removed since the last call (which
  // clears the notice). Never waits. A scanner that cannot watch answers false, and the
  // caller falls back to scanning now and then.
  virtual bool TakeChangeNotice() { return false; }
};

// Where the system scanner looks.
struct SystemScannerOptions {
  // The device folder: the udev links are read below it ("serial/by-id", "serial/by-path"),
  // and without udev its nodes are listed.
  std::string dev_folder = "/dev";
  // False scans as if libudev could not be initialised (what the fallback lists is tested so).
  bool use_udev = true;
};

// The scanner of this system (libudev). When udev cannot be asked (it cannot be initialised,
// its enumeration fails, or it lists no serial device while such nodes exist, as in some
// containers), a scan lists the nodes of the device folder that port numbers name (ttyS0-31,
// ttyUSB0-31, ttyACM0-31; see DefaultSerialPortPath) and that are character devices, in port
// number order, with their udev links when there are any. Whether a UART answers behind such a
// ttyS node is not known then: it counts as having hardware.
std::unique_ptr<SerialPortScanner> MakeSystemSerialPortScanner(SystemScannerOptions options = {});
