// Which processes hold a device open, for telling the user who has the serial port when
// opening it fails as busy (a modem manager probing a new adapter, a terminal program, a
// second copy of this program).
#pragma once

#include <string>
#include <vector>

struct DeviceHolder {
  int pid = 0;
  std::string command;  // the process's command name; empty when it cannot be read
  bool operator==(const DeviceHolder&) const = default;
};

// The processes that hold the device at `path` (a link is followed): those that have it
// open, as far as this user may look into them, and those that hold a lock on it (which any
// user may see). In ascending order of process id, each once. Empty when the path does not
// exist or nothing can be seen; never fails otherwise. `proc_root` is where the process
// table is mounted.
std::vector<DeviceHolder> FindDeviceHolders(const std::string& path,
                                            const std::string& proc_root = "/proc");
