// The recent-file list: the paths of the files last loaded or saved, most recent first.
//
// Paths that differ only in ASCII letter case count as the same file, so a list never holds
// two spellings of one path (the spelling added last wins). The list never holds more entries
// than its capacity. An empty path is an ordinary entry (the settings reader can put one in;
// the menu hides it).
#pragma once

#include <string>
#include <vector>

class RecentFiles {
 public:
  // An empty list that holds at most `capacity` entries (none when capacity <= 0).
  explicit RecentFiles(int capacity);

  // Removes every entry equal to path ignoring case, puts path first and drops entries from
  // the end while the list is too long.
  void AddToTop(const std::string& path);

  // The same, but path goes last; when the list is full, this drops path itself again.
  void Append(const std::string& path);

  int Count() const { return static_cast<int>(entries_.size()); }
  int capacity() const { return capacity_; }

  // Empty when index is outside 0 .. Count() - 1. Otherwise the entry, shortened to its file
  // name when the entry's folder equals `folder` ignoring case and a trailing "/" on either
  // ("/" alone stays the root folder, so "/a.icf" is never shortened for an empty folder).
  // With an empty folder this is the stored path.
  std::string DisplayText(int index, const std::string& folder) const;

  void Clear() { entries_.clear(); }

  // The stored paths, most recent first.
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  void Remove(const std::string& path);
  void Trim();

  int capacity_;
  std::vector<std::string> entries_;
};
