/*
 * Checks ValueEdit, a masked editor for latitude and longitude text, against its two masks. An
 * edit opens on a mask kind, a starting text and the key that opened it. Type, Erase, Delete and
 * the caret moves then change one place at a time, passing over fixed characters. IsValid and
 * CommitText judge the result, and commit falls back to the starting text when it is invalid; an
 * unknown kind ends the process.
 */
#include "radio/value_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fatal.h"

namespace {

// Places are counted by character, not byte. In kLatStart the blank is place 0, the degree sign
// place 3 and the letter place 12, and place 13 lies after the end.
const std::string kLatStart = " 35\u00B041.2345'N";
const std::string kLonStart = "139\u00B041.2345'E";

TEST(ValueEdit, MasksOfBothKinds) {
  const ValueEditMask* lat = FindValueEditMask(kMaskLatitude);
  ASSERT_NE(lat, nullptr);
  EXPECT_EQ(lat->mask, "! 99\u00B099.9999'>l;1;_");
  EXPECT_EQ(lat->initial_caret, 1);
  EXPECT_EQ(lat->first_editable, 1);
  EXPECT_EQ(lat->last_editable, 12);
  const ValueEditMask* lon = FindValueEditMask(kMaskLongitude);
  ASSERT_NE(lon, nullptr);
  EXPECT_EQ(lon->mask, "!999\u00B099.9999'>l;1;_");
  EXPECT_EQ(lon->initial_caret, 0);
  EXPECT_EQ(lon->first_editable, 0);
  EXPECT_EQ(FindValueEditMask(5), nullptr);
}

TEST(ValueEdit, OpensOnTheStartingText) {
  // Enter or space opens the editor on the starting text unchanged, with the caret at the mask's
  // initial place.
  const ValueEdit lat(kMaskLatitude, kLatStart, kActionEnter);
  EXPECT_EQ(lat.Text(), kLatStart);
  EXPECT_EQ(lat.Caret(), 1);
  EXPECT_TRUE(lat.IsValid());
  EXPECT_EQ(lat.CommitText(), kLatStart);

  const ValueEdit lon(kMaskLongitude, kLonStart, kActionSpace);
  EXPECT_EQ(lon.Text(), kLonStart);
  EXPECT_EQ(lon.Caret(), 0);

  // A starting text that does not fit the places leaves them unfilled.
  const ValueEdit odd(kMaskLatitude, "x5", kActionEnter);
  EXPECT_EQ(odd.Text(), " 5_\u00B0__.____'_");
}

TEST(ValueEdit, TheOpeningDigitLandsInTheFirstEditablePlace) {
  // A digit as the opening key replaces the first editable place.
  ValueEdit lat(kMaskLatitude, kLatStart, '5');
  EXPECT_EQ(lat.Text(), " 55\u00B041.2345'N");
  EXPECT_EQ(lat.Caret(), 2);
  EXPECT_TRUE(lat.Type('2'));  // the next digit follows the first
  EXPECT_EQ(lat.Text(), " 52\u00B041.2345'N");
  EXPECT_EQ(lat.Caret(), 4);  // over the degree sign

  ValueEdit lon(kMaskLongitude, kLonStart, '0');
  EXPECT_EQ(lon.Text(), "039\u00B041.2345'E");
  EXPECT_EQ(lon.Caret(), 1);
}

TEST(ValueEdit, TypingFollowsTheMask) {
  ValueEdit lon(kMaskLongitude, kLonStart, kActionEnter);
  // The ten characters fill places 0 to 12, passing over the fixed ones, and the lower-case w is
  // stored as W.
  for (const char c : std::string("012345678w")) EXPECT_TRUE(lon.Type(c)) << c;
  EXPECT_EQ(lon.Text(), "012\u00B034.5678'W");
  EXPECT_EQ(lon.Caret(), 13);
  EXPECT_FALSE(lon.Type('1'));  // behind the last place

  lon.Home();
  EXPECT_EQ(lon.Caret(), 0);
  EXPECT_FALSE(lon.Type('x'));  // dropped: not a digit or E, N, S, W
  EXPECT_FALSE(lon.Type('E'));  // a letter does not fit a digit place
  EXPECT_EQ(lon.Caret(), 0);
  lon.End();
  EXPECT_EQ(lon.Caret(), 13);
  // Erase clears the place before the caret and moves back onto it, skipping the apostrophe. Three
  // erases from 13 therefore clear places 12, 10 and 9.
  lon.Erase();
  EXPECT_EQ(lon.Text(), "012\u00B034.5678'_");
  lon.Erase();
  lon.Erase();
  EXPECT_EQ(lon.Text(), "012\u00B034.56__'_");
  EXPECT_EQ(lon.Caret(), 9);
}

TEST(ValueEdit, CaretMovesSkipFixedPlacesAndStopAtTheEnds) {
  ValueEdit lat(kMaskLatitude, kLatStart, kActionEnter);
  lat.Left();  // at the first editable place: ignored
  EXPECT_EQ(lat.Caret(), 1);
  lat.Right();
  lat.Right();
  EXPECT_EQ(lat.Caret(), 4);  // the degree sign is skipped
  lat.SetCaret(12);
  lat.Right();  // at the last editable place: ignored
  EXPECT_EQ(lat.Caret(), 12);
  lat.Left();
  EXPECT_EQ(lat.Caret(), 10);  // the apostrophe is skipped
  // The caret is clamped to one past the last place.
  lat.SetCaret(99);
  EXPECT_EQ(lat.Caret(), 13);
  lat.SetCaret(12);
  // Delete clears the place under the caret.
  lat.Delete();
  EXPECT_EQ(lat.Text(), " 35\u00B041.2345'_");
}

TEST(ValueEdit, ValidityAndCommittedText) {
  struct Case {
    int kind;
    std::string text;  // as an entry widget hands it over
    bool valid;
    std::string committed;
  };
  // Latitude is valid up to exactly 90° and longitude up to 180°, and minutes stay below 60. The
  // letter must fit the axis, and unfilled digits read as 0, but an unfilled letter is invalid. An
  // invalid text commits the starting text.
  const Case cases[] = {
      {kMaskLatitude, " 90\u00B000.0000'N", true, " 90\u00B000.0000'N"},
      {kMaskLatitude, " 90\u00B000.0001'N", false, kLatStart},
      {kMaskLatitude, " 91\u00B000.0000'S", false, kLatStart},
      {kMaskLatitude, " 10\u00B060.0000'N", false, kLatStart},
      {kMaskLatitude, " 10\u00B059.9999'S", true, " 10\u00B059.9999'S"},
      {kMaskLatitude, " 10\u00B030.0000'E", false, kLatStart},
      {kMaskLatitude, " 1_\u00B03_.____'N", true, " 10\u00B030.0000'N"},  // unfilled is 0
      {kMaskLatitude, " 1_\u00B03_.____'_", false, kLatStart},
      {kMaskLatitude, " 12\u00B034.5678's", true, " 12\u00B034.5678'S"},
      {kMaskLongitude, "180\u00B000.0000'W", true, "180\u00B000.0000'W"},
      {kMaskLongitude, "180\u00B000.0001'E", false, kLonStart},
      {kMaskLongitude, "139\u00B041.2345'N", false, kLonStart},
      {kMaskLongitude, "", false, kLonStart},
  };
  for (const Case& c : cases) {
    ValueEdit edit(c.kind, c.kind == kMaskLatitude ? kLatStart : kLonStart, kActionEnter);
    edit.SetText(c.text);
    EXPECT_EQ(edit.IsValid(), c.valid) << c.text;
    EXPECT_EQ(edit.CommitText(), c.committed) << c.text;
  }
}

TEST(ValueEdit, ALongitudeWithNorthLeavesTheCellUnchanged) {
  ValueEdit lon(kMaskLongitude, kLonStart, kActionEnter);
  lon.SetCaret(12);
  // N fits the mask's letter place, so typing succeeds, but it is refused as a longitude
  // hemisphere.
  EXPECT_TRUE(lon.Type('N'));
  EXPECT_FALSE(lon.IsValid());
  EXPECT_EQ(lon.CommitText(), kLonStart);
  EXPECT_EQ(ParsePositionText(PositionAxis::kLongitude, lon.CommitText()),
            ParsePositionText(PositionAxis::kLongitude, kLonStart));
}

TEST(ValueEditDeathTest, UnknownKindIsFatal) {
  // The parentheses are escaped because the expected message is a regular expression.
  EXPECT_EXIT(ValueEdit(3, "", 0), ::testing::ExitedWithCode(kFatalExitStatus),
              "Unknown edit mask kind \\(3\\)");
}

}  // namespace
