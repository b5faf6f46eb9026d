// The recent-file list: the paths of the files last loaded or saved, most recent first.
//
// Paths that name the same file (SameFile, platform/file_identity.h: through a link, with
// "." or "..") count as one entry, so a list never holds one file twice (the spelling added
// last wins). Paths that differ only in letter case are two files, as they are on Linux. The
// list never holds more entries than its capacity. An empty path is an ordinary entry (the
// settings reader can put one in; the menu hides it).
#pragma once

#include <string>
#include <vector>

class RecentFiles {
 public:
  // An empty list that holds at most `capacity` entries (none when capacity <= 0).
  explicit RecentFiles(int capacity);

  // Removes every entry that names the same file as path, puts path first and drops entries
  // from the end while the list is too long.
  void AddToTop(const std::string& path);

  // The same, but path goes last; when the list is full, this drops path itself again.
  void Append(const std::string& path);

  int Count() const { return static_cast<int>(entries_.size()); }
  int capacity() const { return capacity_; }

  // Empty when index is outside 0 .. Count() - 1. Otherwise the entry, shortened to its file
  // name when the entry's folder is the folder `folder` names, a trailing "/" on either
  // ignored ("/" alone stays the root folder, so "/a.icf" is never shortened for an empty
  // folder). With an empty folder this is the stored path.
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
