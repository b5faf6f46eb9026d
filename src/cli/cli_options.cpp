/*
 * Turns the program's argument list into CliOptions in two passes: the first sorts each word into
 * an operand, a known option with its value, or the help and version switches; the second checks
 * the command name, the number of operands and every option against the command's form in a table,
 * converting and range-checking values as it stores them. Any error stops parsing at once with a
 * message in *error and a false result. CliUsage returns the usage text that describes these same
 * commands and options.
 */
#include "cli/cli_options.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>

namespace {

// The shape of one command's line: how many operands it takes and which options it accepts; with
// more set, operands is a minimum rather than an exact count.
struct CommandForm {
  int operands;
  std::set<std::string> options;
  bool more = false;  // takes further operands after those
};

// The options shared by the commands that talk to the radio (info, read, write); each of these
// also takes options of its own through CloneOptionsWith.
const std::set<std::string> kCloneOptions = {"--port", "--device", "--high-speed", "--maker",
                                             "--yes",  "--model",  "--progress"};

// The clone options and those of one command.
std::set<std::string> CloneOptionsWith(std::initializer_list<std::string> own) {
  // A copy, so the shared set stays as it is; an option named twice collapses into one entry of
  // the set.
  std::set<std::string> options = kCloneOptions;
  options.insert(own);
  return options;
}

// Built once, on the first call, as a function-local static; its keys are the command names the
// parser accepts, and a name not in the map is an unknown command. For example read takes exactly
// one operand and the clone options plus --force, while get takes at least two operands.
const std::map<std::string, CommandForm>& Commands() {
  static const std::map<std::string, CommandForm> commands = {
      {"check", {1, {}}},
      {"resave", {2, {}}},
      {"info", {0, CloneOptionsWith({"--raw"})}},
      {"read", {1, CloneOptionsWith({"--force"})}},
      {"write", {1, CloneOptionsWith({"--verify", "--dry-run"})}},
      {"diff", {2, {"--bytes"}}},
      {"show", {2, {"--model", "--maker", "--yes", "--csv"}}},
      {"sheets", {0, {"--model", "--maker", "--yes"}}},
      {"print",
       {1, {"--pdf", "--sheet", "--all", "--font-size", "--page-size", "--maker", "--yes"}}},
      {"ports", {0, {"--json"}}},
      {"export", {3, {"--maker", "--yes"}}},
      {"import", {4, {"--maker", "--yes"}}},
      {"export-gpx", {2, {"--maker", "--yes"}}},
      {"import-gpx", {3, {"--maker", "--yes"}}},
      {"get", {2, {"--json", "--maker", "--yes"}, true}},
      {"set", {2, {"--values", "--maker", "--yes"}, true}},
      {"apply", {3, {"--force", "--maker", "--yes"}}},
      {"convert", {2, {"--model", "--maker", "--yes"}}},
      {"find", {2, {"--maker", "--yes"}}},
  };
  return commands;
}

// The options that take a value, either as --name=value or as the next word; the next word is
// taken whatever it looks like, so '--device --yes' makes '--yes' the device path.
const std::set<std::string> kValued = {"--port",  "--device",    "--model",     "--pdf",
                                       "--sheet", "--font-size", "--page-size", "--values"};
// The options that stand alone; given with '=value' they are not recognised and count as unknown,
// for example '--yes=1'.
const std::set<std::string> kFlags = {"--high-speed", "--maker", "--yes",      "--csv",
                                      "--all",        "--json",  "--verify",   "--raw",
                                      "--bytes",      "--force", "--progress", "--dry-run"};

// Accepts only a plain run of decimal digits within [min, max]: no sign, no blanks and no empty
// text.
bool ParseInt(const std::string& text, int min, int max, int* value) {
  // At most nine digits keep the value below 10^9, so strtol cannot overflow a long and the cast
  // to int is exact once the range check passes.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // Base 10, so a leading zero does not switch to octal: '010' is ten.
  const long parsed = std::strtol(text.c_str(), nullptr, 10);
  // For example '0' fails for a port (1-256) but passes for a model type (0-14), and '007' passes
  // as 7 for either.
  if (parsed < min || parsed > max) return false;
  *value = static_cast<int>(parsed);
  return true;
}

}  // namespace

// Fills *options and returns true, or sets *error and returns false at the first fault; options
// may already be partly filled when it fails.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions* options,
                     std::string* error) {
  // Options are gathered first and checked only once the command is known, since whether an option
  // is allowed depends on the command, which may come after it on the line.
  std::vector<std::pair<std::string, std::string>> given;  // option, value
  std::vector<std::string> words;
  bool only_operands = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A bare '-', an empty word and any word not starting with '-' are operands, as is every word
    // after '--'.
    if (only_operands || arg == "-" || arg.empty() || arg[0] != '-') {
      words.push_back(arg);
      continue;
    }
    // '--' itself is dropped; later words such as '--yes' then become operands.
    if (arg == "--") {
      only_operands = true;
      continue;
    }
    // These are recorded wherever they appear before '--' and are never checked against the
    // command's options.
    if (arg == "--help" || arg == "-h") {
      options->help = true;
      continue;
    }
    if (arg == "--version") {
      options->version = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool has_value = false;
    // Only the first '=' splits, so '--values=a=b' gives the value 'a=b'; '--port=' gives an empty
    // value that still counts as given.
    if (const size_t equals = arg.find('='); equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    }
    // A flag is matched by name alone; its entry carries an empty value.
    if (kFlags.count(name) != 0 && !has_value) {
      given.emplace_back(name, "");
    } else if (kValued.count(name) != 0) {
      if (!has_value) {
        // A valued option last on the line, with no '=', has no value to take.
        if (i + 1 >= args.size()) {
          *error = "option '" + name + "' needs a value";
          return false;
        }
        // Advancing i here keeps the value from being read again as an operand or option.
        value = args[++i];
      }
      given.emplace_back(name, value);
    } else {
      *error = "unknown option '" + arg + "'";
      return false;
    }
  }

  // "help" prints a page of the program's help; "help COMMAND" the usage, as --help does.
  if (!words.empty() && words[0] == "help") {
    // Help-page mode: 'help' alone, or 'help NAME' where NAME is no command, becomes the command
    // help with NAME as its operand, for example 'help getting-started'.
    if (words.size() == 1 || Commands().count(words[1]) == 0) {
      if (words.size() > 2) {
        *error = "'help' takes at most 1 operand";
        return false;
      }
      // Help-page mode takes no options at all, not even --yes; the first one given is named in
      // the message.
      if (!given.empty()) {
        *error = "'help' does not take the option '" + given.front().first + "'";
        return false;
      }
      options->command = "help";
      options->args.assign(words.begin() + 1, words.end());
      return true;
    }
    // 'help COMMAND ...' is read as 'COMMAND --help ...': the word help is removed so that the
    // command name comes first.
    options->help = true;
    words.erase(words.begin());
  }
  if (words.empty()) {
    // A line of only --help or --version is valid without a command.
    if (options->help || options->version) return true;
    *error = "no command given";
    return false;
  }
  // The command and its operands are stored before the lookup, so they are filled even when the
  // name is unknown.
  options->command = words[0];
  options->args.assign(words.begin() + 1, words.end());
  auto command = Commands().find(options->command);
  if (command == Commands().end()) {
    *error = "unknown command '" + options->command + "'";
    return false;
  }
  // With --help only the usage is wanted, so the operand count and the command's own option set
  // are not checked; an option that does not exist at all was already refused above.
  if (options->help) return true;
  const CommandForm& form = command->second;
  // Counts the operands after the command name, not including it.
  const int operands = static_cast<int>(options->args.size());
  // For example 'diff a b' passes with exactly two operands, 'get f.icf a b' passes as at least
  // two, and 'read' alone fails with "'read' takes 1 operand".
  if (form.more ? operands < form.operands : operands != form.operands) {
    *error = "'" + options->command + "' takes " + (form.more ? "at least " : "") +
             std::to_string(form.operands) + " operand" + (form.operands == 1 ? "" : "s");
    return false;
  }

  bool all = false;
  // Options are applied in the order given, so a repeated option keeps its last value: '--port 3
  // --port 5' gives port 5.
  for (const auto& [name, value] : given) {
    // An option is refused here when it exists but does not belong to this command, for example
    // '--pdf' with show.
    if (form.options.count(name) == 0) {
      *error = "'" + options->command + "' does not take the option '" + name + "'";
      return false;
    }
    int number = 0;
    if (name == "--port") {
      // Port numbers run from 1 to 256; ParseInt leaves number untouched on failure.
      if (!ParseInt(value, 1, 256, &number)) {
        *error = "bad port number '" + value + "' (1-256)";
        return false;
      }
      options->port = number;
    } else if (name == "--model") {
      // Model types run from 0 to 14; model stays unset unless --model is given, which the convert
      // command checks for.
      if (!ParseInt(value, 0, 14, &number)) {
        *error = "bad model type '" + value + "' (0-14)";
        return false;
      }
      options->model = number;
    } else if (name == "--device") {
      // An empty value, from '--device=' or an empty next word, is refused.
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
    } else if (name == "--dry-run") {
      options->dry_run = true;
    } else if (name == "--json") {
      options->json = true;
    } else if (name == "--raw") {
      options->raw = true;
    } else if (name == "--bytes") {
      options->bytes = true;
    } else if (name == "--force") {
      options->force = true;
    } else if (name == "--progress") {
      options->progress = true;
    } else if (name == "--values") {
      // The values file is only named here; it is neither opened nor checked.
      if (value.empty()) {
        *error = "option '--values' needs a file name";
        return false;
      }
      options->values = value;
    } else if (name == "--pdf" || name == "--sheet") {
      if (value.empty()) {
        *error = "option '" + name + "' needs a " + (name == "--pdf" ? "file name" : "sheet name");
        return false;
      }
      (name == "--pdf" ? options->pdf : options->sheet) = value;
    } else if (name == "--all") {
      // --all is kept only locally: it sets no field, and serves only to refuse it together with
      // --sheet for print.
      all = true;
    } else if (name == "--font-size") {
      // Font sizes run from 8 to 12 points; '7' or '13' is refused.
      if (!ParseInt(value, 8, 12, &number)) {
        *error = "bad font size '" + value + "' (8-12 points)";
        return false;
      }
      options->font_size = number;
    } else if (name == "--page-size") {
      // strcasecmp from <strings.h> compares without regard to letter case, so 'a4', 'A4' and
      // 'LETTER' are all accepted.
      if (strcasecmp(value.c_str(), "A4") != 0 && strcasecmp(value.c_str(), "Letter") != 0) {
        *error = "bad page size '" + value + "' (A4 or Letter)";
        return false;
      }
      // Letter paper only for Letter; A4 leaves it false.
      options->letter_paper = strcasecmp(value.c_str(), "Letter") == 0;
    }
  }
  // Checks that need all options at once come after the loop: print must name its PDF file and
  // cannot take --sheet and --all together.
  if (options->command == "print") {
    if (options->pdf.empty()) {
      *error = "'print' needs the file to write: --pdf OUT.pdf";
      return false;
    }
    // The order of the two options does not matter, since both are known only after the loop.
    if (all && !options->sheet.empty()) {
      *error = "'print' takes either --sheet NAME or --all";
      return false;
    }
  }
  return true;
}

// Returns the fixed usage text printed for --help; its list of exit statuses is the one
// RunCliCommand's declaration refers to.
std::string CliUsage() {
  // The text holds ")" followed by a quote: the raw string ends at a delimiter of its own.
  return R"usage(Usage: ps-t58a-cli COMMAND [options] [operands]
The PS-T58A/T312 clone programmer without a window: clone files and the radio.

Commands:
  check FILE        open FILE as the program does; prints "ok: MODEL (type N), comment
                    'COMMENT', map revision N", else the exit status is the file's error code
  resave IN OUT     open IN (its model, factory values merged in) and save it as OUT
  info              ask the radio for its identification: its model type, firmware version,
                    clone comment and whether it refuses to be read, then the record in
                    hexadecimal (--raw: the hexadecimal alone)
  read OUT          read the radio's memory and save it as the clone file OUT; OUT is
                    checked first (a file, in a folder that can be written, not there yet
                    unless --force) and replaced only once the new file is complete
  write IN          write the clone file IN into the radio; first prints what it changes
                    compared with the newest read of the model type in the backups folder
                    ("compared with the read of 2026-12-13 14:30: 7 values change");
                    --dry-run: print that and every value that changes, send nothing
  diff A B          the values of B's sheets that differ from A's, one a line ("INT 16
                    Comment: 'DISTRESS' -> 'SOS'"), and the number of bytes that differ;
                    --bytes: the bytes instead ("%04X : %02X -> %02X")
  show FILE SHEET   open FILE as the program does and print the sheet SHEET as the program
                    shows it: one line per row, the cells separated by tabs (--csv: as
                    comma-separated values), each cell on one line without padding blanks;
                    the channel tables list every channel, also those not in use. SHEET is
                    a name 'sheets' lists: the key (GI_Sheet_IntCh), the short form (int)
                    or the caption of the tree ("International channels"), in any case
  sheets            list the sheets of the tree for the model type, in tree order: the key,
                    the short form and the caption, separated by tabs
  print FILE        open FILE as the program does and print its sheets into a PDF file,
                    paginated as the program prints them (--pdf is required)
  ports             list the machine's serial ports (the terminal devices that have a device
                    in /sys/class/tty), one a line: the port number ("-" when the program's
                    numbering gives none), the device, its /dev/serial/by-id link ("-" when
                    none) and its name ("-" when unknown), separated by tabs; a legacy port
                    where no UART answers is named "no UART found"; --json: a JSON array
                    with everything known about each
  export FILE SHEET OUT.csv
                    write the table sheet SHEET of FILE (channel tables, free channels,
                    DSC IDs, waypoints) as CSV: its heading row, then one line per row
  import FILE SHEET IN.csv OUT.icf
                    read IN.csv into the sheet SHEET of FILE, every value checked as if
                    typed, and save the result as OUT.icf; columns are matched by their
                    heading, rows by the first column (else in order); any refused value
                    is listed with its line and column and nothing is saved
  export-gpx FILE OUT.gpx
                    write the waypoints in use of FILE as a GPX 1.1 file, one <wpt> with
                    its <name> per waypoint
  import-gpx FILE IN.gpx OUT.icf
                    replace the waypoints of FILE by the <wpt> waypoints of IN.gpx, every
                    value checked as if typed, and save the result as OUT.icf; route and
                    track points are left out, names cut to what the radio keeps (with a
                    warning each); a file with more waypoints than the radio holds or any
                    refused value is listed and nothing is saved
  get FILE ADDRESS...
                    print each addressed value of FILE as show prints it, one a line
                    (--json: an object of address to value)
  set IN OUT ADDRESS=VALUE...
                    give each value to its cell of IN as typing does and save the result
                    as OUT (--values FILE: one ADDRESS=VALUE a line, '#' starts a comment);
                    any value refused, cut or changed is listed with its reason and
                    nothing is saved
  apply TEMPLATE VALUES.csv OUTDIR
                    program a fleet: VALUES.csv has a column 'file' and one column per
                    address; each line becomes OUTDIR/FILE.icf, the template with the
                    line's values set (an empty field keeps the template's value). Every
                    line is checked first; any problem is listed with its line and column
                    and no file is written; an existing file is replaced only with --force
  convert IN OUT --model N
                    carry IN over to model type N and save the result as OUT: the DSC and
                    ATIS IDs, the clone comment, the address book, the waypoints (between
                    handhelds), the channels' use and comments and the settings both types
                    have, each checked as if typed; the rest is N's factory values. Prints
                    each value carried, changed to fit or left out
  find FILE TEXT    every cell of FILE's sheets that shows TEXT, one a line: its address
                    and its text, separated by a tab (a channel by number or comment, an
                    ID by MMSI or name, a waypoint by name, a setting by its caption;
                    digits alone match a whole value, so that 16 does not find 116)
  help [NAME]       print the program's help as text: without NAME its contents; NAME is
                    a page of the contents (getting-started), a topic (dsc_self_id) or
                    the cell label of a value (CL_ComDsc_SelfId), which prints its topic

Every message about a file names the file, and every message about a port its device.

Options of sheets and show:
  --model N         the model type whose tree sheets lists (default: the program's
                    setting); show always shows a file as its own model type
  --maker           maker mode: the maker sheets too (asks the maker caution)
  --csv             show: comma-separated values

Addresses (get, set, apply) name one cell as SHEET:ROW:COLUMN:
  SHEET             a name 'sheets' lists (the key, the short form or the caption)
  ROW               the row's first cell as show prints it: a channel number (16, 22A), an
                    entry's number, or a setting's caption ("DSC self ID (your MMSI)");
                    rows that share it add their second cell after a '/' ("Group call /
                    Safety")
  COLUMN            the column's heading as export writes it ("Comment"); on a sheet of
                    settings it may be left out for the row's first value
  Letter case does not matter; write a ':' inside a name as '\:'. For example:
    ps-t58a-cli set boat.icf out.icf 'dscset:DSC self ID (your MMSI)=366123456' \
        'int:16:Comment=SOS'
    ps-t58a-cli get out.icf 'dscset:DSC self ID (your MMSI)' int:16:Comment

Options of print:
  --pdf OUT.pdf     the PDF file to write; it is replaced only once it is complete
  --sheet NAME      print only this sheet (a name that 'sheets' lists, as show takes it)
  --all             print every sheet of the tree, in tree order (the default)
  --font-size N     the print font size in points, 8-12 (default: the program's setting)
  --page-size SIZE  A4 (the default) or Letter
  --maker           maker mode: the maker sheets too (asks the maker caution)

Options of info, read and write:
  --port N          the serial port number 1-256 (default: the program's Port setting)
  --device PATH     the device of that port, for this run (e.g. /dev/ttyUSB0, a
                    /dev/serial/by-id/... link or a simulator's pseudo-terminal)
  --high-speed      clone at 38400 baud after the speed switch (default: the setting)
  --model N         the selected model type 0-14 (default: the program's setting)
  --maker           maker mode (asks the maker caution)
  --yes             answer every question with yes; without it questions are asked on a
                    terminal and otherwise answered no (writing into a radio that reports
                    another model type than the file's is such a question)
  --verify          write: read the radio back afterwards and compare every byte written;
                    without it nothing is read back, whatever the program's setting
  --force           read: replace OUT when it exists (without it an existing OUT is kept
                    and nothing is read)
  --raw             info: print the identification record in hexadecimal alone
  --progress        print "progress DONE/ALL" (data bytes) on stderr as the transfer goes,
                    for a script, instead of the bar drawn on a terminal

Options of diff:
  --bytes           list the bytes that differ ("%04X : %02X -> %02X") instead of the values

Other options:
  --help, -h        print this text
  --version         print the program's version

Every read also saves the radio's memory as it came in the backups folder,
$XDG_STATE_HOME/ps-t58a/backups (default ~/.local/state/ps-t58a/backups).

Exit status (each number means one thing for a command):
  0         success
  1-9       check, resave, show, print: the clone file could not be used; its error code
  2-19      info, read, write: the clone operation failed; its result code (19: the
            radio read back after write --verify holds other bytes than were written)
  20        a question was answered no: nothing was done
  21        diff: the files differ
  22        diff: a file could not be read
  64        a bad command line (show, print, export, import: a sheet the model type
            does not have, or for export and import one that is no table; export-gpx,
            import-gpx: a model type without waypoints; get, set, apply: an address
            that names no cell or several, with the candidates)
  65        write: the data check refused the write; nothing was sent; import: the CSV
            file holds values the sheet refuses; import-gpx: the GPX file is unreadable,
            holds values the sheet refuses or too many waypoints; set, apply: a value
            was refused, cut or changed, or a file name is bad; nothing was saved
  66        write: the file to write could not be opened; export, import, export-gpx,
            import-gpx, get, set, apply: the clone file or the CSV, GPX or values file
            could not be read
  69        print: no PDF writer is built in
  70        an internal fault of the program
  72        the program's data (overlays, initial clone files) was not found; the message
            lists where it was looked for
  73        read, print, export, import, export-gpx, import-gpx, set, apply: the data
            read, the PDF, CSV, GPX or clone file could not be saved (read: OUT was
            checked before the radio was asked and cannot be written, or it exists and
            --force was not given; nothing was read)
  1, 2      help: the help pages are missing (1); there is no help page for NAME (2)

The program's settings (port, speed, model type, port map) are read but never written.
)usage";
}
