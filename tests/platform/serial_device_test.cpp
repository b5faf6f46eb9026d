/*
 * Drives a SerialDevice from MakeSystemSerialDevice against a pseudo-terminal whose master side
 * stands in for the radio. The tests check that bytes cross both ways unchanged, and that reads
 * take only what is waiting. A hung-up line must give kSerialIoError while the device stays open.
 * Open must report a distinct SerialOpenResult for a second open, another user of the port, a
 * missing path, something that is not a terminal, an unsupported speed and a refused permission. A
 * closed device must return 0 from every call, and DefaultSerialPortPath must map port numbers to
 * device paths.
 */
#include "platform/serial_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// The far end of a pseudo-terminal plays the radio: what the device writes arrives here and
// what is written here arrives at the device.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    // O_NOCTTY keeps the test process from taking the terminal as its controlling one; grantpt and
    // unlockpt must both succeed before the slave path can be opened, and if any step fails, path_
    // stays empty, which the first test asserts against.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      path_ = ptsname(master_);
    }
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
  }
  const std::string& path() const { return path_; }

  // Collects until `expected` bytes have come, until two seconds pass with nothing to read, or
  // until a read fails, so a short reply gives a failed comparison rather than a hang.
  std::vector<uint8_t> ReadAvailable(size_t expected) {
    std::vector<uint8_t> bytes;
    while (bytes.size() < expected) {
      pollfd wait{master_, POLLIN, 0};
      if (poll(&wait, 1, 2000) <= 0) break;
      uint8_t buffer[4096];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
  }
  void Send(const std::vector<uint8_t>& bytes) {
    // An ASSERT failing inside a void member returns from Send only; the calling test keeps
    // running.
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The far end goes away, as a USB adapter does when it is pulled out: the device's side of
  // the terminal is hung up.
  void HangUp() {
    // Closing the master hangs up the slave side that the device holds open.
    close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string path_;
};

// Waits (a real pseudo-terminal needs a moment to pass bytes on) until n bytes are waiting.
bool WaitForInput(SerialDevice& device, int n) {
  // 200 tries of 5 ms each give the terminal up to about one second to pass the bytes on.
  for (int i = 0; i < 200 && device.InCount() < n; ++i) usleep(5000);
  return device.InCount() >= n;
}

const std::vector<uint8_t> kAwkwardBytes = {0xFE, 0xFE, 0xEE, 0xEF, 0xE0, 0x0D, 0x0A, 0x11,
                                            0x13, 0x00, 0x7F, 0x03, 0x1C, 0xFD, 0xFF};

TEST(SerialDevice, PassesEveryByteUnchangedBothWays) {
  PseudoTerminal radio;
  ASSERT_FALSE(radio.path().empty());
  auto device = MakeSystemSerialDevice();
  ASSERT_EQ(device->Open(radio.path(), SerialSettings{}), SerialOpenResult::kOk);
  EXPECT_TRUE(device->IsOpen());

  // Write must report every byte as written.
  EXPECT_EQ(device->Write(kAwkwardBytes.data(), static_cast<int>(kAwkwardBytes.size()), 1000),
            static_cast<int>(kAwkwardBytes.size()));
  EXPECT_EQ(radio.ReadAvailable(kAwkwardBytes.size()), kAwkwardBytes);

  radio.Send(kAwkwardBytes);
  ASSERT_TRUE(WaitForInput(*device, static_cast<int>(kAwkwardBytes.size())));
  std::vector<uint8_t> got(64);
  // A read takes at most its capacity and leaves the rest waiting.
  EXPECT_EQ(device->Read(got.data(), 10), 10);
  // 15 bytes are waiting and 10 were taken, so 5 remain.
  EXPECT_EQ(device->InCount(), static_cast<int>(kAwkwardBytes.size()) - 10);
  // Asks for up to 54 bytes, the room left in got, and gets just the 5 still waiting.
  EXPECT_EQ(device->Read(got.data() + 10, 54), static_cast<int>(kAwkwardBytes.size()) - 10);
  // Trims the unused tail of the 64-byte buffer so the comparison sees only what was read.
  got.resize(kAwkwardBytes.size());
  EXPECT_EQ(got, kAwkwardBytes);
  EXPECT_EQ(device->Read(got.data(), 10), 0) << "nothing waiting: returns at once";
}

TEST(SerialDevice, AHungUpLineIsAnErrorNotAQuietLine) {
  PseudoTerminal radio;
  auto device = MakeSystemSerialDevice();
  ASSERT_EQ(device->Open(radio.path(), SerialSettings{}), SerialOpenResult::kOk);
  uint8_t byte = 0x55;
  // On an open but silent line a read gives 0, which the hang-up below must not be mistaken for.
  EXPECT_EQ(device->Read(&byte, 1), 0) << "a quiet line";
  radio.HangUp();
  uint8_t bytes[4];
  EXPECT_EQ(device->Read(bytes, 4), kSerialIoError);
  EXPECT_EQ(device->Read(bytes, 4), kSerialIoError) << "it stays gone";
  EXPECT_EQ(device->Write(&byte, 1, 100), kSerialIoError);
  EXPECT_TRUE(device->IsOpen()) << "closing is the caller's decision";
}

TEST(SerialDevice, OpenRefusesASecondUserAndASecondOpen) {
  PseudoTerminal radio;
  auto first = MakeSystemSerialDevice();
  ASSERT_EQ(first->Open(radio.path(), SerialSettings{}), SerialOpenResult::kOk);
  // A second Open on the same object is refused and leaves the first connection open.
  EXPECT_EQ(first->Open(radio.path(), SerialSettings{}), SerialOpenResult::kAlreadyOpen);
  EXPECT_TRUE(first->IsOpen());
  auto second = MakeSystemSerialDevice();
  // A separate device is kept off a port already in use, and gets it once the first device closes.
  EXPECT_EQ(second->Open(radio.path(), SerialSettings{}), SerialOpenResult::kBusy);
  first->Close();
  EXPECT_EQ(second->Open(radio.path(), SerialSettings{}), SerialOpenResult::kOk);
}

TEST(SerialDevice, OpenFailuresSayWhy) {
  TempDir dir;
  auto device = MakeSystemSerialDevice();
  EXPECT_EQ(device->Open((dir.path() / "no-such-port").string(), SerialSettings{}),
            SerialOpenResult::kNotFound);
  std::string plain = dir.WriteFile("not-a-terminal", "x");
  EXPECT_EQ(device->Open(plain, SerialSettings{}), SerialOpenResult::kNotSerialPort);
  // A directory is refused the same way as a plain file.
  EXPECT_EQ(device->Open(dir.path().string(), SerialSettings{}), SerialOpenResult::kNotSerialPort);
  EXPECT_FALSE(device->IsOpen());
  EXPECT_EQ(TempDir::ReadFile(plain), "x") << "a file mistaken for the port stays as it was";

  PseudoTerminal radio;
  SerialSettings odd_speed;
  // The path is a working terminal, so the refusal can come only from the speed.
  odd_speed.baud = 12345;
  EXPECT_EQ(device->Open(radio.path(), odd_speed), SerialOpenResult::kBadSettings);

  // Root may open anything: the refusal is only seen as another user.
  if (geteuid() != 0) {
    // With every permission bit cleared, open fails for any user but root.
    chmod(plain.c_str(), 0);
    EXPECT_EQ(device->Open(plain, SerialSettings{}), SerialOpenResult::kPermissionDenied);
  }
}

TEST(SerialDevice, ClosedDeviceReadsAndWritesNothing) {
  auto device = MakeSystemSerialDevice();
  uint8_t byte = 0;
  EXPECT_EQ(device->Read(&byte, 1), 0);
  EXPECT_EQ(device->Write(&byte, 1, 10), 0);
  EXPECT_EQ(device->InCount(), 0);
  EXPECT_EQ(device->OutCount(), 0);
  device->Close();
}

TEST(SerialDevice, DefaultPortPaths) {
  struct Case {
    int number;
    const char* path;
  };
  // The cases cover each end of three blocks of 32: 1 to 32 give ttyS0 to ttyS31, 33 to 64 give
  // ttyUSB0 to ttyUSB31, and 65 to 96 give ttyACM0 to ttyACM31; 0, 97 and 256 give an empty path.
  for (Case c : {Case{1, "/dev/ttyS0"}, Case{32, "/dev/ttyS31"}, Case{33, "/dev/ttyUSB0"},
                 Case{64, "/dev/ttyUSB31"}, Case{65, "/dev/ttyACM0"}, Case{96, "/dev/ttyACM31"},
                 Case{0, ""}, Case{97, ""}, Case{256, ""}}) {
    EXPECT_EQ(DefaultSerialPortPath(c.number), c.path) << c.number;
  }
}

}  // namespace
