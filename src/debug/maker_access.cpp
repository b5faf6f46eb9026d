#include "debug/maker_access.h"

namespace {

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// The UTF-8 bytes of a code point; anything that is not one becomes U+FFFD, which no access
// word written in a settings file can contain by accident.
std::string Utf8(char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Appends the key to the tail, keeps only as many bytes as the word has, and says whether
// the tail now spells the word. A match empties the tail.
bool Roll(std::string* tail, const std::string& key, const std::string& word) {
  if (word.empty()) return false;
  *tail += key;
  if (tail->size() > word.size()) tail->erase(0, tail->size() - word.size());
  if (*tail != word) return false;
  tail->clear();
  return true;
}

}  // namespace

bool IsMakerSwitch(std::string_view argument, std::string_view access_word) {
  if (access_word.empty()) return false;
  // Built by appending: a literal put in front of a temporary string is what GCC 12's
  // optimiser misjudges as an overlapping copy in a Release build.
  std::string expected = "/";
  expected += LowerAscii(access_word);
  return LowerAscii(argument) == expected;
}

AboutKeyWatcher::Heard AboutKeyWatcher::OnKey(char32_t key, std::string_view access_word) {
  std::string typed =
      Utf8(key < 0x80 ? static_cast<char32_t>(LowerAscii(static_cast<char>(key))) : key);
  // Both tails see every key, so that one sequence typed inside the other is still heard.
  bool access = Roll(&access_tail_, typed, LowerAscii(access_word));
  bool greeting = Roll(&greeting_tail_, typed, GreetingWord());
  if (access) return Heard::kAccessWord;
  if (greeting) return Heard::kGreeting;
  return Heard::kNothing;
}

std::string AboutKeyWatcher::GreetingWord() {
  return "credits";
}

std::string AboutKeyWatcher::GreetingText() {
  return std::string("PS-T58A/T312 for Linux\n") +
         "Programs the PS-T58A and T312 marine radios over their clone cable.";
}
