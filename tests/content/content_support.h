// Helpers the content tests share: where the program's data lives and how to read the
// overlay files as plain entries.
#pragma once

#include <map>
#include <string>
#include <vector>

// The program's data folder in the source tree (overlays, initial clone files, source).
inline std::string DataDir() {
  return PST_SOURCE_DATA_DIR;
}
inline std::string SourceDir() {
  return std::string(PST_SOURCE_DATA_DIR) + "/../src";
}

// An overlay file read the way the text store reads it: entries in file order, each body up
// to the next line that starts with "#", indexing ended by "#End_Of_Ovl". Keys that occur
// twice are listed in duplicates.
struct OverlayEntries {
  std::map<std::string, std::vector<std::string>> bodies;
  std::vector<std::string> duplicates;
  bool has_end = false;
  std::vector<std::string> all_lines;  // every line up to the end marker
};
OverlayEntries ReadOverlay(const std::string& path);
