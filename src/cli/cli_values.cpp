/*
 * Carries out get, set, apply and find on a loaded clone file. ResolveAddresses turns each typed
 * address into a Target (sheet key, place in the tree, cell) through SheetNameLookup and
 * AddressedSheets. Set and apply wrap each value with the line and column it came from in a
 * GivenValue. GiveAndCheck then puts these into typing order, hands them all to
 * AddressedSheets::GiveAndCheck and maps each problem back to its line. Apply keeps a copy of the
 * template's working image and restores it before every CSV line and after the last, so each line
 * starts from the template. Set and apply save nothing when any problem is found.
 */
#include "cli/cli_values.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "app/addressed_sheets.h"
#include "app/document.h"
#include "app/sheet_search.h"
#include "app/workspace.h"
#include "cli/cli_exchange.h"
#include "cli/message_subject.h"
#include "cli/sheet_names.h"
#include "exchange/cell_address.h"
#include "exchange/cell_input.h"
#include "exchange/csv_table.h"
#include "exchange/sheet_exchange.h"
#include "radio/eeprom_image.h"
#include "sheet/sheet_text.h"

namespace fs = std::filesystem;

namespace {

// An address found in the open document: its sheet and its cell.
struct Target {
  // The address exactly as the user wrote it; it is the JSON key of get and the name used in
  // messages.
  std::string typed;
  // The sheet's key, used to fetch the sheet from AddressedSheets and to tell two spellings of one
  // cell apart.
  std::string sheet_key;
  int sheet_order = 0;  // the sheet's place in the tree: values go in sheet by sheet
  CellPlace place;
};

// One value to give, and where a problem with it is reported: a line of the values file or
// the CSV file (0: the command line) and the column or address it came from.
struct GivenValue {
  // Points into a targets vector that must outlive this value.
  const Target* target = nullptr;
  std::string value;
  // Zero for a pair given on the command line. It is also the sort key when problems are listed.
  int line = 0;
  std::string column;
};

void PrintError(FILE* err, const std::string& message) {
  std::fprintf(err, "ps-t58a-cli: %s\n", message.c_str());
}

// Finds every address in the open document; the targets in the order given, or false with
// each bad address told on stderr.
bool ResolveAddresses(Workspace& workspace, AddressedSheets& sheets,
                      const std::vector<std::string>& typed, std::vector<Target>* targets,
                      FILE* err) {
  // Without a tree no address can be resolved, so a single message stands for them all.
  if (workspace.Tree() == nullptr) {
    PrintError(err, "the file's model type has no sheets");
    return false;
  }
  // The short forms are joined with ", " once, for the message about an unknown sheet.
  const SheetNameLookup names(*workspace.Tree());
  std::string sheet_list;
  for (const SheetName& name : names.names()) {
    sheet_list += (sheet_list.empty() ? "" : ", ") + name.short_form;
  }
  bool all_found = true;
  // Every address is tried even after one fails, so that each bad address is reported in one run.
  for (const std::string& text : typed) {
    std::string error;
    CellAddress address;
    if (!ParseCellAddress(text, &address, &error)) {
      PrintError(err, error);
      all_found = false;
      continue;
    }
    const std::optional<SheetName> sheet = names.Find(address.sheet);
    if (!sheet) {
      PrintError(err, text + ": this model type has no sheet '" + address.sheet + "' (" +
                          sheet_list + ")");
      all_found = false;
      continue;
    }
    const CellLookup lookup = FindAddressedCell(sheets.Get(sheet->key), address);
    if (!lookup.place) {
      PrintError(err, text + ": " + lookup.error);
      all_found = false;
      continue;
    }
    // The sheet's index in the tree's name list becomes sheet_order, the first key of the sort in
    // GiveAndCheck.
    const auto order = std::find_if(names.names().begin(), names.names().end(),
                                    [&](const SheetName& n) { return n.key == sheet->key; });
    targets->push_back(
        {text, sheet->key, static_cast<int>(order - names.names().begin()), *lookup.place});
  }
  return all_found;
}

// A target's value, as show prints it.
std::string ShownValue(AddressedSheets& sheets, const Target& target) {
  // The cell's text is flattened to one line, so each value takes exactly one output line.
  return OneLineText(sheets.Get(target.sheet_key).CellText(target.place.col, target.place.row));
}

// Gives the values to their cells, sheet by sheet and within a sheet row by row as a user
// types them (a DSC ID's number before its name), and checks them all once all are in. The
// tool keeps no undo history: no step is noted. The problems, in the order of the lines.
std::vector<ExchangeProblem> GiveAndCheck(AddressedSheets& sheets, std::vector<GivenValue> values) {
  // The stable sort keeps equal places in the order given. Example: targets at sheet 0 row 3 and
  // sheet 0 row 1 are given row 1 first, whatever the order they were typed in.
  std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) {
    const Target& x = *a.target;
    const Target& y = *b.target;
    return std::tuple(x.sheet_order, x.place.row, x.place.col) <
           std::tuple(y.sheet_order, y.place.row, y.place.col);
  });
  // given is built in the order of the sorted values, so given[i].problem belongs to values[i]
  // below.
  std::vector<AddressedSheets::Value> given;
  for (const GivenValue& value : values) {
    const Target& target = *value.target;
    given.push_back(
        {target.sheet_key, {target.place.col, target.place.row, value.value}, std::nullopt});
  }
  sheets.GiveAndCheck(given, std::nullopt);
  std::vector<ExchangeProblem> problems;
  for (size_t i = 0; i < values.size(); ++i) {
    if (given[i].problem) problems.push_back({values[i].line, values[i].column, *given[i].problem});
  }
  // Problems are put back into line order for the report; the stable sort keeps the sheet and row
  // order within one line.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const auto& a, const auto& b) { return a.line < b.line; });
  return problems;
}

bool LoadFile(Workspace& workspace, CliContext& context, const std::string& path) {
  MessageSubject subject(*context.messages, path);
  // Any result other than done counts as failure, including a cancelled load; callers turn it into
  // kExitNoInput.
  return workspace.document().LoadDocument(path) == DocumentResult::kDone;
}

// Lists the problems on stderr, each after `where`; kExitDataError.
int Refuse(const std::string& where, const std::vector<ExchangeProblem>& problems,
           const char* outcome, FILE* err) {
  // Each problem gets the prefix where and ": " when where is not empty, e.g. "fleet.csv: ...".
  for (const ExchangeProblem& problem : problems) {
    PrintError(err, where + (where.empty() ? "" : ": ") + problem.Text());
  }
  // The closing summary reads, for example, "2 problems; nothing was saved".
  PrintError(err, std::to_string(problems.size()) + " problem" + (problems.size() == 1 ? "" : "s") +
                      "; " + outcome);
  return kExitDataError;
}

// The lines of a --values file: "ADDRESS=VALUE" each; blank lines and lines starting with
// '#' are left out (no sheet's name starts with one).
struct ValueLine {
  int line = 0;
  std::string text;
};
std::optional<std::vector<ValueLine>> ReadValueLines(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, &text)) return std::nullopt;
  // The byte-order mark is dropped so that the first line's address parses like any other.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a UTF-8 mark, as editors write it
  std::vector<ValueLine> lines;
  size_t start = 0;
  for (int number = 1; start <= text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // A CR before the LF is dropped, so files with Windows line ends give the same values.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line of only blanks and tabs, or one whose first non-blank is '#', is skipped. The
    // numbering still counts it, so the numbers match the editor's.
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] != '#') lines.push_back({number, line});
    start = end + 1;
  }
  return lines;
}

// A file name of the fleet's CSV file: "boat1" (or "boat1.icf") names OUTDIR/boat1.icf. The
// reason it cannot be used, or nothing.
std::optional<std::string> BadFileName(const std::string& name) {
  if (name.empty()) return "no file name";
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
    return "'" + name + "' is a path: give a file name without '/'";
  }
  // Any ".." is refused, also inside a name such as "a..b".
  if (name.find("..") != std::string::npos) return "'" + name + "' holds '..'";
  if (name.find('\0') != std::string::npos) return "the file name holds a NUL character";
  if (name == ".") return "'.' is no file name";
  if (name.front() == ' ' || name.back() == ' ') {
    return "'" + name + "' starts or ends with a blank";
  }
  return std::nullopt;
}

std::string IcfFileName(const std::string& name) {
  // The extension is matched without regard to case, so "Boat1.ICF" stays as it is and "boat1"
  // becomes "boat1.icf". The name ".icf" alone is not longer than 4 and becomes ".icf.icf".
  const bool has_extension =
      name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".icf") == 0;
  return has_extension ? name : name + ".icf";
}

std::string Lower(std::string text) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int RunGetCommand(const CliOptions& options, Workspace& workspace, CliContext& context) {
  FILE* err = context.err;
  const std::string& path = options.args[0];
  if (!LoadFile(workspace, context, path)) return kExitNoInput;
  // Every operand after FILE is an address.
  const std::vector<std::string> typed(options.args.begin() + 1, options.args.end());
  AddressedSheets sheets(workspace);
  std::vector<Target> targets;
  if (!ResolveAddresses(workspace, sheets, typed, &targets, err)) return kExitUsage;
  // ordered_json keeps the typed order of the addresses. The replace handler puts a replacement
  // character in for invalid UTF-8 instead of throwing.
  if (options.json) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const Target& target : targets) values[target.typed] = ShownValue(sheets, target);
    std::fprintf(
        context.out, "%s\n",
        values.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    return 0;
  }
  for (const Target& target : targets) {
    std::fprintf(context.out, "%s\n", ShownValue(sheets, target).c_str());
  }
  return 0;
}

int RunSetCommand(const CliOptions& options, Workspace& workspace, CliContext& context) {
  FILE* err = context.err;
  const std::string& in = options.args[0];
  const std::string& out = options.args[1];
  // ADDRESS=VALUE from the command line (line 0), then from the values file.
  std::vector<ValueLine> lines;
  for (size_t i = 2; i < options.args.size(); ++i) lines.push_back({0, options.args[i]});
  if (!options.values.empty()) {
    // The values file is read before IN is loaded, so an unreadable values file stops the command
    // before IN is opened.
    const std::optional<std::vector<ValueLine>> read = ReadValueLines(options.values);
    if (!read) {
      PrintError(err, options.values + " could not be read");
      return kExitNoInput;
    }
    lines.insert(lines.end(), read->begin(), read->end());
  }
  if (lines.empty()) {
    PrintError(err, "'set' needs a value to set: ADDRESS=VALUE, or --values FILE");
    return kExitUsage;
  }
  if (!LoadFile(workspace, context, in)) return kExitNoInput;

  std::vector<std::string> addresses;
  std::vector<std::string> values;
  bool well_formed = true;
  for (const ValueLine& line : lines) {
    std::string address;
    std::string value;
    std::string error;
    // Badly formed pairs are all reported before the command gives up.
    if (!SplitAddressAndValue(line.text, &address, &value, &error)) {
      PrintError(err, (line.line > 0 ? options.values + " line " + std::to_string(line.line) + ": "
                                     : std::string()) +
                          error);
      well_formed = false;
      continue;
    }
    addresses.push_back(address);
    values.push_back(value);
  }
  if (!well_formed) return kExitUsage;
  AddressedSheets sheets(workspace);
  std::vector<Target> targets;
  // On success ResolveAddresses yields one target per address in order, so targets[i], values[i]
  // and lines[i] describe the same pair.
  if (!ResolveAddresses(workspace, sheets, addresses, &targets, err)) return kExitUsage;

  std::vector<GivenValue> given;
  // The key is the sheet key and the cell's column and row, so two spellings of one cell are
  // caught. The first repeat found ends the command.
  std::map<std::pair<std::string, std::pair<int, int>>, std::string> seen;
  for (size_t i = 0; i < targets.size(); ++i) {
    const Target& target = targets[i];
    const auto key = std::pair(target.sheet_key, std::pair(target.place.col, target.place.row));
    if (const auto [at, added] = seen.emplace(key, target.typed); !added) {
      PrintError(err, target.typed + ": the cell is given twice (also as " + at->second + ")");
      return kExitUsage;
    }
    given.push_back({&target, values[i], lines[i].line, target.typed});
  }
  std::vector<std::string> before;
  // The shown values are taken before giving, so that only the cells whose shown text changes are
  // reported and counted.
  for (const Target& target : targets) before.push_back(ShownValue(sheets, target));
  const std::vector<ExchangeProblem> problems = GiveAndCheck(sheets, given);
  if (!problems.empty()) return Refuse("", problems, "nothing was saved", err);

  int changed = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    const std::string after = ShownValue(sheets, targets[i]);
    // A value that leaves the shown text as it was counts as no change.
    if (after == before[i]) continue;
    ++changed;
    std::fprintf(context.out, "%s: '%s' -> '%s'\n", targets[i].typed.c_str(), before[i].c_str(),
                 after.c_str());
  }
  // The changes have already been printed when the save fails; the failure then gives
  // kExitCantCreate.
  MessageSubject subject(*context.messages, out);
  if (workspace.document().SaveDocument(out).result != DocumentResult::kDone)
    return kExitCantCreate;
  std::fprintf(context.out, "%d value%s changed; saved as %s\n", changed, changed == 1 ? "" : "s",
               out.c_str());
  return 0;
}

int RunApplyCommand(const CliOptions& options, Workspace& workspace, CliContext& context) {
  FILE* err = context.err;
  const std::string& template_path = options.args[0];
  const std::string& csv_path = options.args[1];
  const fs::path folder = options.args[2];
  std::string text;
  if (!ReadWholeFile(csv_path, &text)) {
    PrintError(err, csv_path + " could not be read");
    return kExitNoInput;
  }
  CsvTable table;
  std::string error;
  if (!table.Parse(text, &error)) {
    PrintError(err, csv_path + ": " + error);
    return kExitDataError;
  }
  // Fewer than two records means at most a heading line, and so no clone file to make.
  if (table.records().size() < 2) {
    PrintError(err,
               csv_path +
                   ": the first line names the columns (file, then one address each) and every "
                   "further line is one clone file; this file has no such line");
    return kExitDataError;
  }
  // The template is loaded only after the CSV file has been read and parsed.
  if (!LoadFile(workspace, context, template_path)) return kExitNoInput;

  // The heading line: the column "file" and the addresses.
  const CsvRecord& heading = table.records().front();
  int file_field = -1;
  std::vector<std::string> addresses;
  std::vector<size_t> address_fields;
  for (size_t f = 0; f < heading.fields.size(); ++f) {
    const std::string name = OneLineText(heading.fields[f]);
    // The column name is compared in lower case, so "File" and "FILE" also name the file column.
    // Columns with an empty heading are left out.
    if (Lower(name) == "file") {
      if (file_field >= 0) {
        PrintError(err, csv_path + ": the column 'file' is named twice");
        return kExitUsage;
      }
      file_field = static_cast<int>(f);
    } else if (!name.empty()) {
      addresses.push_back(name);
      address_fields.push_back(f);
    }
  }
  if (file_field < 0) {
    PrintError(err, csv_path + ": no column 'file' names the clone file of each line");
    return kExitUsage;
  }
  AddressedSheets sheets(workspace);
  std::vector<Target> targets;
  if (!ResolveAddresses(workspace, sheets, addresses, &targets, err)) return kExitUsage;
  // Each pair of columns is compared once, and the first pair found naming the same cell is
  // reported.
  for (size_t i = 0; i < targets.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (targets[i].sheet_key == targets[j].sheet_key &&
          targets[i].place.col == targets[j].place.col &&
          targets[i].place.row == targets[j].place.row) {
        PrintError(err, csv_path + ": the columns '" + targets[j].typed + "' and '" +
                            targets[i].typed + "' name the same cell");
        return kExitUsage;
      }
    }
  }

  // Every line checked first, its image kept: nothing is written unless all are fine.
  EepromImage template_image;
  // Giving values changes the working image, so this copy is what each line starts from again.
  template_image.CopyFrom(workspace.WorkingImage());
  std::vector<ExchangeProblem> problems;
  std::vector<EepromImage> images;
  std::vector<fs::path> paths;
  std::vector<size_t> value_counts;
  std::map<std::string, int> line_of_name;  // file names in lower case: a folder on a memory
                                            // card does not tell "Boat1" from "boat1"
  for (size_t i = 1; i < table.records().size(); ++i) {
    const CsvRecord& record = table.records()[i];
    // A record shorter than the heading reads its missing fields as empty, which keeps the
    // template's values.
    const auto field = [&record](size_t f) {
      return f < record.fields.size() ? record.fields[f] : std::string();
    };
    const std::string name = field(static_cast<size_t>(file_field));
    if (const std::optional<std::string> bad = BadFileName(name)) {
      problems.push_back({record.line, "file", *bad});
    } else if (const auto [at, added] = line_of_name.emplace(Lower(IcfFileName(name)), record.line);
               !added) {
      problems.push_back(
          {record.line, "file",
           "'" + name + "' names the file of line " + std::to_string(at->second) + " already"});
    } else {
      const fs::path path = folder / IcfFileName(name);
      std::error_code exists_error;
      // symlink_status makes a link count as existing even when it points nowhere. The error_code
      // form does not throw.
      if (!options.force && fs::exists(fs::symlink_status(path, exists_error))) {
        problems.push_back(
            {record.line, "file", path.string() + " exists; add --force to replace it"});
      }
      // The path is kept even when the file exists, because images are kept only while no line has
      // any problem, and then the paths and images line up.
      paths.push_back(path);
    }

    workspace.WorkingImage().CopyFrom(template_image);
    std::vector<GivenValue> given;
    for (size_t a = 0; a < targets.size(); ++a) {
      std::string value = field(address_fields[a]);
      // An empty field keeps the template's value: not every boat has every ID.
      if (ExchangeCanonical(value).empty()) continue;
      given.push_back({&targets[a], std::move(value), record.line, targets[a].typed});
    }
    const std::vector<ExchangeProblem> line_problems = GiveAndCheck(sheets, given);
    problems.insert(problems.end(), line_problems.begin(), line_problems.end());
    // problems holds the problems of all lines so far, so after the first bad line no further
    // image is kept.
    if (problems.empty()) {
      images.emplace_back().CopyFrom(workspace.WorkingImage());
      value_counts.push_back(given.size());
    }
  }
  // The template is put back so the workspace does not keep the last line's values when the
  // command refuses.
  workspace.WorkingImage().CopyFrom(template_image);
  if (!problems.empty()) return Refuse(csv_path, problems, "no file was written", err);

  std::error_code folder_error;
  // The error of create_directories is left aside; whether folder ends up a directory decides.
  fs::create_directories(folder, folder_error);
  if (!fs::is_directory(folder, folder_error)) {
    PrintError(err, folder.string() + " is no folder and cannot be made one; no file was written");
    return kExitCantCreate;
  }
  for (size_t i = 0; i < images.size(); ++i) {
    workspace.WorkingImage().CopyFrom(images[i]);
    MessageSubject subject(*context.messages, paths[i].string());
    if (workspace.document().SaveDocument(paths[i].string()).result != DocumentResult::kDone) {
      // i is the number of files saved before this one, e.g. "2 of 5 files were written before
      // ...".
      PrintError(err, std::to_string(i) + " of " + std::to_string(images.size()) +
                          " files were written before " + paths[i].string());
      return kExitCantCreate;
    }
    std::fprintf(context.out, "%s written: %zu value%s set\n", paths[i].string().c_str(),
                 value_counts[i], value_counts[i] == 1 ? "" : "s");
  }
  return 0;
}

int RunFindCommand(const CliOptions& options, Workspace& workspace, CliContext& context) {
  if (!LoadFile(workspace, context, options.args[0])) return kExitNoInput;
  for (const SearchResult& result : SearchSheets(workspace, options.args[1])) {
    // When the row's name matched, the address has no column and so names the row alone.
    CellAddress address{SheetNameLookup::ShortFormOf(result.sheet_key), result.row_name,
                        result.name_matched ? std::nullopt : result.column};
    std::fprintf(context.out, "%s\t%s\n", address.Text().c_str(), result.text.c_str());
  }
  return 0;
}
