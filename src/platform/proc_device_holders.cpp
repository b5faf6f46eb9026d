// FindDeviceHolders from the process table: the open files of each process, and the
// table of file locks.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/device_holders.h"

namespace fs = std::filesystem;

namespace {

// A decimal process id from a folder name; 0 for anything else.
int PidOf(const std::string& name) {
  if (name.empty() || name.size() > 9) return 0;
  for (char c : name) {
    if (c < '0' || c > '9') return 0;
  }
  return std::atoi(name.c_str());
}

std::string CommandOf(const fs::path& process) {
  std::ifstream file(process / "comm");
  std::string command;
  std::getline(file, command);
  return command;
}

// Processes with a lock on the file whose node is `node`. A line reads
// "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF": the pid, then the major and minor
// number (hex) of the file system holding the node and the node's inode number. Waiters
// ("1: -> FLOCK ...") do not hold the lock.
void AddLockHolders(const std::string& proc_root, const struct stat& node, std::vector<int>* pids) {
  std::ifstream locks(proc_root + "/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, where;
    fields >> number >> kind;
    if (kind == "->") continue;
    fields >> mode >> access >> pid >> where;
    unsigned major_number = 0;
    unsigned minor_number = 0;
    unsigned long long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &major_number, &minor_number, &inode) != 3) {
      continue;
    }
    if (makedev(major_number, minor_number) == node.st_dev && inode == node.st_ino) {
      if (int id = PidOf(pid)) pids->push_back(id);
    }
  }
}

}  // namespace

std::vector<DeviceHolder> FindDeviceHolders(const std::string& path, const std::string& proc_root) {
  std::vector<DeviceHolder> holders;
  std::error_code error;
  const fs::path device = fs::canonical(path, error);
  struct stat node {};
  if (error || stat(device.c_str(), &node) != 0) return holders;

  std::vector<int> pids;
  AddLockHolders(proc_root, node, &pids);
  for (fs::directory_iterator it(proc_root, error), end; !error && it != end; it.increment(error)) {
    const int pid = PidOf(it->path().filename().string());
    if (pid == 0) continue;
    // Another user's process refuses the look: it is simply not seen.
    std::error_code fd_error;
    for (fs::directory_iterator fd(it->path() / "fd", fd_error), fd_end; !fd_error && fd != fd_end;
         fd.increment(fd_error)) {
      std::error_code link_error;
      if (fs::read_symlink(fd->path(), link_error) == device && !link_error) {
        pids.push_back(pid);
        break;
      }
    }
  }

  std::sort(pids.begin(), pids.end());
  pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
  for (int pid : pids) {
    holders.push_back({pid, CommandOf(fs::path(proc_root) / std::to_string(pid))});
  }
  return holders;
}
