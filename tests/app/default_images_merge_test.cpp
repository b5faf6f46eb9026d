// The merge on the checked-in default images: the program merges every default image with
// itself when it loads it, which must change nothing but what the merge normalises.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/factory_merge.h"
#include "file/icf_file.h"
#include "initial_image.h"
#include "support/result_printers.h"
#include "support/scripted_ui.h"

namespace {

uint8_t UpperCaseRule(uint8_t c) {
  ApplyUpperCaseRule(&c, 1);
  return c;
}

bool In(int32_t a, int32_t first, int32_t last) {
  return a >= first && a <= last;
}

// Whether a change of the byte at `a` from `before` to `after` is one the merge makes to an
// image that is its own source: re-stored rows, normalised texts and check bytes.
bool IsNormalisation(int32_t a, uint8_t before, uint8_t after) {
  if (In(a, 0x01A0, 0x02B3)) return true;                            // mirror block and check
  if (In(a, 0x02F0, 0x067F)) return (before ^ after) == 0x02;        // simplex bit of a row
  if (In(a, 0x0680, 0x08AF)) return true;                            // free channel re-encoded
  if (In(a, 0x0D60, 0x19AF)) return after == UpperCaseRule(before);  // comments
  if (a == 0x19B6 || a == 0x1A26) return after == 0;                 // identity blocks
  if (In(a, 0x1BD4, 0x1BFF)) return (a - 0x1BD4) % 4 == 1 || (a - 0x1BD4) % 4 == 2;
  if (In(a, 0x1C20, 0x225F)) return true;  // DSC ID records
  if (In(a, 0x3AA0, 0x3AA0 + 20 * 50 - 1) && (a - 0x3AA0) % 20 < 10)
    return after == UpperCaseRule(before);  // waypoint names
  return false;
}

TEST(DefaultImages, MergingEachWithItselfChangesOnlyWhatTheMergeNormalises) {
  ScriptedUi ui;  // a failing read shows its message here instead of on stderr
  for (int m = 0; m < kModelTypeCount; ++m) {
    std::string path = std::string(PST_SOURCE_DATA_DIR) + "/" + InitialImageSource::FileName(m);
    SCOPED_TRACE(path);
    EepromImage image;
    image.SetSize(kImageSize);
    IcfFile file;
    file.Attach(&image);
    file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
    ASSERT_EQ(file.Read(path, kIcfFileRanges), IcfResult::kOk);
    ASSERT_EQ(image.GetByte(0x0D39), m);

    EepromImage before;
    before.CopyFrom(image);
    MergeDefaults(image, image, MergeMode::kAfterLoad, m);
    for (int32_t a = 0; a < kImageSize; ++a) {
      if (image.GetByte(a) == before.GetByte(a)) continue;
      EXPECT_TRUE(IsNormalisation(a, before.GetByte(a), image.GetByte(a)))
          << "0x" << std::hex << a << ": " << int(before.GetByte(a)) << " -> "
          << int(image.GetByte(a));
    }

    EepromImage once;
    once.CopyFrom(image);
    MergeDefaults(image, image, MergeMode::kAfterLoad, m);
    EXPECT_TRUE(image.IsEqual(once)) << "a second merge changed the image again";
  }
}

}  // namespace
