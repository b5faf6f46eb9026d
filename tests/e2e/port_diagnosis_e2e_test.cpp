// What the user is told when the chosen port cannot be opened, through the system's own
// serial device: each reason once, as the machine produces it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "base/overlays.h"
#include "base/services.h"
#include "base/text_store.h"
#include "comm/clone_manager.h"
#include "platform/poll_loop.h"
#include "support/fake_port_scanner.h"
#include "support/result_printers.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

// The fixture gives a CloneManager a complete Services set: the real overlay text file, a poll
// loop, a scripted UI and a fake port scanner. It runs an information exchange against the
// system's serial device and returns the message that the UI last showed.
class PortDiagnosisTest : public ::testing::Test {
 protected:
  // The overlay is loaded before any test runs, because PortLine and Opening take the expected
  // wording from it; the tests therefore follow the text file, not fixed strings.
  PortDiagnosisTest() { overlay_.SetFile(std::string(PST_SOURCE_DATA_DIR) + "/PST58A_T312.OVL"); }

  // The message shown when an information exchange on this device fails to open it.
  std::string MessageFor(const std::string& device) {
    ClonePort port;
    port.number = 33;
    port.device = device;
    port.present_ports = {"1: /dev/ttyS0 \u2014 16550A UART"};
    // The lambda captures port by reference, so each call returns the settings as they stand at
    // that moment.
    CloneManager manager([&] { return port; }, MakeSystemSerialDevice(), services_);
    bool done = false;
    CloneResultCode code = CloneResultCode::kOk;
    EXPECT_TRUE(manager.Information([&](CloneResult& result) {
      code = result.result;
      done = true;
    }));
    // The loop runs in 10 ms steps until the callback sets done, for at most ten seconds. If the
    // callback never runs, code stays kOk and the next check fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline) loop_.RunOnce(10);
    EXPECT_EQ(code, CloneResultCode::kPortFailed);
    // The result is an empty string when nothing was shown.
    return ui_.shown().empty() ? "" : ui_.shown().back().text;
  }

  std::string PortLine(int n) { return overlay_.GetLine("GI_Mess_CloneErr_Port", n); }
  // The line with its "%s" cut off, to find it whatever it was filled with.
  std::string Opening(int n) { return PortLine(n).substr(PortLine(n).find("%s") + 2, 20); }

  TextStore overlay_;
  PollLoop loop_;
  ScriptedUi ui_;
  // events_ is built on loop_, and services_ holds references to the members above it. Members are
  // initialised in declaration order, so these declarations must stay in this order.
  EventManager events_{loop_};
  HelpStore help_;
  const FixedScreenQuery screen_{kFallbackScreenSize.width, kFallbackScreenSize.height};
  FakePortScanner ports_;
  const Services services_{overlay_, events_, loop_, ui_, help_, screen_, ports_};
  TempDir dir_;
};

TEST_F(PortDiagnosisTest, MissingDeviceListsThePortsThatArePresent) {
  // The path points into the test's own temp folder and is never created, so opening it fails
  // because the device is missing.
  const std::string cable = (dir_.path() / "usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0").string();
  const std::string text = MessageFor(cable);
  EXPECT_NE(text.find(cable + Opening(0)), std::string::npos) << text;
  EXPECT_NE(text.find(PortLine(2) + "\n    1: /dev/ttyS0"), std::string::npos) << text;
}

TEST_F(PortDiagnosisTest, BusyDeviceNamesTheProcessHoldingIt) {
  // A pseudo-terminal stands in for a port. The holder keeps its terminal side open, so the
  // exchange finds the device busy, and the message must name this test process's pid.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  auto holder = MakeSystemSerialDevice();
  ASSERT_EQ(holder->Open(terminal, SerialSettings{}), SerialOpenResult::kOk);
  const std::string text = MessageFor(terminal);
  EXPECT_NE(text.find(terminal + Opening(5)), std::string::npos) << text;
  EXPECT_NE(text.find("(process " + std::to_string(getpid()) + ")"), std::string::npos) << text;
  holder->Close();
  close(master);
}

TEST_F(PortDiagnosisTest, FileIsNotASerialPort) {
  // The target is an ordinary file. The test also checks that the failed open leaves its content
  // untouched.
  const std::string file = dir_.WriteFile("backup.icf", "keep me");
  const std::string text = MessageFor(file);
  EXPECT_NE(text.find(file + Opening(8)), std::string::npos) << text;
  EXPECT_EQ(TempDir::ReadFile(file), "keep me");
}

TEST_F(PortDiagnosisTest, ForbiddenDeviceSaysHowToJoinTheDialoutGroup) {
  if (geteuid() == 0) GTEST_SKIP() << "root may open anything: the refusal cannot be seen";
  const std::string port = dir_.WriteFile("ttyLOCKED", "");
  // Mode 0 makes open fail with a permission error, but only for a user other than root; the skip
  // above covers root.
  chmod(port.c_str(), 0);
  const std::string text = MessageFor(port);
  EXPECT_NE(text.find(port + Opening(4)), std::string::npos) << text;
  EXPECT_NE(text.find("usermod -a -G dialout"), std::string::npos) << text;
}

}  // namespace
