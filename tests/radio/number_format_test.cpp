/*
 * Tests the numeric cell formats: integer, byte integer, timer, time offset and hexadecimal byte.
 * Each format call takes a capsule made for one event (a draw, committed text, a key, or a chooser
 * answer) plus the current value and a format, rewrites the capsule's display text, caret,
 * selection, colour, status or popup request, and returns an answer. The answer's value is set
 * only when something is to be stored, and its result tells whether the key was consumed, handled,
 * or should open the editor. Formats are built with chained options such as offset, step, fixed
 * text, off text, trimming and clamping.
 */
#include "radio/number_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "radio/format_capsules.h"
#include "support/result_printers.h"
#include "support/test_overlay.h"

namespace {

// --- Integer ---

TEST(IntegerFormat, ShowsValuePlusOffsetOrTheFixedText) {
  // With offset 1 the stored 0 is shown as "1", fully selected, and a draw stores nothing.
  CellCapsule capsule = DrawCapsule();
  const IntegerFormat remote_id = IntegerFormat(0, 68).WithOffset(1);
  EXPECT_FALSE(FormatInteger(capsule, 0, remote_id).value);
  EXPECT_EQ(capsule.display_text, "1");
  EXPECT_EQ(capsule.caret, 0);
  EXPECT_EQ(capsule.selection_length, 1);

  // The fixed text replaces the number whatever the value is.
  const IntegerFormat fixed = IntegerFormat(0, 9).WithFixedText("Auto");
  FormatInteger(capsule, 4, fixed);
  EXPECT_EQ(capsule.display_text, "Auto");
}

TEST(IntegerFormat, CommitReadsRoundsAndClamps) {
  const IntegerFormat remote_id = IntegerFormat(0, 68).WithOffset(1);
  const IntegerFormat horn = IntegerFormat(200, 700).WithStep(50);
  const IntegerFormat signed_range(-50, 50);
  struct Case {
    const IntegerFormat* format;
    std::string typed;
    std::optional<int32_t> stored;
    std::string notice = "";  // the status text of a clamped value
  };
  // Remote IDs store the shown number minus the offset: "70" is held at the shown 69 and stored as
  // 68, and "12.5" rounds to a shown 13, stored as 12. With step 50, 430 lies 20 from 450 and 30
  // from 400, so it goes to 450; 424 lies 24 from 400, so it goes to 400. Notices quote the typed
  // and shown numbers, not the stored ones.
  const Case cases[] = {
      {&remote_id, "1", 0},
      {&remote_id, "70", 68, "70 is above the highest value; set to 69"},
      {&remote_id, "0", 0, "0 is below the lowest value; set to 1"},
      {&remote_id, "12.5", 12},  // 13 shown: halves round away from zero
      {&remote_id, "12.49", 11},
      {&remote_id, "ID 7x", 6},          // only digits, "." and "-" are read
      {&remote_id, "1234567890123", 68,  // cut to 9 characters, then clamped
       "123456789 is above the highest value; set to 69"},
      {&horn, "430", 450},  // rounded to the step
      {&horn, "424", 400},
      {&horn, "99999", 700, "99999 is above the highest value; set to 700"},
      {&signed_range, "-7", -7},
      {&signed_range, "-2.5", -3},
      {&signed_range, "--3", std::nullopt},  // no number at the start
      {&signed_range, "", std::nullopt},
      {&signed_range, "-", std::nullopt},
      {&signed_range, ".", std::nullopt},
      {&signed_range, "abc", std::nullopt},
  };
  for (const Case& c : cases) {
    CellCapsule capsule = CommitCapsule(c.typed);
    const FormatAnswer<int32_t> answer = FormatInteger(capsule, 5, *c.format);
    EXPECT_EQ(answer.value, c.stored) << "typed \"" << c.typed << "\"";
    EXPECT_EQ(capsule.status_text, c.notice) << "typed \"" << c.typed << "\"";
    // A commit always reports kDone, whether it stored, clamped or refused the text.
    EXPECT_EQ(answer.result, HandlerResult::kDone);
  }
}

TEST(IntegerFormat, SpaceAndBackspaceStepWithWrapOntoTheRaster) {
  const IntegerFormat horn = IntegerFormat(200, 700).WithStep(50);
  struct Case {
    int32_t value;
    int key;
    int32_t stored;
  };
  // The cases fit an off-raster 430 being lowered to 400 before stepping, so Space gives 450 and
  // Backspace 350; stepping past 700 or below 200 wraps to the other end, as do values far outside
  // the range.
  const Case cases[] = {
      {450, kActionSpace, 500},        {700, kActionSpace, 200},     {200, kActionBackspace, 700},
      {430, kActionSpace, 450},        {430, kActionBackspace, 350}, {10000, kActionSpace, 200},
      {-10000, kActionBackspace, 700},
  };
  for (const Case& c : cases) {
    CellCapsule capsule = KeyCapsule(c.key);
    const FormatAnswer<int32_t> answer = FormatInteger(capsule, c.value, horn);
    EXPECT_EQ(answer.value, c.stored) << c.value << " key " << c.key;
    EXPECT_EQ(answer.result, HandlerResult::kConsumed);
    EXPECT_EQ(capsule.display_text, std::to_string(c.stored));
  }
}

TEST(IntegerFormat, KeysThatStartTheEditor) {
  const IntegerFormat positive(0, 600);
  const IntegerFormat negative(-5, 5);

  // A digit opens the editor with only that digit and the caret after it; Enter opens it with the
  // current value fully selected.
  CellCapsule digit = KeyCapsule('7');
  EXPECT_EQ(FormatInteger(digit, 42, positive).result, HandlerResult::kOpenEditor);
  EXPECT_EQ(digit.display_text, "7");
  EXPECT_EQ(digit.caret, 1);
  EXPECT_EQ(digit.selection_length, 0);

  CellCapsule enter = KeyCapsule(kActionEnter);
  EXPECT_EQ(FormatInteger(enter, 42, positive).result, HandlerResult::kOpenEditor);
  EXPECT_EQ(enter.display_text, "42");
  EXPECT_EQ(enter.selection_length, 2);

  CellCapsule minus = KeyCapsule('-');
  // '-' opens the editor only when the range allows negatives; otherwise it, like a letter, is
  // ignored with kDone.
  EXPECT_EQ(FormatInteger(minus, 1, positive).result, HandlerResult::kDone);
  EXPECT_EQ(FormatInteger(minus, 1, negative).result, HandlerResult::kOpenEditor);
  EXPECT_EQ(minus.display_text, "-");

  CellCapsule letter = KeyCapsule('x');
  EXPECT_EQ(FormatInteger(letter, 1, positive).result, HandlerResult::kDone);
}

TEST(IntegerFormat, InputIsIgnoredOutsideAnInteractiveSheet) {
  const IntegerFormat format(0, 600);
  // Without an editing host a commit stores nothing and a key only redraws the current value.
  CellCapsule printed = CommitCapsule("12");
  printed.editing_host = nullptr;
  EXPECT_FALSE(FormatInteger(printed, 5, format).value);
  CellCapsule key = KeyCapsule(kActionSpace);
  key.editing_host = nullptr;
  EXPECT_EQ(FormatInteger(key, 5, format).result, HandlerResult::kDone);
  EXPECT_EQ(key.display_text, "5");
}

TEST(IntegerFormat, ClampOptionForcesTheStoredValueIntoRange) {
  // Clamping applies even on a plain draw without a host: 99 is stored as 20, while an in-range 15
  // stores nothing.
  const IntegerFormat format = IntegerFormat(10, 20).Clamped();
  CellCapsule capsule = DrawCapsule();
  capsule.editing_host = nullptr;  // even when only drawn
  EXPECT_EQ(FormatInteger(capsule, 99, format).value, 20);
  EXPECT_EQ(capsule.display_text, "20");
  EXPECT_FALSE(FormatInteger(capsule, 15, format).value);
}

TEST(ByteIntegerFormat, StaysWithinAByte) {
  // With the default byte limits "300" is held at 255; with the extra bounds 0 and 100, "101" is
  // held at 100, and Backspace from 0 wraps to 255.
  CellCapsule capsule = CommitCapsule("300");
  EXPECT_EQ(FormatByteInteger(capsule, 7).value, 255);
  CellCapsule volume = CommitCapsule("101");
  EXPECT_EQ(FormatByteInteger(volume, 7, 0, 100).value, 100);
  CellCapsule below = KeyCapsule(kActionBackspace);
  EXPECT_EQ(FormatByteInteger(below, 0).value, 255);
}

// --- Timer ---

class TimerFormatTest : public ::testing::Test {
 protected:
  // Supplies the overlay entry for the timer off text.
  TestOverlay overlay_{{"#GI_AppInd_TimerOff", "OFF"}};
};

TEST_F(TimerFormatTest, DisplayTrimsTrailingZeros) {
  struct Case {
    int32_t value;
    int32_t scale;
    int trimmed;
    std::string text;
  };
  // Trimmed(n) drops up to n trailing fractional zeros and the point when no digit is left: 20 at
  // scale 10 is "2.0" trimmed to "2", and 120 at scale 1000 is "0.120" trimmed to "0.12".
  const Case cases[] = {
      {25, 10, 3, "2.5"},      {20, 10, 3, "2"},
      {55, 10, 3, "5.5"},      {1500, 1000, 0, "  1.500"},  // nothing trimmed: the blanks stay
      {1500, 1000, 1, "1.50"}, {1234, 1000, 3, "1.234"},
      {200, 1, 3, "200"},      {0, 1, 3, "0"},
      {120, 1000, 2, "0.12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimerText(c.value, TimerFormat(c.scale, 0, 100000).Trimmed(c.trimmed)), c.text)
        << c.value << " / " << c.scale;
  }
}

TEST_F(TimerFormatTest, OffShowsOnlyWhenAllowedAndDrawn) {
  const TimerFormat off = TimerFormat(1, 0, 255).WithOff("OFF").Trimmed(3);
  CellCapsule drawn = DrawCapsule();
  // OFF is shown for 0 only when drawn with an off text; Enter still opens the editor on the
  // number itself.
  FormatTimer(drawn, 0, off);
  EXPECT_EQ(drawn.display_text, "OFF");

  CellCapsule enter = KeyCapsule(kActionEnter);
  EXPECT_EQ(FormatTimer(enter, 0, off).result, HandlerResult::kOpenEditor);
  EXPECT_EQ(enter.display_text, "0");  // the editor edits the number

  const TimerFormat no_off = TimerFormat(1, 0, 255).Trimmed(3);
  FormatTimer(drawn, 0, no_off);
  EXPECT_EQ(drawn.display_text, "0");
}

TEST_F(TimerFormatTest, CommitScalesClampsAndReadsOff) {
  const TimerFormat pow_save = TimerFormat(10, 50, 255).Trimmed(3);
  const TimerFormat off = TimerFormat(1, 0, 255).WithOff("OFF");
  const TimerFormat scan(1000, 50, 200);
  const TimerFormat mute(1000, 0, 255);
  struct Case {
    const TimerFormat* format;
    std::string typed;
    std::optional<int32_t> stored;
  };
  // Typed numbers are multiplied by the scale: "12.34" at scale 10 is 123.4, stored as 123, and
  // "2" gives 20, raised to 50. At scale 1000, "0.0995" becomes 99.5, plus 0.5 makes 100.0, so
  // 100; "0.0994" becomes 99.9, so 99. Off is read from the letters o and f, and only where an off
  // text is set.
  const Case cases[] = {
      {&pow_save, "7", 70},
      {&pow_save, "2", 50},  // raised to the minimum
      {&pow_save, "12.34", 123},
      {&pow_save, "25.5", 255},
      {&pow_save, "-7", 70},   // no sign: "-" is not kept
      {&scan, "0.1", 100},     // exactly a tenth, not a hair below
      {&mute, "0.0995", 100},  // + 0.0005 before the integer part
      {&mute, "0.0994", 99},
      {&scan, "0.04", 50},
      {&scan, "99999999999", 200},
      {&off, "off", 0},
      {&off, "OF", 0},
      {&off, "fo", std::nullopt},        // neither a number nor off
      {&off, "o f 12", 0},               // the first two of the letters o, f decide
      {&pow_save, "off", std::nullopt},  // off is not allowed here
      {&off, "", std::nullopt},
      {&off, "...", std::nullopt},
  };
  for (const Case& c : cases) {
    CellCapsule capsule = CommitCapsule(c.typed);
    EXPECT_EQ(FormatTimer(capsule, 100, *c.format).value, c.stored) << "\"" << c.typed << "\"";
  }
}

TEST_F(TimerFormatTest, KeysStepOrStartTheEditor) {
  const TimerFormat format(1, 60, 180);
  CellCapsule space = KeyCapsule(kActionSpace);
  // Space from the top 180 wraps to 60, and Backspace from 61 steps down to 60.
  EXPECT_EQ(FormatTimer(space, 180, format).value, 60);
  CellCapsule backspace = KeyCapsule(kActionBackspace);
  EXPECT_EQ(FormatTimer(backspace, 61, format).value, 60);
  // Digits, the point and o or O start the editor with that character; other letters such as 'f'
  // are ignored.
  for (const int key : {'3', '.', 'o', 'O'}) {
    CellCapsule capsule = KeyCapsule(key);
    EXPECT_EQ(FormatTimer(capsule, 90, format).result, HandlerResult::kOpenEditor) << char(key);
    EXPECT_EQ(capsule.display_text, std::string(1, static_cast<char>(key)));
  }
  CellCapsule other = KeyCapsule('f');
  EXPECT_EQ(FormatTimer(other, 90, format).result, HandlerResult::kDone);
}

// --- Time offset ---

TEST(TimeOffsetFormat, ShowsSignedHoursAndMinutes) {
  // Minutes are split into hours and two-digit minutes, with the sign shown unless the value is 0:
  // -330 is -5 hours 30.
  EXPECT_EQ(TimeOffsetText(-330), "-5:30");
  EXPECT_EQ(TimeOffsetText(540), "+9:00");
  EXPECT_EQ(TimeOffsetText(0), "0:00");
  EXPECT_EQ(TimeOffsetText(-840), "-14:00");
}

TEST(TimeOffsetFormat, CommitAcceptsUpToFourteenHours) {
  struct Case {
    std::string typed;
    std::optional<int32_t> stored;
  };
  // The limit is 840 minutes either way and minutes above 59 are refused, so "14:01" and "0:60"
  // fail while "14:00" passes.
  const Case cases[] = {
      {"-5:30", -330},
      {"+5:30", 330},
      {"5:30", 330},
      {"14:00", 840},
      {"-14:00", -840},
      {"15:00", std::nullopt},  // 900 minutes
      {"0:60", std::nullopt},
      {"14:01", std::nullopt},
      {"9", 540},  // hours only
      {":45", 45},
      {"-:5", -5},
      {"UTC-3:00", -180},        // letters dropped; "-" is the first kept character
      {"3-", 180},               // "-" counts only in front
      {"12:345", std::nullopt},  // longer than hh:mm
      {"1:2:3", std::nullopt},
      {"", std::nullopt},
      {":", std::nullopt},
      {"-", std::nullopt},
  };
  for (const Case& c : cases) {
    CellCapsule capsule = CommitCapsule(c.typed);
    const FormatAnswer<int32_t> answer = FormatTimeOffset(capsule, 60);
    EXPECT_EQ(answer.value, c.stored) << "\"" << c.typed << "\"";
    // After a refusal the display is rebuilt from the current value 60, shown as "+1:00".
    EXPECT_EQ(capsule.display_text, TimeOffsetText(c.stored.value_or(60)));
  }
}

TEST(TimeOffsetFormat, KeysOpenTheEditor) {
  // Characters that can begin an offset open the editor with only that character.
  for (const int key : {'4', '-', '+', ':'}) {
    CellCapsule capsule = KeyCapsule(key);
    EXPECT_EQ(FormatTimeOffset(capsule, 60).result, HandlerResult::kOpenEditor);
    EXPECT_EQ(capsule.display_text, std::string(1, static_cast<char>(key)));
  }
  // Action keys open the editor on the current value with all five characters of "+1:00" selected.
  for (const int key : {kActionEnter, kActionSpace, kActionBackspace, kActionBeginEdit}) {
    CellCapsule capsule = KeyCapsule(key);
    EXPECT_EQ(FormatTimeOffset(capsule, 60).result, HandlerResult::kOpenEditor);
    EXPECT_EQ(capsule.display_text, "+1:00");
    EXPECT_EQ(capsule.selection_length, 5);
  }
}

// --- Hexadecimal byte ---

TEST(HexByteFormat, ShowsTwoDigitsInRedWhenDifferent) {
  CellCapsule capsule = DrawCapsule();
  // The second argument is the byte to compare with; a different value switches to the difference
  // colour.
  FormatHexByte(capsule, 0x0A, 0x0A);
  EXPECT_EQ(capsule.display_text, "0A");
  EXPECT_EQ(capsule.text_colour, kOwnTextColour);
  FormatHexByte(capsule, 0xF3, 0x0A);
  EXPECT_EQ(capsule.display_text, "F3");
  EXPECT_EQ(capsule.text_colour, kDifferentByteColour);
}

TEST(HexByteFormat, CommitReadsUpToTwoDigits) {
  struct Case {
    std::string typed;
    std::optional<uint8_t> stored;
  };
  // Characters other than hex digits are dropped and at most the first two digits are read, so
  // "x1y2" gives 0x12 and "ABC" gives 0xAB.
  const Case cases[] = {{"a", 0x0A},   {"3f", 0x3F},       {"F3", 0xF3},        {"x1y2", 0x12},
                        {"ABC", 0xAB}, {"", std::nullopt}, {"zz", std::nullopt}};
  for (const Case& c : cases) {
    CellCapsule capsule = CommitCapsule(c.typed);
    EXPECT_EQ(FormatHexByte(capsule, 0x55, 0x55).value, c.stored) << "\"" << c.typed << "\"";
  }
}

TEST(HexByteFormat, EnterAsksForTheBitEditorWhoseAnswerIsShifted) {
  CellCapsule enter = KeyCapsule(kActionEnter);
  EXPECT_EQ(FormatHexByte(enter, 0x81, 0x81).result, HandlerResult::kConsumed);
  EXPECT_EQ(enter.popup.kind, kPopupBitEditor);
  // The bit editor's value is the byte shifted left by 18 bits, and its answer is shifted back:
  // 0x42 << 18 stores 0x42.
  EXPECT_EQ(enter.popup.value, 0x81 << 18);

  Chooser chooser(1);
  CellCapsule answer = chooser.Choose(std::to_string(0x42 << 18));
  EXPECT_EQ(FormatHexByte(answer, 0x81, 0x81).value, 0x42);
  // Refused answers include 67108864, which is 256 << 18 and so one past the largest byte after
  // shifting back.
  for (const char* bad : {"", "12x", "-5", "99999999999", "67108864"}) {
    CellCapsule refused = chooser.Choose(bad);
    EXPECT_FALSE(FormatHexByte(refused, 0x81, 0x81).value) << bad;
  }

  // A hex digit key opens the editor showing that digit in upper case.
  CellCapsule digit = KeyCapsule('c');
  EXPECT_EQ(FormatHexByte(digit, 0, 0).result, HandlerResult::kOpenEditor);
  EXPECT_EQ(digit.display_text, "C");
}

}  // namespace
