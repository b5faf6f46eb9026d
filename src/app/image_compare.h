// The maker's debug compare: which bytes of an image differ from a reference image.
#pragma once

#include <string>
#include <vector>

#include "radio/eeprom_image.h"

// One line "%04X : %02X -> %02X" (address, reference byte, image byte) for every differing
// address, in ascending order; none when the images are equal; the single line
// "Not match size !" when their sizes differ.
std::vector<std::string> DebugCompareLines(const EepromImage& reference, const EepromImage& image);
