// SerialPortScanner on libudev: the "tty" devices that have a parent in the kernel's device
// tree, their USB descriptors, the hardware database's names and the udev links.
#include <libudev.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/serial_device.h"
#include "platform/serial_port_scanner.h"

namespace fs = std::filesystem;

namespace {

struct UdevFree {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
  void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
  void operator()(udev_hwdb* h) const { udev_hwdb_unref(h); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevFree>;

// The folders below the device folder where udev keeps the links to serial devices.
constexpr const char* kByIdFolder = "serial/by-id";
constexpr const char* kLinkFolders[] = {"serial/by-id", "serial/by-path"};
// The highest port number with a default device path.
constexpr int kLastDefaultPort = 96;

std::string Text(const char* value) {
  return value != nullptr ? std::string(value) : std::string();
}

// A sysfs attribute with the blanks a descriptor may carry at its ends removed.
std::string Attribute(udev_device* device, const char* name) {
  std::string value = Text(udev_device_get_sysattr_value(device, name));
  const size_t first = value.find_first_not_of(" \t\n");
  if (first == std::string::npos) return "";
  return value.substr(first, value.find_last_not_of(" \t\n") - first + 1);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The kernel's names of the UART types of the serial core ("type" attribute of a ttyS port);
// 0 means no UART was found at the port's address.
std::string UartTypeName(const std::string& type) {
  static const std::map<std::string, std::string> kNames = {
      {"1", "8250"},   {"2", "16450"},   {"3", "16550"},    {"4", "16550A"},
      {"6", "16650"},  {"7", "16650V2"}, {"8", "16750"},    {"10", "16C950"},
      {"11", "16654"}, {"12", "16850"},  {"14", "NS16550A"}};
  auto found = kNames.find(type);
  return found != kNames.end() ? found->second + " UART" : "UART";
}

// The driver of the nearest ancestor that has one, passing over the serial core's own
// port and controller devices, which hide the real driver on newer kernels.
std::string DriverOf(udev_device* tty) {
  for (udev_device* up = udev_device_get_parent(tty); up != nullptr;
       up = udev_device_get_parent(up)) {
    const std::string subsystem = Text(udev_device_get_subsystem(up));
    if (subsystem == "serial-base") continue;
    const std::string driver = Text(udev_device_get_driver(up));
    if (!driver.empty()) return driver;
  }
  return "";
}

// Every link in the udev link folders below the device folder, by the device node it resolves
// to, and also by the path it names when that is another link. Read when udev's database does
// not say (udev runs on the host of a container, say).
std::multimap<std::string, std::string> LinksOnDisk(const fs::path& dev_folder) {
  std::multimap<std::string, std::string> links;
  for (const char* folder : kLinkFolders) {
    std::error_code error;
    for (fs::directory_iterator it(dev_folder / folder, error), end; !error && it != end;
         it.increment(error)) {
      std::error_code resolve_error;
      const fs::path target = fs::canonical(it->path(), resolve_error);
      if (resolve_error) continue;
      links.emplace(target.string(), it->path().string());
      const fs::path named = fs::read_symlink(it->path(), resolve_error);
      if (resolve_error) continue;
      const fs::path node = (it->path().parent_path() / named).lexically_normal();
      if (node != target) links.emplace(node.string(), it->path().string());
    }
  }
  return links;
}

// The links of the record that lead to it, sorted, and the by-id one among them.
void SortLinks(SerialPortRecord* record, const std::string& by_id_prefix) {
  std::sort(record->links.begin(), record->links.end());
  for (const std::string& link : record->links) {
    if (link.rfind(by_id_prefix, 0) == 0) {
      record->by_id = link;
      break;
    }
  }
}

class UdevSerialPortScanner : public SerialPortScanner {
 public:
  explicit UdevSerialPortScanner(SystemScannerOptions options)
      : dev_folder_(options.dev_folder),
        by_id_prefix_((dev_folder_ / kByIdFolder).string() + "/"),
        udev_(options.use_udev ? udev_new() : nullptr) {
    if (!udev_) return;
    hwdb_.reset(udev_hwdb_new(udev_.get()));
    // Events after udev made its links, where udev runs; else the kernel's own.
    const char* source = access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
    monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), source));
    if (monitor_ &&
        (udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "tty", nullptr) < 0 ||
         udev_monitor_enable_receiving(monitor_.get()) < 0)) {
      monitor_.reset();
    }
  }

  std::vector<SerialPortRecord> Scan() override {
    std::vector<SerialPortRecord> records = ScanUdev();
    // Without udev's answer the ports are still there to be chosen.
    if (records.empty()) records = ScanDeviceFolder();
    return records;
  }

  bool TakeChangeNotice() override {
    if (!monitor_) return false;
    bool changed = false;
    // The monitor's socket does not block: this drains what has arrived.
    while (UdevPtr<udev_device> device{udev_monitor_receive_device(monitor_.get())}) {
      const std::string action = Text(udev_device_get_action(device.get()));
      if (action == "add" || action == "remove") changed = true;
    }
    return changed;
  }

 private:
  // The tty devices udev knows that have hardware behind them; none when udev cannot be
  // asked.
  std::vector<SerialPortRecord> ScanUdev() {
    std::vector<SerialPortRecord> records;
    if (!udev_) return records;
    UdevPtr<udev_enumerate> enumerate(udev_enumerate_new(udev_.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0) {
      return records;
    }
    std::multimap<std::string, std::string> disk_links;
    bool disk_links_read = false;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
      UdevPtr<udev_device> tty(
          udev_device_new_from_syspath(udev_.get(), udev_list_entry_get_name(entry)));
      // Without a parent it is a virtual terminal, a pseudo-terminal or the console.
      if (!tty || udev_device_get_parent(tty.get()) == nullptr) continue;
      SerialPortRecord record = Describe(tty.get());
      if (record.device.empty()) continue;
      if (record.links.empty()) {
        if (!disk_links_read) disk_links = LinksOnDisk(dev_folder_);
        disk_links_read = true;
        auto [first, last] = disk_links.equal_range(record.device);
        for (auto it = first; it != last; ++it) record.links.push_back(it->second);
      }
      SortLinks(&record, by_id_prefix_);
      records.push_back(std::move(record));
    }
    return records;
  }

  // The character devices of the device folder that port numbers name, in port number order.
  std::vector<SerialPortRecord> ScanDeviceFolder() const {
    std::vector<SerialPortRecord> records;
    std::multimap<std::string, std::string> links;
    bool links_read = false;
    for (int port = 1; port <= kLastDefaultPort; ++port) {
      const fs::path node = dev_folder_ / fs::path(DefaultSerialPortPath(port)).filename();
      std::error_code error;
      if (!fs::is_character_file(node, error)) continue;
      SerialPortRecord record;
      record.device = node.string();
      if (!links_read) links = LinksOnDisk(dev_folder_);
      links_read = true;
      auto [first, last] = links.equal_range(node.lexically_normal().string());
      for (auto it = first; it != last; ++it) record.links.push_back(it->second);
      SortLinks(&record, by_id_prefix_);
      records.push_back(std::move(record));
    }
    return records;
  }

  SerialPortRecord Describe(udev_device* tty) {
    SerialPortRecord record;
    record.device = Text(udev_device_get_devnode(tty));
    if (record.device.empty()) {
      const std::string name = Text(udev_device_get_sysname(tty));
      if (!name.empty()) record.device = "/dev/" + name;
    }
    udev_list_entry* link = nullptr;
    udev_list_entry_foreach(link, udev_device_get_devlinks_list_entry(tty)) {
      record.links.push_back(Text(udev_list_entry_get_name(link)));
    }
    record.driver = DriverOf(tty);

    // A port of the serial core says what UART it found; 0 is none.
    const std::string type = Attribute(tty, "type");
    if (!type.empty()) {
      record.has_hardware = type != "0";
      if (record.has_hardware) record.product = UartTypeName(type);
    }

    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
    if (usb != nullptr) {
      record.manufacturer = Attribute(usb, "manufacturer");
      record.product = Attribute(usb, "product");
      record.serial_number = Attribute(usb, "serial");
      record.vendor_id = Lower(Attribute(usb, "idVendor"));
      record.model_id = Lower(Attribute(usb, "idProduct"));
      if (record.manufacturer.empty() || record.product.empty()) FillFromDatabase(tty, &record);
    }
    return record;
  }

  // Names for an adapter whose descriptors leave them out: udev's own lookup when udev
  // runs, else the hardware database directly.
  void FillFromDatabase(udev_device* tty, SerialPortRecord* record) {
    std::string vendor = Text(udev_device_get_property_value(tty, "ID_VENDOR_FROM_DATABASE"));
    std::string model = Text(udev_device_get_property_value(tty, "ID_MODEL_FROM_DATABASE"));
    if ((vendor.empty() || model.empty()) && hwdb_ && !record->vendor_id.empty()) {
      const std::string key =
          "usb:v" + Upper(record->vendor_id) + "p" + Upper(record->model_id) + "*";
      udev_list_entry* entry = nullptr;
      udev_list_entry_foreach(entry,
                              udev_hwdb_get_properties_list_entry(hwdb_.get(), key.c_str(), 0)) {
        const std::string_view name = udev_list_entry_get_name(entry);
        if (name == "ID_VENDOR_FROM_DATABASE" && vendor.empty()) {
          vendor = Text(udev_list_entry_get_value(entry));
        } else if (name == "ID_MODEL_FROM_DATABASE" && model.empty()) {
          model = Text(udev_list_entry_get_value(entry));
        }
      }
    }
    if (record->manufacturer.empty()) record->manufacturer = vendor;
    if (record->product.empty()) record->product = model;
  }

  fs::path dev_folder_;
  std::string by_id_prefix_;
  UdevPtr<udev> udev_;
  UdevPtr<udev_hwdb> hwdb_;
  UdevPtr<udev_monitor> monitor_;
};

}  // namespace

std::unique_ptr<SerialPortScanner> MakeSystemSerialPortScanner(SystemScannerOptions options) {
  return std::make_unique<UdevSerialPortScanner>(std::move(options));
}
