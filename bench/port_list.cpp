// Listing serial ports: numbering, naming and sorting 300 ports of a fake machine (the work
// the device list repeats every second while the port dialog is open), the device list's
// own refill on top of it, and, for comparison, one scan of this machine through libudev.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "app/port_dialog_model.h"
#include "app/program_settings.h"
#include "base/event_manager.h"
#include "bench_services.h"
#include "comm/port_catalog.h"
#include "platform/poll_loop.h"
#include "platform/serial_port_scanner.h"

namespace {

constexpr int kPorts = 300;

// 32 built-in ports (4 with a UART), 32 USB adapters with serial numbers and by-id links,
// 32 modem-class devices, and board UARTs without a number for the rest; listed in the
// system's order (not sorted).
std::vector<SerialPortRecord> FakeMachine() {
  std::vector<SerialPortRecord> records;
  for (int i = 0; i < kPorts; ++i) {
    SerialPortRecord r;
    const int n = (i * 7) % kPorts;  // a shuffled order
    if (n < 32) {
      r.device = "/dev/ttyS" + std::to_string(n);
      r.has_hardware = n < 4;
      if (r.has_hardware) r.product = "16550A UART";
    } else if (n < 64) {
      const std::string serial = "A10K3Z" + std::to_string(n);
      r.device = "/dev/ttyUSB" + std::to_string(n - 32);
      r.by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_" + serial + "-if00-port0";
      r.links = {r.by_id,
                 "/dev/serial/by-path/pci-0000:00:14.0-usb-0:" + std::to_string(n) + ":1.0-port0"};
      r.manufacturer = "FTDI";
      r.product = "FT232R USB UART";
      r.serial_number = serial;
      r.vendor_id = "0403";
      r.model_id = "6001";
    } else if (n < 96) {
      r.device = "/dev/ttyACM" + std::to_string(n - 64);
      r.manufacturer = "Vesk";
      r.product = "USB-to-Serial Comm. Port";
    } else {
      r.device = "/dev/ttyAMA" + std::to_string(n - 96);
      r.product = "UART";
    }
    records.push_back(std::move(r));
  }
  return records;
}

// The user chose a few cables by their by-id links.
std::map<int, std::string> FakePortMap() {
  std::map<int, std::string> map;
  for (int n = 40; n < 50; ++n) {
    map[n - 7] =
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3Z" + std::to_string(n) + "-if00-port0";
  }
  return map;
}

class FakeScanner : public SerialPortScanner {
 public:
  std::vector<SerialPortRecord> Scan() override { return records; }
  std::vector<SerialPortRecord> records = FakeMachine();
};

void BM_CatalogOf300FakePorts(benchmark::State& state) {
  const std::vector<SerialPortRecord> records = FakeMachine();
  const std::map<int, std::string> map = FakePortMap();
  for (auto _ : state) {
    PortCatalog catalog(records, map);
    benchmark::DoNotOptimize(catalog.entries().data());
  }
  state.SetItemsProcessed(state.iterations() * kPorts);
}
BENCHMARK(BM_CatalogOf300FakePorts)->Unit(benchmark::kMillisecond);

void BM_DeviceListRefillOf300FakePorts(benchmark::State& state) {
  FakeScanner scanner;
  TextStore texts;
  BenchServices bench(texts);
  const Services services{texts,      bench.events, bench.loop, bench.ui,
                          bench.help, bench.screen, scanner};
  ProgramSettings settings(ProgramSettings::ReadOnly{}, "Software\\PortListBench", "",
                           bench.settings_context);
  settings.port_map = FakePortMap();
  PortDialogModel model(PortDialogModel::kDeviceList, settings, services);
  for (auto _ : state) {
    // A changed list every time, so that the lines are compared and replaced.
    scanner.records.back().product = std::to_string(state.iterations());
    benchmark::DoNotOptimize(model.Refill());
  }
  state.SetItemsProcessed(state.iterations() * kPorts);
}
BENCHMARK(BM_DeviceListRefillOf300FakePorts)->Unit(benchmark::kMillisecond);

void BM_ScanOfThisMachine(benchmark::State& state) {
  const auto scanner = MakeSystemSerialPortScanner();
  size_t ports = 0;
  for (auto _ : state) ports = scanner->Scan().size();
  state.counters["ports"] = static_cast<double>(ports);
}
BENCHMARK(BM_ScanOfThisMachine)->Unit(benchmark::kMillisecond);

}  // namespace
