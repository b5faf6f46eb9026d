/*
 * Numbers the serial ports the system reports and names them for lists and messages. Each distinct
 * device gets at most one number: the smallest free number the user's map gives its device or one
 * of its links, else its family's default when the map leaves that number free. Entries are then
 * sorted by number, unnumbered last.
 */
#include "comm/port_catalog.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Held well above 256 so that no long run of digits can come out as a valid port.
constexpr int kNumberCeiling = 100000;

constexpr int kHighestNumber = 256;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (prefix.empty() || text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// Reads the digits at the front of the text, 0 when it starts with none: "12ab" gives 12, and the
// value stops at kNumberCeiling however many digits follow.
int LeadingNumber(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (!IsDigit(c)) break;
    value = std::min(value * 10 + (c - '0'), kNumberCeiling);
  }
  return value;
}

}  // namespace

PortCatalog::PortCatalog(std::vector<SerialPortRecord> records,
                         const std::map<int, std::string>& port_map) {
  // The numbers the map gives each path, smallest first (the map is ordered by number).
  std::unordered_map<std::string, std::vector<int>> mapped_numbers;
  // Numbers outside 1-256 are dropped; each path's list stays ascending because the map is walked
  // in number order.
  for (const auto& [number, path] : port_map) {
    if (number >= 1 && number <= kHighestNumber) mapped_numbers[path].push_back(number);
  }
  std::vector<bool> used(kHighestNumber + 1, false);
  std::unordered_set<std::string> listed;

  entries_.reserve(records.size());
  for (SerialPortRecord& record : records) {
    // A node the system reports twice is listed once, with one number.
    if (!listed.insert(record.device).second) continue;
    PortEntry entry;
    int number = 0;
    // Takes this path's first number not yet given to an earlier record, kept only if smaller than
    // what another path of the same record offered.
    auto consider = [&](const std::string& path) {
      auto found = mapped_numbers.find(path);
      if (found == mapped_numbers.end()) return;
      for (int candidate : found->second) {
        if (used[candidate]) continue;
        if (number == 0 || candidate < number) number = candidate;
        break;
      }
    };
    consider(record.device);
    for (const std::string& link : record.links) consider(link);
    if (number != 0) {
      entry.mapped = true;
    } else {
      // A default is skipped when the map gives it to any path, even one no record has, so it
      // never collides with a mapped number.
      const int default_number = DefaultNumber(record.device);
      if (default_number != 0 && port_map.count(default_number) == 0 && !used[default_number]) {
        number = default_number;
      }
    }
    // Marking the number keeps numbers unique across entries, so FindNumber can match only one.
    if (number != 0) used[number] = true;
    entry.number = number;
    entry.name = FriendlyName(record, true);
    entry.record = std::move(record);
    entries_.push_back(std::move(entry));
  }

  std::sort(entries_.begin(), entries_.end(), [](const PortEntry& a, const PortEntry& b) {
    if ((a.number == 0) != (b.number == 0)) return b.number == 0;
    if (a.number != b.number) return a.number < b.number;
    return NaturalLess(a.record.device, b.record.device);
  });
}

const PortEntry* PortCatalog::FindNumber(int number) const {
  // Unnumbered entries hold 0, so 0 never matches.
  if (number == 0) return nullptr;
  for (const PortEntry& entry : entries_) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

const PortEntry* PortCatalog::FindPath(std::string_view path) const {
  if (path.empty()) return nullptr;
  for (const PortEntry& entry : entries_) {
    if (entry.record.device == path) return &entry;
    // A path matches an entry's device or any of its links; the first such entry in list order
    // wins.
    for (const std::string& link : entry.record.links) {
      if (link == path) return &entry;
    }
  }
  return nullptr;
}

std::string PortCatalog::ListLabel(int number, const PortEntry& entry) {
  std::string label = number > 0 ? std::to_string(number) + ": " : std::string();
  label += entry.record.device;
  if (!entry.name.empty()) label += " \u2014 " + entry.name;
  return label;
}

std::string PortCatalog::DeviceLabel(const PortEntry& entry) {
  // Without the serial number: the device path alone, or followed by the name in brackets.
  const std::string name = FriendlyName(entry.record, false);
  return name.empty() ? entry.record.device : entry.record.device + " (" + name + ")";
}

std::string PortCatalog::FriendlyName(const SerialPortRecord& record, bool with_serial_number) {
  if (!record.has_hardware) return "";
  std::string name = record.manufacturer;
  if (!record.product.empty()) {
    // "Prolific" + "Prolific USB-Serial" must not read "Prolific Prolific USB-Serial".
    name = name.empty() || StartsWithIgnoringCase(record.product, name)
               ? record.product
               : name + " " + record.product;
  }
  // Without a manufacturer or product, the vendor and model ids joined by a colon name it.
  if (name.empty() && !record.vendor_id.empty()) {
    name = "USB device " + record.vendor_id + ":" + record.model_id;
  }
  if (!name.empty() && with_serial_number && !record.serial_number.empty()) {
    name += " (" + record.serial_number + ")";
  }
  // The names come from the device itself: a tab or a line break in them must not split a
  // list line or a message.
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return name;
}

int PortCatalog::DefaultNumber(std::string_view device) {
  struct Family {
    std::string_view prefix;
    int first;
  };
  static constexpr Family kFamilies[] = {
      {"/dev/ttyS", 1}, {"/dev/ttyUSB", 33}, {"/dev/ttyACM", 65}};
  for (const Family& family : kFamilies) {
    // Only the first family whose prefix matches is tried; a bad index there gives 0.
    if (device.substr(0, family.prefix.size()) != family.prefix) continue;
    const std::string_view index = device.substr(family.prefix.size());
    // The kernel writes indexes without leading zeros: "ttyS01" is not ttyS1.
    if (index.empty() || index.size() > 2 || !std::all_of(index.begin(), index.end(), IsDigit) ||
        (index.size() == 2 && index[0] == '0')) {
      return 0;
    }
    const int n = LeadingNumber(index);
    // Each family holds 32 numbers: "/dev/ttyUSB2" gives 35, "/dev/ttyS31" gives 32, "/dev/ttyS32"
    // gives 0.
    return n < 32 ? family.first + n : 0;
  }
  return 0;
}

int PortCatalog::NumberOfText(std::string_view text) {
  // Only an upper-case "COM" is removed: "COM7" and "7" give 7, "com7" gives 0.
  if (text.substr(0, 3) == "COM") text.remove_prefix(3);
  return LeadingNumber(text);
}

bool PortCatalog::NaturalLess(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    // Digit runs compare by value, so "ttyUSB2" sorts before "ttyUSB10"; runs like "01" and "1"
    // count as equal and the walk goes on.
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      size_t end_a = i;
      size_t end_b = j;
      while (end_a < a.size() && IsDigit(a[end_a])) ++end_a;
      while (end_b < b.size() && IsDigit(b[end_b])) ++end_b;
      std::string_view run_a = a.substr(i, end_a - i);
      std::string_view run_b = b.substr(j, end_b - j);
      while (run_a.size() > 1 && run_a[0] == '0') run_a.remove_prefix(1);
      while (run_b.size() > 1 && run_b[0] == '0') run_b.remove_prefix(1);
      if (run_a.size() != run_b.size()) return run_a.size() < run_b.size();
      if (run_a != run_b) return run_a < run_b;
      i = end_a;
      j = end_b;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // When one side runs out, the one with fewer characters left is less; equal strings give false.
  return a.size() - i < b.size() - j;
}
