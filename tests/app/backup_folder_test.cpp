/*
 * Tests the backup store end to end. FileName builds a name from a moment, a sequence number, a
 * two-digit model type and the comment after SafeName has cleaned it. Save writes the image as a
 * clone file that IcfFile reads back, with owner-only permissions on the file and on every folder
 * it makes. Saves within one second get increasing sequence suffixes, and List returns backups
 * oldest first. Trimming to the kept count removes only files whose names Save could have made. A
 * keep count of zero or a folder that cannot be made writes nothing.
 */
#include "app/backup_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file/icf_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// 2026-12-12 14:30:05 local time.
std::time_t Moment(int second_offset = 0) {
  // Builds a fixed local wall-clock moment with mktime, so the expected names hold in any time
  // zone. The offset adds whole seconds: Moment(98) names a backup 98 seconds later.
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 12;
  local.tm_hour = 14;
  local.tm_min = 30;
  local.tm_sec = 5;
  // A value of -1 lets mktime decide whether daylight saving applies, so the same fields always
  // give the same local clock reading.
  local.tm_isdst = -1;
  return std::mktime(&local) + second_offset;
}

// Every byte follows a*13+1 (mod 256), so a wrong byte anywhere in a read-back shows. The model
// type goes at 0x0D39 and the comment fills the 16 bytes from 0x0D3B, padded with spaces.
EepromImage RadioImage(int model, const std::string& comment) {
  EepromImage image;
  image.SetSize(kImageSize);
  for (int32_t a = 0; a < kImageSize; ++a) image.SetByte(a, static_cast<uint8_t>(a * 13 + 1));
  image.SetByte(0x0D39, static_cast<uint8_t>(model));
  for (int32_t i = 0; i < 16; ++i) {
    image.SetByte(0x0D3B + i, i < static_cast<int32_t>(comment.size())
                                  ? static_cast<uint8_t>(comment[static_cast<size_t>(i)])
                                  : ' ');
  }
  return image;
}

int ModeOf(const std::string& path) {
  struct stat info {};
  // Keeps only the permission bits (mask 07777), so results compare directly with 0600 or 0700; -1
  // means stat failed.
  return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

std::string NameOf(const std::string& path) {
  return fs::path(path).filename().string();
}

// Names come from the radio: whatever the clone comment holds, it cannot leave the folder,
// hide the file or break the name.
TEST(BackupFolder, NamesAreMadeOfTheTimeTheModelAndASafeComment) {
  // Sequence 1 adds no suffix, while sequence 3 puts "-3" right after the time. An empty comment
  // drops the whole trailing "_comment" part, and the space in "MY BOAT" becomes a hyphen.
  EXPECT_EQ(BackupFolder::FileName(Moment(), 1, 7, "MY BOAT"),
            "2026-12-12_143005_type07_MY-BOAT.icf");
  EXPECT_EQ(BackupFolder::FileName(Moment(), 3, 12, ""), "2026-12-12_143005-3_type12.icf");
  struct Case {
    std::string comment;
    std::string safe;
  } cases[] = {
      {"MY-BOAT", "MY-BOAT"},
      {"  SEA  BREEZE ", "SEA-BREEZE"},
      {"../../etc/passwd", "etc-passwd"},
      {".hidden", "hidden"},
      {"a/b\\c", "a-b-c"},
      {std::string("tab\there\x01\x7f"), "tab-here"},
      {"\xC3\xA9t\xC3\xA9", "t"},  // bytes outside ASCII are not letters here
      {"...", ""},
  };
  // Runs of spaces, slashes, backslashes and control bytes become one hyphen, and separators at
  // either end go. Dots are dropped, so "../../etc/passwd" gives "etc-passwd" and "..." gives an
  // empty name. Bytes outside ASCII vanish.
  for (const Case& c : cases) {
    EXPECT_EQ(BackupFolder::SafeName(c.comment), c.safe) << c.comment;
  }
}

TEST(BackupFolder, SavesTheImageAsItIsForItsOwnerOnly) {
  TempDir dir;
  // Three levels below the temporary folder that do not exist yet, so Save must create the whole
  // chain.
  const std::string folder = (dir.path() / "state" / "ps-t58a" / "backups").string();
  const EepromImage image = RadioImage(7, "MY BOAT");
  const BackupResult saved = BackupFolder(folder, 100).Save(image, Moment());
  ASSERT_TRUE(saved.saved) << saved.error;
  EXPECT_EQ(NameOf(saved.path), "2026-12-12_143005_type07_MY-BOAT.icf");
  EXPECT_EQ(ModeOf(saved.path), 0600);
  // Both the folder Save created and the file are limited to their owner.
  EXPECT_EQ(ModeOf(folder), 0700);

  EepromImage read;
  read.SetSize(kImageSize);
  IcfFile file;
  file.Attach(&read);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  ASSERT_EQ(file.Read(saved.path, kIcfFileRanges), IcfResult::kOk);
  // The comparison covers the clone area, 0 to kCloneAreaLast, byte for byte.
  for (int32_t a = 0; a <= kCloneAreaLast; ++a) ASSERT_EQ(read.GetByte(a), image.GetByte(a)) << a;
  // The comment line keeps the raw comment with its space, unlike the file name, and ends with
  // CRLF.
  EXPECT_NE(TempDir::ReadFile(saved.path).find("#Comment=MY BOAT\r\n"), std::string::npos);
}

// Files in the backup folder that Save did not name; some look like backups at first sight
// (a file manager's copy of one, another sequence notation) and are older than every backup.
const char* const kOtherFiles[] = {"notes.txt",
                                   "my-boat.icf",
                                   "2026-01-01_000000_typeXX.icf",
                                   "2026-01-01_000000_type07 (copy).icf",
                                   "2026-01-01_000000_type07_SAME (2).icf",
                                   "2026-01-01_000000_type07_.icf",
                                   "2026-01-01_000000-02_type07.icf",
                                   "2026-01-01_000000-1_type07.icf",
                                   "2026-01-01_000000_type07-old.icf"};

// Reads within one second get names of their own; beyond the number kept the oldest go, and
// only backups: the user's own files in the folder stay.
TEST(BackupFolder, KeepsTheNewestAndNamesStayUniqueWithinASecond) {
  TempDir dir;
  const std::string folder = (dir.path() / "backups").string();
  fs::create_directories(folder);
  // The user's files are written before any backup, so they are the oldest files in the folder.
  // Trimming must tell them apart by their names, not by their age.
  for (const char* other : kOtherFiles) {
    std::ofstream(fs::path(folder) / other) << "mine";
  }
  const BackupFolder backups(folder, 100);
  std::vector<std::string> saved;
  // Three saves at the same moment take sequences 1, 2 and 3, which give no suffix, then "-2",
  // then "-3".
  for (int i = 0; i < 3; ++i) {
    saved.push_back(backups.Save(RadioImage(7, "SAME"), Moment()).path);
  }
  EXPECT_EQ(NameOf(saved[0]), "2026-12-12_143005_type07_SAME.icf");
  EXPECT_EQ(NameOf(saved[1]), "2026-12-12_143005-2_type07_SAME.icf");
  EXPECT_EQ(NameOf(saved[2]), "2026-12-12_143005-3_type07_SAME.icf");
  EXPECT_EQ(backups.List(), saved) << "oldest first, the sequence after the time";

  // 98 saves at later seconds bring the count to 101 with a limit of 100, so exactly one backup
  // goes: the oldest, saved[0].
  for (int i = 1; i <= 98; ++i) {
    ASSERT_TRUE(backups.Save(RadioImage(8, "LATER"), Moment(i)).saved);
  }
  const std::vector<std::string> kept = backups.List();
  ASSERT_EQ(kept.size(), 100u);
  EXPECT_EQ(kept.front(), saved[1]) << "the first of the 101 is gone";
  EXPECT_EQ(NameOf(kept.back()), BackupFolder::FileName(Moment(98), 1, 8, "LATER"));
  for (const char* other : kOtherFiles) {
    EXPECT_TRUE(fs::exists(fs::path(folder) / other)) << other;
  }
}

TEST(BackupFolder, NoBackupWhenNoneAreKeptOrTheFolderCannotBeMade) {
  TempDir dir;
  const std::string off = (dir.path() / "off").string();
  // With none kept, Save reports no save and an empty error, and it does not even create the
  // folder. This separates "off" from a failure.
  const BackupResult none = BackupFolder(off, 0).Save(RadioImage(7, "X"), Moment());
  EXPECT_FALSE(none.saved);
  EXPECT_TRUE(none.error.empty());
  EXPECT_FALSE(fs::exists(off));

  // A file where the folder should be: nothing is written, and the reason is given.
  std::ofstream(dir.path() / "state") << "a file";
  // A regular file named "state" makes creating state/backups fail. The error names the folder,
  // and the blocking file keeps its content.
  const std::string blocked = (dir.path() / "state" / "backups").string();
  const BackupResult failed = BackupFolder(blocked, 100).Save(RadioImage(7, "X"), Moment());
  EXPECT_FALSE(failed.saved);
  EXPECT_NE(failed.error.find(blocked), std::string::npos) << failed.error;
  EXPECT_EQ(TempDir::ReadFile((dir.path() / "state").string()), "a file");
}

}  // namespace
