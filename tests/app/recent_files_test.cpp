/*
 * Tests of the recent-files list. AddToTop puts a path first and drops any entry that names the
 * same file. Append adds at the end, keeping the later spelling of a file. A capacity bounds the
 * count, and DisplayText gives an entry by index, as a bare name when it lies directly in the
 * given folder.
 */
#include "app/recent_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

TEST(RecentFilesTest, AddToTopMovesTheSameFileToTheTopButKeepsOtherCases) {
  RecentFiles list(10);
  for (const char* path : {"/r/a.icf", "/r/b.icf", "/r/c.icf"}) list.AddToTop(path);
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"/r/c.icf", "/r/b.icf", "/r/a.icf"}));

  // /r/x/../a.icf resolves to /r/a.icf, so the old entry for a leaves and the new spelling heads
  // the list, which stays at three entries.
  list.AddToTop("/r/x/../a.icf");
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"/r/x/../a.icf", "/r/c.icf", "/r/b.icf"}));
  list.AddToTop("/r/C.icf");  // another file on Linux
  EXPECT_EQ(list.entries(),
            (std::vector<std::string>{"/r/C.icf", "/r/x/../a.icf", "/r/c.icf", "/r/b.icf"}));
}

// Boat.icf and boat.icf are two files here. The link resolves to Boat.icf, so it takes that
// entry's place and boat.icf stays second.
TEST(RecentFilesTest, ALinkToAListedFileReplacesItsEntry) {
  TempDir dir;
  const std::string boat = dir.WriteFile("Boat.icf", "x");
  const std::string other = dir.WriteFile("boat.icf", "y");
  std::filesystem::create_symlink(boat, dir.path() / "link.icf");
  RecentFiles list(10);
  list.AddToTop(boat);
  list.AddToTop(other);
  list.AddToTop((dir.path() / "link.icf").string());
  EXPECT_EQ(list.entries(), (std::vector<std::string>{(dir.path() / "link.icf").string(), other}));
}

TEST(RecentFilesTest, EleventhPathDropsTheOldest) {
  RecentFiles list(10);
  for (int i = 0; i < 11; ++i) list.AddToTop("/r/" + std::to_string(i) + ".icf");
  ASSERT_EQ(list.Count(), 10);
  // Eleven adds into room for ten: /r/0.icf, the first one added, fell off the end, so index 0 is
  // the last added and index 9 the second.
  EXPECT_EQ(list.DisplayText(0, ""), "/r/10.icf");
  EXPECT_EQ(list.DisplayText(9, ""), "/r/1.icf");

  // Appending to a full list keeps the list and drops the new path.
  list.Append("/r/new.icf");
  EXPECT_EQ(list.Count(), 10);
  EXPECT_EQ(list.DisplayText(9, ""), "/r/1.icf");
}

TEST(RecentFilesTest, AppendFoldsSpellingsIntoTheLaterOne) {
  // The order in which the settings reader appends the stored values.
  RecentFiles list(10);
  for (const char* path : {"/r/a.icf", "", "/r/b.icf", "/r/./a.icf", "", "/r/A.icf"}) {
    list.Append(path);
  }
  // Traced: a, "", b; then ./a removes a, giving "", b, ./a; the second "" removes the first,
  // giving b, ./a, ""; A differs in case, so it is added at the end.
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"/r/b.icf", "/r/./a.icf", "", "/r/A.icf"}));

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Asking an empty list for index 0 gives the empty string.
  EXPECT_EQ(list.DisplayText(0, ""), "");
}

TEST(RecentFilesTest, ZeroCapacityHoldsNothing) {
  RecentFiles list(0);
  list.AddToTop("/r/a.icf");
  list.Append("/r/b.icf");
  EXPECT_EQ(list.Count(), 0);
}

TEST(RecentFilesTest, DisplayTextShortensEntriesOfTheGivenFolder) {
  struct Case {
    std::string entry;
    std::string folder;
    std::string shown;
  };
  const Case cases[] = {
      {"/home/u/Radios/boat.icf", "/home/u/Radios", "boat.icf"},
      {"/home/u/Radios/boat.icf", "/home/u/Radios/", "boat.icf"},
      {"/home/u/Radios/boat.icf", "/home/u/x/../Radios", "boat.icf"},
      {"/home/u/Radios/boat.icf", "/home/u/radios", "/home/u/Radios/boat.icf"},
      {"/home/u/Radios//boat.icf", "/home/u/Radios", "boat.icf"},
      {"/home/u/Radios/boat.icf", "/home/u", "/home/u/Radios/boat.icf"},
      {"/home/u/Radios/boat.icf", "/home/u/Radios/old", "/home/u/Radios/boat.icf"},
      {"/home/u/Radios/boat.icf", "", "/home/u/Radios/boat.icf"},
      // The root folder is a folder of its own, not "no folder".
      {"/boat.icf", "", "/boat.icf"},
      {"/boat.icf", "/", "boat.icf"},
      {"boat.icf", "", "boat.icf"},
      {"", "/home/u", ""},
  };
  for (const Case& c : cases) {
    RecentFiles list(10);
    list.AddToTop(c.entry);
    EXPECT_EQ(list.DisplayText(0, c.folder), c.shown) << c.entry << " in " << c.folder;
  }
  // An index below zero or past the last entry gives the empty string.
  RecentFiles list(10);
  list.AddToTop("/a.icf");
  EXPECT_EQ(list.DisplayText(-1, ""), "");
  EXPECT_EQ(list.DisplayText(1, ""), "");
}

}  // namespace
