/*
 * Checks MergeDefaults(target, source, mode, model) and its text helpers against expectations the
 * tests build on their own. Most tests copy the normalised Base() into a target t and a source s,
 * write only the bytes a rule reads, and build a want image by applying that rule by hand. The
 * merge then runs on t, and Differences compares want with t. Because t and want begin from the
 * same bytes, any byte the merge moves outside the rule under test shows up as a listed address. A
 * death test checks that an image too small for the merge ends the program with kFatalExitStatus.
 */
#include "app/factory_merge.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "radio/model_types.h"
#include "support/scripted_ui.h"

namespace {

// Short names for the two modes. The mode-1-only rules in Holds and the priority and WX steps
// compare against kMode1, so only kBeforeSave gets those extra steps.
constexpr MergeMode kMode0 = MergeMode::kAfterLoad;
constexpr MergeMode kMode1 = MergeMode::kBeforeSave;

// One model type of every kind the merge tells apart: in set A, B, C or none, low or high
// family, and model 7, which has rules of its own.
constexpr int kModels[] = {0, 3, 6, 7, 10, 12, 13};

// Only sizes the image and does not fill it. Tests that need known contents start from Base() or
// write every byte themselves.
EepromImage Blank() {
  EepromImage image;
  image.SetSize(kImageSize);
  return image;
}

// An all-zero image after the merge has normalised it: merging it with itself changes nothing
// more, so a test that starts from it sees only what its own bytes cause.
const EepromImage& Base() {
  // Built once, on the first call, by a lambda that runs at once. It is const, so each test copies
  // it instead of changing it. Target and source are the same image here, as when a default image
  // is normalised at load.
  static const EepromImage base = [] {
    EepromImage image = Blank();
    MergeDefaults(image, image, kMode0, 7);
    return image;
  }();
  return base;
}

// Gives each test its own image, so writes to t, s or want never reach Base().
EepromImage Copy(const EepromImage& image) {
  EepromImage copy;
  copy.CopyFrom(image);
  return copy;
}

// Writes the bytes one after another from address onward. It checks no bounds, so callers keep
// address + size inside the image.
void Put(EepromImage& image, int32_t address, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i)
    image.SetByte(address + static_cast<int32_t>(i), bytes[i]);
}
// Writes the characters without a terminator. For example, "mob" sets exactly three bytes and
// leaves the byte after them alone.
void PutText(EepromImage& image, int32_t address, const std::string& text) {
  Put(image, address, std::vector<uint8_t>(text.begin(), text.end()));
}
// Keeps zero bytes inside the string. That lets a result be compared with std::string(6, '\0') or
// with another TextAt of the same length.
std::string TextAt(const EepromImage& image, int32_t address, int32_t length) {
  std::string text;
  for (int32_t i = 0; i < length; ++i) text += static_cast<char>(image.GetByte(address + i));
  return text;
}
// Stores the word low byte first. For example, 0x3412 becomes 0x12 at address and 0x34 at address
// + 1.
void PutWord(EepromImage& image, int32_t address, uint16_t value) {
  Put(image, address, {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)});
}
// Inverse of PutWord. Shift binds tighter than |, so only the second byte is moved up: bytes 0x12
// and 0x34 read back as 0x3412.
uint16_t WordAt(const EepromImage& image, int32_t address) {
  return static_cast<uint16_t>(image.GetByte(address) | image.GetByte(address + 1) << 8);
}

// The addresses where two images differ, for a readable failure.
std::string Differences(const EepromImage& want, const EepromImage& got) {
  // Returns an empty string exactly when the images agree on every byte, which is what each
  // EXPECT_EQ(..., "") relies on.
  std::string out;
  int count = 0;
  for (int32_t a = 0; a < kImageSize; ++a) {
    if (want.GetByte(a) == got.GetByte(a)) continue;
    // Lists at most the first 12 differing addresses. With 20 differences the result is 12 lines
    // followed by "20 bytes differ".
    if (++count <= 12) {
      char line[64];
      std::snprintf(line, sizeof line, "0x%04X want %02X got %02X\n", a, want.GetByte(a),
                    got.GetByte(a));
      out += line;
    }
  }
  if (count > 12) out += std::to_string(count) + " bytes differ\n";
  return out;
}

// A byte pattern in which no byte equals the byte of its complement.
uint8_t Pattern(int32_t a) {
  // Since 37 is odd, any 256 consecutive addresses get 256 different bytes. For example, 0x08B0
  // gives (176 * 37 + 11) mod 256 = 0x7B, and its complement in the source is 0x84.
  return static_cast<uint8_t>(a * 37 + 11);
}

// ---------------------------------------------------------------------------------------
// Text rules.

TEST(TextRules, UpperCaseRuleKeepsTheRadiosCharacterSet) {
  // Lower case becomes upper case. '@', 'Z' and '_' stay, while '~', '{', 0x01, '`', 0x7F and the
  // added 0xC3 each become a blank. Eleven bytes go in and eleven come out.
  std::string text = "ab~{\x01@Z_`\x7f";
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0xC3);
  ApplyUpperCaseRule(bytes.data(), bytes.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "AB   @Z_   ");
}

// Letters are upper-cased first, then the last character is checked. 'c' becomes a blank and "x!z"
// becomes "X! ", while '!' in the middle is left as it is. An empty buffer stays empty.
TEST(TextRules, NameSuffixRuleAllowsOnlyABOrBlankLast) {
  struct Case {
    std::string in, out;
  } cases[] = {{"m1a", "M1A"}, {"l2b", "L2B"}, {"ch1", "CH "}, {"x!z", "X! "},
               {"A~B", "A B"}, {"a", "A"},     {"c", " "},     {"", ""}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.in.begin(), c.in.end());
    ApplyNameSuffixRule(bytes.data(), bytes.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.out) << c.in;
  }
}

// The four characters read as decimal digits. If checked and one is above '9', the whole result is
// 0; unchecked, ':' counts as 10, so 1*1000 + 2*100 + 10*10 + 4 = 1304.
TEST(DataVersion, DigitsAboveNineCountAsZeroOnlyWhenChecked) {
  EXPECT_EQ(VersionNumber('1', '2', '3', '4', true), 1234);
  EXPECT_EQ(VersionNumber('1', '2', ':', '4', true), 0);
  EXPECT_EQ(VersionNumber('1', '2', ':', '4', false), 1304);  // ':' reads as 10
  EXPECT_EQ(VersionNumber('0', '0', '0', '0', true), 0);
}

// ---------------------------------------------------------------------------------------
// Steps 1 and 2: the channel and free-channel rows.

TEST(MergeDefaults, ChannelRowsKeepUserBitsAndTakeFactoryBits) {
  // base is a table's address and position is the byte inside it. own is the target byte, factory
  // the source byte, and want the expected result. From the first and third cases: at an even
  // position in table 0x02F0, 0xE6 of the own byte stays and only 0x19 comes from the source.
  struct Case {
    int32_t base;
    int position;
    uint8_t own, factory, want;
  } cases[] = {
      {0x02F0, 4, 0xE6, 0x19, 0xFF},    // USA, even: every bit from where it belongs
      {0x02F0, 0, 0xE6, 0x19, 0xFF},    // the first position of a table
      {0x02F0, 4, 0x00, 0xFF, 0x19},    // the source's user bits do not come along
      {0x0420, 5, 0x00, 0x00, 0x02},    // INT, odd marine position: always simplex
      {0x0420, 232, 0x02, 0x00, 0x02},  // even: simplex stays as the user set it
      {0x0550, 233, 0x80, 0x08, 0x8A},  // CAN, last A channel
      {0x0550, 241, 0x84, 0x10, 0x94},  // free position: no forced simplex
  };
  for (const Case& c : cases) {
    // Traces the absolute address, so a failure names the byte it is about.
    SCOPED_TRACE(c.base + c.position);
    EepromImage t = Copy(Base());
    EepromImage s = Copy(Base());
    t.SetByte(c.base + c.position, c.own);
    s.SetByte(c.base + c.position, c.factory);
    EepromImage want = Copy(t);
    want.SetByte(c.base + c.position, c.want);
    // Model 3 in mode 0. want differs from t only in the one byte, so Differences also catches
    // changes anywhere else.
    MergeDefaults(t, s, kMode0, 3);
    EXPECT_EQ(Differences(want, t), "");
  }
}

// Each free row is 8 bytes: the rx word at 0, the tx word at 2, a 3-character name at 4 and the
// step byte at 7. The even-code case shows the rule: with step bits 0x03 and both codes even, both
// codes are halved (0x1000 to 0x0800, 0x1002 to 0x0801) and the bits are cleared. Odd codes keep
// their values and their bits.
TEST(MergeDefaults, FreeChannelsKeepTheirFrequenciesAndNameAndTakeTheStepByteHighBits) {
  struct Case {
    const char* what;
    uint16_t rx, tx;
    uint8_t step;
    std::string name;
    uint16_t want_rx, want_tx;
    uint8_t want_step_bits;
    std::string want_name;
    bool simplex;
  } cases[] = {
      {"coarse codes stay", 0x2000, 0x3000, 0x00, "m1a", 0x2000, 0x3000, 0x00, "M1A", false},
      {"an even fine code becomes coarse", 0x1000, 0x1002, 0x03, "ch1", 0x0800, 0x0801, 0x00, "CH ",
       false},
      {"an odd fine code stays fine", 0x1001, 0x0003, 0x03, "L2b", 0x1001, 0x0003, 0x03, "L2B",
       false},
      // 156.025 MHz both ways.
      {"equal frequencies make the channel simplex", 10746, 12482, 0x00, "S1 ", 10746, 12482, 0x00,
       "S1 ", true},
  };
  // Runs every case at row 0 and at row 69. Row k has its simplex bytes at position 234 + k of
  // each of the three tables.
  for (int k : {0, 69}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at row channel " + std::to_string(k));
      const int32_t row = 0x0680 + 8 * k;
      EepromImage t = Copy(Base());
      EepromImage s = Copy(Base());
      PutWord(t, row, c.rx);
      PutWord(t, row + 2, c.tx);
      PutText(t, row + 4, c.name);
      t.SetByte(row + 7, c.step);
      // Fills the source row with bytes the target never holds. Only the high nibble of its step
      // byte (0xF0) may appear in the result, which is why want's step byte is 0xF0 |
      // want_step_bits.
      Put(s, row, {0x11, 0x22, 0x33, 0x44, 'Q', 'Q', 'Q', 0xF3});
      // Sets the opposite of the expected simplex value, 0 where simplex is expected and 2
      // otherwise. want flips it, so the merge has to write the byte in all three tables.
      for (int32_t table : {0x02F0, 0x0420, 0x0550}) t.SetByte(table + 234 + k, c.simplex ? 0 : 2);

      EepromImage want = Copy(t);
      PutWord(want, row, c.want_rx);
      PutWord(want, row + 2, c.want_tx);
      PutText(want, row + 4, c.want_name);
      want.SetByte(row + 7, static_cast<uint8_t>(0xF0 | c.want_step_bits));
      for (int32_t table : {0x02F0, 0x0420, 0x0550})
        want.SetByte(table + 234 + k, c.simplex ? 2 : 0);

      MergeDefaults(t, s, kMode0, 3);
      EXPECT_EQ(Differences(want, t), "");
    }
  }
}

// ---------------------------------------------------------------------------------------
// Steps 3 to 6: the configuration area 0x08B0-0x0D5F. The source differs from the target in
// every byte there; afterwards each byte must hold exactly what the rules give for the model
// type and mode.

enum class When { kAlways, kInMode1, kNotSetABC, kHighFamily, kLowFamily, kNotModel7 };

// Bytes first to last, inclusive, take the source bits in mask whenever the condition holds. A
// byte can appear in several rules, such as 0x09E8 with masks 0x02 and 0x40, and each rule touches
// only its own bits.
struct Rule {
  int32_t first, last;
  uint8_t mask;
  When when;
};

// Step 4 and the table of step 6, written as the rules are stated.
const Rule kConfigurationRules[] = {
    {0x09E0, 0x09E1, 0xFF, When::kNotSetABC},  {0x09E8, 0x09E8, 0x02, When::kNotSetABC},
    {0x08B8, 0x08B8, 0xFF, When::kAlways},     {0x08E6, 0x08E6, 0xFF, When::kInMode1},
    {0x08E7, 0x08E7, 0xFF, When::kAlways},     {0x08E8, 0x08E8, 0xFF, When::kAlways},
    {0x08E9, 0x08E9, 0xFF, When::kAlways},     {0x08EA, 0x08EA, 0xFF, When::kInMode1},
    {0x08EB, 0x08EB, 0xFF, When::kInMode1},    {0x08EE, 0x08FD, 0xFF, When::kAlways},
    {0x08FE, 0x090D, 0xFF, When::kAlways},     {0x090E, 0x090E, 0xFF, When::kInMode1},
    {0x0911, 0x0911, 0xFF, When::kAlways},     {0x0913, 0x0913, 0xFF, When::kAlways},
    {0x0914, 0x0914, 0xFF, When::kAlways},     {0x0921, 0x0921, 0xFF, When::kNotSetABC},
    {0x0922, 0x0925, 0xFF, When::kHighFamily}, {0x093E, 0x093E, 0xFF, When::kHighFamily},
    {0x0944, 0x0944, 0xFF, When::kAlways},     {0x0947, 0x0947, 0xFF, When::kAlways},
    {0x0948, 0x0948, 0xFF, When::kAlways},     {0x0949, 0x0949, 0xFF, When::kLowFamily},
    {0x094F, 0x094F, 0xFF, When::kAlways},     {0x0950, 0x0950, 0xFF, When::kLowFamily},
    {0x0951, 0x0951, 0xFF, When::kNotModel7},  {0x0952, 0x0952, 0xFF, When::kLowFamily},
    {0x0955, 0x0955, 0xFF, When::kAlways},     {0x0956, 0x0959, 0xFF, When::kAlways},
    {0x095A, 0x095B, 0xFF, When::kAlways},     {0x09E8, 0x09E8, 0x40, When::kHighFamily},
    {0x09EC, 0x09EC, 0xFF, When::kAlways},     {0x09ED, 0x09ED, 0xFF, When::kAlways},
    {0x09F8, 0x09F8, 0xFF, When::kAlways},     {0x09F9, 0x09F9, 0xFF, When::kAlways},
    {0x09FA, 0x09FB, 0xFF, When::kAlways},     {0x09FF, 0x09FF, 0xFF, When::kAlways},
    {0x0A16, 0x0C9D, 0xFF, When::kAlways},     {0x0C9E, 0x0CAD, 0xFF, When::kAlways},
    {0x0CAE, 0x0CBD, 0xFF, When::kAlways},     {0x0CBE, 0x0CC5, 0xFF, When::kAlways},
    {0x0CC6, 0x0CCD, 0xFF, When::kAlways},     {0x0CD0, 0x0CD0, 0x17, When::kHighFamily},
    {0x0CD1, 0x0CD1, 0xFF, When::kAlways},     {0x0CD8, 0x0CD8, 0x38, When::kNotModel7},
    {0x0CD8, 0x0CD8, 0x03, When::kLowFamily},  {0x0CF0, 0x0CF3, 0xFF, When::kAlways},
    {0x0CF4, 0x0CF6, 0xFF, When::kAlways},     {0x0CF7, 0x0CF7, 0xFF, When::kAlways},
    {0x0D30, 0x0D37, 0xFF, When::kAlways},     {0x0D38, 0x0D38, 0xFF, When::kAlways},
    {0x0D3A, 0x0D3A, 0xFF, When::kAlways},     {0x0D4B, 0x0D4B, 0xFF, When::kAlways},
};

// Maps each condition to a model number and mode. Models 0, 6, 7, 12 and 13 count as sets A, B and
// C; 7 and above is the high family, 6 and below the low family. The final return is reached only
// for a value outside the enumerators.
bool Holds(When when, int m, MergeMode mode) {
  switch (when) {
    case When::kAlways:
      return true;
    case When::kInMode1:
      return mode == kMode1;
    case When::kNotSetABC:
      return !(m == 0 || m == 7 || m == 6 || m == 12 || m == 13);
    case When::kHighFamily:
      return m >= 7;
    case When::kLowFamily:
      return m <= 6;
    case When::kNotModel7:
      return m != 7;
  }
  return false;
}

TEST(MergeDefaults, ConfigurationAreaTakesExactlyTheCarriedBytesPerModelAndMode) {
  constexpr int32_t kFirst = 0x08B0;
  constexpr int32_t kLast = 0x0D5F;
  for (int m : kModels) {
    for (MergeMode mode : {kMode0, kMode1}) {
      SCOPED_TRACE("model " + std::to_string(m) + " mode " + std::to_string(int(mode)));
      EepromImage t = Copy(Base());
      EepromImage s = Copy(Base());
      // The source is the bitwise complement of the target at every address, so each carried bit
      // flips something visible.
      for (int32_t a = kFirst; a <= kLast; ++a) {
        t.SetByte(a, Pattern(a));
        s.SetByte(a, static_cast<uint8_t>(~Pattern(a)));
      }
      EepromImage want = Copy(t);
      // Combines target and source bit by bit. For example, the mask 0x02 rule at 0x09E8 changes
      // only bit 1 of that byte to the source's bit.
      for (const Rule& r : kConfigurationRules) {
        if (!Holds(r.when, m, mode)) continue;
        for (int32_t a = r.first; a <= r.last; ++a)
          want.SetByte(a,
                       static_cast<uint8_t>((want.GetByte(a) & ~r.mask) | (s.GetByte(a) & r.mask)));
      }
      if (mode == kMode1) {
        // Step 3: the priority channels twice; step 5: the first WX channel not inhibited
        // (after step 4 has settled the inhibit word), else the factory value.
        for (int32_t i = 0; i < 6; ++i) want.SetByte(0x08B0 + i, t.GetByte(0x09E2 + i));
        want.SetByte(0x08B6, s.GetByte(0x08B6));
        // The word is read from want, after the 0x09E0 rule has chosen between own and factory.
        // The lowest clear bit among the ten wins, so 0x0007 gives 3. If all ten bits are set, the
        // source byte written just above stays.
        uint16_t inhibited = WordAt(want, 0x09E0);
        for (int k = 0; k < 10; ++k) {
          if ((inhibited >> k & 1) == 0) {
            want.SetByte(0x08B6, static_cast<uint8_t>(k));
            break;
          }
        }
        // 0x08B7 is covered by no rule in the table, so it comes from the source only in mode 1.
        want.SetByte(0x08B7, s.GetByte(0x08B7));
      }
      MergeDefaults(t, s, mode, m);
      // Only the configuration area is compared: the mirror block at the end follows the
      // version block, which is not touched here.
      EepromImage got_area = Copy(want);
      // Starts from want and copies in only the area from t, so bytes outside the area can never
      // differ.
      for (int32_t a = kFirst; a <= kLast; ++a) got_area.SetByte(a, t.GetByte(a));
      EXPECT_EQ(Differences(want, got_area), "");
    }
  }
}

// Mode 0 leaves the six bytes at 0x08B0 as Base() holds them, zero. Mode 1 makes them equal to the
// six bytes at 0x09E2.
TEST(MergeDefaults, PriorityChannelsAreCopiedWithinTheTargetInMode1Only) {
  EepromImage t = Copy(Base());
  Put(t, 0x09E2, {5, 0, 7, 0, 0x2F, 0x01});
  EepromImage mode0 = Copy(t);
  MergeDefaults(mode0, Base(), kMode0, 7);
  EXPECT_EQ(TextAt(mode0, 0x08B0, 6), std::string(6, '\0'));
  MergeDefaults(t, Base(), kMode1, 7);
  EXPECT_EQ(TextAt(t, 0x08B0, 6), TextAt(t, 0x09E2, 6));
}

// For model 7 the target keeps its own inhibit word: 0x0000 gives 0 whatever the factory word is,
// and 0x01FF gives 9. For model 3 the factory word 0x000F is used, so the first clear bit is 4.
// Mode 0 always leaves the 0x77 in place.
TEST(MergeDefaults, Mode1StartsOnTheFirstWxChannelNotInhibited) {
  struct Case {
    int model;
    uint16_t own_inhibited, factory_inhibited;
    uint8_t want;
  } cases[] = {
      {7, 0x0007, 0x0000, 3},    {7, 0x0000, 0x03FF, 0}, {7, 0x01FF, 0x0000, 9},
      {7, 0x03FF, 0x0000, 0x05},  // all ten inhibited: the factory value stays
      {3, 0x0000, 0x000F, 4},     // outside A, B and C the inhibit word is the factory's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own_inhibited);
    EepromImage t = Copy(Base());
    EepromImage s = Copy(Base());
    PutWord(t, 0x09E0, c.own_inhibited);
    PutWord(s, 0x09E0, c.factory_inhibited);
    t.SetByte(0x08B6, 0x77);
    s.SetByte(0x08B6, 0x05);
    EepromImage mode0 = Copy(t);
    MergeDefaults(t, s, kMode1, c.model);
    EXPECT_EQ(t.GetByte(0x08B6), c.want);
    MergeDefaults(mode0, s, kMode0, c.model);
    EXPECT_EQ(mode0.GetByte(0x08B6), 0x77);
  }
}

// ---------------------------------------------------------------------------------------
// Step 7: comments.

TEST(MergeDefaults, ChannelAndWxCommentsAreBroughtIntoTheRadiosCharacterSet) {
  // Comments are 10-byte records at 0x0D60 and 0x1940, and records 10 and 303 and WX record 3 are
  // tested. In the expected results '.', '@' and digits stay, while '`', '~', '{' and 0x01 become
  // blanks.
  EepromImage t = Copy(Base());
  PutText(t, 0x0D60 + 10 * 10, "abc~{\x01XYZ@");
  PutText(t, 0x0D60 + 10 * 303, "last one..");
  PutText(t, 0x1940 + 10 * 3, "wx 1`     ");
  MergeDefaults(t, Base(), kMode0, 3);
  EXPECT_EQ(TextAt(t, 0x0D60 + 10 * 10, 10), "ABC   XYZ@");
  EXPECT_EQ(TextAt(t, 0x0D60 + 10 * 303, 10), "LAST ONE..");
  EXPECT_EQ(TextAt(t, 0x1940 + 10 * 3, 10), "WX 1      ");
}

// ---------------------------------------------------------------------------------------
// Steps 8 to 10: identity blocks.

std::vector<uint8_t> IdentityBlock(std::array<uint8_t, 5> digits, bool good_check) {
  // Five data bytes, then a check byte equal to the low byte of the complement of their sum, then
  // ten filler bytes: 16 in all. For example, 12 + 34 + 56 + 78 + 90 = 270 = 0x10E, so the check
  // byte is 0xF1. A bad check adds one, giving 0xF2.
  unsigned sum = 0;
  for (uint8_t d : digits) sum += d;
  auto check = static_cast<uint8_t>(~sum & 0xFF);
  if (!good_check) check = static_cast<uint8_t>(check + 1);
  std::vector<uint8_t> block(digits.begin(), digits.end());
  block.push_back(check);
  for (int i = 0; i < 10; ++i) block.push_back(static_cast<uint8_t>(0x55 + i));
  return block;
}

TEST(MergeDefaults, IdentityBlocksStayWhenValidAndAreReplacedOtherwise) {
  const std::array<uint8_t, 5> valid = {12, 34, 56, 78, 90};
  const std::array<uint8_t, 5> above99 = {12, 34, 100, 78, 90};
  const std::array<uint8_t, 5> lead100 = {100, 34, 56, 78, 90};  // the first byte above 99
  struct Case {
    int32_t block;
    int model;
    std::array<uint8_t, 5> digits;
    bool good_check;
    bool replaced;
  } cases[] = {
      {0x19B0, 3, valid, true, false},   {0x19B0, 3, above99, true, true},
      {0x19B0, 3, valid, false, true},   {0x19B0, 0, valid, true, true},   // set A
      {0x19B0, 12, valid, true, true},   {0x19B0, 13, valid, true, true},  // sets B, C
      {0x19B0, 14, valid, true, false},  {0x1A20, 7, valid, true, false},  // no model rule
      {0x1A20, 10, above99, true, true}, {0x1A20, 10, valid, false, true},
      {0x19B0, 3, lead100, true, true},  {0x1A20, 10, lead100, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("block " + std::to_string(c.block) + " model " + std::to_string(c.model));
    EepromImage t = Copy(Base());
    EepromImage s = Copy(Base());
    // The source block is 0xA0 to 0xAF, so a replacement shows in every byte. A block that is kept
    // is still expected to have its seventh byte cleared.
    Put(t, c.block, IdentityBlock(c.digits, c.good_check));
    for (int32_t i = 0; i < 16; ++i) s.SetByte(c.block + i, static_cast<uint8_t>(0xA0 + i));
    EepromImage want = Copy(t);
    if (c.replaced) {
      for (int32_t i = 0; i < 16; ++i) want.SetByte(c.block + i, s.GetByte(c.block + i));
    } else {
      want.SetByte(c.block + 6, 0);
    }
    MergeDefaults(t, s, kMode0, c.model);
    // Compare the identity block and the bits of step 9, which the sources share here.
    EXPECT_EQ(TextAt(t, c.block, 16), TextAt(want, c.block, 16));
  }
}

// The source sets every bit of 0x19C0. Model 3 keeps 0x10, models 0, 12 and 13 keep 0x1F, and
// model 10 keeps nothing. The word at 0x19C2 comes from the source for every model.
TEST(MergeDefaults, IdentityBitsFollowTheFamilyAndSets) {
  struct Case {
    int model;
    uint8_t want;
  } cases[] = {{3, 0x10}, {0, 0x1F}, {10, 0x00}, {12, 0x1F}, {13, 0x1F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    EepromImage t = Copy(Base());
    EepromImage s = Copy(Base());
    s.SetByte(0x19C0, 0xFF);
    Put(s, 0x19C2, {0x12, 0x34});
    MergeDefaults(t, s, kMode0, c.model);
    EXPECT_EQ(t.GetByte(0x19C0), c.want);
    EXPECT_EQ(WordAt(t, 0x19C2), 0x3412);
  }
}

// ---------------------------------------------------------------------------------------
// Steps 11, 12 and 14: the DSC call and group tables 0x1A30-0x3A9F (without the DSC IDs).

bool IsDscId(int32_t a) {
  // 100 records of 16 bytes from 0x1C20, up to 0x223F. The table test leaves these at Base()
  // because they follow their own rules.
  return a >= 0x1C20 && a < 0x1C20 + 16 * 100;
}

TEST(MergeDefaults, CallAndGroupTablesTakeExactlyTheCarriedBytes) {
  constexpr int32_t kFirst = 0x1A30;
  constexpr int32_t kLast = 0x3A9F;
  EepromImage t = Copy(Base());
  EepromImage s = Copy(Base());
  for (int32_t a = kFirst; a <= kLast; ++a) {
    if (IsDscId(a)) continue;
    t.SetByte(a, Pattern(a));
    s.SetByte(a, static_cast<uint8_t>(~Pattern(a)));
  }
  EepromImage want = Copy(t);
  // Marks a byte as one the merge copies whole from the source.
  auto carry = [&](int32_t a) { want.SetByte(a, s.GetByte(a)); };
  for (int32_t a = 0x1A30; a <= 0x1A33; ++a) carry(a);
  for (int k = 0; k < 59; ++k) carry(0x1A3A + 7 * k);
  for (int32_t a : {0x1A4C, 0x1A61, 0x1A6F, 0x1A76, 0x1A7D, 0x1A84, 0x1AA0, 0x1AA7, 0x1AAE, 0x1ACA,
                    0x1AD1, 0x1AD8, 0x1B1E, 0x1B25, 0x1B2C, 0x1B48, 0x1B4F, 0x1B56})
    carry(a);
  for (int k = 0; k < 6; ++k) carry(0x1B72 + 7 * k);
  for (int32_t a : {0x1BB1, 0x1BB8, 0x1BBF}) carry(a);
  // Eleven 4-byte rows from 0x1BD4. The first byte is carried, and bytes 1 and 2 both take the
  // target's byte 1. Row 6 instead takes 0x1BDD, which is byte 1 of row 2. Byte 3 of rows 1, 8 and
  // 9 joins the source's high nibble with the target's low nibble.
  for (int r = 0; r < 11; ++r) {
    int32_t a = 0x1BD4 + 4 * r;
    carry(a);
    uint8_t one = r == 6 ? t.GetByte(0x1BDD) : t.GetByte(a + 1);
    want.SetByte(a + 1, one);
    want.SetByte(a + 2, one);
    if (r == 1 || r == 8 || r == 9) {
      want.SetByte(a + 3,
                   static_cast<uint8_t>((s.GetByte(a + 3) & 0xF0) | (t.GetByte(a + 3) & 0x0F)));
    } else {
      carry(a + 3);
    }
  }
  // For each of 50 entries: one byte at each of 0x2260, 0x22A0 and 0x22E0, plus 40 bytes in each
  // of three tables. The three 40-byte tables sit back to back, since 0x2320 + 50 * 40 = 0x2AF0.
  for (int k = 0; k < 50; ++k) {
    carry(0x2260 + k);
    carry(0x22A0 + k);
    carry(0x22E0 + k);
    for (int32_t i = 0; i < 40; ++i) {
      carry(0x2320 + 40 * k + i);
      carry(0x2AF0 + 40 * k + i);
      carry(0x32C0 + 40 * k + i);
    }
  }
  MergeDefaults(t, s, kMode0, 3);
  EXPECT_EQ(Differences(want, t), "");
}

// ---------------------------------------------------------------------------------------
// Step 13: DSC individual IDs.

TEST(MergeDefaults, DscIdsAreReStored) {
  // Each record has 5 ID bytes, a 10-character name and an attribute byte at offset 15. Record 42
  // is used, and the source is Base() itself.
  struct Case {
    const char* what;
    std::vector<uint8_t> id;
    std::string name;
    uint8_t attribute;
    std::vector<uint8_t> want_id;
    std::string want_name;
    uint8_t want_attribute;
  } cases[] = {
      {"tenth digit cleared, attribute from the ID",
       {12, 34, 56, 78, 91},
       "ship one\x7f!",
       7,
       {12, 34, 56, 78, 90},
       "SHIP ONE !",
       0},
      {"a leading zero makes attribute 1",
       {5, 0, 0, 0, 0},
       "coast     ",
       0,
       {5, 0, 0, 0, 0},
       "COAST     ",
       1},
      {"two leading zeros keep the stored attribute",
       {0, 12, 34, 56, 70},
       "GROUP     ",
       2,
       {0, 12, 34, 56, 70},
       "GROUP     ",
       2},
      {"a stored 0xFF attribute reads 0",
       {0, 12, 34, 56, 70},
       "GROUP     ",
       0xFF,
       {0, 12, 34, 56, 70},
       "GROUP     ",
       0},
      {"99 is the highest byte of an ID in use",
       {99, 99, 99, 99, 99},
       "NINES     ",
       5,
       {99, 99, 99, 99, 90},
       "NINES     ",
       0},
      {"a byte above 99 clears the record",
       {0xA0, 1, 2, 3, 4},
       "OLD NAME  ",
       1,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       "          ",
       0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr int32_t kRecord = 0x1C20 + 16 * 42;
    EepromImage t = Copy(Base());
    Put(t, kRecord, c.id);
    PutText(t, kRecord + 5, c.name);
    t.SetByte(kRecord + 15, c.attribute);
    EepromImage want = Copy(t);
    Put(want, kRecord, c.want_id);
    PutText(want, kRecord + 5, c.want_name);
    want.SetByte(kRecord + 15, c.want_attribute);
    MergeDefaults(t, Base(), kMode0, 3);
    EXPECT_EQ(Differences(want, t), "");
  }
}

// ---------------------------------------------------------------------------------------
// Step 15: waypoints.

TEST(MergeDefaults, NamesOfWaypointsInUseAreNormalisedAndNothingElse) {
  // Waypoint records are 20 bytes at 0x3AA0 with a 10-character name first. Only record 0's name
  // changes. Record 1 starts with 0xFF and is left alone, lowercase and all, as are record 0's
  // last 10 bytes and record 50.
  EepromImage t = Copy(Base());
  PutText(t, 0x3AA0, "home port\x01");
  Put(t, 0x3AA0 + 10, {0xAB, 0xCD, 1, 2, 3, 4, 5, 6, 7, 8});  // unused bytes, position
  Put(t, 0x3AA0 + 20, {0xFF, 'a', 'b', 0x01});                // not in use
  PutText(t, 0x3AA0 + 20 * 50, "mob");                        // the MOB waypoint
  EepromImage want = Copy(t);
  PutText(want, 0x3AA0, "HOME PORT ");
  MergeDefaults(t, Base(), kMode0, 10);
  EXPECT_EQ(Differences(want, t), "");
}

// ---------------------------------------------------------------------------------------
// Steps 16 and 17: version block and its mirror.

TEST(MergeDefaults, OlderVersionBlocksAreReplacedByTheDefaultOne) {
  // The version is d0 '.' d1 d2 d3 at 0x015A. The target's digits are checked and the source's are
  // not, so "1299" is replaced by "12:0" (read as 1300) but "9999" is not.
  struct Case {
    std::string own, factory;
    bool replaced;
  } cases[] = {
      {"1234", "1235", true},  {"1235", "1234", false}, {"1234", "1234", false},
      {"12:4", "0001", true},  // a byte above "9" makes the target version 0
      {"1299", "12:0", true},  // the default image's digits are taken as they are: 1300
      {"9999", "12:0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own + " / " + c.factory);
    EepromImage t = Copy(Base());
    EepromImage s = Copy(Base());
    // Fills the source's 276-byte block from 0x0050 to 0x0163 with each address's low byte, so a
    // replacement changes every byte of it.
    for (int32_t a = 0x0050; a <= 0x0163; ++a) s.SetByte(a, static_cast<uint8_t>(a));
    auto version = [](EepromImage& image, const std::string& d) {
      Put(image, 0x015A, {uint8_t(d[0]), '.', uint8_t(d[1]), uint8_t(d[2]), uint8_t(d[3])});
    };
    version(t, c.own);
    version(s, c.factory);
    EepromImage before = Copy(t);
    MergeDefaults(t, s, kMode0, 3);
    const EepromImage& from = c.replaced ? s : before;
    EXPECT_EQ(TextAt(t, 0x0050, 276), TextAt(from, 0x0050, 276));
  }
}

TEST(MergeDefaults, MirrorBlockFollowsTheVersionBlockAfterAnyMerge) {
  // A fixed seed makes the random images, and so any failure, repeat from run to run.
  std::mt19937 random(58);
  auto random_image = [&] {
    EepromImage image = Blank();
    for (int32_t a = 0; a < kImageSize; ++a) image.SetByte(a, static_cast<uint8_t>(random()));
    return image;
  };
  for (int m = 0; m <= 14; ++m) {
    for (MergeMode mode : {kMode0, kMode1}) {
      SCOPED_TRACE("model " + std::to_string(m) + " mode " + std::to_string(int(mode)));
      EepromImage source = random_image();
      MergeDefaults(source, source, kMode0, m);  // a default image is normalised at load
      EepromImage t = random_image();
      MergeDefaults(t, source, mode, m);

      // The 0x112 bytes from 0x01A0 copy those from 0x0050. 0x02B2 is 0x0162 with its top bit set,
      // and 0x02B3 is the low byte of the complement of the sum of 0x01A0 to 0x02B2.
      EXPECT_EQ(TextAt(t, 0x01A0, 0x112), TextAt(t, 0x0050, 0x112));
      EXPECT_EQ(t.GetByte(0x02B2), t.GetByte(0x0162) | 0x80);
      unsigned sum = 0;
      for (int32_t a = 0x01A0; a <= 0x02B2; ++a) sum += t.GetByte(a);
      EXPECT_EQ(t.GetByte(0x02B3), static_cast<uint8_t>(~sum & 0xFF));

      // With a normalised source, merging again finds nothing left to do.
      EepromImage again = Copy(t);
      MergeDefaults(again, source, mode, m);
      EXPECT_EQ(Differences(t, again), "");
    }
  }
}

// EXPECT_EXIT runs the merge in a child process and passes only if it exits with kFatalExitStatus.
// The empty pattern accepts any output on stderr.
TEST(MergeDefaultsDeathTest, AnImageSmallerThanTheRadiosMemoryIsAProgramFault) {
  ScriptedUi ui;
  EepromImage small;
  small.SetSize(0x1000);
  EXPECT_EXIT(MergeDefaults(small, Base(), kMode0, 7), ::testing::ExitedWithCode(kFatalExitStatus),
              "");
}

}  // namespace
