/*
 * Tests the atomic file writer made by NewAtomicFileWriter. Bytes go to a temporary file beside
 * the target and replace the target only at Commit. Abandon, destroying an uncommitted writer and
 * a failed Open leave the target and folder as they were. Each test works in a fresh TempDir and
 * checks results by reading files back and listing the folder. Further tests cover the mode of new
 * and replaced files, saving through a symbolic link, and removing temporary files left by saves
 * that were killed.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Returns the plain names in a folder, sorted so that a test can compare them with a fixed vector
// whatever order the directory iterator yields.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicFileWriter, TheTargetChangesOnlyAtCommit) {
  TempDir dir;
  std::string path = dir.WriteFile("t.icf", "old");
  auto writer = NewAtomicFileWriter();
  ASSERT_TRUE(writer->Open(path));
  // More than the writer buffers, so that bytes reach the temporary file before the commit.
  const std::string big(100000, 'x');
  ASSERT_TRUE(writer->Write(big));
  ASSERT_TRUE(writer->Write("end"));
  EXPECT_EQ(TempDir::ReadFile(path), "old");
  EXPECT_EQ(FolderEntries(dir.path()).size(), 2u) << "the temporary file sits beside the target";
  ASSERT_TRUE(writer->Commit());
  EXPECT_EQ(TempDir::ReadFile(path), big + "end");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"t.icf"});
  EXPECT_FALSE(writer->Write("more")) << "a committed save takes no more bytes";
}

TEST(AtomicFileWriter, AbandonAndDestructionLeaveTheTargetAndNoTemporaryFile) {
  TempDir dir;
  std::string path = dir.WriteFile("t.icf", "old");
  {
    auto writer = NewAtomicFileWriter();
    ASSERT_TRUE(writer->Open(path));
    ASSERT_TRUE(writer->Write(std::string(50000, 'x')));
    // The second Abandon must do nothing harmful, and Commit after Abandon must return false
    // because the save is over.
    writer->Abandon();
    writer->Abandon();
    EXPECT_FALSE(writer->Commit());
  }
  {
    // This writer is never committed or abandoned. Leaving the scope destroys it, and that must
    // remove its temporary file without creating new.icf.
    auto writer = NewAtomicFileWriter();
    ASSERT_TRUE(writer->Open((dir.path() / "new.icf").string()));
    ASSERT_TRUE(writer->Write("partial"));
  }
  EXPECT_EQ(TempDir::ReadFile(path), "old");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"t.icf"});
}

TEST(AtomicFileWriter, NewFilesGetTheUsualModeAndReplacedFilesKeepTheirs) {
  TempDir dir;
  // A mask of 022 makes 0644 the expected mode of a new file whatever mask the test runner has.
  // The old mask is put back before the first assertion, so a failure cannot leave it changed.
  mode_t old_mask = umask(022);
  auto writer = NewAtomicFileWriter();
  std::string fresh = (dir.path() / "fresh.icf").string();
  bool ok = writer->Open(fresh) && writer->Write("a") && writer->Commit();
  umask(old_mask);
  ASSERT_TRUE(ok);
  struct stat info {};
  ASSERT_EQ(stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);

  // The same writer opens the target again after its Commit, so a committed writer must accept a
  // new save. The 0600 set here must survive the replacement.
  ASSERT_EQ(chmod(fresh.c_str(), 0600), 0);
  ASSERT_TRUE(writer->Open(fresh) && writer->Write("b") && writer->Commit());
  ASSERT_EQ(stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(TempDir::ReadFile(fresh), "b");
}

TEST(AtomicFileWriter, WritesThroughASymbolicLink) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  std::string real = dir.WriteFile("real/data.icf", "old");
  std::filesystem::path link = dir.path() / "link.icf";
  // The link and the real file are in different folders. The last check shows that no temporary
  // file was left in real/ and that the link was not replaced by a plain file.
  std::filesystem::create_symlink(real, link);
  auto writer = NewAtomicFileWriter();
  ASSERT_TRUE(writer->Open(link.string()) && writer->Write("new") && writer->Commit());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(TempDir::ReadFile(real), "new");
  EXPECT_EQ(FolderEntries(dir.path() / "real"), std::vector<std::string>{"data.icf"});
}

TEST(AtomicFileWriter, RefusesWhatCannotBeWrittenAsAFile) {
  TempDir dir;
  // The targets are an empty path, an existing folder, and a file in a folder that does not exist.
  // Write and Commit after a failed Open must also fail, and nothing may appear in the folder.
  const std::string targets[] = {
      "",
      dir.path().string(),
      (dir.path() / "missing" / "f.icf").string(),
  };
  for (const std::string& target : targets) {
    auto writer = NewAtomicFileWriter();
    EXPECT_FALSE(writer->Open(target)) << target;
    EXPECT_FALSE(writer->Write("x"));
    EXPECT_FALSE(writer->Commit());
  }
  EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

}  // namespace

// What a save killed half-way leaves behind goes with the next save of the same target that
// succeeds; the files of a process that still runs (a save going on now) and those of other
// targets stay.
TEST(AtomicFileWriter, ASuccessfulSaveRemovesTheTemporaryFilesOfKilledSaves) {
  // A process id that is certainly free: a child that has ended and been waited for.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  // _exit ends the child without running exit handlers or test teardown, which belong to the
  // parent process.
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone);
  // The test process's parent runs for the whole test, so its id stands for a save that is still
  // in progress.
  const std::string alive = std::to_string(getppid());

  TempDir dir;
  const std::string path = dir.WriteFile("t.icf", "old");
  // Names take the form .<target>.tmp-<pid>-<suffix>. Only this one, for t.icf with a dead pid,
  // matches both the target and an ended process.
  dir.WriteFile(".t.icf.tmp-" + dead + "-abcdefgh", "half");
  dir.WriteFile(".t.icf.tmp-" + alive + "-abcdefgh", "running");
  dir.WriteFile(".u.icf.tmp-" + dead + "-abcdefgh", "another target");
  dir.WriteFile(".t.icf.tmp-notanumber", "not ours");

  auto writer = NewAtomicFileWriter();
  ASSERT_TRUE(writer->Open(path));
  ASSERT_TRUE(writer->Write("new"));
  ASSERT_TRUE(writer->Commit());
  EXPECT_EQ(TempDir::ReadFile(path), "new");
  // Sorting puts the dot-names before t.icf. Only the dead process's file for t.icf is gone; the
  // live one, the one for u.icf and the one without a number stay.
  EXPECT_EQ(FolderEntries(dir.path()),
            (std::vector<std::string>{".t.icf.tmp-" + alive + "-abcdefgh", ".t.icf.tmp-notanumber",
                                      ".u.icf.tmp-" + dead + "-abcdefgh", "t.icf"}));
}
