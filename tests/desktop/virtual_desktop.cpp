/*
 * Starts a private X server (Xvfb) and an openbox window manager as child processes for tests, and
 * stops them again. The constructor runs StartServer, which lets Xvfb choose a free display and
 * reads the number back through a pipe handed over as descriptor 3. It then runs
 * StartWindowManager, which spawns openbox on that display and polls the root window until openbox
 * announces itself. Each failing step stores a message in error_, which Ok() reads, and openbox is
 * not started when the server failed. The destructor stops openbox before the server.
 */
#include "desktop/virtual_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// One bound shared by both start-up waits.
constexpr auto kStartLimit = std::chrono::seconds(15);

// The process environment with DISPLAY set (or replaced).
std::vector<std::string> EnvironmentWith(const std::string& display) {
  std::vector<std::string> out;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // Drops any inherited DISPLAY so at most one entry remains; with an empty display, as for the
    // server, the child gets none.
    if (std::strncmp(*entry, "DISPLAY=", 8) != 0) out.emplace_back(*entry);
  }
  if (!display.empty()) out.push_back("DISPLAY=" + display);
  return out;
}

// Starts a program found on the PATH with its output thrown away, and `pass_fd` (when not -1)
// as its file descriptor 3. -1 when it could not be started.
pid_t Spawn(std::vector<std::string> args, const std::string& display, int pass_fd = -1) {
  std::vector<char*> argv;
  // The pointers point into the by-value copy of args, which lives until posix_spawnp has
  // returned.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = EnvironmentWith(display);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The write end becomes descriptor 3 in the child, which is where "-displayfd 3" tells Xvfb to
  // write.
  if (pass_fd >= 0) posix_spawn_file_actions_adddup2(&actions, pass_fd, 3);
  pid_t pid = -1;
  // posix_spawnp searches the PATH; on failure pid is reset so callers can test for a negative
  // value.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // 100 checks of 20 ms give the child about two seconds to exit after SIGTERM before SIGKILL;
  // waitpid reaps it either way.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

bool Exited(pid_t pid) {
  // True only once the child has ended, and this call reaps it.
  return waitpid(pid, nullptr, WNOHANG) == pid;
}

// Whether a window manager has announced itself on the root window (EWMH).
bool WindowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  // Needs exactly one window id of type WINDOW; when the property is absent, type comes back as
  // None.
  const bool runs = status == Success && type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return runs;
}

}  // namespace

VirtualDesktop::VirtualDesktop(int width, int height) {
  if (StartServer(width, height)) StartWindowManager();
}

VirtualDesktop::~VirtualDesktop() {
  Stop(window_manager_);
  Stop(server_);
}

bool VirtualDesktop::StartServer(int width, int height) {
  // The server chooses a free display itself and writes its number to the descriptor.
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    error_ = "no pipe for Xvfb";
    return false;
  }
  server_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0",
                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                   "-noreset"},
                  "", pipe_fds[1]);
  // The parent keeps only the read end, so read returns end of file once Xvfb's copy closes.
  close(pipe_fds[1]);
  if (server_ < 0) {
    close(pipe_fds[0]);
    error_ = "Xvfb could not be started (is the xvfb package installed?)";
    return false;
  }
  std::string number;
  const auto end = std::chrono::steady_clock::now() + kStartLimit;
  while (std::chrono::steady_clock::now() < end) {
    pollfd wait{pipe_fds[0], POLLIN, 0};
    // Waits in 100 ms slices so that a server that dies is noticed well before the limit.
    if (poll(&wait, 1, 100) <= 0) {
      if (Exited(server_)) break;
      continue;
    }
    char buffer[32];
    const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<size_t>(got));
    // Xvfb ends the number with a newline; for example, "93\n" is trimmed and becomes ":93".
    if (number.find('\n') != std::string::npos) break;
  }
  close(pipe_fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    error_ = "Xvfb did not report its display";
    return false;
  }
  display_ = ":" + number;
  return true;
}

bool VirtualDesktop::StartWindowManager() {
  window_manager_ = Spawn({"openbox", "--sm-disable"}, display_);
  if (window_manager_ < 0) {
    error_ = "openbox could not be started (is the openbox package installed?)";
    return false;
  }
  ::Display* display = XOpenDisplay(display_.c_str());
  if (display == nullptr) {
    error_ = "cannot connect to the X server on " + display_;
    return false;
  }
  const auto end = std::chrono::steady_clock::now() + kStartLimit;
  bool runs = false;
  // The assignment keeps the last check, so runs is correct even when time runs out.
  while (!(runs = WindowManagerRuns(display)) && std::chrono::steady_clock::now() < end) {
    if (Exited(window_manager_)) {
      // Already reaped, so marking it -1 makes the destructor's Stop skip it.
      window_manager_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // This connection serves only the check and is closed on every path.
  XCloseDisplay(display);
  if (!runs) error_ = "openbox did not start on " + display_;
  return runs;
}
