/*
 * Checks ByteBuffer, a growable byte array that can also act as a first-in first-out queue. The
 * tests cover its growth rule, zero fill of new bytes, append and assign (including from its own
 * storage), TakeFirst and its compaction, hex parsing, and the fatal exits on bad indexes and
 * impossible sizes. Each test builds its own buffer and reads it back through Data and Length with
 * the Bytes helper. Death tests expect the process to end with kFatalExitStatus and a message,
 * which is matched as a regular expression.
 */
#include "base/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fatal.h"

namespace {

// Copies the Length bytes starting at Data into a vector, so gtest can compare and print the whole
// contents at once.
std::vector<uint8_t> Bytes(const ByteBuffer& buffer) {
  return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Length());
}

TEST(ByteBufferTest, GrowsByAQuarterOfTheOldLength) {
  struct Step {
    size_t resize_to;
    size_t capacity;
  };
  ByteBuffer buffer;
  EXPECT_EQ(buffer.Length(), 0u);
  EXPECT_EQ(buffer.Capacity(), 1u);
  // Capacity grows only when the new length exceeds it, and then becomes the new length plus a
  // quarter of the old length, rounded down: 100 + 0/4 = 100, 101 + 100/4 = 126, and after
  // shrinking to 10, 127 + 10/4 = 129. Shrinking never lowers the capacity, and a new buffer
  // starts with capacity 1.
  for (const Step& step : {Step{100, 100}, Step{101, 126}, Step{126, 126}, Step{10, 126},
                           Step{127, 129}, Step{0, 129}, Step{1, 129}}) {
    buffer.Resize(step.resize_to);
    EXPECT_EQ(buffer.Length(), step.resize_to);
    EXPECT_EQ(buffer.Capacity(), step.capacity) << "after resizing to " << step.resize_to;
  }
}

TEST(ByteBufferTest, BytesAddedByGrowingAreZeroEvenAfterAShrink) {
  ByteBuffer buffer;
  buffer.AppendFill(0xFF, 8);
  // After the shrink to 2, the old 0xFF bytes still sit inside the capacity, so regrowing has to
  // zero them rather than expose them again; only the first two bytes keep 0xFF.
  buffer.Resize(2);
  buffer.Resize(8);   // within the capacity: the old 0xFF bytes must not come back
  buffer.Resize(20);  // reallocated
  std::vector<uint8_t> expected(20, 0);
  expected[0] = expected[1] = 0xFF;
  EXPECT_EQ(Bytes(buffer), expected);
}

TEST(ByteBufferTest, AppendAssignAndCopy) {
  ByteBuffer buffer;
  buffer.AppendBytes("ab", 2);
  buffer.AppendByte('c');
  buffer.AppendFill('-', 2);
  ByteBuffer other;
  other.AssignBytes("xy", 2);
  buffer.Append(other);
  EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{'a', 'b', 'c', '-', '-', 'x', 'y'}));

  // The copy has its own storage, so writing through At on it leaves the source unchanged.
  ByteBuffer copy(buffer);
  copy.At(0) = 'A';
  EXPECT_EQ(buffer.At(0), 'a');
  other.Assign(copy);
  EXPECT_EQ(Bytes(other), Bytes(copy));

  buffer.Clear();
  EXPECT_EQ(buffer.Length(), 0u);
  // A null pointer with a zero count is accepted and appends nothing.
  buffer.AppendBytes(nullptr, 0);
  EXPECT_EQ(buffer.Length(), 0u);
}

TEST(ByteBufferTest, AppendingItsOwnBytesSurvivesTheReallocation) {
  ByteBuffer buffer;
  buffer.AssignBytes("0123456789", 10);
  buffer.ShrinkToFit();
  EXPECT_EQ(buffer.Capacity(), 10u);
  // With capacity exactly 10, appending the buffer to itself reallocates while its own bytes are
  // still the source; the capacity becomes 20 + 10/4 = 22.
  buffer.Append(buffer);
  EXPECT_EQ(std::string(buffer.Data(), buffer.Data() + buffer.Length()), "01234567890123456789");
  // Length 24 exceeds capacity 22, so bytes are read from the old block during the move, and
  // positions 20 to 23 become 8901.
  buffer.AppendBytes(buffer.Data() + 8, 4);   // reallocates again
  // Positions 18 to 23 hold 898901, and they overwrite the start of the same block they come from.
  buffer.AssignBytes(buffer.Data() + 18, 6);  // overlaps what it replaces
  EXPECT_EQ(std::string(buffer.Data(), buffer.Data() + buffer.Length()), "898901");
}

TEST(ByteBufferTest, TakeFirstReturnsEveryByteInOrderAndCompactsAfter4096) {
  constexpr size_t kSize = 5000;
  ByteBuffer buffer;
  // The value pattern shifts every 256 bytes, so a byte taken out of order or taken twice would
  // not match.
  for (size_t i = 0; i < kSize; ++i) buffer.AppendByte(static_cast<uint8_t>(i * 7 + i / 256));
  // Capacity counts from the first untaken byte, so taking bytes shrinks it without moving data
  // until more than 4096 have been taken; then the remaining 5000 - 4097 = 903 bytes move into a
  // block of exactly that size.
  const size_t block = buffer.Capacity();
  for (size_t i = 0; i < kSize; ++i) {
    ASSERT_EQ(buffer.TakeFirst(), static_cast<uint8_t>(i * 7 + i / 256)) << "byte " << i;
    ASSERT_EQ(buffer.Length(), kSize - i - 1);
    if (i + 1 == 4096) {
      EXPECT_EQ(buffer.Capacity(), block - 4096);  // still the same block
    } else if (i + 1 == 4097) {
      EXPECT_EQ(buffer.Capacity(), kSize - 4097);  // moved into a block of exactly the rest
    }
  }
  // An empty buffer returns -1 on every TakeFirst and can still be appended to.
  EXPECT_EQ(buffer.TakeFirst(), -1);
  EXPECT_EQ(buffer.TakeFirst(), -1);
  buffer.AppendByte(0x42);  // still usable as a queue
  EXPECT_EQ(buffer.TakeFirst(), 0x42);
}

TEST(ByteBufferTest, FromHexReadsDigitPairsAndSkipsTheRest) {
  struct Case {
    std::string text;
    std::vector<uint8_t> bytes;
  };
  // Characters that are not hex digits are skipped without breaking a pair, so 0G1 yields 0x01;
  // digits of either case are accepted, and a lone last digit fills the high half, so F becomes
  // 0xF0.
  const Case cases[] = {
      {"", {}},
      {"1A2b", {0x1A, 0x2B}},
      {"fe:ED 00-9", {0xFE, 0xED, 0x00, 0x90}},  // odd last digit goes into the high half
      {"F", {0xF0}},
      {"xyz g", {}},
      {"0G1", {0x01}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(ByteBuffer::FromHex(c.text)), c.bytes) << '"' << c.text << '"';
  }
}

TEST(ByteBufferDeathTest, IndexAtTheLengthIsFatal) {
  ByteBuffer buffer;
  buffer.AssignBytes("abc", 3);
  EXPECT_EQ(buffer.At(2), 'c');
  // At checks its index against the length, so 2 is the last valid index here; the const overload
  // is checked the same way with SIZE_MAX.
  EXPECT_EXIT(buffer.At(3), ::testing::ExitedWithCode(kFatalExitStatus),
              "Out of ByteBuffer element !");
  const ByteBuffer& constant = buffer;
  EXPECT_EXIT(constant.At(SIZE_MAX), ::testing::ExitedWithCode(kFatalExitStatus),
              "Out of ByteBuffer element !");
}

TEST(ByteBufferDeathTest, SizeThatCannotBeAllocatedIsFatal) {
  ByteBuffer buffer;
  buffer.AppendFill(0, 100);
  EXPECT_EXIT(buffer.Resize(SIZE_MAX), ::testing::ExitedWithCode(kFatalExitStatus),
              "ByteBuffer - Cannot Insert !");
  // Length 100 plus SIZE_MAX - 50 wraps past SIZE_MAX to 49, and the test expects a fatal exit
  // rather than growth to the wrapped size.
  EXPECT_EXIT(buffer.AppendFill(1, SIZE_MAX - 50), ::testing::ExitedWithCode(kFatalExitStatus),
              "ByteBuffer - Cannot Insert !");
}

}  // namespace
