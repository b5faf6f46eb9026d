#include "platform/serial_port_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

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

// Without udev the ports are the device folder's nodes that port numbers name, and only the
// character devices among them. A fake folder stands for /dev: its "nodes" are links to
// /dev/null, the one character device every machine has.
TEST(SystemSerialPortScanner, WithoutUdevListsTheNamedCharacterDevicesOfTheDeviceFolder) {
  TempDir dev;
  const auto node = [&](const std::string& name) {
    fs::create_symlink("/dev/null", dev.path() / name);
  };
  for (const char* name : {"ttyS0", "ttyS31", "ttyUSB0", "ttyACM5"}) node(name);
  // Not ports of a number: a virtual terminal, a board's UART, numbers past 31, a zero too many.
  for (const char* name : {"tty0", "ttyAMA0", "ttyS32", "ttyUSB32", "ttyACM05"}) node(name);
  dev.WriteFile("ttyUSB1", "");  // a plain file
  fs::create_directory(dev.path() / "ttyS1");
  // The adapter's stable name, as udev links it.
  fs::create_directories(dev.path() / "serial/by-id");
  const fs::path by_id = dev.path() / "serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0";
  fs::create_symlink("../../ttyUSB0", by_id);

  SystemScannerOptions options;
  options.dev_folder = dev.path().string();
  options.use_udev = false;
  const std::vector<SerialPortRecord> records = MakeSystemSerialPortScanner(options)->Scan();
  std::vector<std::string> devices;
  for (const SerialPortRecord& record : records) devices.push_back(record.device);
  const fs::path& d = dev.path();
  EXPECT_EQ(devices,
            (std::vector<std::string>{(d / "ttyS0").string(), (d / "ttyS31").string(),
                                      (d / "ttyUSB0").string(), (d / "ttyACM5").string()}));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[2].by_id, by_id.string());
  EXPECT_EQ(records[2].links, std::vector<std::string>{by_id.string()});
  EXPECT_TRUE(records[0].links.empty()) << "the link leads to ttyUSB0 only";

  // A device folder that cannot be read lists nothing.
  options.dev_folder = (d / "missing").string();
  EXPECT_TRUE(MakeSystemSerialPortScanner(options)->Scan().empty());
}

}  // namespace
