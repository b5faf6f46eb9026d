// The radio's memory image: a bounds-checked byte array that owns its bytes.
//
// Everything the program shows or edits is read from and written to an image byte by byte;
// the meaning of the bytes lives in the memory maps. Copying an image copies the bytes.
#pragma once

#include <cstdint>
#include <vector>

// The map of this radio's image: its size (kImageSize), its places, and AddressRange.
#include "radio/memory_map.h"

class EepromImage {
 public:
  EepromImage() = default;

  // Frees the old block when the size changes, then allocates the new size (when positive)
  // and fills the whole block with 0x00, also when the size did not change. A size of 0 or
  // less leaves the image empty.
  void SetSize(int32_t size);
  int32_t GetSize() const { return static_cast<int32_t>(data_.size()); }
  bool IsValidAddress(int32_t address) const { return address >= 0 && address < GetSize(); }

  // Sets every byte; nothing happens on an empty image.
  void Fill(uint8_t value);

  // Single bytes. An address outside the image is a program fault: the fatal message
  // "Out of EEPROM image address (SetByte)." (or GetByte) and the process ends.
  void SetByte(int32_t address, uint8_t value);
  uint8_t GetByte(int32_t address) const;

  // Block copies are all-or-nothing: a request that does not lie wholly inside the image
  // (invalid address, length <= 0, or address + length beyond the end) copies nothing and
  // reports nothing.
  void WriteBlock(int32_t address, const uint8_t* source, int32_t length);
  void ReadBlock(int32_t address, uint8_t* destination, int32_t length) const;

  // Takes the other image's size and bytes.
  void CopyFrom(const EepromImage& other);

  // Equal sizes and equal bytes; stops at the first difference.
  bool IsEqual(const EepromImage& other) const;
  bool IsDifferent(const EepromImage& other) const { return !IsEqual(other); }

  // Direct access to the bytes for code that handles whole ranges (file and protocol).
  const uint8_t* Data() const { return data_.data(); }

 private:
  bool IsWholeBlock(int32_t address, int32_t length) const;

  std::vector<uint8_t> data_;
};
