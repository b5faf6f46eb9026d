/*
 * Checks the conversion of positions held as signed counts of 1/10,000 minute into
 * degree-and-minute text and back again. PositionText and PositionDialogText render a value. The
 * dialog form gives latitude a leading blank, so both axes fill the same character places.
 * ParsePositionText reads dialog text place by place, and PositionTextProblem gives the matching
 * refusal message. FormatPosition ties these to a cell: an editing key opens a value dialog
 * holding the dialog text. The dialog's answer comes back in a chosen capsule and is either parsed
 * and stored, or refused while the cell keeps showing the old value.
 */
#include "radio/position_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "radio/format_capsules.h"
#include "support/result_printers.h"

namespace {

constexpr PositionAxis kLat = PositionAxis::kLatitude;
constexpr PositionAxis kLon = PositionAxis::kLongitude;

// 35°41.2345' and 139°41.2345' in 1/10,000 minutes.
constexpr int32_t kTokyoLat = 35 * 600000 + 41 * 10000 + 2345;
// One degree is 60 × 10,000 = 600,000 units. So kTokyoLat is 21,000,000 + 410,000 + 2,345 =
// 21,412,345, and this one is 83,400,000 + 412,345 = 83,812,345. The sign carries the hemisphere.
constexpr int32_t kTokyoLon = 139 * 600000 + 41 * 10000 + 2345;

// Negative values take S or W. Zero shows N for latitude but W for longitude, and the smallest
// unit shows in the last minute place, so -5 gives 000°00.0005'W. INT32_MIN has magnitude
// 2,147,483,648, which is 3579 × 600,000 + 83,648, so it prints 3579 degrees and 08.3648 minutes.
TEST(PositionFormat, ShowsDegreesMinutesAndHemisphere) {
  struct Case {
    PositionAxis axis;
    int32_t value;
    std::string text;
    std::string dialog;
  };
  const Case cases[] = {
      {kLat, kTokyoLat, "35\u00B041.2345'N", " 35\u00B041.2345'N"},
      {kLat, -kTokyoLat, "35\u00B041.2345'S", " 35\u00B041.2345'S"},
      {kLat, 0, "00\u00B000.0000'N", " 00\u00B000.0000'N"},
      {kLon, kTokyoLon, "139\u00B041.2345'E", "139\u00B041.2345'E"},
      {kLon, -5, "000\u00B000.0005'W", "000\u00B000.0005'W"},
      {kLon, 0, "000\u00B000.0000'W", "000\u00B000.0000'W"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PositionText(c.axis, c.value), c.text) << c.value;
    EXPECT_EQ(PositionDialogText(c.axis, c.value), c.dialog) << c.value;
  }
  // A value no radio holds still shows, the degrees growing.
  EXPECT_EQ(PositionText(kLat, INT32_MIN), "3579\u00B008.3648'S");
}

// Each field is read from fixed character places, with the degree sign counted as one character.
// So lower-case hemisphere letters pass, the separators are not checked, text after the hemisphere
// place is ignored, and a zero may fill latitude's leading blank. The range limits include the
// minutes: 90°00.0000'N is accepted, but 90°00.0001'N is refused.
TEST(PositionFormat, DialogTextIsReadByCharacterPosition) {
  struct Case {
    PositionAxis axis;
    std::string text;
    std::optional<int32_t> value;
    std::string problem = "";  // what the dialog says of a refused text, where it matters
  };
  const Case cases[] = {
      {kLat, " 35\u00B041.2345'N", kTokyoLat},
      {kLat, " 35\u00B041.2345'S", -kTokyoLat},
      {kLat, " 35\u00B041.2345's", -kTokyoLat},
      {kLat, " 90\u00B000.0000'N", 90 * 600000},
      {kLat, " 90\u00B000.0001'N", std::nullopt},
      {kLat, " 91\u00B000.0000'N", std::nullopt, "Latitude is at most 90\u00B0"},
      {kLat, " 10\u00B060.0000'N", std::nullopt, "Minutes are at most 59"},
      {kLat, " 10\u00B000.0000'E", std::nullopt, "The last place takes N or S"},
      {kLat, "035\u00B041.2345'N", kTokyoLat},
      {kLon, "180\u00B000.0000'E", 180 * 600000},
      {kLon, "180\u00B000.0001'W", std::nullopt, "Longitude is at most 180\u00B0"},
      {kLon, "139\u00B041.2345'W", -kTokyoLon},
      {kLon, "139\u00B041.2345'N", std::nullopt, "The last place takes E or W"},
      {kLon, "139\u00B041.2345'", std::nullopt},   // too short
      {kLon, "1 9\u00B041.2345'E", std::nullopt},  // a blank between digits
      {kLon, "139\u00B04x.2345'E", std::nullopt},
      {kLon, "139\u00B041.2345'E and more", kTokyoLon},
      {kLon, "139o41.2345'E", kTokyoLon},  // the places, not the separators, are read
      {kLon, "", std::nullopt},
      // The degree sign is one character: written as its two bytes in the wrong place, the
      // fields shift and the text is refused.
      {kLon, "13\u00B0941.2345'E", std::nullopt},
  };
  for (const Case& c : cases) {
    // A refused text comes back as std::nullopt, so each case compares the whole optional,
    // including the value when there is one.
    EXPECT_EQ(ParsePositionText(c.axis, c.text), c.value) << c.text;
    // A refused text always says why; an accepted one says nothing.
    const std::string problem = PositionTextProblem(c.axis, c.text);
    if (c.value) {
      EXPECT_EQ(problem, "") << c.text;
    } else if (!c.problem.empty()) {
      EXPECT_EQ(problem, c.problem) << c.text;
    } else {
      EXPECT_NE(problem, "") << c.text;
    }
  }
}

// Digits, Enter, Space, Backspace and begin-edit each consume the key and open the value dialog.
// The dialog gets the axis's mask, the current value in dialog form, and the pressed key. A letter
// such as N is not one of these keys: FormatPosition returns kDone and opens nothing.
TEST(PositionFormat, KeysAskForTheValueEditDialog) {
  struct Case {
    PositionAxis axis;
    int key;
    int mask;
    std::string text;
  };
  const Case cases[] = {
      {kLat, '5', kMaskLatitude, " 35\u00B041.2345'N"},
      {kLat, kActionEnter, kMaskLatitude, " 35\u00B041.2345'N"},
      {kLon, kActionSpace, kMaskLongitude, "139\u00B041.2345'E"},
      {kLon, kActionBackspace, kMaskLongitude, "139\u00B041.2345'E"},
      {kLon, kActionBeginEdit, kMaskLongitude, "139\u00B041.2345'E"},
  };
  for (const Case& c : cases) {
    CellCapsule capsule = KeyCapsule(c.key);
    const int32_t value = c.axis == kLat ? kTokyoLat : kTokyoLon;
    EXPECT_EQ(FormatPosition(capsule, c.axis, value).result, HandlerResult::kConsumed);
    EXPECT_EQ(capsule.popup.kind, kPopupValueDialog);
    EXPECT_EQ(capsule.popup.mask_kind, c.mask);
    EXPECT_EQ(capsule.popup.text, c.text);
    EXPECT_EQ(capsule.popup.key, c.key);
  }
  CellCapsule letter = KeyCapsule('N');
  EXPECT_EQ(FormatPosition(letter, kLat, 0).result, HandlerResult::kDone);
  EXPECT_EQ(letter.popup.kind, kPopupNone);
}

// The Chooser hands back capsules that carry a dialog answer. An accepted answer becomes the new
// value, here -(12 × 600,000 + 30 × 10,000) = -7,500,000, and the cell shows it in the blank-free
// PositionText form. A refused answer leaves value empty, and the cell keeps showing the value
// that was passed in.
TEST(PositionFormat, TheDialogAnswerIsStoredOrRefused) {
  Chooser chooser(1);
  CellCapsule valid = chooser.Choose(" 12\u00B030.0000'S");
  EXPECT_EQ(FormatPosition(valid, kLat, kTokyoLat).value, -(12 * 600000 + 30 * 10000));
  EXPECT_EQ(valid.display_text, "12\u00B030.0000'S");

  CellCapsule invalid = chooser.Choose("139\u00B041.2345'N");
  EXPECT_FALSE(FormatPosition(invalid, kLon, kTokyoLon).value);
  EXPECT_EQ(invalid.display_text, "139\u00B041.2345'E");
}

}  // namespace
