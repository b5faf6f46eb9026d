// Feeds arbitrary device descriptions and port maps (what USB descriptors, udev links and the
// settings file can hold) to the port catalog and the port dialog's number parsing. Every
// numbered entry must have a number of 1-256 that no other entry has, entries must come in
// number order with the numberless last, and no name may hold a control character; a
// violation stops the run.
#include "comm/port_catalog.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/port_dialog_model.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The input's lines: "=N path" adds a port map entry, "#" starts a new device whose next
// lines are its node, by-id link, manufacturer, product, serial number and vendor id.
void Parse(std::string_view input, std::vector<SerialPortRecord>* records,
           std::map<int, std::string>* map) {
  int field = 0;
  while (!input.empty()) {
    const size_t end = input.find('\n');
    const std::string line(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    if (!line.empty() && line[0] == '=') {
      const int number = PortCatalog::NumberOfText(std::string_view(line).substr(1));
      if (number >= 1 && number <= 256) (*map)[number] = line.substr(line.find(' ') + 1);
      continue;
    }
    if (line == "#" || records->empty()) {
      records->emplace_back();
      field = 0;
      if (line == "#") continue;
    }
    SerialPortRecord& record = records->back();
    switch (field++) {
      case 0:
        record.device = line;
        break;
      case 1:
        record.by_id = line;
        record.links.push_back(line);
        break;
      case 2:
        record.manufacturer = line;
        break;
      case 3:
        record.product = line;
        break;
      case 4:
        record.serial_number = line;
        break;
      case 5:
        record.vendor_id = line;
        record.has_hardware = line != "none";
        break;
      default:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<SerialPortRecord> records;
  std::map<int, std::string> map;
  Parse(input, &records, &map);

  const PortCatalog catalog(records, map);
  Check(catalog.entries().size() <= records.size());
  std::map<int, int> seen;
  int last = 0;
  for (const PortEntry& entry : catalog.entries()) {
    if (entry.number != 0) {
      Check(entry.number >= 1 && entry.number <= 256);
      Check(++seen[entry.number] == 1);
      Check(last != -1 && entry.number > last);
      last = entry.number;
    } else {
      last = -1;
    }
    for (char c : entry.name) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    Check(catalog.FindNumber(entry.number) == (entry.number != 0 ? &entry : nullptr));
    PortCatalog::ListLabel(entry.number, entry);
    PortCatalog::DeviceLabel(entry);
  }
  for (size_t i = 0; i + 1 < records.size(); ++i) {
    const std::string& a = records[i].device;
    const std::string& b = records[i + 1].device;
    Check(!PortCatalog::NaturalLess(a, a));
    Check(!(PortCatalog::NaturalLess(a, b) && PortCatalog::NaturalLess(b, a)));
  }
  Check(PortCatalog::NumberOfText(input) >= 0);
  Check(PortDialogModel::NumberOfField(input) >= 0);
  return 0;
}
