/*
 * Tests the EEPROM image field helpers: reading the clone comment from its fixed slot, turning
 * bytes into printable and trimmed text, computing the check value over a byte list or an
 * inclusive address run, and writing the mirror block from the version block. Each test builds a
 * fresh full-size image, places bytes with SetByte or Fill, calls one helper and checks its result
 * or the bytes around the area it touches.
 */
#include "radio/image_fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "radio/memory_map.h"

namespace {

using namespace memory_map;

// The blank-comment test relies on a freshly sized image reading as all 0x00.
EepromImage Image() {
  EepromImage image;
  image.SetSize(kImageSize);
  return image;
}

// Writes exactly kCloneCommentLength bytes and pads past the end of bytes with blanks, so a short
// string never leaves earlier contents in the slot.
void PutComment(EepromImage& image, const std::string& bytes) {
  for (int32_t i = 0; i < kCloneCommentLength; ++i) {
    const size_t at = static_cast<size_t>(i);
    image.SetByte(kCloneComment + i, at < bytes.size() ? static_cast<uint8_t>(bytes[at]) : ' ');
  }
}

TEST(ImageCloneComment, KeepsPrintableCharactersAndDropsTrailingBlanks) {
  EepromImage image = Image();
  PutComment(image, "MY BOAT");
  EXPECT_EQ(ImageCloneComment(image), "MY BOAT");
}

TEST(ImageCloneComment, KeepsLeadingBlanks) {
  EepromImage image = Image();
  PutComment(image, "  INDENTED  ");
  EXPECT_EQ(ImageCloneComment(image), "  INDENTED");
}

// The bytes 0x01, 0x7F, 0xFF and 0x1F each read as a blank, and the eight trailing NULs also read
// as blanks and are then trimmed, which leaves "A B C D".
TEST(ImageCloneComment, ReadsBytesOutside32To126AsBlanks) {
  EepromImage image = Image();
  PutComment(image, std::string("A\x01"
                                "B\x7F"
                                "C\xFF"
                                "D\x1F",
                                8) +
                        std::string(8, '\0'));
  EXPECT_EQ(ImageCloneComment(image), "A B C D");
}

TEST(ImageCloneComment, IsEmptyForABlankOrUnwrittenComment) {
  EepromImage image = Image();
  EXPECT_EQ(ImageCloneComment(image), "") << "all 0x00";
  PutComment(image, "");
  EXPECT_EQ(ImageCloneComment(image), "") << "all blanks";
  image.Fill(0xFF);
  EXPECT_EQ(ImageCloneComment(image), "") << "all 0xFF";
}

TEST(ImageCloneComment, TakesAllSixteenCharactersAndNothingAround) {
  EepromImage image = Image();
  // X just before the slot and Y just after it must not appear, so the reader takes neither
  // neighbour.
  image.SetByte(kCloneComment - 1, 'X');
  image.SetByte(kCloneComment + kCloneCommentLength, 'Y');
  PutComment(image, "0123456789ABCDEF");
  EXPECT_EQ(ImageCloneComment(image), "0123456789ABCDEF");
}

TEST(CommentText, TrimsOnlyTrailingBlanks) {
  // PrintableText turns 0x00 and 0x0A into blanks, giving six characters; CommentText then drops
  // only the two blanks at the end and keeps the leading one.
  const std::vector<uint8_t> bytes = {' ', 'A', 0x00, 'B', ' ', 0x0A};
  EXPECT_EQ(PrintableText(bytes), " A B  ");
  EXPECT_EQ(CommentText(bytes), " A B");
  EXPECT_EQ(CommentText({}), "");
}

TEST(CheckValue, IsTheOnesComplementOfTheLowByteOfTheSum) {
  EXPECT_EQ(CheckValue(std::vector<uint8_t>{}), 0xFF);
  // Worked: 1+2+3 = 6, whose complement is 0xF9; 0xFF+0xFF = 0x1FE keeps low byte 0xFE, giving
  // 0x01; 0x80+0x80 = 0x100 keeps low byte 0x00, giving 0xFF.
  EXPECT_EQ(CheckValue(std::vector<uint8_t>{1, 2, 3}), 0xF9);
  EXPECT_EQ(CheckValue(std::vector<uint8_t>{0xFF, 0xFF}), 0x01) << "sum 0x1FE";
  EXPECT_EQ(CheckValue(std::vector<uint8_t>{0x80, 0x80}), 0xFF) << "sum 0x100";
}

TEST(CheckValue, OfAnImageRunCoversFirstToLastInclusive) {
  EepromImage image = Image();
  // The value 50 at addresses 99 and 103 shows whether the run reaches past its ends; 100..102
  // sums to 6 giving 0xF9, and the single address 101 holding 2 gives 0xFD.
  image.SetByte(99, 50);
  image.SetByte(100, 1);
  image.SetByte(101, 2);
  image.SetByte(102, 3);
  image.SetByte(103, 50);
  EXPECT_EQ(RunCheckValue(image, 100, 102), 0xF9);
  EXPECT_EQ(RunCheckValue(image, 101, 101), 0xFD);
}

TEST(MirrorBlock, CopiesTheVersionBlockWithMarkerAndCheckValue) {
  EepromImage image = Image();
  // Filling with 0x5A makes any write outside the mirror visible; a*7 gives each version byte a
  // value that follows its address.
  image.Fill(0x5A);
  for (int32_t a = kVersionBlock; a <= kVersionBlockLast; ++a) {
    image.SetByte(a, static_cast<uint8_t>(a * 7));
  }
  WriteMirrorBlock(image);
  const int32_t length = kVersionBlockLast - kVersionBlock + 1;
  // All but the last two mirror bytes are verbatim copies; the second last gets bit 7 set as the
  // marker and the last is the check value over every mirror byte before it.
  for (int32_t i = 0; i < length - 2; ++i) {
    ASSERT_EQ(image.GetByte(kMirrorBlock + i), image.GetByte(kVersionBlock + i)) << i;
  }
  EXPECT_EQ(image.GetByte(kMirrorBlockLast - 1), image.GetByte(kVersionBlockLast - 1) | 0x80);
  unsigned sum = 0;
  for (int32_t a = kMirrorBlock; a < kMirrorBlockLast; ++a) sum += image.GetByte(a);
  EXPECT_EQ(image.GetByte(kMirrorBlockLast), static_cast<uint8_t>(~sum & 0xFF));
  // Nothing around the mirror changes.
  EXPECT_EQ(image.GetByte(kMirrorBlock - 1), 0x5A);
  EXPECT_EQ(image.GetByte(kMirrorBlockLast + 1), 0x5A);
}

TEST(MirrorBlock, IsTheSameWhenWrittenTwice) {
  EepromImage image = Image();
  for (int32_t a = kVersionBlock; a <= kVersionBlockLast; ++a) {
    image.SetByte(a, static_cast<uint8_t>(a));
  }
  WriteMirrorBlock(image);
  // Writing the mirror again over a copy must change nothing, so the marker and check value are
  // derived only from the version block.
  EepromImage again;
  again.CopyFrom(image);
  WriteMirrorBlock(again);
  EXPECT_TRUE(again.IsEqual(image));
}

}  // namespace
