#include "platform/device_holders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

std::string OwnCommand() {
  std::ifstream file("/proc/self/comm");
  std::string command;
  std::getline(file, command);
  return command;
}

// This process holds a pseudo-terminal open, reached through a link as a by-id link is.
TEST(DeviceHolders, FindsTheProcessThatHasTheDeviceOpen) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  TempDir dir;
  const std::filesystem::path link = dir.path() / "radio";
  std::filesystem::create_symlink(terminal, link);

  EXPECT_TRUE(FindDeviceHolders(link.string()).empty()) << "nobody has the far end open yet";
  const int fd = open(terminal.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  const std::vector<DeviceHolder> holders = FindDeviceHolders(link.string());
  EXPECT_EQ(holders, (std::vector<DeviceHolder>{{getpid(), OwnCommand()}}));
  close(fd);
  close(master);
  EXPECT_TRUE(FindDeviceHolders((dir.path() / "gone").string()).empty());
}

// Locks are seen in the lock table even where a process's open files are not: a lock on the
// device counts, a waiter for it and a lock on another file do not.
TEST(DeviceHolders, ReadsLockHoldersFromTheLockTable) {
  TempDir proc;
  const std::string device = proc.WriteFile("device", "");
  struct stat node {};
  ASSERT_EQ(stat(device.c_str(), &node), 0);
  char where[64];
  std::snprintf(where, sizeof where, "%02x:%02x:%llu", major(node.st_dev), minor(node.st_dev),
                static_cast<unsigned long long>(node.st_ino));
  proc.WriteFile("locks", std::string("1: FLOCK  ADVISORY  WRITE 812 ") + where +
                              " 0 EOF\n1: -> FLOCK  ADVISORY  WRITE 900 " + where +
                              " 0 EOF\n2: POSIX  ADVISORY  WRITE 77 00:05:1 0 EOF\n");
  std::filesystem::create_directories(proc.path() / "812");
  proc.WriteFile("812/comm", "ModemManager\n");
  EXPECT_EQ(FindDeviceHolders(device, proc.path().string()),
            (std::vector<DeviceHolder>{{812, "ModemManager"}}));
}

}  // namespace
