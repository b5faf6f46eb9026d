/*
 * Builds the device records the fake scanner returns, one kind per port a machine typically has,
 * and removes records on Unplug.
 */
#include "support/fake_port_scanner.h"

#include <algorithm>

void FakePortScanner::Unplug(const std::string& device) {
  std::erase_if(devices_, [&](const SerialPortRecord& r) { return r.device == device; });
  // The notice is raised even when no record matched the device.
  notice_ = notices_;
}

SerialPortRecord LegacyPort(int index, bool has_hardware) {
  SerialPortRecord record;
  record.device = "/dev/ttyS" + std::to_string(index);
  record.driver = "serial8250";
  record.has_hardware = has_hardware;
  // Without hardware the record holds only its node and driver.
  if (has_hardware) record.product = "16550A UART";
  return record;
}

SerialPortRecord FtdiAdapter(int index, const std::string& serial_number) {
  SerialPortRecord record;
  record.device = "/dev/ttyUSB" + std::to_string(index);
  record.by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_" + serial_number + "-if00-port0";
  // The by-path link's USB port is index + 1, so index 0 gives usb-0:1:1.0-port0.
  record.links = {record.by_id, "/dev/serial/by-path/pci-0000:00:14.0-usb-0:" +
                                    std::to_string(index + 1) + ":1.0-port0"};
  record.driver = "ftdi_sio";
  record.manufacturer = "FTDI";
  record.product = "FT232R USB UART";
  record.serial_number = serial_number;
  record.vendor_id = "0403";
  record.model_id = "6001";
  return record;
}

SerialPortRecord AcmDevice(int index) {
  SerialPortRecord record;
  // No by-id link, links or serial number are set for this device.
  record.device = "/dev/ttyACM" + std::to_string(index);
  record.driver = "cdc_acm";
  record.manufacturer = "Vesk";
  record.product = "Vesk USB-to-Serial Comm. Port";
  record.vendor_id = "1d50";
  record.model_id = "6018";
  return record;
}
