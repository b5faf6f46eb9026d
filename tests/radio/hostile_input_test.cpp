// Typed text is user input: whatever arrives is either stored within the kind's limits or
// refused, and the display text is rebuilt with caret and selection inside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/format_capsules.h"
#include "radio/frequency_format.h"
#include "radio/number_format.h"
#include "radio/position_format.h"
#include "radio/text_format.h"
#include "support/test_overlay.h"

namespace {

std::vector<std::string> HostileTexts() {
  std::string degrees;
  for (int i = 0; i < 3000; ++i) degrees += "\u00B0";
  return {
      "",
      std::string(10000, '9'),
      std::string(10000, '-'),
      std::string(10000, '.'),
      "+-:.-+:",
      degrees,
      "\xFF\xFE\x80",
      "\u0663\u0664\u0665",  // Arabic-Indic digits are not digits here
      "\uFF11\uFF12\uFF13",  // nor are full-width ones
      "1e9",
      "nan",
      "-inf",
      "0x7FFFFFFF",
      "-2147483649",
      "99999999999999999999999",
      std::string("12\0"
                  "34",
                  5),
  };
}

void ExpectDisplayConsistent(const CellCapsule& capsule, const std::string& typed) {
  const int length = CharCount(capsule.display_text);
  EXPECT_GE(capsule.caret, 0) << typed.substr(0, 20);
  EXPECT_LE(capsule.caret + capsule.selection_length, length) << typed.substr(0, 20);
}

TEST(HostileInput, NumbersStayWithinTheirLimits) {
  TestOverlay overlay({"#GI_AppInd_TimerOff", "OFF"});
  const IntegerFormat integer = IntegerFormat(-50, 50).WithStep(5);
  const TimerFormat timer = TimerFormat(10, 50, 255).WithOff("OFF");
  for (const std::string& typed : HostileTexts()) {
    CellCapsule a = CommitCapsule(typed);
    if (const auto value = FormatInteger(a, 5, integer).value) {
      EXPECT_TRUE(*value >= -50 && *value <= 50 && *value % 5 == 0) << *value;
    }
    ExpectDisplayConsistent(a, typed);

    CellCapsule b = CommitCapsule(typed);
    if (const auto value = FormatTimer(b, 100, timer).value) {
      EXPECT_TRUE(*value == 0 || (*value >= 50 && *value <= 255)) << *value;
    }
    ExpectDisplayConsistent(b, typed);

    CellCapsule c = CommitCapsule(typed);
    if (const auto value = FormatTimeOffset(c, 0).value) {
      EXPECT_LE(*value < 0 ? -*value : *value, kMaxTimeOffset);
    }
    ExpectDisplayConsistent(c, typed);

    CellCapsule d = CommitCapsule(typed);
    const FrequencyAnswer frequency =
        FormatFrequency(d, FrequencyCell::kReceive, 156050000, 156050000);
    if (frequency.receive) {
      EXPECT_GE(*frequency.receive, kLowestFrequency);
      EXPECT_LE(*frequency.receive, kHighestFrequency);
    }
    ExpectDisplayConsistent(d, typed);
  }
}

TEST(HostileInput, TextsIdsAndPositions) {
  for (const std::string& typed : HostileTexts()) {
    CellCapsule text = CommitCapsule(typed);
    const auto stored = FormatText(text, "NAME      ", TextCharSet::kComment).value;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 10u);
    for (const char c : *stored) EXPECT_NE(kCommentChars.find(c), std::string_view::npos);
    ExpectDisplayConsistent(text, typed);

    CellCapsule id = CommitCapsule(typed);
    // Refused (no value) unless it had no digits or exactly nine.
    const auto digits = FormatDigitId(id, kNoDigitId, 9).value;
    if (digits) {
      EXPECT_TRUE(DigitIdSet(*digits) || *digits == kNoDigitId);
    }

    Chooser chooser(1);
    for (const PositionAxis axis : {PositionAxis::kLatitude, PositionAxis::kLongitude}) {
      CellCapsule position = chooser.Choose(typed);
      EXPECT_FALSE(FormatPosition(position, axis, 0).value) << typed.substr(0, 20);
      ExpectDisplayConsistent(position, typed);
    }
  }
}

}  // namespace
