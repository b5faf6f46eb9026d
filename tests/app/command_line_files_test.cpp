/*
 * Checks CommandLineFiles, which returns the arguments after the first (the program) and skips
 * empty ones. An argument equal to "/" followed by the access word, compared regardless of letter
 * case, is also removed. Paths that merely contain the word stay, and with an empty access word
 * even a lone "/" is kept as a file.
 */
#include "app/command_line_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineFiles, AreTheArgumentsButTheProgramAndTheMakerSwitch) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> files;
  } cases[] = {
      {{"ps-t58a"}, {}},
      {{}, {}},
      {{"ps-t58a", "boat.icf"}, {"boat.icf"}},
      {{"ps-t58a", "/TAMWICK", "/home/me/boat.icf"}, {"/home/me/boat.icf"}},
      {{"ps-t58a", "/tmp/tamwick", "/tamwick"}, {"/tmp/tamwick"}},
      {{"ps-t58a", "a.icf", "", "b.icf"}, {"a.icf", "b.icf"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandLineFiles(c.arguments, "tamwick"), c.files)
        << (c.arguments.empty() ? "" : c.arguments.back());
  }
  // Without an access word nothing is the switch.
  const std::vector<std::string> lone = {"ps-t58a", "/"};
  EXPECT_EQ(CommandLineFiles(lone, ""), std::vector<std::string>{"/"});
}

}  // namespace
