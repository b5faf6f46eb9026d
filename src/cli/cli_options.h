// The command line of ps-t58a-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/fatal.h"

struct CliOptions {
  std::string command;  // check, resave, info, read, write, diff, show, sheets, print, ports, help
  std::vector<std::string> args;  // the command's operands (files, sheet name, addresses)
  std::optional<int> port;        // --port N (1-256)
  std::string device;             // --device PATH: the device of the port used
  bool high_speed = false;        // --high-speed
  bool maker = false;             // --maker
  bool yes = false;               // --yes: answer every question with yes / OK
  bool verify = false;            // --verify (write): read back and compare
  bool dry_run = false;           // --dry-run (write): say what would change, send nothing
  std::optional<int> model;       // --model N (0-14): the selected model type
  bool csv = false;               // --csv (show)
  std::string pdf;                // --pdf OUT.pdf (print)
  std::string sheet;              // --sheet NAME (print; empty: every sheet of the tree)
  std::string values;             // --values FILE (set): one ADDRESS=VALUE a line
  std::optional<int> font_size;   // --font-size 8-12 (print)
  bool letter_paper = false;      // --page-size Letter (print; A4 by default)
  bool json = false;              // --json (ports, get)
  bool raw = false;               // --raw (info): the identification record in hex alone
  bool bytes = false;             // --bytes (diff): the bytes that differ, not the cells
  bool force = false;             // --force (read, apply): an existing OUT may be replaced
  bool progress = false;          // --progress (info, read, write): count lines on stderr
  bool help = false;              // --help, -h, or the command "help"
  bool version = false;           // --version
};

// Exit statuses besides 0 (success), the clone file result (IcfResult, 1-9) of check, resave
// and show, and the clone result (CloneResultCode, 2-18) of info, read and write. Each has a
// number of its own that is none of those results, so that a script can tell every outcome
// apart; the numbers from 64 on are those of sysexits.h.
inline constexpr int kExitCancelled = 20;            // a question was answered no; nothing was done
inline constexpr int kExitDiffer = 21;               // diff: the images differ
inline constexpr int kExitDiffTrouble = 22;          // diff: a file could not be read
inline constexpr int kExitUsage = 64;                // a bad command line
inline constexpr int kExitDataError = 65;            // write: the warning check found errors
inline constexpr int kExitNoInput = 66;              // write: the file to write could not be opened
inline constexpr int kExitUnavailable = 69;          // print: the tool has no PDF writer
inline constexpr int kExitFault = kFatalExitStatus;  // an internal fault
inline constexpr int kExitNoProgramData = 72;        // the program's data folder was not found
inline constexpr int kExitCantCreate = 73;           // read, print: the file could not be saved

// Parses the arguments after the program name: the command, its operands and the options
// it accepts ("--name value" or "--name=value"), in any order. False with a message in
// *error for an unknown command or option, an option the command does not take, a missing
// or bad value, or the wrong number of operands. "--help" alone (or with a command) is fine.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions* options, std::string* error);

// The text --help prints.
std::string CliUsage();
