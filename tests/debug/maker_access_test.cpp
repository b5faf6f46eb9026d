/*
 * Runs tables of cases through IsMakerSwitch (argument and word) and through AboutKeyWatcher (keys
 * typed one at a time), comparing each result with the expected one.
 */
#include "debug/maker_access.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MakerSwitch, IsSlashAndTheAccessWordInAnyCase) {
  struct Case {
    const char* argument;
    const char* word;
    bool match;
  } cases[] = {
      {"/tamwick", "tamwick", true},
      {"/TAMWICK", "tamwick", true},
      {"/tamwick", "TamWick", true},
      {"tamwick", "tamwick", false},
      {"/tamwick ", "tamwick", false},
      {"/tamwic", "tamwick", false},
      {"-tamwick", "tamwick", false},
      {"/", "", false},
      {"", "", false},
      {"/Öl-Süd", "Öl-Süd", true},
  };
  // From the cases: the leading '/' is required, case is ignored, the match must be whole (a
  // trailing space or a missing letter fails), and an empty word never matches.
  for (const Case& c : cases)
    EXPECT_EQ(IsMakerSwitch(c.argument, c.word), c.match) << c.argument << " / " << c.word;
}

// Sends the keys one by one and returns the last answer that was not kNothing, so a word heard
// early is still reported after later keys.
AboutKeyWatcher::Heard Type(AboutKeyWatcher& watcher, const std::u32string& keys,
                            const std::string& word) {
  AboutKeyWatcher::Heard last = AboutKeyWatcher::Heard::kNothing;
  for (char32_t key : keys) {
    AboutKeyWatcher::Heard heard = watcher.OnKey(key, word);
    if (heard != AboutKeyWatcher::Heard::kNothing) last = heard;
  }
  return last;
}

TEST(AboutKeyWatcher, HearsTheLastKeysSpellingAWord) {
  using Heard = AboutKeyWatcher::Heard;
  struct Case {
    std::u32string keys;
    std::string word;
    Heard want;
  } cases[] = {
      {U"tamwick", "tamwick", Heard::kAccessWord},
      {U"hello TAMWICK", "tamwick", Heard::kAccessWord},
      {U"tamwic", "tamwick", Heard::kNothing},
      {U"tam wick", "tamwick", Heard::kNothing},
      {U"xsesame", "Sesame", Heard::kAccessWord},
      {U"tamwick", "sesame", Heard::kNothing},
      {U"zugang:öffnen", "öffnen", Heard::kAccessWord},  // non-ASCII keys as typed
      {U"CREDITS", "tamwick", Heard::kGreeting},
      {U"credits", "", Heard::kGreeting},
      {U"tamwick", "", Heard::kNothing},
  };
  for (const Case& c : cases) {
    AboutKeyWatcher watcher;
    EXPECT_EQ(Type(watcher, c.keys, c.word), c.want) << c.word;
  }
}

TEST(AboutKeyWatcher, AWordMustBeTypedInFullAgainToBeHeardAgain) {
  AboutKeyWatcher watcher;
  int heard = 0;
  // In "aaaaa" the word "aaa" ends at keys 3, 4 and 5, yet only one hit is expected: after a hit,
  // the word must be typed in full again.
  for (char32_t key : std::u32string(U"aaaaa")) {
    if (watcher.OnKey(key, "aaa") == AboutKeyWatcher::Heard::kAccessWord) ++heard;
  }
  EXPECT_EQ(heard, 1);
}

}  // namespace
