#include "radio/eeprom_image.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(Eeprom, SetSizeClearsEveryByteEvenWhenTheSizeStays) {
  EepromImage image;
  EXPECT_EQ(image.GetSize(), 0);
  image.SetSize(kImageSize);
  image.Fill(0xAB);
  image.SetSize(kImageSize);
  EXPECT_EQ(image.GetSize(), 0x406D);
  for (int32_t a : {0, 0x0D39, kImageSize - 1}) EXPECT_EQ(image.GetByte(a), 0x00);
}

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

TEST(Eeprom, BlockCopiesAreAllOrNothing) {
  struct Case {
    int32_t address;
    int32_t length;
    bool copies;
  };
  const Case cases[] = {
      {0, 1, true},   {0, 16, true}, {15, 1, true},  {15, 2, false}, {16, 1, false},
      {-1, 2, false}, {0, 0, false}, {0, -1, false}, {0, 17, false}, {1, 0x7FFFFFFF, false},
  };
  const std::vector<uint8_t> source(32, 0x5A);
  for (const Case& c : cases) {
    EepromImage image;
    image.SetSize(16);
    image.WriteBlock(c.address, source.data(), c.length);
    int written = 0;
    for (int32_t a = 0; a < 16; ++a) written += image.GetByte(a) == 0x5A;
    EXPECT_EQ(written, c.copies ? c.length : 0) << c.address << "+" << c.length;

    std::vector<uint8_t> out(32, 0xEE);
    image.Fill(0x33);
    image.ReadBlock(c.address, out.data(), c.length);
    int read = 0;
    for (uint8_t b : out) read += b == 0x33;
    EXPECT_EQ(read, c.copies ? c.length : 0) << c.address << "+" << c.length;
  }
}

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
  shorter.SetSize(kImageSize - 1);
  EepromImage longer;
  longer.SetSize(kImageSize);
  EXPECT_FALSE(shorter.IsEqual(longer));
  EXPECT_FALSE(longer.IsEqual(shorter));
}

TEST(EepromDeathTest, OutOfRangeBytesAreFatal) {
  EepromImage image;
  image.SetSize(kImageSize);
  EXPECT_EXIT(image.GetByte(kImageSize), ::testing::ExitedWithCode(3),
              "Out of EEPROM image address \\(GetByte\\)\\.");
  EXPECT_EXIT(image.GetByte(-1), ::testing::ExitedWithCode(3), "\\(GetByte\\)");
  EXPECT_EXIT(image.SetByte(kImageSize, 0), ::testing::ExitedWithCode(3),
              "Out of EEPROM image address \\(SetByte\\)\\.");
}

}  // namespace
