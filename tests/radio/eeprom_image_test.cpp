/*
 * Tests EepromImage, a sized byte image: SetSize sets the size and zeroes every byte,
 * GetByte/SetByte and the block copies check addresses against that size, and CopyFrom, IsEqual
 * and IsDifferent work on whole images. An access outside the image is expected to end the process
 * with kFatalExitStatus and a message naming the method. Each test builds its own images.
 */
#include "radio/eeprom_image.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/fatal.h"

namespace {

// A fresh image has size 0. Calling SetSize again with the same size still wipes the 0xAB fill, so
// SetSize works as a reset. The check after it asserts that kImageSize is 0x406D.
TEST(Eeprom, SetSizeClearsEveryByteEvenWhenTheSizeStays) {
  EepromImage image;
  EXPECT_EQ(image.GetSize(), 0);
  image.SetSize(kImageSize);
  image.Fill(0xAB);
  image.SetSize(kImageSize);
  EXPECT_EQ(image.GetSize(), 0x406D);
  // The first, a middle and the last address are sampled.
  for (int32_t a : {0, 0x0D39, kImageSize - 1}) EXPECT_EQ(image.GetByte(a), 0x00);
}

// A zero or negative size empties even an image that held 16 bytes, leaving no valid address, and
// Fill then changes nothing.
TEST(Eeprom, EmptyImageHasNoValidAddressAndFillDoesNothing) {
  for (int32_t size : {0, -5}) {
    EepromImage image;
    image.SetSize(16);
    image.SetSize(size);
    EXPECT_EQ(image.GetSize(), 0);
    EXPECT_FALSE(image.IsValidAddress(0));
    image.Fill(0x11);
    EXPECT_EQ(image.GetSize(), 0);
  }
}

TEST(Eeprom, BlockCopiesInsideTheImageCopyTheirBytesAndNothingElse) {
  struct Case {
    int32_t address;
    size_t length;
  };
  // The zero-length blocks at 0 and at 16, one past the end, are accepted.
  const Case cases[] = {{0, 1}, {0, 16}, {15, 1}, {3, 5}, {0, 0}, {16, 0}};
  std::vector<uint8_t> source(16);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(0xA0 + i);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.address) + "+" + std::to_string(c.length));
    EepromImage image;
    image.SetSize(16);
    image.WriteBlock(c.address, std::span(source).first(c.length));
    for (int32_t a = 0; a < 16; ++a) {
      // Only addresses in [address, address + length) receive bytes; e.g. {3, 5} puts source[0..4]
      // at 3 to 7 and leaves the rest 0.
      const bool inside = a >= c.address && a < c.address + static_cast<int32_t>(c.length);
      EXPECT_EQ(image.GetByte(a), inside ? source[static_cast<size_t>(a - c.address)] : 0) << a;
    }

    // The extra 0xEE byte beyond the span catches a ReadBlock that writes more than length bytes.
    std::vector<uint8_t> out(c.length + 1, 0xEE);
    image.ReadBlock(c.address, std::span(out).first(c.length));
    for (size_t i = 0; i < c.length; ++i) EXPECT_EQ(out[i], source[i]);
    EXPECT_EQ(out.back(), 0xEE) << "nothing beyond the destination";
  }
}

TEST(EepromDeathTest, BlockCopiesReachingOutsideTheImageAreFatal) {
  struct Case {
    int32_t address;
    size_t length;
  };
  // One byte past the end, a negative address, and an empty block past the end.
  const Case cases[] = {{15, 2}, {16, 1}, {0, 17}, {-1, 2}, {-1, 0}, {17, 0}};
  // Thirty-two source bytes keep every first(length) span valid on the test side, so any exit
  // comes from the image's own range check.
  std::vector<uint8_t> bytes(32, 0x5A);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.address) + "+" + std::to_string(c.length));
    EepromImage image;
    image.SetSize(16);
    // EXPECT_EXIT runs the call in a child process; the regex escapes the parentheses and the
    // final dot of the message.
    EXPECT_EXIT(image.WriteBlock(c.address, std::span(bytes).first(c.length)),
                ::testing::ExitedWithCode(kFatalExitStatus),
                "Out of EEPROM image address \\(WriteBlock\\)\\.");
    EXPECT_EXIT(image.ReadBlock(c.address, std::span(bytes).first(c.length)),
                ::testing::ExitedWithCode(kFatalExitStatus),
                "Out of EEPROM image address \\(ReadBlock\\)\\.");
  }
}

// CopyFrom gives b its own bytes, so the later SetByte on b leaves a unchanged.
TEST(Eeprom, CopyAndCompare) {
  EepromImage a;
  a.SetSize(kImageSize);
  a.SetByte(0x0D39, 7);
  EepromImage b;
  b.CopyFrom(a);
  EXPECT_TRUE(b.IsEqual(a));
  EXPECT_EQ(b.GetByte(0x0D39), 7);
  b.SetByte(kImageSize - 1, 1);
  EXPECT_TRUE(b.IsDifferent(a));
  EXPECT_EQ(a.GetByte(kImageSize - 1), 0) << "copies never share bytes";

  // A prefix is not equal.
  EepromImage shorter;
  // The two all-zero images differ in size by one and are unequal both ways round, so IsEqual
  // compares sizes as well as bytes.
  shorter.SetSize(kImageSize - 1);
  EepromImage longer;
  longer.SetSize(kImageSize);
  EXPECT_FALSE(shorter.IsEqual(longer));
  EXPECT_FALSE(longer.IsEqual(shorter));
}

// Both kImageSize and -1 lie outside [0, size).
TEST(EepromDeathTest, OutOfRangeBytesAreFatal) {
  EepromImage image;
  image.SetSize(kImageSize);
  EXPECT_EXIT(image.GetByte(kImageSize), ::testing::ExitedWithCode(kFatalExitStatus),
              "Out of EEPROM image address \\(GetByte\\)\\.");
  EXPECT_EXIT(image.GetByte(-1), ::testing::ExitedWithCode(kFatalExitStatus), "\\(GetByte\\)");
  EXPECT_EXIT(image.SetByte(kImageSize, 0), ::testing::ExitedWithCode(kFatalExitStatus),
              "Out of EEPROM image address \\(SetByte\\)\\.");
}

}  // namespace
