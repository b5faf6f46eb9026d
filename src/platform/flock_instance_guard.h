// The single-instance guard on Linux: an exclusive flock() on a lock file.
//
// The lock file is "<name>.lock" in the lock folder, with every byte of the name other than
// letters, digits, blank, ".", "-" and "_" written as "%XX" (so "Vesk PS-T58A/T312 APP
// Exclusive Mutex" is "Vesk PS-T58A%2FT312 APP Exclusive Mutex.lock"). The file is created
// with mode 0600 and never removed: removing it would let a third process lock a new file
// while the first still holds the old one. The local socket over which later starts talk to
// the holder is "<name>.socket" beside it, with the name written the same way.
#pragma once

#include <string>

#include "platform/instance_guard.h"

class FlockInstanceGuard : public InstanceGuard {
 public:
  // Opens (creating when missing) the lock file in `folder` and tries to lock it without
  // waiting. An empty folder, or one that cannot hold the file, gives kUnavailable.
  FlockInstanceGuard(const std::string& name, const std::string& folder);
  ~FlockInstanceGuard() override;
  FlockInstanceGuard(const FlockInstanceGuard&) = delete;
  FlockInstanceGuard& operator=(const FlockInstanceGuard&) = delete;

  State state() const override { return state_; }

  // The file name used for a guard name.
  static std::string LockFileName(const std::string& name);
  // The file name of the guard's local socket.
  static std::string SocketFileName(const std::string& name);

 private:
  static std::string EncodedName(const std::string& name);

  int fd_ = -1;
  State state_ = State::kUnavailable;
};

// The folder for lock files: $XDG_RUNTIME_DIR when it is set to an absolute path of a folder
// this user can write to; otherwise /tmp/ps-t58a-<uid>, created with mode 0700 and used only
// when it is a real folder (not a link) that belongs to this user and nobody else can write.
// Empty when neither can be had.
std::string DefaultInstanceLockFolder();
