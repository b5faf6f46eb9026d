/*
 * Keeps a capped list of recent paths, newest first. AddToTop and Append each first remove every
 * entry that SameFile matches with the new path, then insert it, then Trim the list to its
 * capacity. DisplayText splits an entry at its last slash and, through SameFile, compares that
 * folder with the given one to decide whether to show the bare file name.
 */
#include "app/recent_files.h"

#include <algorithm>

#include "platform/file_identity.h"

namespace {

// Drops trailing "/" but keeps the root folder "/" itself: stripping it to "" would make the
// root equal to "no folder" and shorten "/a.icf" to "a.icf".
std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

RecentFiles::RecentFiles(int capacity) : capacity_(capacity) {}

void RecentFiles::AddToTop(const std::string& path) {
  // Removing first leaves one entry per file. Trimming after inserting drops the oldest entries
  // from the end.
  Remove(path);
  entries_.insert(entries_.begin(), path);
  Trim();
}

void RecentFiles::Append(const std::string& path) {
  Remove(path);
  // When the list is full, Trim cuts from the end, which is where the new path just went.
  entries_.push_back(path);
  Trim();
}

std::string RecentFiles::DisplayText(int index, const std::string& folder) const {
  if (index < 0 || index >= Count()) return {};
  const std::string& entry = entries_[static_cast<size_t>(index)];
  size_t slash = entry.rfind('/');
  std::string entry_folder;
  std::string name = entry;
  if (slash != std::string::npos) {
    // A slash at position 0, as in "/a.icf", gives folder "/" and name "a.icf". An entry without a
    // slash keeps an empty folder and its whole text as the name.
    entry_folder = slash == 0 ? "/" : entry.substr(0, slash);
    name = entry.substr(slash + 1);
  }
  if (SameFile(WithoutTrailingSeparator(entry_folder), WithoutTrailingSeparator(folder))) {
    return name;
  }
  return entry;
}

void RecentFiles::Remove(const std::string& path) {
  std::erase_if(entries_, [&](const std::string& entry) { return SameFile(entry, path); });
}

void RecentFiles::Trim() {
  // A capacity of zero or less empties the list.
  size_t capacity = capacity_ > 0 ? static_cast<size_t>(capacity_) : 0;
  if (entries_.size() > capacity) entries_.resize(capacity);
}
