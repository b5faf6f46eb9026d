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

bool EepromImage::IsWholeBlock(int32_t address, int32_t length) const {
  // Compared in 64 bits so that a huge length cannot wrap around.
  return IsValidAddress(address) && length > 0 &&
         static_cast<int64_t>(address) + length <= GetSize();
}

void EepromImage::WriteBlock(int32_t address, const uint8_t* source, int32_t length) {
  if (!IsWholeBlock(address, length) || source == nullptr) return;
  std::memcpy(data_.data() + address, source, static_cast<size_t>(length));
}

void EepromImage::ReadBlock(int32_t address, uint8_t* destination, int32_t length) const {
  if (!IsWholeBlock(address, length) || destination == nullptr) return;
  std::memcpy(destination, data_.data() + address, static_cast<size_t>(length));
}

void EepromImage::CopyFrom(const EepromImage& other) {
  if (this == &other) return;
  data_ = other.data_;
}

bool EepromImage::IsEqual(const EepromImage& other) const {
  return data_ == other.data_;
}
