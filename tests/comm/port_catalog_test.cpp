/*
 * Checks how PortCatalog turns the scanner's serial port records and a map from port numbers to
 * paths into numbered, sorted entries, and checks the static helpers it exposes. Each test builds
 * its records with the fake scanner's builders or by hand, so it controls the device node, by-id
 * link and descriptor fields. Default numbers here come in blocks of 32: /dev/ttyS<n> is n+1,
 * /dev/ttyUSB<n> is 33+n and /dev/ttyACM<n> is 65+n, so ttyUSB1 lists as 34. A map entry overrides
 * the default, and an entry with neither shows no number.
 */
#include "comm/port_catalog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/serial_device.h"
#include "support/fake_port_scanner.h"

namespace {

// What a machine with a bit of everything reports, in the system's own order.
std::vector<SerialPortRecord> MixedMachine() {
  // Only the device is set on nameless, and ttyAMA nodes have no default number, so both entries
  // end up unnumbered and are listed after every numbered one.
  SerialPortRecord board_uart;
  board_uart.device = "/dev/ttyAMA0";
  board_uart.driver = "uart-pl011";
  board_uart.product = "UART";
  SerialPortRecord nameless;
  nameless.device = "/dev/ttyAMA10";
  // The order is shuffled against the expected list, so the test passes only if the catalog sorts
  // instead of keeping scan order.
  return {FtdiAdapter(1, "A10K3ZQ2"), LegacyPort(1, false),      nameless, AcmDevice(0), board_uart,
          LegacyPort(0, true),        FtdiAdapter(0, "A10K3ZQ1")};
}

std::vector<std::string> ListLines(const PortCatalog& catalog) {
  std::vector<std::string> lines;
  for (const PortEntry& entry : catalog.entries()) {
    lines.push_back(PortCatalog::ListLabel(entry.number, entry));
  }
  return lines;
}

// Numbered entries come first by ascending number, then unnumbered ones by natural name order.
// ttyS1 has no UART behind it and gets no friendly name, while adapter lines carry the serial in
// parentheses.
TEST(PortCatalog, NumbersNamesAndSortsWhatTheScanFinds) {
  const PortCatalog catalog(MixedMachine(), {});
  EXPECT_EQ(ListLines(catalog), (std::vector<std::string>{
                                    "1: /dev/ttyS0 — 16550A UART",
                                    "2: /dev/ttyS1",
                                    "33: /dev/ttyUSB0 — FTDI FT232R USB UART (A10K3ZQ1)",
                                    "34: /dev/ttyUSB1 — FTDI FT232R USB UART (A10K3ZQ2)",
                                    "65: /dev/ttyACM0 — Vesk USB-to-Serial Comm. Port",
                                    "/dev/ttyAMA0 — UART",
                                    "/dev/ttyAMA10",
                                }));
  const PortEntry* adapter = catalog.FindNumber(34);
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(PortCatalog::DeviceLabel(*adapter), "/dev/ttyUSB1 (FTDI FT232R USB UART)");
  // Lookup by path accepts both the by-id link and the device node of one entry, and an unknown
  // path gives null.
  EXPECT_EQ(catalog.FindPath(adapter->record.by_id), adapter);
  EXPECT_EQ(catalog.FindPath("/dev/ttyUSB1"), adapter);
  EXPECT_EQ(catalog.FindPath("/dev/ttyUSB7"), nullptr);
  EXPECT_EQ(catalog.FindNumber(0), nullptr) << "0 is no number, though some entries have it";
  EXPECT_FALSE(adapter->mapped);
}

// Numbers compare as integers, putting 9 before 10. Names compare digit runs by value, so ttyAMA2
// comes before ttyAMA10, though plain string order would reverse both pairs.
TEST(PortCatalog, SortsNumbersAndNamesByValue) {
  SerialPortRecord ama2;
  ama2.device = "/dev/ttyAMA2";
  SerialPortRecord ama10;
  ama10.device = "/dev/ttyAMA10";
  const PortCatalog catalog({ama10, LegacyPort(9, true), ama2, LegacyPort(8, true)}, {});
  EXPECT_EQ(ListLines(catalog),
            (std::vector<std::string>{"9: /dev/ttyS8 — 16550A UART", "10: /dev/ttyS9 — 16550A UART",
                                      "/dev/ttyAMA2", "/dev/ttyAMA10"}));
}

TEST(PortCatalog, NaturalOrderComparesDigitRunsByValue) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // Digit runs compare by value: port05 sorts before port7 (5 < 7) but after port4 (5 > 4). When
  // the runs tie, the following characters decide, as with 0b before 0c.
  const Case cases[] = {
      {"/dev/ttyAMA2", "/dev/ttyAMA3", true},
      {"/dev/ttyAMA3", "/dev/ttyAMA2", false},
      {"/dev/ttyAMA2", "/dev/ttyAMA10", true},
      {"/dev/ttyAMA10", "/dev/ttyAMA2", false},
      {"port05", "port7", true},
      {"port7", "port05", false},
      {"port05", "port4", false},
      {"port4", "port05", true},
      {"port0b", "port0c", true},
      {"port0c", "port0b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PortCatalog::NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
  }
}

// A port map entry names its device by node or link, and a default number given to another
// path no longer names its default device.
TEST(PortCatalog, PortMapNumbersFollowTheirDevices) {
  const SerialPortRecord first = FtdiAdapter(0, "A10K3ZQ1");
  // The cable chosen as port 33 was plugged into another socket: it is ttyUSB1 now, and a
  // second adapter got ttyUSB0.
  SerialPortRecord moved = first;
  // The moved copy keeps the first adapter's by-id link but reports ttyUSB1, so only the link can
  // tie it to map entry 33.
  moved.device = "/dev/ttyUSB1";
  // This adapter is ttyUSB0, whose default number 33 the map has already given to the other cable.
  const SerialPortRecord other = FtdiAdapter(0, "B77");
  const std::map<int, std::string> map = {
      {33, first.by_id}, {2, "/tmp/radio"}, {120, "/dev/ttyAMA0"}, {121, "/dev/ttyAMA0"}};
  SerialPortRecord board_uart;
  board_uart.device = "/dev/ttyAMA0";
  const PortCatalog catalog({other, moved, LegacyPort(1, true), board_uart}, map);

  const PortEntry* cable = catalog.FindNumber(33);
  ASSERT_NE(cable, nullptr);
  EXPECT_EQ(cable->record.device, "/dev/ttyUSB1");
  EXPECT_TRUE(cable->mapped);
  EXPECT_EQ(catalog.FindNumber(34), nullptr) << "ttyUSB1 is known by its mapped number only";
  EXPECT_EQ(catalog.FindPath("/dev/ttyUSB0")->number, 0) << "its default number is taken";
  EXPECT_EQ(catalog.FindPath("/dev/ttyS1")->number, 0) << "2 stands for /tmp/radio";
  // When several map numbers name one node, the entry takes the smallest of them, 120 here.
  EXPECT_EQ(catalog.FindPath("/dev/ttyAMA0")->number, 120) << "the smallest mapped number";
}

// Map numbers outside 1 to 256 are dropped, so 0 and 257 leave their nodes unnumbered, while both
// ends of the range are kept. ttyAMA nodes have no default, so any number seen here can only come
// from the map.
TEST(PortCatalog, PortMapNumbersRunFrom1To256) {
  struct Case {
    int mapped;
    int listed;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {256, 256}, {257, 0}};
  std::vector<SerialPortRecord> records;
  std::map<int, std::string> map;
  for (const Case& c : cases) {
    SerialPortRecord record;
    record.device = "/dev/ttyAMA" + std::to_string(c.mapped);
    map[c.mapped] = record.device;
    records.push_back(record);
  }
  const PortCatalog catalog(records, map);
  for (const Case& c : cases) {
    const PortEntry* entry = catalog.FindPath("/dev/ttyAMA" + std::to_string(c.mapped));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->number, c.listed) << c.mapped;
  }
}

// The same record is scanned twice and still becomes one entry, whether its number is the default
// (33 for ttyUSB0) or comes from the map (40).
TEST(PortCatalog, NodeReportedTwiceIsListedOnce) {
  const SerialPortRecord adapter = FtdiAdapter(0, "A1");
  for (const auto& map :
       {std::map<int, std::string>{}, std::map<int, std::string>{{40, adapter.by_id}}}) {
    const PortCatalog catalog({adapter, adapter}, map);
    ASSERT_EQ(catalog.entries().size(), 1u);
    EXPECT_EQ(catalog.entries()[0].number, map.empty() ? 33 : 40);
  }
}

TEST(PortCatalog, FriendlyNames) {
  struct Case {
    const char* what;
    SerialPortRecord record;
    std::string with_serial;
    std::string without_serial;
  };
  SerialPortRecord ids_only;
  ids_only.vendor_id = "067b";
  ids_only.model_id = "2303";
  ids_only.serial_number = "X1";
  SerialPortRecord maker_in_product;
  maker_in_product.manufacturer = "Prolific";
  maker_in_product.product = "prolific USB-Serial Controller";
  SerialPortRecord broken_lines;
  broken_lines.product = "Line\nBreak\tTab";
  SerialPortRecord short_product;
  short_product.manufacturer = "Silicon Labs";
  short_product.product = "CP2102";
  SerialPortRecord model_only;
  model_only.product = "CP2102 USB to UART Bridge Controller";
  // Manufacturer and product are joined unless the product already contains the manufacturer,
  // ignoring case. Bare vendor and model ids give a USB device label, and the serial is added in
  // parentheses only when asked for. A legacy port with no UART gets an empty name, and control
  // characters become spaces.
  const Case cases[] = {
      {"descriptors", FtdiAdapter(0, "A1"), "FTDI FT232R USB UART (A1)", "FTDI FT232R USB UART"},
      {"product repeats the maker", maker_in_product, "prolific USB-Serial Controller",
       "prolific USB-Serial Controller"},
      {"product shorter than the maker", short_product, "Silicon Labs CP2102",
       "Silicon Labs CP2102"},
      {"product only", model_only, "CP2102 USB to UART Bridge Controller",
       "CP2102 USB to UART Bridge Controller"},
      {"ids only", ids_only, "USB device 067b:2303 (X1)", "USB device 067b:2303"},
      {"a UART", LegacyPort(0, true), "16550A UART", "16550A UART"},
      {"no UART behind it", LegacyPort(3, false), "", ""},
      {"nothing known", SerialPortRecord{}, "", ""},
      {"control characters", broken_lines, "Line Break Tab", "Line Break Tab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PortCatalog::FriendlyName(c.record, true), c.with_serial) << c.what;
    EXPECT_EQ(PortCatalog::FriendlyName(c.record, false), c.without_serial) << c.what;
  }
}

TEST(PortCatalog, DefaultNumbersAreTheInverseOfTheDefaultPaths) {
  for (int n = 1; n <= 96; ++n) EXPECT_EQ(PortCatalog::DefaultNumber(DefaultSerialPortPath(n)), n);
  // Each path is refused for its own reason: ttyS32 would be 33 and clash with the USB block, then
  // a leading zero, missing or trailing text, a sign, a family with no defaults, ttyACM100 past
  // 96, a relative path and an empty string.
  for (const char* path : {"/dev/ttyS32", "/dev/ttyS01", "/dev/ttyS", "/dev/ttyS1x",
                           "/dev/ttyUSB-1", "/dev/ttyAMA0", "/dev/ttyACM100", "ttyS0", ""}) {
    EXPECT_EQ(PortCatalog::DefaultNumber(path), 0) << path;
  }
}

TEST(PortCatalog, NumberOfAListLine) {
  struct Case {
    const char* text;
    int number;
  };
  // An upper-case COM prefix, a list line's number before the colon, or a bare number are read.
  // Lower-case com, a leading space and text without digits give 0.
  for (const Case& c :
       {Case{"COM3", 3}, Case{"COM12", 12}, Case{"12: /dev/ttyS11", 12}, Case{"7", 7},
        Case{"com3", 0}, Case{"abc", 0}, Case{"", 0}, Case{" 5", 0}}) {
    EXPECT_EQ(PortCatalog::NumberOfText(c.text), c.number) << c.text;
  }
  // An overflowing number must stay above 256, the top of the mapped range, so it can never come
  // out as a small valid port.
  EXPECT_GT(PortCatalog::NumberOfText("99999999999999999999999999"), 256) << "never wraps";
}

}  // namespace
