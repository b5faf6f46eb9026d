/*
 * Builds an ordered list of candidate folders (the executable's folder, its ../share/ps-t58a, then
 * ps-t58a below each absolute entry of the data-dirs list) and returns the first that holds the
 * marker as a regular file, together with every folder checked. Each candidate is normalised and
 * ends with "/", so equal places collapse and the marker name can simply be appended.
 * FindProgramDataFolder supplies the running program's folder and environment, and
 * MissingDataMessage turns the tried list of a failed search into the error text.
 */
#include "platform/data_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/program_path.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kShareFolder = "ps-t58a";

// The folder as a tidy path ending with "/": "/usr/bin/../share/ps-t58a" reads as
// "/usr/share/ps-t58a/" in a message.
std::string FolderPath(const fs::path& path) {
  std::string text = path.lexically_normal().string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

std::vector<std::string> SplitDataDirs(const std::string& value) {
  std::vector<std::string> dirs;
  const std::string list = value.empty() ? "/usr/local/share/:/usr/share/" : value;
  size_t start = 0;
  // Using "<=" lets an entry after the last colon, even an empty one, be read: "/a::/b" yields
  // "/a", "" and "/b", and the empty one is then dropped.
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    // Relative entries have no meaning for a program started from anywhere.
    if (!entry.empty() && entry.front() == '/') dirs.push_back(entry);
    // After the last entry, end is list.size(), so start becomes size+1 and the loop ends.
    start = end + 1;
  }
  return dirs;
}

}  // namespace

DataFolderSearch FindDataFolder(const std::string& program_dir, const std::string& marker,
                                const std::string& xdg_data_dirs) {
  std::vector<std::string> candidates;
  if (!program_dir.empty()) {
    candidates.push_back(FolderPath(program_dir));
    candidates.push_back(FolderPath(fs::path(program_dir) / ".." / "share" / kShareFolder));
  }
  for (const std::string& dir : SplitDataDirs(xdg_data_dirs)) {
    candidates.push_back(FolderPath(fs::path(dir) / kShareFolder));
  }
  DataFolderSearch search;
  for (const std::string& candidate : candidates) {
    // Duplicates do occur: a program in /usr/bin yields "/usr/share/ps-t58a/", which the default
    // list yields again from "/usr/share/".
    if (std::find(search.tried.begin(), search.tried.end(), candidate) != search.tried.end()) {
      continue;
    }
    search.tried.push_back(candidate);
    // The error_code overload means a folder that cannot be examined counts as not holding the
    // marker instead of throwing.
    std::error_code error;
    if (fs::is_regular_file(candidate + marker, error)) {
      search.folder = candidate;
      break;
    }
  }
  return search;
}

DataFolderSearch FindProgramDataFolder(const std::string& marker) {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // An unset variable is passed as empty, which selects the default list.
  return FindDataFolder(ProgramDirectory(), marker, dirs == nullptr ? "" : dirs);
}

std::string MissingDataMessage(const DataFolderSearch& search, const std::string& marker) {
  std::string text = "The program's data (" + marker +
                     ") was not found; the program may not be installed completely. "
                     "It was looked for in:";
  for (const std::string& folder : search.tried) text += "\n  " + folder;
  return text;
}
