// The maker's debug compare: which bytes of an image differ from a reference image, and the
// texts the compare window shows, copies and saves.
#pragma once

#include <string>
#include <vector>

#include "base/text_store.h"
#include "platform/ui_service.h"
#include "radio/eeprom_image.h"

// The one line of a compare whose images differ in size.
inline constexpr const char* kCompareSizeMismatch = "Not match size !";

// The status-line notice after the compare reference was set to the working image.
inline constexpr const char* kCompareReferenceSetNotice =
    "Compare reference set to the current data.";

// One line "%04X : %02X -> %02X" (address, reference byte, image byte) for every differing
// address, in ascending order; none when the images are equal; the single line
// "Not match size !" when their sizes differ.
std::vector<std::string> DebugCompareLines(const EepromImage& reference, const EepromImage& image);

// The compare window's caption for the lines DebugCompareLines gave: "Debug compare — 12
// bytes differ", "... — 1 byte differs", "... — no differences", "... — sizes differ".
std::string DebugCompareCaption(const std::vector<std::string>& lines);

// The lines as one text, each ended by a line feed; empty for no lines.
std::string DebugCompareText(const std::vector<std::string>& lines);

// Asks the user (through `ui`) for a text file and writes the lines into it, so
// that the differences outlive the window. The file is replaced only when every byte was
// written (platform/atomic_file.h). False when the user cancelled or the file could not be
// written; the user was told of a failure.
bool SaveDebugCompareLines(UiService& ui, TextStore& texts, const std::vector<std::string>& lines);
