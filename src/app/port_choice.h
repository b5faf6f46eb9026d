// The user's port choice as the clone operations and the Port menu need it: the device a
// port number stands for, and the port of the next clone operation with its label and the
// ports present, for messages.
#pragma once

#include <string>

#include "comm/clone_manager.h"
#include "platform/serial_port_scanner.h"

class ProgramSettings;

// The path port `number` stands for: the port map's entry, else the default device (1-32
// /dev/ttyS0-31, 33-64 /dev/ttyUSB0-31, 65-96 /dev/ttyACM0-31); empty when there is none.
std::string PortDevicePath(const ProgramSettings& settings, int number);

// The port of the next clone operation: the ComPort setting, its device, the speed setting,
// the device's label ("/dev/ttyUSB1 (FTDI FT232R USB UART)" when it is present, its path
// when it is not) and the list lines of the ports with hardware that the scanner finds.
ClonePort ChosenClonePort(const ProgramSettings& settings, SerialPortScanner& scanner);
