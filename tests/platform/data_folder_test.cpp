#include "platform/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarker = "PST58A_T312.OVL";

// An install tree: <root>/prefix/bin (the executable), <root>/prefix/share/ps-t58a, and two
// data folders <root>/xdg1 and <root>/xdg2 with ps-t58a/ below them. Each case puts the
// marker file in some of the folders.
struct LookupCase {
  const char* name;
  std::vector<std::string> holders;  // folders below the root that hold the marker
  std::string data_dirs;             // $XDG_DATA_DIRS, "@" standing for the root
  std::string expected;              // the folder found below the root; empty: none
};

std::string Replace(std::string text, const std::string& root) {
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    text.replace(at, 1, root);
  }
  return text;
}

TEST(DataFolderTest, LooksBesideTheProgramThenInShareThenInTheDataDirs) {
  const std::vector<LookupCase> cases = {
      {"beside the executable wins",
       {"prefix/bin/", "prefix/share/ps-t58a/"},
       "@/xdg1",
       "prefix/bin/"},
      {"relocatable install",
       {"prefix/share/ps-t58a/", "xdg1/ps-t58a/"},
       "@/xdg1",
       "prefix/share/ps-t58a/"},
      {"second data dir", {"xdg2/ps-t58a/"}, "@/xdg1:relative:@/xdg2/", "xdg2/ps-t58a/"},
      {"a data dir's own folder is not the data", {"xdg1/"}, "@/xdg1", ""},
      {"nowhere", {}, "@/xdg1:@/xdg2", ""},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string root = dir.path().string();
    for (const char* folder :
         {"prefix/bin", "prefix/share/ps-t58a", "xdg1/ps-t58a", "xdg2/ps-t58a"}) {
      fs::create_directories(dir.path() / folder);
    }
    for (const std::string& holder : c.holders) dir.WriteFile(holder + kMarker, "overlay");

    const DataFolderSearch search =
        FindDataFolder(root + "/prefix/bin/", kMarker, Replace(c.data_dirs, root));
    EXPECT_EQ(search.found(), !c.expected.empty());
    EXPECT_EQ(search.folder, c.expected.empty() ? "" : root + "/" + c.expected);
    if (!c.expected.empty()) {
      EXPECT_EQ(search.tried.back(), search.folder);
    }
  }
}

TEST(DataFolderTest, MissingDataNamesEveryPlaceLookedIn) {
  TempDir dir;
  const std::string root = dir.path().string();
  const DataFolderSearch search =
      FindDataFolder(root + "/bin", kMarker, root + "/one:" + root + "/two:" + root + "/one");
  ASSERT_FALSE(search.found());
  // Each folder once, in the order looked in, tidied of "..".
  const std::vector<std::string> expected = {root + "/bin/", root + "/share/ps-t58a/",
                                             root + "/one/ps-t58a/", root + "/two/ps-t58a/"};
  EXPECT_EQ(search.tried, expected);
  const std::string message = MissingDataMessage(search, kMarker);
  EXPECT_NE(message.find(kMarker), std::string::npos);
  for (const std::string& folder : expected) EXPECT_NE(message.find(folder), std::string::npos);

  // Without $XDG_DATA_DIRS the system's default folders are searched.
  const DataFolderSearch fallback = FindDataFolder(root + "/bin/", "no-such-marker", "");
  EXPECT_EQ(fallback.tried.back(), "/usr/share/ps-t58a/");
  EXPECT_EQ(fallback.tried[2], "/usr/local/share/ps-t58a/");
}

}  // namespace
