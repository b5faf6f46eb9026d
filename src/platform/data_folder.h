// Where the program's data (overlays, initial clone files, help pages) is found: beside the
// executable (the build tree), in ../share/ps-t58a/ relative to it (an installed program,
// wherever its prefix is), then in ps-t58a/ below each folder of $XDG_DATA_DIRS.
#pragma once

#include <string>
#include <vector>

// The outcome of one search: the folder found, and every folder looked in on the way.
struct DataFolderSearch {
  std::string folder;              // ends with "/"; empty when no folder held the marker file
  std::vector<std::string> tried;  // the folders looked in, in order, each ending with "/"

  bool found() const { return !folder.empty(); }
};

// Looks for the regular file `marker` (a file name, e.g. the main overlay's) in the folders
// named above, in that order, and stops at the first that holds it. `program_dir` is the
// executable's folder; `xdg_data_dirs` is the variable's value, colon-separated, where empty
// stands for the default "/usr/local/share/:/usr/share/" and relative entries are skipped.
// Never fails: a search that finds nothing has an empty folder and the list of places.
DataFolderSearch FindDataFolder(const std::string& program_dir, const std::string& marker,
                                const std::string& xdg_data_dirs);

// The same for the running program: its own folder and the process's $XDG_DATA_DIRS.
DataFolderSearch FindProgramDataFolder(const std::string& marker);

// The start-up error for a search that found nothing: says which file is missing and lists
// every folder looked in, one per line.
std::string MissingDataMessage(const DataFolderSearch& search, const std::string& marker);
