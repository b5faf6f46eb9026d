#include "app/edit_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

EepromImage MakeImage(uint8_t fill) {
  EepromImage image;
  image.SetSize(kImageSize);
  image.Fill(fill);
  return image;
}

EditStepInfo Named(const std::string& name) {
  return EditStepInfo{name, {}};
}

// Random edits of every size, anywhere, then every step taken back: the original image comes
// back byte for byte; redoing them all gives the last image again.
TEST(EditHistory, TenThousandRandomEditsUndoToTheOriginalImage) {
  constexpr int kEdits = 10000;
  EditHistory history(kEdits);
  EepromImage image = MakeImage(0x00);
  std::mt19937 random(12345);
  for (int32_t a = 0; a < kImageSize; ++a) image.SetByte(a, static_cast<uint8_t>(random()));
  EepromImage original;
  original.CopyFrom(image);
  history.Reset(image);

  int recorded = 0;
  for (int i = 0; i < kEdits; ++i) {
    // Mostly a few bytes (a cell), sometimes a block of rows, now and then at the image's ends.
    const int32_t length = random() % 10 == 0 ? 1 + static_cast<int32_t>(random() % 600)
                                              : 1 + static_cast<int32_t>(random() % 16);
    int32_t start = static_cast<int32_t>(random() % kImageSize);
    if (i % 97 == 0) start = 0;
    if (i % 89 == 0) start = kImageSize - length;
    start = std::min(start, kImageSize - length);
    for (int32_t a = start; a < start + length; ++a) {
      if (random() % 3 != 0) image.SetByte(a, static_cast<uint8_t>(random()));
    }
    if (history.Record(image, [] { return Named("edit"); })) ++recorded;
  }
  ASSERT_GT(recorded, kEdits * 9 / 10);
  EXPECT_EQ(history.StepCount(), static_cast<size_t>(recorded));
  EepromImage last;
  last.CopyFrom(image);

  while (history.Undo(image) != nullptr) {
  }
  EXPECT_TRUE(image.IsEqual(original));
  while (history.Redo(image) != nullptr) {
  }
  EXPECT_TRUE(image.IsEqual(last));
}

TEST(EditHistory, StepsHoldOnlyWhatChangedAndComeBackInOrder) {
  EditHistory history;
  EepromImage image = MakeImage(0x20);
  history.Reset(image);
  EXPECT_FALSE(history.Record(image, [] { return Named("nothing"); })) << "no change, no step";

  image.SetByte(0x0D60, 'A');
  image.SetByte(0x0D62, 'B');  // two runs in one step
  bool asked = false;
  ASSERT_TRUE(history.Record(image, [&] {
    asked = true;
    return Named("first");
  }));
  EXPECT_TRUE(asked);
  const EditStep* first = history.NextUndo();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->runs.size(), 2u);
  EXPECT_EQ(first->FirstAddress(), 0x0D60);
  EXPECT_EQ(first->before, (std::vector<uint8_t>{0x20, 0x20}));
  EXPECT_EQ(first->after, (std::vector<uint8_t>{'A', 'B'}));

  image.SetByte(0x0D60, 'C');
  ASSERT_TRUE(history.Record(image, [] { return Named("second"); }));
  EXPECT_EQ(history.NextUndo()->info.name, "second");

  EXPECT_EQ(history.Undo(image)->info.name, "second");
  EXPECT_EQ(image.GetByte(0x0D60), 'A');
  EXPECT_FALSE(history.Record(image)) << "an undo is no new step";
  EXPECT_EQ(history.NextRedo()->info.name, "second");
  EXPECT_EQ(history.Undo(image)->info.name, "first");
  EXPECT_EQ(image.GetByte(0x0D60), 0x20);
  EXPECT_EQ(image.GetByte(0x0D62), 0x20);
  EXPECT_EQ(history.Undo(image), nullptr);
  EXPECT_EQ(history.Redo(image)->info.name, "first");
  EXPECT_EQ(image.GetByte(0x0D62), 'B');

  // A new step after an undo drops the steps that could have been redone.
  image.SetByte(0x0100, 1);
  ASSERT_TRUE(history.Record(image, [] { return Named("third"); }));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.StepCount(), 2u);
}

// The program's own changes (the factory values merged before a save) are no step and are not
// folded into the user's next one: undoing that step keeps them.
TEST(EditHistory, ChangesTheProgramMakesAreFollowedWithoutAStep) {
  EditHistory history;
  EepromImage image = MakeImage(0x00);
  history.Reset(image);
  image.SetByte(0x0010, 7);
  ASSERT_TRUE(history.Record(image));
  image.SetByte(0x0020, 9);  // merged in by the program
  history.Follow(image);
  EXPECT_EQ(history.StepCount(), 1u);
  image.SetByte(0x0030, 5);
  ASSERT_TRUE(history.Record(image));
  EXPECT_EQ(history.NextUndo()->runs.size(), 1u);

  history.Undo(image);
  history.Undo(image);
  EXPECT_EQ(image.GetByte(0x0010), 0);
  EXPECT_EQ(image.GetByte(0x0020), 9);
  EXPECT_EQ(image.GetByte(0x0030), 0);
}

// The oldest step goes when the depth is reached; an image of another size cannot be compared
// and starts the history afresh.
TEST(EditHistory, KeepsItsDepthAndStartsAfreshOnAnotherImageSize) {
  EditHistory history(3);
  EepromImage image = MakeImage(0x00);
  history.Reset(image);
  for (uint8_t v = 1; v <= 5; ++v) {
    image.SetByte(0, v);
    ASSERT_TRUE(history.Record(image));
  }
  EXPECT_EQ(history.StepCount(), 3u);
  while (history.Undo(image) != nullptr) {
  }
  EXPECT_EQ(image.GetByte(0), 2) << "the two oldest steps are gone";

  EepromImage small;
  small.SetSize(16);
  EXPECT_FALSE(history.Record(small));
  EXPECT_EQ(history.StepCount(), 0u);
  EXPECT_EQ(history.Undo(image), nullptr) << "an image of another size is not touched";
  EXPECT_EQ(image.GetByte(0), 2);

  EditHistory fresh;
  EXPECT_FALSE(fresh.Record(image)) << "the first image seen is the start, not a step";
  image.SetByte(1, 1);
  EXPECT_TRUE(fresh.Record(image));
}

}  // namespace
