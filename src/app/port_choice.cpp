/*
 * Turns the port settings into the device and label a clone operation uses. A port number is
 * resolved through the port map, and a fresh scan of the serial ports supplies the label and the
 * list of present ports.
 */
#include "app/port_choice.h"

#include "app/program_settings.h"
#include "comm/port_catalog.h"
#include "platform/serial_device.h"

std::string PortDevicePath(const ProgramSettings& settings, int number) {
  auto mapped = settings.port_map.find(number);
  // A mapping overrides the default numbering for that number.
  return mapped != settings.port_map.end() ? mapped->second : DefaultSerialPortPath(number);
}

ClonePort ChosenClonePort(const ProgramSettings& settings, SerialPortScanner& scanner) {
  ClonePort port;
  port.number = settings.com_port;
  port.device = PortDevicePath(settings, settings.com_port);
  port.high_speed = settings.com_speed_high != 0;
  const PortCatalog catalog(scanner.Scan(), settings.port_map);
  const PortEntry* entry = catalog.FindPath(port.device);
  // A device the scan does not find is labelled with its path.
  port.label = entry != nullptr ? PortCatalog::DeviceLabel(*entry) : port.device;
  for (const PortEntry& present : catalog.entries()) {
    if (present.record.has_hardware) {
      port.present_ports.push_back(PortCatalog::ListLabel(present.number, present));
    }
  }
  return port;
}
