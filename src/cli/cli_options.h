// The command line of ps-t58a-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CliOptions {
  std::string command;            // check, resave, info, read, write, diff, show, sheets
  std::vector<std::string> args;  // the command's operands (files, sheet name)
  std::optional<int> port;        // --port N (1-256)
  std::string device;             // --device PATH: the device of the port used
  bool high_speed = false;        // --high-speed
  bool maker = false;             // --maker
  bool yes = false;               // --yes: answer every question with yes / OK
  bool verify = false;            // --verify (write): read back and compare
  std::optional<int> model;       // --model N (0-14): the selected model type
  bool csv = false;               // --csv (show)
  bool help = false;              // --help, -h, or the command "help"
};

// Exit statuses besides the result codes of clone files (1-9) and clone operations (0-17).
inline constexpr int kExitCancelled = 1;    // a question was answered no; nothing was done
inline constexpr int kExitDiffer = 1;       // diff: the images differ
inline constexpr int kExitDiffTrouble = 2;  // diff: a file could not be read
inline constexpr int kExitUsage = 64;       // a bad command line
inline constexpr int kExitDataError = 65;   // write: the warning check found errors
inline constexpr int kExitNoInput = 66;     // write: the file to write could not be opened
inline constexpr int kExitCantCreate = 73;  // read: the file could not be saved

// Parses the arguments after the program name: the command, its operands and the options
// it accepts ("--name value" or "--name=value"), in any order. False with a message in
// *error for an unknown command or option, an option the command does not take, a missing
// or bad value, or the wrong number of operands. "--help" alone (or with a command) is fine.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions* options, std::string* error);

// The text --help prints.
std::string CliUsage();
