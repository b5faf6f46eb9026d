// ps-t58a-sim: a simulated radio on a pseudo-terminal, for tests, demonstrations and trying
// the program without a radio.
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/poll_loop.h"
#include "radio/memory_map.h"
#include "sim/sim_image.h"
#include "sim/sim_line.h"
#include "sim/sim_options.h"
#include "sim/sim_radio.h"

namespace {

// Set only while loop.Run() may be running and cleared afterwards, so a signal that arrives later
// does nothing.
PollLoop* g_loop = nullptr;

// Quitting makes Run() return, so main still removes the link and prints the traffic summary
// before it exits.
void OnSignal(int) {
  if (g_loop != nullptr) g_loop->Quit();
}

// Messages go to stderr so that stdout carries only the terminal path printed below.
void Say(const std::string& text) {
  fprintf(stderr, "ps-t58a-sim: %s\n", text.c_str());
}

// Points link at target, replacing an earlier symbolic link but nothing else.
bool MakeLink(const std::string& link, const std::string& target) {
  struct stat st {};
  // lstat examines the link itself rather than what it points to; a path that does not exist yet
  // passes this test.
  if (lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    Say("'" + link + "' exists and is not a symbolic link; it is left alone");
    return false;
  }
  // Because rename replaces the old link in one step, the link always points at either the old or
  // the new terminal and never goes missing. The pid keeps two simulators from using the same
  // temporary name.
  const std::string temporary = link + ".new" + std::to_string(getpid());
  // Clears a leftover with this exact name so that symlink does not fail because the name already
  // exists.
  unlink(temporary.c_str());
  if (symlink(target.c_str(), temporary.c_str()) != 0 ||
      rename(temporary.c_str(), link.c_str()) != 0) {
    unlink(temporary.c_str());
    Say("cannot make the link '" + link + "'");
    return false;
  }
  return true;
}

// Removes the link if it still points at target (another simulator may have taken it over).
void RemoveLink(const std::string& link, const std::string& target) {
  char buffer[4096];
  // readlink does not add a terminator, so the target is compared using its returned length.
  const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
  if (n > 0 && std::string(buffer, static_cast<size_t>(n)) == target) unlink(link.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  std::string error;
  // Exit status 2 marks a bad command line, an unusable image or a line that cannot be opened; 0
  // is a normal stop.
  if (!ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    Say(error + " (--help lists the options)");
    return 2;
  }
  if (options.help) {
    fputs(SimUsage().c_str(), stdout);
    return 0;
  }

  EepromImage image;
  if (!options.image_path.empty()) {
    if (!LoadSimImage(options.image_path, &image)) return 2;
    // When --model was not given, the image's model byte decides the model type; a value above 14
    // is ignored and the default stays.
    const int model = image.GetByte(memory_map::kModelByte);
    if (!options.model_given && model <= 14) options.radio.model_type = model;
  } else {
    // The radio comes as the program's own initial file of its model type describes it.
    const DataFolderSearch data = SimDataFolder();
    std::string path;
    // This message is the reason given when no data folder is found; when the folder is found but
    // loading fails, LoadInitialSimImage replaces it with its own reason.
    std::string reason = MissingDataMessage(data, kSimOverlayFile);
    if (data.found() &&
        LoadInitialSimImage(data.folder, options.radio.model_type, &image, &path, &reason)) {
      Say("serving '" + path + "'");
    } else {
      Say(reason + (data.found() ? "; " : "\n") + "serving a blank memory");
      BlankSimImage(options.radio.model_type, &image);
    }
  }

  // The radio copies the image into its own memory, so a write changes only the radio's copy.
  SimRadio radio(image, options.radio);
  radio.SetLogSink(Say);
  if (!options.save_written.empty()) {
    const std::string path = options.save_written;
    // The path is copied into the closure. A false return makes the radio answer the write with
    // status 1.
    radio.SetWriteSink([path](const EepromImage& written) {
      if (!SaveSimImage(path, written)) return false;
      Say("saved what was written to '" + path + "'");
      return true;
    });
  }

  PollLoop loop;
  SimLine line(loop, radio, options.baud, options.high_baud);
  if (!line.Open(&error)) {
    Say(error);
    return 2;
  }
  // Set before the handlers are installed, so any signal they catch finds the loop.
  g_loop = &loop;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // With SIGPIPE ignored, a write to a closed descriptor returns an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  // The link can only be made after Open, because only then is the terminal's path known.
  if (!options.link_path.empty() && !MakeLink(options.link_path, line.Path())) return 2;
  if (options.hang_up_after > 0) {
    // The callback captures loop and options by reference; both live until main returns, after the
    // loop has stopped. When a new terminal is offered, the link is moved to follow it.
    line.HangUpAfter(options.hang_up_after, [&](const std::string& path) {
      if (path.empty()) {
        Say("hung up the line and cannot offer a new one");
        loop.Quit();
        return;
      }
      Say("hung up the line; now on " + path);
      if (!options.link_path.empty()) MakeLink(options.link_path, path);
    });
  }
  // The path is printed alone and flushed at once, so a process that reads stdout through a pipe
  // gets it before the loop starts.
  printf("%s\n", line.Path().c_str());
  fflush(stdout);
  Say("radio of model type " + std::to_string(options.radio.model_type) + " on " + line.Path());

  loop.Run();

  g_loop = nullptr;
  // After a hang-up, Path() is the new terminal, which is the one the callback moved the link to.
  if (!options.link_path.empty()) RemoveLink(options.link_path, line.Path());
  Say("line traffic: " + std::to_string(line.SentAtNormalSpeed()) + " bytes at normal speed, " +
      std::to_string(line.SentAtHighSpeed()) + " bytes at high speed");
  Say("stopped");
  return 0;
}
