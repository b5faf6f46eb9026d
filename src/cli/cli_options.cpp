#include "cli/cli_options.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>

namespace {

struct CommandForm {
  int operands;
  std::set<std::string> options;
};

const std::set<std::string> kCloneOptions = {"--port",  "--device", "--high-speed",
                                             "--maker", "--yes",    "--model"};

std::set<std::string> WriteOptions() {
  std::set<std::string> options = kCloneOptions;
  options.insert("--verify");
  return options;
}

const std::map<std::string, CommandForm>& Commands() {
  static const std::map<std::string, CommandForm> commands = {
      {"check", {1, {}}},
      {"resave", {2, {}}},
      {"info", {0, kCloneOptions}},
      {"read", {1, kCloneOptions}},
      {"write", {1, WriteOptions()}},
      {"diff", {2, {}}},
      {"show", {2, {"--model", "--maker", "--yes", "--csv"}}},
      {"sheets", {0, {"--model", "--maker", "--yes"}}},
  };
  return commands;
}

const std::set<std::string> kValued = {"--port", "--device", "--model"};
const std::set<std::string> kFlags = {"--high-speed", "--maker", "--yes", "--csv", "--verify"};

bool ParseInt(const std::string& text, int min, int max, int* value) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const long parsed = std::strtol(text.c_str(), nullptr, 10);
  if (parsed < min || parsed > max) return false;
  *value = static_cast<int>(parsed);
  return true;
}

}  // namespace

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions* options,
                     std::string* error) {
  std::vector<std::pair<std::string, std::string>> given;  // option, value
  std::vector<std::string> words;
  bool only_operands = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_operands || arg == "-" || arg.empty() || arg[0] != '-') {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_operands = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options->help = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool has_value = false;
    if (const size_t equals = arg.find('='); equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    }
    if (kFlags.count(name) != 0 && !has_value) {
      given.emplace_back(name, "");
    } else if (kValued.count(name) != 0) {
      if (!has_value) {
        if (i + 1 >= args.size()) {
          *error = "option '" + name + "' needs a value";
          return false;
        }
        value = args[++i];
      }
      given.emplace_back(name, value);
    } else {
      *error = "unknown option '" + arg + "'";
      return false;
    }
  }

  if (!words.empty() && words[0] == "help") {
    options->help = true;
    words.erase(words.begin());
  }
  if (words.empty()) {
    if (options->help) return true;
    *error = "no command given";
    return false;
  }
  options->command = words[0];
  options->args.assign(words.begin() + 1, words.end());
  auto command = Commands().find(options->command);
  if (command == Commands().end()) {
    *error = "unknown command '" + options->command + "'";
    return false;
  }
  if (options->help) return true;
  const CommandForm& form = command->second;
  if (static_cast<int>(options->args.size()) != form.operands) {
    *error = "'" + options->command + "' takes " + std::to_string(form.operands) + " operand" +
             (form.operands == 1 ? "" : "s");
    return false;
  }

  for (const auto& [name, value] : given) {
    if (form.options.count(name) == 0) {
      *error = "'" + options->command + "' does not take the option '" + name + "'";
      return false;
    }
    int number = 0;
    if (name == "--port") {
      if (!ParseInt(value, 1, 256, &number)) {
        *error = "bad port number '" + value + "' (1-256)";
        return false;
      }
      options->port = number;
    } else if (name == "--model") {
      if (!ParseInt(value, 0, 14, &number)) {
        *error = "bad model type '" + value + "' (0-14)";
        return false;
      }
      options->model = number;
    } else if (name == "--device") {
      if (value.empty()) {
        *error = "option '--device' needs a path";
        return false;
      }
      options->device = value;
    } else if (name == "--high-speed") {
      options->high_speed = true;
    } else if (name == "--maker") {
      options->maker = true;
    } else if (name == "--yes") {
      options->yes = true;
    } else if (name == "--csv") {
      options->csv = true;
    } else if (name == "--verify") {
      options->verify = true;
    }
  }
  return true;
}

std::string CliUsage() {
  return R"(Usage: ps-t58a-cli COMMAND [options] [operands]
The PS-T58A/T312 clone programmer without a window: clone files and the radio.

Commands:
  check FILE        open FILE as the program does; exit status 0 or the file's error code
  resave IN OUT     open IN (its model, factory values merged in) and save it as OUT
  info              ask the radio for its identification
  read OUT          read the radio's memory and save it as the clone file OUT
  write IN          write the clone file IN into the radio
  diff A B          list the bytes of clone file B that differ from A ("%04X : %02X -> %02X")
  show FILE SHEET   open FILE as the program does and print the sheet SHEET (a name that
                    'sheets' lists) as the program shows it: one line per row, the cells
                    separated by tabs (--csv: as comma-separated values); the channel
                    tables list every channel, also those not in use
  sheets            list the sheets of the tree for the model type, in tree order

Options of sheets and show:
  --model N         the model type whose tree sheets lists (default: the program's
                    setting); show always shows a file as its own model type
  --maker           maker mode: the maker sheets too (asks the maker caution)
  --csv             show: comma-separated values

Options of info, read and write:
  --port N          the serial port number 1-256 (default: the program's Port setting)
  --device PATH     the device of that port, for this run (e.g. /dev/ttyUSB0 or a
                    simulator's pseudo-terminal)
  --high-speed      clone at 38400 baud after the speed switch (default: the setting)
  --model N         the selected model type 0-14 (default: the program's setting)
  --maker           maker mode (asks the maker caution)
  --yes             answer every question with yes; without it questions are asked on a
                    terminal and otherwise answered no (writing into a radio that reports
                    another model type than the file's is such a question)
  --verify          write: read the radio back afterwards and compare every byte written;
                    without it nothing is read back, whatever the program's setting

Every read also saves the radio's memory as it came in the backups folder,
$XDG_STATE_HOME/ps-t58a/backups (default ~/.local/state/ps-t58a/backups).

Exit status: 0 success; check, resave and show: the clone file error code 1-9; info, read
and write: the clone result code 2-17, or 18 when the radio read back after write --verify
holds other bytes than were written; 1 a question was answered no (or diff: the files
differ); 2 diff could not read a file; 3 an internal fault; 64 a bad command line (show: a
sheet the model type does not have); 65 the data check refused the write; 66 the file to
write could not be opened; 73 the file read could not be saved.

The program's settings (port, speed, model type, port map) are read but never written.
)";
}
