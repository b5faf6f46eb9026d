// Where settings are kept between runs: one whole tree of keys and values per store.
//
// The program keeps two hives: the per-user one (settings, column widths), which it reads and
// writes, and the machine-wide one (the installer's user and company name), which it only
// reads. A store holds one whole settings tree; every change is a read-modify-write of the
// whole tree that either lands completely or not at all, so that a failed write leaves the
// store as it was.
#pragma once

#include <functional>
#include <string>

#include "platform/settings_tree.h"

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Reads the whole tree into *tree. False, with *tree empty, when the store does not exist,
  // cannot be read or does not hold a well-formed tree; nothing is reported.
  virtual bool Load(SettingsTree* tree) const = 0;

  // Reads the current tree (an empty one when the store does not exist yet), lets `change`
  // edit it and stores the result. `change` returns false when there is nothing to store.
  // False when the store is read only, its current content cannot be read, `change` declined
  // or the result cannot be stored; the store is then as it was. Nothing is reported.
  virtual bool Update(const std::function<bool(SettingsTree&)>& change) = 0;

  // Where the store is kept, for messages to the user (a file path); empty when it has no
  // place a user could look at.
  virtual std::string Location() const { return {}; }
};

// The two hives a program works with. References only: whoever builds this keeps both stores
// alive for as long as anything made with it lives.
struct SettingsStores {
  SettingsStore& user;     // read and written
  SettingsStore& machine;  // only read
};
