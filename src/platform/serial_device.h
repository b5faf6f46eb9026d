// A serial device for the clone cable: opened exclusively, raw, and never waited on.
//
// The clone protocol polls the line from timer ticks, so every call here returns at once
// with what is there; only Write may take as long as its time-out while the system accepts
// a chunk of at most 1,024 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SerialSettings {
  enum class Parity { kNone, kEven, kOdd, kMark, kSpace };
  enum class StopBits { kOne, kOneAndHalf, kTwo };

  uint32_t baud = 9600;
  int data_bits = 8;  // 4..8; devices that cannot do fewer than 5 use 5
  Parity parity = Parity::kNone;
  StopBits stop_bits = StopBits::kOne;
  // Modem lines: the cable is powered from RTS and must not see DTR.
  bool dtr = false;
  bool rts = true;
};

// How opening a serial port ended: kOk, or why it failed, so that the caller can tell the
// user what to do about it. A device's Open never gives kBadSetup; the numbered port above it
// (comm/serial_port.h) gives it for a setup string it cannot use, and kNotFound also for a
// port number that names no device.
enum class SerialOpenResult {
  kOk,                // opened (also: no open was tried yet)
  kAlreadyOpen,       // it was open already and was left as it was
  kBadSetup,          // the setup string has fewer than four fields or a baud of 0
  kNotFound,          // no such device
  kPermissionDenied,  // the user may not open it (on Linux: not in the dialout group)
  kBusy,              // another program holds the port
  kNotSerialPort,     // the path names something that is not a terminal device
  kBadSettings,       // the device refused the speed or framing
  kFailed,            // any other system error
};

// What Read and Write return when the device failed rather than had nothing to pass on: an
// unplugged USB adapter, a hang-up, an I/O error. The device stays unusable until it is
// closed and opened again.
inline constexpr int kSerialIoError = -1;

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;

  // Opens the device at this path exclusively, in raw mode with the settings, no flow
  // control, and both queues purged. Modem lines are set where the device has them (a
  // pseudo-terminal has none; that is not an error). Fails with kAlreadyOpen when open
  // already.
  virtual SerialOpenResult Open(const std::string& path, const SerialSettings& settings) = 0;

  // Closes the device; bytes not yet sent may be dropped. Harmless when closed.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Reads at most capacity bytes of what has arrived, without waiting, and returns how many.
  // 0 when closed or when nothing is there; kSerialIoError when the device failed or hung
  // up, which a caller must not take for a quiet line.
  virtual int Read(uint8_t* destination, int capacity) = 0;

  // Hands the bytes to the system, waiting at most timeout_ms for it to take them all.
  // Returns how many it took: fewer than count on a time-out, 0 when closed, and
  // kSerialIoError when the device failed or hung up.
  virtual int Write(const uint8_t* source, int count, int timeout_ms) = 0;

  // Bytes waiting in the system's input and output queues; 0 when closed or unknown.
  virtual int InCount() = 0;
  virtual int OutCount() = 0;

  // Discards both queues.
  virtual void Purge() = 0;
};

// The device of this machine's serial ports (POSIX termios).
std::unique_ptr<SerialDevice> MakeSystemSerialDevice();

// The default device path of port number n (1-256) when the settings map none:
// 1-32 are /dev/ttyS0-31, 33-64 /dev/ttyUSB0-31, 65-96 /dev/ttyACM0-31. Empty for the rest.
std::string DefaultSerialPortPath(int port_number);
