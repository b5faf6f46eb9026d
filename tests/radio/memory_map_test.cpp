/*
 * Checks the memory map's layout constants against each other rather than against fixed addresses.
 * Every named table must lie inside the clone area without overlapping, the user-editable ones
 * must fall in the write area, and the channel and DSC helpers must give the expected byte places.
 * Bit masks, factory places, call-table rows and the terminated range lists are checked for order,
 * range and length. Regions() is the shared list of named spans that the first two tests walk.
 */
#include "radio/memory_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace memory_map;

// An address span by first address and length; last() is inclusive, so a length of 1 gives last()
// == first.
struct Region {
  std::string name;
  int32_t first;
  int32_t length;
  int32_t last() const { return first + length - 1; }
};

// Every table and field with a size of its own.
std::vector<Region> Regions() {
  // Lengths come either from an inclusive first/last pair plus one or from record size times
  // count; the DSC channel span ends at the byte of the last high channel.
  return {
      {"version block", kVersionBlock, kVersionBlockLast - kVersionBlock + 1},
      {"mirror block", kMirrorBlock, kMirrorBlockLast - kMirrorBlock + 1},
      {"channel bits USA", kChannelBitsUsa, kChannelPositions},
      {"channel bits INT", kChannelBitsInt, kChannelPositions},
      {"channel bits CAN", kChannelBitsCan, kChannelPositions},
      {"free channels", kFreeChannels, kFreeChannelSize * kFreeChannelCount},
      {"priority copy", kPriorityChannelCopy, kChannelWordsLength},
      {"WX start channel", kWxStartChannel, 2},
      {"call channels", kCallChannelWords, kChannelWordsLength},
      {"dial and soft keys", kDialActions, kDialActionCount + kSoftKeyCount},
      {"LCD symbols", kLcdSymbols, kLcdSymbolLength * kLcdSymbolRows},
      {"WX inhibit word", kWxInhibitWord, 2},
      {"priority channels", kPriorityChannelWords, kChannelWordsLength},
      {"clone comment", kCloneComment, kCloneCommentLength},
      {"channel comments", kChannelComments, kTextLength * kChannelPositions},
      {"WX comments", kWxComments, kTextLength * kWxChannelCount},
      {"ATIS ID", kAtisId, kIdentityBlockSize},
      {"DSC channels", kDscChannelBits, DscChannelByte(kDscLastHighChannel) - kDscChannelBits + 1},
      {"DSC self ID", kDscSelfId, kIdentityBlockSize},
      {"DSC call table", kDscCallTable, kDscCallRowSize * kDscCallRows},
      {"DSC alarms", kDscAlarms, kDscAlarmSize * kDscAlarmCount},
      {"DSC IDs", kDscIds, kDscIdSize * kDscIdCount},
      {"factory byte runs", kFactoryByteRuns, kFactoryByteRunStride * kFactoryTableCount},
      {"factory records", kFactoryRecords,
       kFactoryRecordSize * kFactoryTableLength * kFactoryTableCount},
      {"waypoints", kWaypoints, kWaypointSize * kWaypointCount},
  };
}

TEST(MemoryMap, TablesLieInTheCloneAreaWithoutOverlapping) {
  std::vector<Region> regions = Regions();
  // After sorting by first address, overlap only needs checking between neighbours: if each region
  // ends before the next begins, no two regions share a byte.
  std::sort(regions.begin(), regions.end(),
            [](const Region& a, const Region& b) { return a.first < b.first; });
  for (size_t i = 0; i < regions.size(); ++i) {
    EXPECT_GE(regions[i].first, kCloneAreaFirst) << regions[i].name;
    EXPECT_LE(regions[i].last(), kCloneAreaLast) << regions[i].name;
    if (i > 0) {
      EXPECT_LT(regions[i - 1].last(), regions[i].first)
          << regions[i - 1].name << " runs into " << regions[i].name;
    }
  }
}

TEST(MemoryMap, TheWriteAreaHoldsEverythingTheUserEdits) {
  for (const Region& r : Regions()) {
    // Regions that start below the write area are skipped rather than checked.
    if (r.first < kWriteAreaFirst) continue;  // version and mirror blocks
    EXPECT_LE(r.last(), kWriteAreaLast) << r.name;
  }
  // The write area starts exactly at the first channel table and ends before the write tail, and
  // the clone area fits both the image and the radio's address space.
  EXPECT_EQ(kWriteAreaFirst, ChannelBits(0));
  EXPECT_LT(kWriteAreaLast, kWriteTailFirst);
  EXPECT_LT(kCloneAreaLast, kImageSize);
  EXPECT_LE(kCloneAreaLast, kRadioAddressSpace - 1);
}

TEST(MemoryMap, ChannelTablesComeInImageOrderUsaIntCan) {
  EXPECT_EQ(ChannelBits(0), kChannelBitsUsa);
  EXPECT_EQ(ChannelBits(1), kChannelBitsInt);
  EXPECT_EQ(ChannelBits(2), kChannelBitsCan);
  EXPECT_EQ(kChannelUserBits & 0x19, 0) << "bits 0, 3 and 4 belong to the factory";
}

TEST(MemoryMap, DscChannelsTakeConsecutiveBytes) {
  int32_t expected = kDscChannelBits;
  // Walking one past the last high channel, each DSC channel must take the byte right after the
  // previous one, so the channels between the low and high groups take no bytes.
  for (int channel = 0; channel <= kDscLastHighChannel + 1; ++channel) {
    if (!IsDscChannel(channel)) continue;
    EXPECT_EQ(DscChannelByte(channel), expected) << channel;
    ++expected;
  }
  EXPECT_FALSE(IsDscChannel(0));
  EXPECT_FALSE(IsDscChannel(kDscLastLowChannel + 1));
  EXPECT_FALSE(IsDscChannel(kDscFirstHighChannel - 1));
  EXPECT_FALSE(IsDscChannel(kDscLastHighChannel + 1));
}

TEST(MemoryMap, BitsKnowTheirMasks) {
  EXPECT_EQ(kUsaPlanOn.mask(), 0x01);
  EXPECT_EQ(kTriWatch.mask(), 0x80);
  EXPECT_EQ(kMirrorMarker.mask(), 0x80);
  // The marker sits in the byte just before the check byte, the same byte the mirror block test
  // expects to carry bit 7.
  EXPECT_EQ(kMirrorMarker.address, kMirrorCheckByte - 1);
}

TEST(MemoryMap, FactoryPlacesAreInImageOrderAndSpareTheModelByte) {
  int32_t previous = 0;
  // Only the first addresses must be non-decreasing, so places may overlap; each must have a
  // non-zero mask and lie within the clone area.
  for (const FactoryPlace& place : kFactoryPlaces) {
    EXPECT_LE(place.first, place.last);
    EXPECT_GE(place.first, previous);
    EXPECT_LE(place.last, kCloneAreaLast);
    EXPECT_NE(place.mask, 0);
    EXPECT_FALSE(place.first <= kModelByte && kModelByte <= place.last) << place.first;
    previous = place.first;
  }
}

TEST(MemoryMap, FixedSendRowsAreRowsOfTheCallTable) {
  EXPECT_TRUE(std::is_sorted(std::begin(kDscCallFixedSendRows), std::end(kDscCallFixedSendRows)));
  for (int row : kDscCallFixedSendRows) {
    EXPECT_GE(row, 0);
    EXPECT_LT(row, kDscCallRows);
  }
  // Row 1 of the call table starts one row size after the table, and the discrete-1 alarm is
  // expected to be the last alarm record.
  EXPECT_EQ(DscCallByte(1, kDscCallFactory), kDscCallTable + kDscCallRowSize + kDscCallFactory);
  EXPECT_EQ(DscAlarmByte(kAlarmDiscrete1, kDscAlarmVolume),
            kDscAlarms + kDscAlarmSize * kDscAlarmCount - kDscAlarmSize + kDscAlarmVolume);
}

TEST(MemoryMap, CloneRangeListsAreTerminated) {
  // Counts entries until one whose last address lies below its first, which ends the list and is
  // not counted; a list without such an entry would be read past its end.
  const auto ends = [](const AddressRange* list) {
    size_t n = 0;
    while (list[n].last >= list[n].first) ++n;
    return n;
  };
  EXPECT_EQ(ends(kCloneAreaRanges), 1u);
  EXPECT_EQ(ends(kCloneWriteNarrowRanges), 1u);
  EXPECT_EQ(ends(kCloneWriteWideRanges), 3u);
  EXPECT_EQ(kCloneWriteWideRanges[0].first, kMirrorBlock);
  EXPECT_EQ(kCloneWriteWideRanges[2].last, kCloneAreaLast);
}

TEST(MemoryMap, TheCloneInformationFieldsFitTheRecord) {
  // The comment must end at or before the option byte, the option byte must come before the model
  // byte, and the revision must fit the record with exactly the version text's length.
  EXPECT_LE(kCloneInfoComment + kCloneInfoCommentLength, kCloneInfoOptionByte);
  EXPECT_LT(kCloneInfoOptionByte, kCloneInfoModelByte);
  EXPECT_LE(kCloneInfoRevision + kCloneInfoRevisionLength, kCloneInfoSize);
  EXPECT_EQ(kCloneInfoRevisionLength, static_cast<size_t>(kVersionTextLength));
}

}  // namespace
