// How maker mode is unlocked: the maker switch on the command line and the key sequence typed
// into the About box.
//
// The access word is a per-user setting (ProgramSettings::maker_key, "tamwick" unless the user
// stores another). The command-line switch is "/" followed by the word; both the switch and
// the typed sequence are compared without regard to ASCII letter case. An empty access word
// unlocks nothing: a lone "/" or any key must never open the factory ranges.
#pragma once

#include <string>
#include <string_view>

// True when the command-line argument is the maker switch for this access word.
bool IsMakerSwitch(std::string_view argument, std::string_view access_word);

// Watches the keys typed into the About box for two sequences: the access word, and a fixed
// greeting word that shows who made the program.
class AboutKeyWatcher {
 public:
  enum class Heard {
    kNothing,
    kAccessWord,  // the last keys spell the access word
    kGreeting,    // the last keys spell the greeting word
  };

  // Takes one typed character (a Unicode code point; ASCII capitals count as small letters)
  // and says whether a sequence has just been completed. Each sequence is recognised again
  // only after it has been typed again in full.
  Heard OnKey(char32_t key, std::string_view access_word);

  // The greeting word and the message it shows.
  static std::string GreetingWord();
  static std::string GreetingText();

 private:
  std::string access_tail_;    // the last keys, UTF-8, at most as long as the access word
  std::string greeting_tail_;  // the same for the greeting word
};
