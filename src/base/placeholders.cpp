#include "base/placeholders.h"

// Replaces each %s with the next text and each %d with the next number, in order, and turns %%
// into a single percent sign.
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> texts,
                             std::initializer_list<std::string_view> numbers) {
  const std::string_view* next_text = texts.begin();
  const std::string_view* next_number = numbers.begin();
  std::string filled;
  filled.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A trailing % has no following kind and is copied as it is.
    const char kind = text[i] == '%' && i + 1 < text.size() ? text[i + 1] : '\0';
    if (kind == '%') {
      filled += '%';
      ++i;
    } else if (kind == 's' && next_text != texts.end()) {
      filled += *next_text++;
      ++i;
    } else if (kind == 'd' && next_number != numbers.end()) {
      filled += *next_number++;
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}
