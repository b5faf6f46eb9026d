/*
 * Checks SameFile, which says whether two paths lead to one file. The cases cover '.', '..',
 * symbolic links, hard links and relative paths, with letter case counting. A file that does not
 * exist yet is judged by where its path leads. Each case is tried both ways round, so the answer
 * must not depend on the order of the arguments.
 */
#include "platform/file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(SameFile, PathsAreTheSameFileWhenTheyLeadToOneFileAndLetterCaseCounts) {
  TempDir dir;
  const fs::path root = dir.path();
  const std::string upper = dir.WriteFile("Boat.icf", "upper");
  // Both names can exist side by side only because the file system tells letter case apart, so
  // they are two files.
  const std::string lower = dir.WriteFile("boat.icf", "lower");
  fs::create_directory(root / "sub");
  fs::create_symlink(upper, root / "link.icf");
  fs::create_directory_symlink(root / "sub", root / "folder-link");
  fs::create_hard_link(upper, root / "hard.icf");
  // This file is never created, so the cases can only compare it by the path it lies at.
  const std::string missing = (root / "missing.icf").string();

  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {upper, upper, true},
      {upper, lower, false},  // two files on Linux, not one file spelt twice
      {upper, (root / "sub" / ".." / "Boat.icf").string(), true},
      {upper, (root / "." / "Boat.icf").string(), true},
      {upper, (root / "link.icf").string(), true},
      {upper, (root / "hard.icf").string(), true},
      {fs::relative(upper).string(), upper, true},
      // A file that does not exist (yet) is where its path leads.
      {missing, (root / "sub" / ".." / "missing.icf").string(), true},
      {(root / "folder-link" / "new.icf").string(), (root / "sub" / "new.icf").string(), true},
      {missing, (root / "Missing.icf").string(), false},
      {missing, upper, false},
      {"", "", true},
      {"", upper, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " and " << c.b;
    EXPECT_EQ(SameFile(c.b, c.a), c.same) << c.b << " and " << c.a;
  }
}

}  // namespace
