/*
 * Tests FillPlaceholders, which fills each %s with the next text and each %d with the next number,
 * each list in its own order. A placeholder with no value left stays as written, and %% becomes %.
 * Inserted values are not scanned again.
 */
#include "base/placeholders.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

TEST(FillPlaceholders, FillsEachKindInTurnAndLeavesValuesAlone) {
  using List = std::initializer_list<std::string_view>;
  struct Case {
    const char* name;
    std::string_view text;
    List texts;
    List numbers;
    std::string_view filled;
  } cases[] = {
      {"no placeholders", "Ready.", {"unused"}, {"7"}, "Ready."},
      {"texts in order", "%s of %s", {"3", "10"}, {}, "3 of 10"},
      {"numbers apart from texts, in their own order",
       "Read %d bytes (%s), %d left",
       {"Handheld"},
       {"16,144", "0"},
       "Read 16,144 bytes (Handheld), 0 left"},
      {"a text placeholder does not take a number", "Port %s", {}, {"3"}, "Port %s"},
      {"a missing value leaves the placeholder", "%s is %s.", {"ID"}, {}, "ID is %s."},
      {"a literal percent", "100%% of %s, 5 %", {"it"}, {}, "100% of it, 5 %"},
      {"%% before s is no placeholder", "%%s", {"x"}, {}, "%s"},
      {"values are not read as placeholders", "%s and %s", {"50%s", "b"}, {}, "50%s and b"},
      {"a value may be empty", "[%s]", {""}, {}, "[]"},
  };
  // SCOPED_TRACE tags any failure with the name of its case in the table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FillPlaceholders(c.text, c.texts, c.numbers), c.filled);
  }
}

}  // namespace
