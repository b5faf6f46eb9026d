// SerialPort: the program's only access to the clone cable.
//
// It opens a numbered port with a setup string such as "9600,N,8,1", hands outgoing bytes
// to the system in chunks of at most 1,024 bytes driven by a send timer, and returns
// whatever bytes have arrived without ever waiting for more. The clone driver above it is a
// polling state machine that calls Read and Write from timer ticks, so no call here blocks
// for longer than one system write of one chunk.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/byte_buffer.h"
#include "base/periodic_task.h"
#include "platform/serial_device.h"
#include "platform/timer_service.h"

class SerialPort {
 public:
  // Turns a port number into the path of its device; an empty path means there is none.
  using PortResolver = std::function<std::string(int port_number)>;

  // Queue sizes: the output queue size is also the largest chunk of one system write.
  static constexpr int kInputQueueSize = 32000;
  static constexpr int kOutputQueueSize = 1024;

  // A closed port on the given device (the system's serial device by default), with its
  // send timer on the given timer service, which must outlive the port. Port numbers are
  // resolved with DefaultSerialPortPath until SetPortResolver says otherwise.
  SerialPort(std::unique_ptr<SerialDevice> device, TimerService& timers);

  // Closes the port; unsent bytes are dropped.
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Replaces the mapping from port numbers to device paths (the user's settings may map any
  // number to any path). An empty resolver restores the default mapping.
  void SetPortResolver(PortResolver resolver);

  // Opens the port with this number exclusively, with the baud, parity, data bits and stop
  // bits of the setup string, no flow control, DTR off and RTS on (where the device has
  // modem lines), both queues purged. False when the port is open already (nothing changes
  // then), when the setup string has fewer than four fields or a baud of 0, when the number
  // names no device, or when the device cannot be opened; LastOpenError says which
  // (kAlreadyOpen, kBadSetup, kNotFound, or what the device's Open gave).
  bool Open(int port_number, std::string_view setup);

  // Why the last Open failed; kOk after a successful one, and before the first.
  SerialOpenResult LastOpenError() const { return last_open_error_; }

  // Stops the send timer, closes the device and drops the bytes not yet handed to the
  // system; clears the write-failure and device-lost flags. Harmless when closed.
  void Close();
  bool IsOpen() const { return device_->IsOpen(); }

  // Queues the bytes for sending and hands the first chunk to the system at once when its
  // output queue is empty; the send timer hands over the rest. Nothing is queued on a closed
  // port. There is no limit on what may be queued. Always returns 0: a failure shows in
  // IsWriteFailed or IsDeviceLost.
  int Write(const uint8_t* bytes, int count);

  // Copies at most capacity bytes of what has arrived into destination and returns how
  // many; 0 on a closed port or when nothing is waiting. Never waits. When the device failed
  // (unplugged, hung up) it returns kSerialIoError and IsDeviceLost becomes true.
  int Read(uint8_t* destination, int capacity);

  // Bytes waiting in the system's input and output queues; 0 when closed or unknown.
  int GetInCount();
  int GetOutCount();

  // Everything not yet on the wire: the system's output queue plus the transmit buffer.
  int GetPendingCount();

  // True once the system took fewer bytes than offered within the write time-out; cleared
  // by Open and Close.
  bool IsWriteFailed() const { return write_failed_; }

  // True once a read or a write found the device gone (an unplugged USB adapter, a hang-up,
  // an I/O error) rather than merely quiet or slow. Nothing more is sent until the port is
  // closed; cleared by Open and Close.
  bool IsDeviceLost() const { return device_lost_; }

  // The port number of the last Open and the settings it used (they survive Close).
  int PortNumber() const { return port_number_; }
  const SerialSettings& Settings() const { return settings_; }

  // The write time-out of a chunk of count bytes at the current baud: 100000 / baud
  // milliseconds per byte plus 3,000 milliseconds.
  int WriteTimeoutMs(int count) const;

  // Parses a setup string into the settings: baud from the leading digits of the first
  // field, parity from the first letter of the second (N, E, O, M or S in either case; any
  // other letter means none), data bits from the leading digits of the third held to 4..8,
  // stop bits "1.5", "2" or else one. Fields not given keep their value. Returns false when
  // there are fewer than four fields or the baud reads as 0.
  static bool ParseSetup(std::string_view setup, SerialSettings* settings);

 private:
  static void OnSendTimer(void* self);
  void SendStep();

  std::unique_ptr<SerialDevice> device_;
  PortResolver resolver_;
  int port_number_ = 0;
  bool write_failed_ = false;
  bool device_lost_ = false;
  SerialOpenResult last_open_error_ = SerialOpenResult::kOk;
  ByteBuffer transmit_;
  SerialSettings settings_;
  std::unique_ptr<PeriodicTask> send_timer_;
};
