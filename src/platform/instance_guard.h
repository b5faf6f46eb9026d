// The single-instance guard: lets the first running copy of the program know it is the first,
// and a later copy that another one runs.
//
// A guard is claimed by name and held for the life of the object that claims it; the system
// drops it when the process ends in any way, so a crashed first instance never locks the
// program out.
#pragma once

#include <memory>
#include <string>

class InstanceGuard {
 public:
  enum class State {
    kFirst,         // this process holds the guard
    kOtherRunning,  // another process holds it
    kUnavailable,   // the guard could not be set up at all (no folder, no locking)
  };

  // Releases the guard when this process holds it; has no effect on another holder.
  virtual ~InstanceGuard() = default;

  virtual State state() const = 0;
};

// Claims the guard with this name for the life of the returned object (never null). The Linux
// implementation is a lock file, see flock_instance_guard.h.
std::unique_ptr<InstanceGuard> ClaimInstanceGuard(const std::string& name);

// The path of the local socket over which a later start of the program talks to the process
// that holds the guard with this name (hands it a file to open): beside the guard's lock, in
// a folder only this user can use. Empty when there is no such folder. Only the holder of the
// guard may listen there, so it may remove a socket file that a killed holder left behind.
std::string InstanceSocketPath(const std::string& name);
