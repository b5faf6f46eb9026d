// The desktop program's single-instance lock and file hand-over when the per-user runtime
// folder ($XDG_RUNTIME_DIR) is missing or not set: the lock and the socket still meet in one
// place (the folder once the toolkit has made it again, else the private folder below /tmp),
// so a later start hands its file to the running window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/flock_instance_guard.h"
#include "platform/program_path.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char kGuardName[] = "Vesk PS-T58A/T312 APP Exclusive Mutex";

// Starts the desktop program on the offscreen platform with the test's own settings and
// state folders and the given runtime folder (none: the variable is not set).
pid_t StartDesktop(const TempDir& dir, const std::optional<std::string>& runtime,
                   std::vector<std::string> args) {
  args.insert(args.begin(), ProgramDirectory() + "ps-t58a");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = {
      "XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
      "XDG_STATE_HOME=" + (dir.path() / "state").string(),
      "HOME=" + dir.path().string(),
      "PATH=/usr/bin:/bin",
      "QT_QPA_PLATFORM=offscreen",
  };
  if (runtime) environment.push_back("XDG_RUNTIME_DIR=" + *runtime);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string log = (dir.path() / "desktop.log").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status of the process, or -1 when it did not end normally within the time.
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

TEST(DesktopHandOver, WorksWithoutTheRuntimeFolder) {
  if (!fs::exists(ProgramDirectory() + "ps-t58a")) GTEST_SKIP() << "no desktop program (Qt)";
  std::optional<std::string> saved;
  if (const char* value = std::getenv("XDG_RUNTIME_DIR")) saved = value;

  TempDir dir;
  const std::string file = (dir.path() / "boat.icf").string();
  fs::copy_file(ProgramDirectory() + "PST58A_T312_07.icf", file);
  const std::optional<std::string> cases[] = {
      (dir.path() / "missing").string(),
      (dir.path() / "gone" / "missing").string(),
      std::nullopt,
  };
  for (const std::optional<std::string>& runtime : cases) {
    SCOPED_TRACE(runtime ? "runtime folder " + *runtime : "runtime folder not set");
    if (runtime) {
      setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    const pid_t first = StartDesktop(dir, runtime, {});
    ASSERT_GT(first, 0);
    // Where the lock and the socket are, seen with the same environment once the first
    // program runs.
    std::string socket;
    for (int i = 0; i < 500 && (socket.empty() || !fs::exists(socket)); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      socket = InstanceSocketPath(kGuardName);
    }
    EXPECT_TRUE(fs::exists(socket)) << socket << "\n"
                                    << TempDir::ReadFile(dir.path() / "desktop.log");

    // The later start finds the lock taken, hands its file over and ends with 0 (1 would say
    // that the running program did not take it).
    const pid_t second = StartDesktop(dir, runtime, {file});
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForExit(second, std::chrono::seconds(20)), 0)
        << TempDir::ReadFile(dir.path() / "desktop.log");

    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);
    fs::remove(socket);
  }
  if (saved) {
    setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
