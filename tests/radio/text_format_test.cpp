#include "radio/text_format.h"

#include <gtest/gtest.h>

#include <string>

#include "radio/format_capsules.h"

namespace {

using namespace std::string_literals;

TEST(TextFormat, ShowsPrintableBytesWithoutTrailingBlanks) {
  CellCapsule capsule = DrawCapsule();
  FormatText(capsule,
             "CH\x01"
             "16\xFF    "s,
             TextCharSet::kComment);
  EXPECT_EQ(capsule.display_text, "CH 16");
  FormatText(capsule, "\xFF\xFF\xFF"s, TextCharSet::kName);
  EXPECT_EQ(capsule.display_text, "");
}

TEST(TextFormat, CommitAppliesTheCharacterSet) {
  struct Case {
    std::string typed;
    size_t width;
    TextCharSet set;
    std::string stored;
  };
  const Case cases[] = {
      {"abc~", 10, TextCharSet::kComment, "ABC       "},
      {"a@b`c{d", 10, TextCharSet::kComment, "A B C D   "},
      {"Harbour master 2", 10, TextCharSet::kComment, "HARBOUR MA"},  // cut to the width
      {"", 10, TextCharSet::kComment, "          "},
      {"ch1", 3, TextCharSet::kName, "CH "},
      {"X1a", 3, TextCharSet::kName, "X1A"},
      {"@@B", 3, TextCharSet::kName, "  B"},
      {"abcd", 3, TextCharSet::kName, "AB "},  // "c" is outside "AB "
      {"Clone comment ~!", 16, TextCharSet::kPrintable, "Clone comment ~!"},
      {"tab\there", 16, TextCharSet::kPrintable, "tab here        "},
      // Every non-ASCII character is one place and a blank.
      {"K\u00D6LN \u00B0", 10, TextCharSet::kComment, "K LN      "},
      {"\xC3\xA9t\xE9", 4, TextCharSet::kPrintable, " t  "},  // a stray byte counts alone
  };
  for (const Case& c : cases) {
    CellCapsule capsule = CommitCapsule(c.typed);
    const std::string before(c.width, 'Z');
    const FormatAnswer<std::string> answer = FormatText(capsule, before, c.set);
    ASSERT_TRUE(answer.value) << c.typed;
    EXPECT_EQ(*answer.value, c.stored) << "\"" << c.typed << "\"";
  }
}

TEST(TextFormat, AChoiceCommitsLikeTheEditor) {
  Chooser chooser(1);
  CellCapsule capsule = chooser.Choose("mob");
  EXPECT_EQ(FormatText(capsule, "          ", TextCharSet::kComment).value, "MOB       ");
}

TEST(TextFormat, KeysOpenTheEditor) {
  CellCapsule typed = KeyCapsule('q');
  EXPECT_EQ(FormatText(typed, "NAME", TextCharSet::kComment).result, kHandleOpenEditor);
  EXPECT_EQ(typed.display_text, "q");
  EXPECT_EQ(typed.caret, 1);
  for (const int key : {kActionEnter, kActionSpace, kActionBackspace, kActionBeginEdit}) {
    CellCapsule capsule = KeyCapsule(key);
    EXPECT_EQ(FormatText(capsule, "NAME  ", TextCharSet::kComment).result, kHandleOpenEditor);
    EXPECT_EQ(capsule.display_text, "NAME");
    EXPECT_EQ(capsule.selection_length, 4);
  }
}

// --- Digit IDs ---

TEST(DigitIdFormat, ShowsTheDigitsOfASetId) {
  const DigitId id = {36, 63, 12, 34, 50};
  EXPECT_EQ(DigitIdText(id, 9), "366312345");
  EXPECT_EQ(DigitIdText(id, 10), "3663123450");
  EXPECT_EQ(DigitIdText({36, 63, 12, 100, 50}, 9), "");

  CellCapsule drawn = DrawCapsule();
  FormatDigitId(drawn, kNoDigitId, 9, "Not set");
  EXPECT_EQ(drawn.display_text, "Not set");
  CellCapsule enter = KeyCapsule(kActionEnter);
  EXPECT_EQ(FormatDigitId(enter, kNoDigitId, 9, "Not set").result, kHandleOpenEditor);
  EXPECT_EQ(enter.display_text, "");  // the editor opens empty, not on the notice
}

TEST(DigitIdFormat, CommitStoresExactlyTheDigitCountElseClears) {
  struct Case {
    std::string typed;
    int digits;
    DigitId stored;
  };
  const Case cases[] = {
      {"366312345", 9, {36, 63, 12, 34, 50}},
      {"366 312 345", 9, {36, 63, 12, 34, 50}},
      {"3663123456", 10, {36, 63, 12, 34, 56}},
      {"36631234", 9, kNoDigitId},  // 8 digits
      {"3663123456", 9, kNoDigitId},
      {"", 9, kNoDigitId},
      {std::string(10000, '7'), 9, kNoDigitId},
  };
  const DigitId before = {1, 2, 3, 4, 5};
  for (const Case& c : cases) {
    CellCapsule capsule = CommitCapsule(c.typed);
    EXPECT_EQ(FormatDigitId(capsule, before, c.digits).value, c.stored) << c.typed;
  }
}

TEST(DigitIdFormat, CheckByteIsTheComplementOfTheSum) {
  EXPECT_EQ(DigitIdCheckByte({36, 63, 12, 34, 50}), static_cast<uint8_t>(~195u));
  EXPECT_EQ(DigitIdCheckByte({99, 99, 99, 99, 99}), static_cast<uint8_t>(~495u));
  EXPECT_EQ(DigitIdCheckByte(kNoDigitId), 0xFF);
  EXPECT_EQ(DigitIdCheckByte({1, 2, 3, 4, 200}), 0xFF);
}

}  // namespace
