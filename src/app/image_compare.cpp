/*
 * Compares two images byte by byte through their raw data and turns each differing address into
 * one hex line; images of unequal size give a single message line instead.
 */
#include "app/image_compare.h"

#include <cstdio>

std::vector<std::string> DebugCompareLines(const EepromImage& reference, const EepromImage& image) {
  // Sizes are checked first because the loop reads both buffers up to the image's size.
  if (reference.GetSize() != image.GetSize()) return {"Not match size !"};
  std::vector<std::string> lines;
  const uint8_t* a = reference.Data();
  const uint8_t* b = image.Data();
  for (int32_t address = 0; address < image.GetSize(); ++address) {
    if (a[address] == b[address]) continue;
    char line[32];
    std::snprintf(line, sizeof line, "%04X : %02X -> %02X", static_cast<unsigned>(address),
                  a[address], b[address]);
    lines.emplace_back(line);
  }
  return lines;
}
