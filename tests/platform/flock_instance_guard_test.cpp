/*
 * Checks FlockInstanceGuard, which reports whether it is the first holder of a named lock in a
 * folder, whether another holder already runs, or whether the lock cannot be had. It also checks
 * the helpers that name the lock and socket files and pick the default folder. The lock lasts as
 * long as the guard that took it.
 */
#include "platform/flock_instance_guard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using State = InstanceGuard::State;
// The '/' in this name must not become a path separator, as the escaped file name below shows.
const char kName[] = "Vesk PS-T58A/T312 APP Exclusive Mutex";

TEST(FlockInstanceGuardTest, FirstHoldsSecondSeesItAndReleaseFreesIt) {
  TempDir dir;
  // Held through a pointer so that reset() can release it while the test goes on.
  auto first = std::make_unique<FlockInstanceGuard>(kName, dir.path().string());
  EXPECT_EQ(first->state(), State::kFirst);
  {
    FlockInstanceGuard second(kName, dir.path().string());
    EXPECT_EQ(second.state(), State::kOtherRunning);
  }
  // The second one going away did not release the first one's lock.
  EXPECT_EQ(FlockInstanceGuard(kName, dir.path().string()).state(), State::kOtherRunning);
  // Another name is another guard.
  EXPECT_EQ(FlockInstanceGuard("other", dir.path().string()).state(), State::kFirst);

  first.reset();
  EXPECT_EQ(FlockInstanceGuard(kName, dir.path().string()).state(), State::kFirst);
}

TEST(FlockInstanceGuardTest, LockFileIsOnePrivateFileNamedAfterTheGuard) {
  TempDir dir;
  FlockInstanceGuard guard(kName, dir.path().string());
  ASSERT_EQ(guard.state(), State::kFirst);
  // The '/' is written as %2F, so the lock file stays inside the folder.
  fs::path file = dir.path() / "Vesk PS-T58A%2FT312 APP Exclusive Mutex.lock";
  struct stat info {};
  ASSERT_EQ(lstat(file.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The lock file is the only entry in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  // A '/' becomes %2F, a '%' becomes %25 and a line break becomes %0A, while dots are kept.
  // Escaping '%' as well keeps two different names from mapping to one file.
  EXPECT_EQ(FlockInstanceGuard::LockFileName("../x%\n"), "..%2Fx%25%0A.lock");
  EXPECT_EQ(FlockInstanceGuard::SocketFileName("../x"), "..%2Fx.socket");
}

TEST(FlockInstanceGuardTest, UnusableFolderOrPlantedLinkIsUnavailable) {
  TempDir dir;
  EXPECT_EQ(FlockInstanceGuard(kName, "").state(), State::kUnavailable);
  EXPECT_EQ(FlockInstanceGuard(kName, (dir.path() / "missing").string()).state(),
            State::kUnavailable);

  // A link in place of the lock file is not followed.
  dir.WriteFile("target", "keep");
  // A symbolic link sits where the lock file goes, so the guard must report kUnavailable and leave
  // the link's target unchanged.
  fs::create_symlink(dir.path() / "target", dir.path() / FlockInstanceGuard::LockFileName(kName));
  EXPECT_EQ(FlockInstanceGuard(kName, dir.path().string()).state(), State::kUnavailable);
  EXPECT_EQ(TempDir::ReadFile(dir.path() / "target"), "keep");
}

TEST(FlockInstanceGuardTest, DefaultFolderIsTheRuntimeFolderOrAPrivateTmpFolder) {
  TempDir dir;
  std::optional<std::string> old;
  if (const char* value = std::getenv("XDG_RUNTIME_DIR")) old = value;
  // The fallback folder carries the user id, so each user gets a folder of their own.
  std::string fallback = "/tmp/ps-t58a-" + std::to_string(getuid());

  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(DefaultInstanceLockFolder(), dir.path().string());
  // The hand-over socket sits beside the lock, named the same way.
  EXPECT_EQ(InstanceSocketPath(kName),
            (dir.path() / "Vesk PS-T58A%2FT312 APP Exclusive Mutex.socket").string());

  // A relative path and a folder that does not exist are both refused in favour of the fallback.
  for (std::string unusable : {std::string("relative"), (dir.path() / "missing").string()}) {
    setenv("XDG_RUNTIME_DIR", unusable.c_str(), 1);
    EXPECT_EQ(DefaultInstanceLockFolder(), fallback) << unusable;
  }
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(DefaultInstanceLockFolder(), fallback);
  struct stat info {};
  ASSERT_EQ(lstat(fallback.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_uid, getuid());
  // The fallback must be a directory owned by this user and not writable by group or others.
  EXPECT_EQ(info.st_mode & 022, 0u);

  // Puts the variable back as it was, so later tests see the environment unchanged.
  if (old) {
    setenv("XDG_RUNTIME_DIR", old->c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
