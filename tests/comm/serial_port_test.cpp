/*
 * Tests SerialPort over an in-memory MemoryLine driven by a ManualClock, with one test over a real
 * pseudo-terminal. ParseSetup turns the setup text into SerialSettings, and Open resolves a port
 * number to a path before opening the device. Large writes leave in chunks of up to 1024 bytes. A
 * timer ticking every 10 ms offers the next chunk only once the system queue is empty, and it
 * stops when all bytes are out or a write comes up short. Close drops anything still queued and
 * clears the failure flag.
 */
#include "comm/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <numeric>
#include <vector>

#include "support/manual_clock.h"
#include "support/memory_line.h"

namespace {

using Parity = SerialSettings::Parity;
using StopBits = SerialSettings::StopBits;

struct SetupCase {
  const char* setup;
  bool ok;
  uint32_t baud;
  Parity parity;
  int data_bits;
  StopBits stop_bits;
};

TEST(CommSetup, ParsesTheFourFields) {
  // Parity goes by the first letter in either case, and an empty field means none. Stop bits are
  // one and a half only for the exact text 1.5 and two only for 2; other text such as "1.50" or "2
  // " gives one. Data bits are clamped into 4 to 8, and non-numeric text also ends at 4. The baud
  // keeps its leading digits and saturates at UINT32_MAX, and fields past the fourth are ignored.
  const SetupCase cases[] = {
      {"9600,N,8,1", true, 9600, Parity::kNone, 8, StopBits::kOne},
      {"38400,n,8,1", true, 38400, Parity::kNone, 8, StopBits::kOne},
      {"9600,E,7,2", true, 9600, Parity::kEven, 7, StopBits::kTwo},
      {"9600,odd,8,1.5", true, 9600, Parity::kOdd, 8, StopBits::kOneAndHalf},
      {"9600,m,8,1.50", true, 9600, Parity::kMark, 8, StopBits::kOne},
      {"9600,S,8,2 ", true, 9600, Parity::kSpace, 8, StopBits::kOne},
      {"9600,N,9,1", true, 9600, Parity::kNone, 8, StopBits::kOne},
      {"9600,N,3,1", true, 9600, Parity::kNone, 4, StopBits::kOne},
      {"9600,N,x,1", true, 9600, Parity::kNone, 4, StopBits::kOne},
      {"19200baud,,8,1,extra", true, 19200, Parity::kNone, 8, StopBits::kOne},
      {"99999999999999999999,N,8,1", true, UINT32_MAX, Parity::kNone, 8, StopBits::kOne},
      // Refused: a baud of 0 would divide the write time-out, and every field is needed.
      {"0,N,8,1", false, 0, Parity::kNone, 0, StopBits::kOne},
      {"fast,N,8,1", false, 0, Parity::kNone, 0, StopBits::kOne},
      {"9600,N,8", false, 0, Parity::kNone, 0, StopBits::kOne},
      {"", false, 0, Parity::kNone, 0, StopBits::kOne},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.setup);
    SerialSettings settings;
    settings.baud = 1234;  // a refused string leaves the settings alone
    ASSERT_EQ(SerialPort::ParseSetup(c.setup, &settings), c.ok);
    if (!c.ok) {
      EXPECT_EQ(settings.baud, 1234u);
      continue;
    }
    EXPECT_EQ(settings.baud, c.baud);
    EXPECT_EQ(settings.parity, c.parity);
    EXPECT_EQ(settings.data_bits, c.data_bits);
    EXPECT_EQ(settings.stop_bits, c.stop_bits);
  }
}

// A port on an in-memory line whose numbers resolve to "/dev/test<n>".
class CommTest : public ::testing::Test {
 protected:
  // The port takes ownership of the line, so the raw pointer is saved before the move and stays
  // valid only while comm_ lives.
  CommTest() {
    auto device = std::make_unique<MemoryLine>(clock_);
    line_ = device.get();
    line_->SetEcho(false);
    comm_ = std::make_unique<SerialPort>(std::move(device), clock_);
    comm_->SetPortResolver([](int n) { return "/dev/test" + std::to_string(n); });
  }

  // The bytes run 0, 1, 2 and wrap after 255, so the value at any offset is that offset modulo
  // 256.
  std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes;
  }

  ManualClock clock_;
  MemoryLine* line_;
  std::unique_ptr<SerialPort> comm_;
};

// DTR comes out off and RTS on although the setup text names neither, so the port sets these lines
// itself.
TEST_F(CommTest, OpensTheResolvedDeviceWithTheCableLines) {
  ASSERT_TRUE(comm_->Open(3, "9600,N,8,1"));
  EXPECT_TRUE(comm_->IsOpen());
  EXPECT_EQ(comm_->LastOpenError(), SerialOpenResult::kOk);
  ASSERT_EQ(line_->opens().size(), 1u);
  EXPECT_EQ(line_->opens()[0].path, "/dev/test3");
  const SerialSettings& settings = line_->opens()[0].settings;
  EXPECT_EQ(settings.baud, 9600u);
  EXPECT_FALSE(settings.dtr);
  EXPECT_TRUE(settings.rts);

  // A second Open fails and leaves the open port as it was.
  EXPECT_FALSE(comm_->Open(4, "38400,N,8,1"));
  EXPECT_EQ(comm_->LastOpenError(), SerialOpenResult::kAlreadyOpen);
  EXPECT_TRUE(comm_->IsOpen());
  EXPECT_EQ(comm_->PortNumber(), 3);
  EXPECT_EQ(comm_->Settings().baud, 9600u);
  EXPECT_EQ(line_->opens().size(), 1u);
}

// Setup errors are caught before the device is asked. Device errors are reported unchanged, and
// none of them leaves the port open.
TEST_F(CommTest, OpenFailuresSayWhy) {
  EXPECT_FALSE(comm_->Open(1, "0,N,8,1"));
  EXPECT_EQ(comm_->LastOpenError(), SerialOpenResult::kBadSetup);
  EXPECT_FALSE(comm_->Open(1, "9600,N,8"));
  EXPECT_EQ(comm_->LastOpenError(), SerialOpenResult::kBadSetup);
  EXPECT_TRUE(line_->opens().empty()) << "a bad setup string never reaches the device";

  line_->SetOpenResult(SerialOpenResult::kPermissionDenied);
  EXPECT_FALSE(comm_->Open(1, "9600,N,8,1"));
  EXPECT_EQ(comm_->LastOpenError(), SerialOpenResult::kPermissionDenied);
  line_->SetOpenResult(SerialOpenResult::kBusy);
  EXPECT_FALSE(comm_->Open(1, "9600,N,8,1"));
  EXPECT_EQ(comm_->LastOpenError(), SerialOpenResult::kBusy);
  line_->SetOpenResult(SerialOpenResult::kNotSerialPort);
  EXPECT_FALSE(comm_->Open(1, "9600,N,8,1"));
  EXPECT_EQ(comm_->LastOpenError(), SerialOpenResult::kNotSerialPort);
  EXPECT_FALSE(comm_->IsOpen());

  // The default mapping knows no device for port 200.
  comm_->SetPortResolver(nullptr);
  line_->SetOpenResult(SerialOpenResult::kOk);
  EXPECT_FALSE(comm_->Open(200, "9600,N,8,1"));
  EXPECT_EQ(comm_->LastOpenError(), SerialOpenResult::kNotFound);
  EXPECT_TRUE(comm_->Open(33, "9600,N,8,1"));
  EXPECT_EQ(line_->opens().back().path, "/dev/ttyUSB0");
}

TEST_F(CommTest, WritesLargeBlocksInChunksOnlyWhenTheSystemQueueIsEmpty) {
  ASSERT_TRUE(comm_->Open(1, "9600,N,8,1"));
  line_->SetDrainRate(0);  // the test moves the bytes onto the wire
  const std::vector<uint8_t> data = Bytes(3000);
  EXPECT_EQ(comm_->Write(data.data(), 3000), 0);
  ASSERT_EQ(line_->writes().size(), 1u) << "the first chunk goes at once";
  EXPECT_EQ(line_->writes()[0].offered, 1024);
  // 100000 / 9600 is 10 in integer arithmetic, so a 1024-byte chunk gets 10 * 1024 + 3000 = 13240.
  // The pending count covers bytes still in the port and bytes the system holds, hence 3000 right
  // after the first chunk.
  EXPECT_EQ(line_->writes()[0].timeout_ms, 100000 / 9600 * 1024 + 3000);
  EXPECT_EQ(comm_->GetPendingCount(), 3000);

  clock_.Advance(50);
  EXPECT_EQ(line_->writes().size(), 1u) << "nothing while the system still holds bytes";
  // Draining 1000 bytes leaves 24 of the first chunk with the system, so pending drops to 2000 but
  // no new chunk is offered.
  line_->Drain(1000);
  clock_.Advance(50);
  EXPECT_EQ(line_->writes().size(), 1u);
  EXPECT_EQ(comm_->GetPendingCount(), 3000 - 1000);

  // With the last 24 gone, the next 10 ms tick offers the second chunk, and the third is what
  // remains: 3000 - 2048 = 952.
  line_->Drain(24);
  clock_.Advance(10);
  ASSERT_EQ(line_->writes().size(), 2u);
  EXPECT_EQ(line_->writes()[1].offered, 1024);
  line_->Drain(1024);
  clock_.Advance(10);
  ASSERT_EQ(line_->writes().size(), 3u);
  EXPECT_EQ(line_->writes()[2].offered, 952);
  EXPECT_EQ(line_->writes()[2].tick - line_->writes()[1].tick, 10u) << "checked every 10 ms";
  line_->Drain(952);
  EXPECT_EQ(comm_->GetPendingCount(), 0);
  EXPECT_EQ(line_->wire(), data);

  clock_.Advance(100);
  EXPECT_EQ(line_->writes().size(), 3u);
  EXPECT_EQ(clock_.TimerCount(), 0u) << "the send timer stops once all is out";
  EXPECT_FALSE(comm_->IsWriteFailed());
}

// Write returns 0 whether or not the port is open, so these tests judge it by the pending count
// and the line's write log.
TEST_F(CommTest, ClosedPortAndCloseDropBytes) {
  const std::vector<uint8_t> data = Bytes(3000);
  EXPECT_EQ(comm_->Write(data.data(), 3000), 0);
  EXPECT_EQ(comm_->GetPendingCount(), 0) << "nothing is queued on a closed port";
  uint8_t byte;
  EXPECT_EQ(comm_->Read(&byte, 1), 0);

  ASSERT_TRUE(comm_->Open(1, "9600,N,8,1"));
  line_->SetDrainRate(0);
  comm_->Write(data.data(), 3000);
  // Close discards everything not yet on the wire, so the reopened port has nothing left to send.
  comm_->Close();
  EXPECT_EQ(comm_->GetPendingCount(), 0);
  ASSERT_TRUE(comm_->Open(1, "9600,N,8,1"));
  clock_.Advance(100);
  EXPECT_EQ(line_->writes().size(), 1u) << "the dropped bytes never go out";
}

// 300 delivered bytes come out as 256 and then 44; the last is byte 299, stored by Bytes as 299
// mod 256 = 43.
TEST_F(CommTest, ReadTakesAtMostItsCapacity) {
  ASSERT_TRUE(comm_->Open(1, "9600,N,8,1"));
  line_->Deliver(Bytes(300));
  EXPECT_EQ(comm_->GetInCount(), 300);
  std::vector<uint8_t> got(256);
  EXPECT_EQ(comm_->Read(got.data(), 256), 256);
  EXPECT_EQ(comm_->Read(got.data(), 256), 44);
  EXPECT_EQ(got[43], 299 & 0xFF);
  EXPECT_EQ(comm_->Read(got.data(), 256), 0);
}

TEST_F(CommTest, AShortWriteSetsTheFailureFlagUntilClose) {
  // The line takes only 100 of the 500 bytes. The block fits in one chunk, so its timeout is
  // 100000 / 38400 = 2 per byte, times 500, plus 3000, giving 4000.
  ASSERT_TRUE(comm_->Open(1, "38400,N,8,1"));
  line_->SetWriteLimit(100);
  const std::vector<uint8_t> data = Bytes(500);
  comm_->Write(data.data(), 500);
  EXPECT_TRUE(comm_->IsWriteFailed());
  EXPECT_EQ(line_->writes()[0].timeout_ms, 100000 / 38400 * 500 + 3000);
  clock_.Advance(100);
  EXPECT_EQ(line_->writes().size(), 1u) << "the send timer stops after a failure";
  comm_->Close();
  EXPECT_FALSE(comm_->IsWriteFailed());
}

// The port over a real pseudo-terminal with the system's serial device.
TEST(CommOverPty, MovesBytesBothWaysAndChunksALargeWrite) {
  // The port opens the pseudo-terminal's slave, named by ptsname and handed over through the
  // resolver, while the test reads and writes the master side.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string path = ptsname(master);

  ManualClock clock;
  SerialPort comm(MakeSystemSerialDevice(), clock);
  comm.SetPortResolver([&](int) { return path; });
  ASSERT_TRUE(comm.Open(7, "38400,N,8,1"));

  std::vector<uint8_t> data(3000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  comm.Write(data.data(), static_cast<int>(data.size()));
  std::vector<uint8_t> got;
  // Only the manual clock drives the send timer, so each round advances it 10 ms to release the
  // next chunk, then polls the master for up to 20 ms. 200 rounds bound the wait for the three
  // chunks.
  for (int round = 0; round < 200 && got.size() < data.size(); ++round) {
    clock.Advance(10);
    pollfd wait{master, POLLIN, 0};
    if (poll(&wait, 1, 20) <= 0) continue;
    uint8_t buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) got.insert(got.end(), buffer, buffer + n);
  }
  EXPECT_EQ(got, data);
  EXPECT_FALSE(comm.IsWriteFailed());

  const uint8_t reply[] = {0xFE, 0xFE, 0xEF, 0xEE, 0xFD};
  ASSERT_EQ(write(master, reply, sizeof reply), static_cast<ssize_t>(sizeof reply));
  uint8_t in[16] = {};
  int n = 0;
  // Bytes reach the slave asynchronously, so Read is retried with 2 ms pauses, appending at offset
  // n, until the five-byte frame arrives or 200 tries pass.
  for (int i = 0; i < 200 && n < 5; ++i) {
    n += comm.Read(in + n, 16 - n);
    if (n < 5) usleep(2000);
  }
  EXPECT_EQ(std::vector<uint8_t>(in, in + n), std::vector<uint8_t>(reply, reply + 5));
  comm.Close();
  close(master);
}

}  // namespace
