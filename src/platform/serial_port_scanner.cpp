/*
 * Answers with the installed scanner, else with a system scanner built on first use; installing
 * null returns to that one.
 */
#include "platform/serial_port_scanner.h"

namespace {
SerialPortScanner* g_installed = nullptr;
}  // namespace

SerialPortScanner& CurrentSerialPortScanner() {
  if (g_installed != nullptr) return *g_installed;
  static const std::unique_ptr<SerialPortScanner> system = MakeSystemSerialPortScanner();
  return *system;
}

void InstallSerialPortScanner(SerialPortScanner* scanner) {
  g_installed = scanner;
}
