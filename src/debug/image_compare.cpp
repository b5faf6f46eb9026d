/*
 * Compares two EEPROM images byte by byte into text lines. It turns those lines into the compare
 * window's caption and into one newline-ended text, and saves that text through a save dialog and
 * an atomic file writer. The size-mismatch result is recognised by the exact text of its single
 * line.
 */
#include "debug/image_compare.h"

#include <cstdio>

#include "base/overlays.h"
#include "platform/atomic_file.h"
#include "platform/ui_service.h"

std::vector<std::string> DebugCompareLines(const EepromImage& reference, const EepromImage& image) {
  if (reference.GetSize() != image.GetSize()) return {kCompareSizeMismatch};
  std::vector<std::string> lines;
  const uint8_t* a = reference.Data();
  const uint8_t* b = image.Data();
  // The sizes were found equal above, so the image's size bounds both arrays; byte 0x12 against
  // 0x34 at 0x1F reads "001F : 12 -> 34".
  for (int32_t address = 0; address < image.GetSize(); ++address) {
    if (a[address] == b[address]) continue;
    char line[32];
    std::snprintf(line, sizeof line, "%04X : %02X -> %02X", static_cast<unsigned>(address),
                  a[address], b[address]);
    lines.emplace_back(line);
  }
  return lines;
}

std::string DebugCompareCaption(const std::vector<std::string>& lines) {
  std::string caption = "Debug compare \u2014 ";
  // This is checked before the one-line case, because a size mismatch also yields exactly one
  // line.
  if (lines.size() == 1 && lines.front() == kCompareSizeMismatch) return caption + "sizes differ";
  if (lines.empty()) return caption + "no differences";
  if (lines.size() == 1) return caption + "1 byte differs";
  return caption + std::to_string(lines.size()) + " bytes differ";
}

std::string DebugCompareText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool SaveDebugCompareLines(UiService& ui, TextStore& texts, const std::vector<std::string>& lines) {
  FileDialogRequest request;
  request.default_extension = "txt";
  request.filter = "Text files (*.txt)|*.txt|All files (*)|*";
  request.proposed_name = "compare.txt";
  const std::optional<std::string> path = ui.ChooseSaveFile(request);
  if (!path) return false;
  std::unique_ptr<AtomicFileWriter> writer = NewAtomicFileWriter();
  // Each step runs only when the one before succeeded; any failure abandons the writer and leaves
  // the old file in place.
  if (writer->Open(*path) && writer->Write(DebugCompareText(lines)) && writer->Commit()) {
    return true;
  }
  writer->Abandon();
  ui.ShowMessage(AppTitle(texts), "Cannot write '" + *path + "'.", MsgIcon::Error, MsgButtons::Ok);
  return false;
}
