/*
 * Reads and writes whole image fields: the clone comment as trimmed printable text, the
 * complement-of-sum check value over a byte run, and the mirror block copied from the version
 * block. Byte runs are copied out of the image, then handed as spans to the text and check
 * helpers.
 */
#include "radio/image_fields.h"

#include <vector>

#include "radio/memory_map.h"

namespace {

std::vector<uint8_t> ImageBytes(const EepromImage& image, int32_t first, int32_t last) {
  std::vector<uint8_t> bytes;
  for (int32_t a = first; a <= last; ++a) bytes.push_back(image.GetByte(a));
  return bytes;
}

}  // namespace

std::string PrintableText(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const uint8_t b : bytes) text.push_back(b >= 32 && b <= 126 ? static_cast<char>(b) : ' ');
  return text;
}

std::string CommentText(std::span<const uint8_t> bytes) {
  std::string text = PrintableText(bytes);
  // When every character is a blank, find_last_not_of gives npos, npos + 1 wraps to 0 and the
  // whole text is erased, so a blank comment gives "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ImageCloneComment(const EepromImage& image) {
  using namespace memory_map;
  return CommentText(ImageBytes(image, kCloneComment, kCloneComment + kCloneCommentLength - 1));
}

uint8_t CheckValue(std::span<const uint8_t> bytes) {
  unsigned sum = 0;
  for (const uint8_t b : bytes) sum += b;
  // Bytes 0x01 and 0x02 sum to 3; ~3 & 0xFF gives 0xFC.
  return static_cast<uint8_t>(~sum & 0xFF);
}

uint8_t RunCheckValue(const EepromImage& image, int32_t first, int32_t last) {
  return CheckValue(ImageBytes(image, first, last));
}

void WriteMirrorBlock(EepromImage& image) {
  using namespace memory_map;
  for (int32_t i = 0; i <= kVersionBlockLast - kVersionBlock; ++i)
    image.SetByte(kMirrorBlock + i, image.GetByte(kVersionBlock + i));
  const ImageBit marker = kMirrorMarker;
  image.SetByte(marker.address,
                static_cast<uint8_t>(image.GetByte(marker.address) | marker.mask()));
  // Computed last, so the sum covers the copied bytes and the marker bit as they now stand.
  image.SetByte(kMirrorCheckByte, RunCheckValue(image, kMirrorBlock, kMirrorCheckByte - 1));
}
