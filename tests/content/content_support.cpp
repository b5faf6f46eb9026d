/*
 * Reads an overlay file into bodies keyed by "#" header lines, keeping every line read, repeated
 * keys, and whether the end marker stopped the read.
 */
#include "content/content_support.h"

#include <fstream>

OverlayEntries ReadOverlay(const std::string& path) {
  OverlayEntries overlay;
  std::ifstream in(path);
  std::string line;
  std::vector<std::string>* body = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    overlay.all_lines.push_back(line);
    if (!line.empty() && line[0] == '#') {
      body = nullptr;
      if (line.size() == 1) continue;
      std::string key = line.substr(1);
      if (key == "End_Of_Ovl") {
        overlay.has_end = true;
        break;
      }
      // A repeated key keeps its first body; body stays null, so the repeat's lines are dropped.
      if (overlay.bodies.count(key)) {
        overlay.duplicates.push_back(key);
        continue;
      }
      body = &overlay.bodies[key];
    } else if (body) {
      body->push_back(line);
    }
  }
  return overlay;
}
