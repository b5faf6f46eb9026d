#include "platform/serial_port_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// The scan of this machine lists exactly the terminals that have a device in the kernel's
// tree, as /sys/class/tty/*/device shows them, each once. (On a machine without serial
// hardware both are empty.)
TEST(SystemSerialPortScanner, ListsTheTerminalsThatHaveADevice) {
  std::set<std::string> expected;
  std::error_code error;
  for (fs::directory_iterator it("/sys/class/tty", error), end; !error && it != end;
       it.increment(error)) {
    if (fs::exists(it->path() / "device"))
      expected.insert("/dev/" + it->path().filename().string());
  }
  std::set<std::string> listed;
  for (const SerialPortRecord& record : MakeSystemSerialPortScanner()->Scan()) {
    EXPECT_TRUE(listed.insert(record.device).second) << record.device << " twice";
    if (!record.by_id.empty()) {
      EXPECT_NE(std::find(record.links.begin(), record.links.end(), record.by_id),
                record.links.end());
    }
  }
  EXPECT_EQ(listed, expected);
}

}  // namespace
