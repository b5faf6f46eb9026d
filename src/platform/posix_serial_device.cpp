// SerialDevice on POSIX termios.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "platform/serial_device.h"

namespace {

bool SpeedOf(uint32_t baud, speed_t* speed) {
  struct Rate {
    uint32_t baud;
    speed_t speed;
  };
  static constexpr Rate kRates[] = {
      {300, B300},     {600, B600},       {1200, B1200},     {2400, B2400},
      {4800, B4800},   {9600, B9600},     {19200, B19200},   {38400, B38400},
      {57600, B57600}, {115200, B115200}, {230400, B230400},
  };
  for (const Rate& rate : kRates) {
    if (rate.baud == baud) {
      *speed = rate.speed;
      return true;
    }
  }
  return false;
}

tcflag_t DataBitsFlag(int bits) {
  switch (bits) {
    case 8:
      return CS8;
    case 7:
      return CS7;
    case 6:
      return CS6;
    default:
      return CS5;
  }
}

// Errors of a read or write that mean "try again", not "the device is gone".
bool IsTransient(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// Whether the device has hung up or reports an error, without waiting. A terminal whose
// adapter was unplugged (or whose pseudo-terminal's other end closed) reads as end of file,
// which in raw mode without a minimum count looks the same as a quiet line: only poll tells.
bool HasHungUp(int fd) {
  pollfd check{fd, POLLIN, 0};
  if (poll(&check, 1, 0) < 0) return !IsTransient(errno);
  return (check.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class PosixSerialDevice : public SerialDevice {
 public:
  ~PosixSerialDevice() override { Close(); }

  SerialOpenResult Open(const std::string& path, const SerialSettings& settings) override {
    if (fd_ >= 0) return SerialOpenResult::kAlreadyOpen;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      switch (errno) {
        case ENOENT:
        case ENXIO:
        case ENODEV:
          return SerialOpenResult::kNotFound;
        case EACCES:
        case EPERM:
          return SerialOpenResult::kPermissionDenied;
        case EBUSY:
          return SerialOpenResult::kBusy;
        case EISDIR:
          return SerialOpenResult::kNotSerialPort;
        default:
          return SerialOpenResult::kFailed;
      }
    }
    // A file, a pipe or a mistyped link: no terminal settings would ever take.
    if (!isatty(fd)) {
      ::close(fd);
      return SerialOpenResult::kNotSerialPort;
    }
    // Nobody else may share the cable: an advisory lock for programs that honour it, and the
    // terminal's exclusive mode for the rest.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return SerialOpenResult::kBusy;
    }
    SerialOpenResult framing = Configure(fd, settings);
    if (framing != SerialOpenResult::kOk) {
      ::close(fd);
      return framing;
    }
    ioctl(fd, TIOCEXCL);
    SetModemLines(fd, settings);
    tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    return SerialOpenResult::kOk;
  }

  void Close() override {
    if (fd_ < 0) return;
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
  }

  bool IsOpen() const override { return fd_ >= 0; }

  int Read(uint8_t* destination, int capacity) override {
    if (fd_ < 0 || capacity <= 0) return 0;
    const ssize_t n = ::read(fd_, destination, static_cast<size_t>(capacity));
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && !IsTransient(errno)) return kSerialIoError;
    return HasHungUp(fd_) ? kSerialIoError : 0;
  }

  int Write(const uint8_t* source, int count, int timeout_ms) override {
    if (fd_ < 0 || count <= 0) return 0;
    const int64_t deadline = NowMs() + timeout_ms;
    int written = 0;
    while (written < count) {
      ssize_t n = ::write(fd_, source + written, static_cast<size_t>(count - written));
      if (n > 0) {
        written += static_cast<int>(n);
        continue;
      }
      if (n < 0 && !IsTransient(errno)) return kSerialIoError;
      const int64_t left = deadline - NowMs();
      if (left <= 0) break;
      pollfd wait{fd_, POLLOUT, 0};
      if (poll(&wait, 1, static_cast<int>(left)) > 0 &&
          (wait.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return kSerialIoError;
      }
    }
    return written;
  }

  int InCount() override { return QueueCount(FIONREAD); }
  int OutCount() override { return QueueCount(TIOCOUTQ); }

  void Purge() override {
    if (fd_ >= 0) tcflush(fd_, TCIOFLUSH);
  }

 private:
  static SerialOpenResult Configure(int fd, const SerialSettings& settings) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return SerialOpenResult::kFailed;
    speed_t speed;
    if (!SpeedOf(settings.baud, &speed)) return SerialOpenResult::kBadSettings;
    cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | DataBitsFlag(settings.data_bits);
    switch (settings.parity) {
      case SerialSettings::Parity::kNone:
        break;
      case SerialSettings::Parity::kEven:
        tio.c_cflag |= PARENB;
        break;
      case SerialSettings::Parity::kOdd:
        tio.c_cflag |= PARENB | PARODD;
        break;
      case SerialSettings::Parity::kMark:
        tio.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
      case SerialSettings::Parity::kSpace:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    }
    // The hardware makes 1.5 stop bits out of "two" when words are 5 bits long.
    if (settings.stop_bits != SerialSettings::StopBits::kOne) tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) {
      return SerialOpenResult::kBadSettings;
    }
    if (tcsetattr(fd, TCSANOW, &tio) != 0) return SerialOpenResult::kBadSettings;
    return SerialOpenResult::kOk;
  }

  static void SetModemLines(int fd, const SerialSettings& settings) {
    int lines = 0;
    // A pseudo-terminal or an adapter without modem lines refuses this; the cable then
    // simply is not powered from them, which is not a reason to fail.
    if (ioctl(fd, TIOCMGET, &lines) != 0) return;
    lines = settings.dtr ? (lines | TIOCM_DTR) : (lines & ~TIOCM_DTR);
    lines = settings.rts ? (lines | TIOCM_RTS) : (lines & ~TIOCM_RTS);
    ioctl(fd, TIOCMSET, &lines);
  }

  int QueueCount(unsigned long request) {
    if (fd_ < 0) return 0;
    int count = 0;
    if (ioctl(fd_, request, &count) != 0 || count < 0) return 0;
    return count;
  }

  int fd_ = -1;
};

}  // namespace

std::unique_ptr<SerialDevice> MakeSystemSerialDevice() {
  return std::make_unique<PosixSerialDevice>();
}

std::string DefaultSerialPortPath(int port_number) {
  if (port_number >= 1 && port_number <= 32) return "/dev/ttyS" + std::to_string(port_number - 1);
  if (port_number >= 33 && port_number <= 64) {
    return "/dev/ttyUSB" + std::to_string(port_number - 33);
  }
  if (port_number >= 65 && port_number <= 96) {
    return "/dev/ttyACM" + std::to_string(port_number - 65);
  }
  return {};
}
