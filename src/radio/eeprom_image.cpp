/*
 * Holds the radio's memory image in a byte vector and checks every access against its size. A
 * single-byte or block access outside the image ends the process through FatalError, with a
 * message naming the method; block copies first test the whole range with IsWholeBlock, then copy
 * with memcpy.
 */
#include "radio/eeprom_image.h"

#include <algorithm>
#include <cstring>

#include "platform/fatal.h"

void EepromImage::SetSize(int32_t size) {
  if (size <= 0) {
    data_.clear();
    data_.shrink_to_fit();
    return;
  }
  // assign overwrites every byte with 0x00, so an unchanged size still clears the image.
  data_.assign(static_cast<size_t>(size), 0x00);
}

void EepromImage::Fill(uint8_t value) {
  std::fill(data_.begin(), data_.end(), value);
}

void EepromImage::SetByte(int32_t address, uint8_t value) {
  if (!IsValidAddress(address)) FatalError("Out of EEPROM image address (SetByte).");
  data_[static_cast<size_t>(address)] = value;
}

uint8_t EepromImage::GetByte(int32_t address) const {
  if (!IsValidAddress(address)) FatalError("Out of EEPROM image address (GetByte).");
  return data_[static_cast<size_t>(address)];
}

// An empty block right at the end passes: with 100 bytes, address 100 and length 0 is accepted,
// while address 90 and length 11 fails because only 10 bytes are left.
bool EepromImage::IsWholeBlock(int32_t address, size_t length) const {
  // Compared as unsigned sizes: the address is not negative here and the image is far below
  // the limits, so neither side can wrap around.
  return address >= 0 && static_cast<size_t>(address) <= data_.size() &&
         length <= data_.size() - static_cast<size_t>(address);
}

void EepromImage::WriteBlock(int32_t address, std::span<const uint8_t> source) {
  if (!IsWholeBlock(address, source.size()))
    FatalError("Out of EEPROM image address (WriteBlock).");
  if (!source.empty()) std::memcpy(data_.data() + address, source.data(), source.size());
}

void EepromImage::ReadBlock(int32_t address, std::span<uint8_t> destination) const {
  if (!IsWholeBlock(address, destination.size())) {
    FatalError("Out of EEPROM image address (ReadBlock).");
  }
  if (!destination.empty()) {
    std::memcpy(destination.data(), data_.data() + address, destination.size());
  }
}

void EepromImage::CopyFrom(const EepromImage& other) {
  if (this == &other) return;
  data_ = other.data_;
}

bool EepromImage::IsEqual(const EepromImage& other) const {
  return data_ == other.data_;
}
