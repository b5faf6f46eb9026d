#include "platform/flock_instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool IsWritableFolder(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode) && access(path, W_OK | X_OK) == 0;
}

}  // namespace

FlockInstanceGuard::FlockInstanceGuard(const std::string& name, const std::string& folder) {
  if (folder.empty()) return;
  std::string path = folder + "/" + LockFileName(name);
  // No following of links: in a shared folder a planted link must not make us create or lock
  // a file elsewhere.
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
  if (fd_ < 0) return;
  int result;
  do {
    result = flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    state_ = State::kFirst;
  } else if (errno == EWOULDBLOCK) {
    state_ = State::kOtherRunning;
  } else {
    close(fd_);
    fd_ = -1;
  }
}

FlockInstanceGuard::~FlockInstanceGuard() {
  // Closing the only descriptor of the open file drops the lock.
  if (fd_ >= 0) close(fd_);
}

std::string FlockInstanceGuard::LockFileName(const std::string& name) {
  return EncodedName(name) + ".lock";
}

std::string FlockInstanceGuard::SocketFileName(const std::string& name) {
  return EncodedName(name) + ".socket";
}

std::string FlockInstanceGuard::EncodedName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string file;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == ' ' || c == '.' || c == '-' || c == '_';
    if (plain) {
      file += c;
    } else {
      auto byte = static_cast<unsigned char>(c);
      file += '%';
      file += kHex[byte >> 4];
      file += kHex[byte & 0x0F];
    }
  }
  return file;
}

std::string DefaultInstanceLockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && IsWritableFolder(runtime)) return runtime;
  // /tmp is shared by every user: the folder must be ours alone, or another user could hold
  // the lock and keep the program from starting.
  std::string folder = "/tmp/ps-t58a-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return {};
  }
  return folder;
}

std::unique_ptr<InstanceGuard> ClaimInstanceGuard(const std::string& name) {
  return std::make_unique<FlockInstanceGuard>(name, DefaultInstanceLockFolder());
}

std::string InstanceSocketPath(const std::string& name) {
  const std::string folder = DefaultInstanceLockFolder();
  if (folder.empty()) return {};
  return folder + "/" + FlockInstanceGuard::SocketFileName(name);
}
