/*
 * Checks how text and digit-ID cells are formatted when they are drawn, when a key is pressed and
 * when text is committed. Each test builds a CellCapsule for one event and passes it with the
 * stored value to FormatText or FormatDigitId. It then reads back what the capsule shows, its
 * editor limits and status, or the stored value and handler result that come back.
 */
#include "radio/text_format.h"

#include <gtest/gtest.h>

#include <string>

#include "radio/format_capsules.h"
#include "support/result_printers.h"

namespace {

using namespace std::string_literals;

TEST(TextFormat, ShowsPrintableBytesWithoutTrailingBlanks) {
  CellCapsule capsule = DrawCapsule();
  // The literal is split because a hex escape takes every hex digit after it, so "\x0116" would
  // read as one escape. The 0x01 byte shows as a blank, and the 0xFF byte and trailing blanks are
  // dropped.
  FormatText(capsule,
             "CH\x01"
             "16\xFF    "s,
             TextCharSet::kComment);
  EXPECT_EQ(capsule.display_text, "CH 16");
  FormatText(capsule, "\xFF\xFF\xFF"s, TextCharSet::kName);
  // A field made only of 0xFF bytes shows as empty.
  EXPECT_EQ(capsule.display_text, "");
}

TEST(TextFormat, CommitAppliesTheCharacterSet) {
  struct Case {
    std::string typed;
    size_t width;
    TextCharSet set;
    std::string stored;
  };
  // kComment upper-cases letters and turns @, `, { and ~ into blanks. kPrintable keeps case and
  // blanks only the tab. Each result is padded or cut to the width of the stored value.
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
    // Filling the old value with Z shows that only its length counts: none of it survives the
    // commit, so "" stores ten blanks.
    const std::string before(c.width, 'Z');
    const FormatAnswer<std::string> answer = FormatText(capsule, before, c.set);
    ASSERT_TRUE(answer.value) << c.typed;
    EXPECT_EQ(*answer.value, c.stored) << "\"" << c.typed << "\"";
  }
}

TEST(TextFormat, AChoiceCommitsLikeTheEditor) {
  Chooser chooser(1);
  CellCapsule capsule = chooser.Choose("mob");
  // The chosen text is upper-cased and padded to the ten places of the stored value.
  EXPECT_EQ(FormatText(capsule, "          ", TextCharSet::kComment).value, "MOB       ");
}

TEST(TextFormat, KeysOpenTheEditor) {
  // A printable key opens the editor holding only that character, with the caret after it. The
  // action keys below open it on the stored text with trailing blanks trimmed and all four
  // characters selected.
  CellCapsule typed = KeyCapsule('q');
  EXPECT_EQ(FormatText(typed, "NAME", TextCharSet::kComment).result, HandlerResult::kOpenEditor);
  EXPECT_EQ(typed.display_text, "q");
  EXPECT_EQ(typed.caret, 1);
  for (const int key : {kActionEnter, kActionSpace, kActionBackspace, kActionBeginEdit}) {
    CellCapsule capsule = KeyCapsule(key);
    EXPECT_EQ(FormatText(capsule, "NAME  ", TextCharSet::kComment).result,
              HandlerResult::kOpenEditor);
    EXPECT_EQ(capsule.display_text, "NAME");
    EXPECT_EQ(capsule.selection_length, 4);
  }
}

TEST(TextFormat, TheEditorTakesWhatTheFieldStores) {
  // Typed text is held as the commit would store it: nothing is cut or changed afterwards.
  struct Case {
    TextCharSet set;
    size_t width;
    std::string typed;
  };
  const Case cases[] = {
      {TextCharSet::kComment, 10, "ch 16 @ dock & marina"},
      {TextCharSet::kName, 8, "rescue~1"},
      {TextCharSet::kPrintable, 16, "Clone comment ~! and more"},
  };
  for (const Case& c : cases) {
    CellCapsule key = KeyCapsule('q');
    FormatText(key, std::string(c.width, ' '), c.set);
    const EditorLimits& limits = key.editor_limits;
    EXPECT_EQ(limits.max_chars, static_cast<int>(c.width));
    EXPECT_EQ(limits.upper_case, c.set != TextCharSet::kPrintable);
    // The loops copy the editor's rules: upper-case unless the set is kPrintable, drop characters
    // outside limits.chars, and keep no more than the width.
    std::string held = c.typed;
    for (char& ch : held) {
      if (limits.upper_case && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    }
    std::string kept;
    for (const char ch : held) {
      if (limits.chars.find(ch) != std::string::npos && kept.size() < c.width) kept += ch;
    }
    // What the editor keeps is stored unchanged.
    CellCapsule commit = CommitCapsule(kept);
    EXPECT_EQ(StoredTextView(*FormatText(commit, std::string(c.width, ' '), c.set).value),
              StoredTextView(kept + std::string(c.width - kept.size(), ' ')))
        << c.typed;
  }
  CellCapsule id = KeyCapsule('3');
  FormatDigitId(id, kNoDigitId, 9);
  // A digit ID allows nine places of digits only, with no upper-casing.
  EXPECT_EQ(id.editor_limits, (EditorLimits{9, "0123456789", false}));
}

// --- Digit IDs ---

TEST(DigitIdFormat, ShowsTheDigitsOfASetId) {
  // Each of the five bytes gives two digits, and a width of 9 drops the last one, so 3663123450
  // becomes 366312345. A byte over 99 gives no text.
  const DigitId id = {36, 63, 12, 34, 50};
  EXPECT_EQ(DigitIdText(id, 9), "366312345");
  EXPECT_EQ(DigitIdText(id, 10), "3663123450");
  EXPECT_EQ(DigitIdText({36, 63, 12, 100, 50}, 9), "");

  CellCapsule drawn = DrawCapsule();
  FormatDigitId(drawn, kNoDigitId, 9, "Not set");
  EXPECT_EQ(drawn.display_text, "Not set");
  CellCapsule enter = KeyCapsule(kActionEnter);
  EXPECT_EQ(FormatDigitId(enter, kNoDigitId, 9, "Not set").result, HandlerResult::kOpenEditor);
  EXPECT_EQ(enter.display_text, "");  // the editor opens empty, not on the notice
}

TEST(DigitIdFormat, CommitStoresTheDigitCountClearsWhenEmptyAndRefusesTheRest) {
  // A mistyped ID is refused with the reason; the valid ID before it stays.
  struct Case {
    std::string typed;
    int digits;
    std::optional<DigitId> stored;
    std::string notice = "";
  };
  // Blanks between digits are ignored, and ten digits fill both digits of the fifth byte. Empty or
  // blank input clears to kNoDigitId. A wrong count returns no value and a notice naming both
  // counts, and 10000 sevens are counted in full.
  const Case cases[] = {
      {"366312345", 9, DigitId{36, 63, 12, 34, 50}},
      {"366 312 345", 9, DigitId{36, 63, 12, 34, 50}},
      {"3663123456", 10, DigitId{36, 63, 12, 34, 56}},
      {"", 9, kNoDigitId},
      {"  ", 9, kNoDigitId},
      {"36631", 9, std::nullopt, "An MMSI has 9 digits, not 5; the ID stays as it was"},
      {"3663123456", 9, std::nullopt, "An MMSI has 9 digits, not 10; the ID stays as it was"},
      {"366312345", 10, std::nullopt, "An ATIS ID has 10 digits, not 9; the ID stays as it was"},
      {std::string(10000, '7'), 9, std::nullopt,
       "An MMSI has 9 digits, not 10000; the ID stays as it was"},
  };
  const DigitId before = {1, 2, 3, 4, 5};
  for (const Case& c : cases) {
    CellCapsule capsule = CommitCapsule(c.typed);
    EXPECT_EQ(FormatDigitId(capsule, before, c.digits).value, c.stored) << c.typed;
    EXPECT_EQ(capsule.status_text, c.notice) << c.typed;
    // The cell goes on showing the ID it keeps.
    if (!c.stored) {
      EXPECT_EQ(capsule.display_text, DigitIdText(before, c.digits));
    }
  }
}

TEST(DigitIdFormat, CheckByteIsTheComplementOfTheSum) {
  // 36 + 63 + 12 + 34 + 50 = 195, and ~195 leaves 60 in a byte; 495 does not fit a byte, so its
  // complement is cut to 16.
  EXPECT_EQ(DigitIdCheckByte({36, 63, 12, 34, 50}), static_cast<uint8_t>(~195u));
  EXPECT_EQ(DigitIdCheckByte({99, 99, 99, 99, 99}), static_cast<uint8_t>(~495u));
  // An unset ID, or one with a byte over 99, yields 0xFF.
  EXPECT_EQ(DigitIdCheckByte(kNoDigitId), 0xFF);
  EXPECT_EQ(DigitIdCheckByte({1, 2, 3, 4, 200}), 0xFF);
}

}  // namespace
