#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_settings.h"
#include "base/overlays.h"
#include "cli/cli_command_fixture.h"
#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "cli/console_ui.h"
#include "comm/clone_driver.h"
#include "file/icf_file.h"
#include "platform/json_settings_file.h"
#include "platform/settings_store.h"
#include "sheet/cell_record.h"
#include "support/fake_port_scanner.h"
#include "support/manual_clock.h"
#include "support/memory_line.h"
#include "support/recording_print_device.h"
#include "support/result_printers.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

// ---------------------------------------------------------------------------------------
// The command line

TEST(CliOptions, AcceptsEachCommandWithItsOperandsAndOptions) {
  CliOptions options;
  std::string error;
  ASSERT_TRUE(ParseCliOptions({"--yes", "write", "in.icf", "--port=3", "--device", "/dev/pts/4",
                               "--high-speed", "--model", "12", "--maker", "--verify"},
                              &options, &error))
      << error;
  EXPECT_TRUE(options.verify);
  EXPECT_EQ(options.command, "write");
  EXPECT_EQ(options.args, std::vector<std::string>{"in.icf"});
  EXPECT_EQ(options.port, 3);
  EXPECT_EQ(options.device, "/dev/pts/4");
  EXPECT_TRUE(options.high_speed);
  EXPECT_TRUE(options.maker);
  EXPECT_TRUE(options.yes);
  EXPECT_EQ(options.model, 12);

  CliOptions dashed;
  ASSERT_TRUE(ParseCliOptions({"diff", "--", "-a.icf", "b.icf"}, &dashed, &error)) << error;
  EXPECT_EQ(dashed.args, (std::vector<std::string>{"-a.icf", "b.icf"}));

  CliOptions print;
  ASSERT_TRUE(ParseCliOptions({"print", "boat.icf", "--pdf=boat.pdf", "--sheet", "GI_Sheet_DscId",
                               "--font-size", "12", "--page-size", "letter"},
                              &print, &error))
      << error;
  EXPECT_EQ(print.args, std::vector<std::string>{"boat.icf"});
  EXPECT_EQ(print.pdf, "boat.pdf");
  EXPECT_EQ(print.sheet, "GI_Sheet_DscId");
  EXPECT_EQ(print.font_size, 12);
  EXPECT_TRUE(print.letter_paper);
}

TEST(CliOptions, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"check"},
      {"check", "a", "b"},
      {"resave", "a"},
      {"info", "--port", "0"},
      {"info", "--port", "257"},
      {"info", "--port", "3x"},
      {"info", "--port"},
      {"read", "out.icf", "--model", "15"},
      {"read", "out.icf", "--device="},
      {"check", "a.icf", "--yes"},
      {"diff", "a", "b", "--high-speed"},
      {"info", "--colour"},
      {"info", "--yes=1"},
      {"ports", "extra"},
      {"ports", "--port", "3"},
      {"help", "dsc_self_id", "more"},
      {"help", "dsc_self_id", "--port", "3"},
      {"print", "a.icf"},  // no --pdf
      {"print", "--pdf", "o.pdf"},
      {"print", "a.icf", "--pdf", "o.pdf", "--all", "--sheet", "GI_Sheet_IntCh"},
      {"print", "a.icf", "--pdf", "o.pdf", "--font-size", "7"},
      {"print", "a.icf", "--pdf", "o.pdf", "--font-size", "13"},
      {"print", "a.icf", "--pdf", "o.pdf", "--page-size", "A3"},
      {"print", "a.icf", "--pdf="},
      {"show", "a.icf", "GI_Sheet_IntCh", "--pdf", "o.pdf"},
      {"read", "out.icf", "--verify"},  // only a write is read back
      {"write", "in.icf", "--force"},   // only a read's file is checked for replacing
      {"info", "--bytes"},
      {"diff", "a", "b", "--raw"},
      {"diff", "a", "b", "--progress"},
  };
  for (const std::vector<std::string>& args : cases) {
    CliOptions options;
    std::string error;
    EXPECT_FALSE(ParseCliOptions(args, &options, &error)) << ::testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
  CliOptions options;
  std::string error;
  EXPECT_TRUE(ParseCliOptions({"--help"}, &options, &error));
  EXPECT_TRUE(options.help);
  CliOptions version;
  EXPECT_TRUE(ParseCliOptions({"--version"}, &version, &error));
  EXPECT_TRUE(version.version);
}

// "help" prints a page of the help; "help COMMAND" and "--help" print the usage.
TEST(CliOptions, HelpTakesAnOptionalName) {
  const struct {
    std::vector<std::string> args;
    bool usage;
    std::vector<std::string> operands;
  } cases[] = {
      {{"help"}, false, {}},
      {{"help", "dsc_self_id"}, false, {"dsc_self_id"}},
      {{"help", "CL_ComDsc_SelfId"}, false, {"CL_ComDsc_SelfId"}},
      {{"help", "show"}, true, {}},
      {{"help", "--help"}, true, {}},
  };
  for (const auto& c : cases) {
    CliOptions options;
    std::string error;
    ASSERT_TRUE(ParseCliOptions(c.args, &options, &error)) << error;
    EXPECT_EQ(options.help, c.usage) << ::testing::PrintToString(c.args);
    if (!c.usage) {
      EXPECT_EQ(options.command, "help");
      EXPECT_EQ(options.args, c.operands);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Exit statuses

// A script tells every outcome apart by the status: the tool's own statuses differ from each
// other, from success and from every clone file and clone result (the statuses of check,
// resave and show, and of info, read and write), stay below the numbers a shell keeps for
// itself, and --help lists each of them and the ranges of the results.
TEST(CliExitStatus, EachStatusMeansOneThingAndTheHelpListsIt) {
  struct Status {
    int number;
    const char* meaning;
  };
  const Status own[] = {
      {kExitCancelled, "a question answered no"},
      {kExitDiffer, "the files differ"},
      {kExitDiffTrouble, "diff cannot read a file"},
      {kExitUsage, "a bad command line"},
      {kExitDataError, "the data check refused the write"},
      {kExitNoInput, "the file to write cannot be opened"},
      {kExitFault, "an internal fault"},
      {kExitCantCreate, "the data read cannot be saved"},
      {kExitUnavailable, "print has no PDF writer"},
      {kExitNoProgramData, "the program's data is missing"},
  };
  const int last_file_result = static_cast<int>(IcfResult::kNewer);
  const int last_clone_result = static_cast<int>(CloneResultCode::kVerifyFailed);
  std::map<int, std::string> taken = {{0, "success"}};
  for (int n = 1; n <= std::max(last_file_result, last_clone_result); ++n) taken[n] = "a result";

  const std::string usage = CliUsage();
  EXPECT_NE(usage.find("\n  1-" + std::to_string(last_file_result) + " "), std::string::npos);
  EXPECT_NE(usage.find("\n  2-" + std::to_string(last_clone_result) + " "), std::string::npos);
  for (const Status& status : own) {
    SCOPED_TRACE(status.meaning);
    EXPECT_LT(status.number, 126) << "126 and up are the shell's";
    const auto [holder, added] = taken.emplace(status.number, status.meaning);
    EXPECT_TRUE(added) << status.number << " also means " << holder->second;
    EXPECT_NE(usage.find("\n  " + std::to_string(status.number) + " "), std::string::npos)
        << "--help does not list " << status.number;
  }
}

// ---------------------------------------------------------------------------------------
// The console's questions

// Runs one question through a ConsoleUi with the typed input; returns the answer and, in
// *shown, what it wrote.
MsgAnswer AskConsole(bool yes, bool interactive, const std::string& typed, MsgButtons buttons,
                     std::string* shown = nullptr) {
  FILE* input = tmpfile();
  FILE* output = tmpfile();
  std::fputs(typed.c_str(), input);
  std::rewind(input);
  ConsoleUi ui(yes, input, output, interactive);
  const MsgAnswer answer = ui.ShowMessage("caption", "Really?", MsgIcon::Warning, buttons);
  if (shown != nullptr) {
    std::rewind(output);
    char buffer[512] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, output);
    shown->assign(buffer, n);
  }
  std::fclose(input);
  std::fclose(output);
  return answer;
}

TEST(ConsoleUi, AnswersByYesByTheTerminalOrWithTheSafeChoice) {
  using B = MsgButtons;
  using A = MsgAnswer;
  struct Case {
    bool yes, interactive;
    const char* typed;
    B buttons;
    A answer;
  } cases[] = {
      {true, false, "", B::OkCancel, A::Ok},
      {true, false, "", B::YesNoCancel, A::Yes},
      {false, false, "y\n", B::OkCancel, A::Cancel},
      {false, false, "y\n", B::YesNo, A::No},
      {false, false, "", B::Ok, A::Ok},
      {false, true, "o\n", B::OkCancel, A::Ok},
      {false, true, "\n", B::OkCancel, A::Cancel},
      {false, true, "x\nn\n", B::YesNoCancel, A::No},
      {false, true, "Y\n", B::YesNo, A::Yes},
      {false, true, "", B::YesNoCancel, A::Cancel},
      {false, true, "c\n", B::YesNo, A::No},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AskConsole(c.yes, c.interactive, c.typed, c.buttons), c.answer)
        << c.yes << c.interactive << " '" << c.typed << "' " << static_cast<int>(c.buttons);
  }
  std::string shown;
  AskConsole(false, false, "", B::Ok, &shown);
  EXPECT_EQ(shown, "warning: Really?\n");
}

// ---------------------------------------------------------------------------------------
// Commands that need no radio

TEST_F(CliCommandTest, CheckExitsWithTheOpenFlowsResultCode) {
  const std::string good = Initial(4);
  std::string text = TempDir::ReadFile(good);
  const std::string partial = dir_.WriteFile("partial.icf", text.substr(0, text.find("\r\n3F00")));
  std::string refused = text;
  // 0x0D3A lies in the line of 0x0D30; byte 10 of it is the accept byte.
  const size_t line = refused.find("\r\n0D3010") + 2;
  refused.replace(line + 6 + 2 * 10, 2, "00");
  const std::string refused_path = dir_.WriteFile("refused.icf", refused);
  struct Case {
    std::string path;
    int status;
  } cases[] = {{good, 0},
               {partial, static_cast<int>(IcfResult::kCoverage)},
               {refused_path, static_cast<int>(IcfResult::kData)},
               {dir_.WriteFile("empty.icf", ""), static_cast<int>(IcfResult::kFormat)},
               {(dir_.path() / "missing.icf").string(), static_cast<int>(IcfResult::kFileOpen)}};
  for (const Case& c : cases) EXPECT_EQ(RunCli({"check", c.path}), c.status) << c.path;
}

// What a script relies on: the exit status, the line a command prints, and a message that
// names the file it is about. A read checks the file it is to save before the radio is asked
// for anything.
TEST_F(CliCommandTest, CommandsSayWhatHappenedAndNameTheirFile) {
  namespace fs = std::filesystem;
  const std::string boat = Variant("boat.icf", memory_map::kCloneComment, "MY BOAT");
  const std::string empty = dir_.WriteFile("empty.icf", "");
  const std::string missing = (dir_.path() / "missing.icf").string();
  const std::string yesterday = dir_.WriteFile("yesterday.icf", "yesterday's backup");
  const std::string folder = (dir_.path() / "folder").string();
  fs::create_directory(folder);
  const std::string no_folder = (dir_.path() / "no-folder" / "out.icf").string();
  const std::string unusable = overlay_.GetLine("GI_Mess_FileErr_Headline", 0);
  const struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;      // what stdout holds exactly
    std::string message;  // the start of the last message; empty: none is shown
  } cases[] = {
      {{"check", boat}, 0, "ok: Handheld, USA (type 7), comment 'MY BOAT', map revision 1\n", ""},
      {{"check", Initial(3)},
       0,
       "ok: Mobile, inland waterways (type 3), comment '', map revision 1\n",
       ""},
      {{"check", empty}, 6, "", empty + ": The file is empty"},
      {{"check", missing}, 1, "", missing + ": " + unusable},
      {{"show", empty, "int"}, 6, "", empty + ": The file is empty"},
      {{"write", empty, "--yes"}, kExitNoInput, "", empty + ": The file is empty"},
      {{"diff", boat, empty}, kExitDiffTrouble, "", empty + ": The file is empty"},
      {{"read", folder}, kExitCantCreate, "", folder + ": This is a folder"},
      {{"read", yesterday}, kExitCantCreate, "", yesterday + ": The file exists"},
      {{"read", no_folder}, kExitCantCreate, "", no_folder + ": The folder "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ui_.Clear();
    EXPECT_EQ(RunCli(c.args), c.status);
    EXPECT_EQ(printed_, c.out);
    EXPECT_TRUE(LastMessage().starts_with(c.message)) << LastMessage();
    EXPECT_EQ(ui_.shown().empty(), c.message.empty());
  }
  EXPECT_EQ(opens_, 0) << "a read that cannot be saved never opens the port";
  EXPECT_NE(LastMessage().find("nothing was read"), std::string::npos);
  EXPECT_EQ(TempDir::ReadFile(yesterday), "yesterday's backup");
  EXPECT_FALSE(fs::exists(dir_.path() / "no-folder"));

  // --force lets the read go to the radio (there is none here, so it fails there).
  EXPECT_NE(RunCli({"read", yesterday, "--force"}), kExitCantCreate);
  EXPECT_EQ(opens_, 1);
  EXPECT_EQ(TempDir::ReadFile(yesterday), "yesterday's backup");
}

TEST_F(CliCommandTest, ResaveAndDiff) {
  const std::string out = (dir_.path() / "out.icf").string();
  EXPECT_EQ(RunCli({"resave", Initial(9), out}), 0);
  EXPECT_EQ(RunCli({"diff", Initial(9), out}), 0);
  EXPECT_EQ(printed_, "");
  EXPECT_EQ(RunCli({"diff", Initial(9), Initial(10), "--bytes"}), kExitDiffer);
  EXPECT_NE(printed_.find("0D39 : 09 -> 0A\n"), std::string::npos) << printed_;
  EXPECT_EQ(RunCli({"diff", Initial(9), Initial(10)}), kExitDiffer);
  EXPECT_TRUE(
      printed_.starts_with("model type: Handheld, United Kingdom (type 9) -> Handheld, "
                           "inland waterways (type 10)\n"))
      << printed_;
  EXPECT_EQ(RunCli({"diff", Initial(9), (dir_.path() / "missing.icf").string()}), kExitDiffTrouble);
  EXPECT_EQ(RunCli({"resave", (dir_.path() / "missing.icf").string(), out}),
            static_cast<int>(IcfResult::kFileOpen));
}

// diff names a value by its row and column as the sheets show it; a comment shared by the
// channel tables differs in each of them. The bytes stay under --bytes.
TEST_F(CliCommandTest, DiffNamesTheValuesThatDiffer) {
  // Position 32 is channel 16, whose comment is DISTRESS.
  const std::string sos = Variant("sos.icf", memory_map::kChannelComments + 10 * 32, "SOS     ");
  EXPECT_EQ(RunCli({"diff", Initial(7), sos}), kExitDiffer);
  EXPECT_EQ(printed_,
            "INT 16 Comment: 'DISTRESS' -> 'SOS'\n"
            "USA 16 Comment: 'DISTRESS' -> 'SOS'\n"
            "CAN 16 Comment: 'DISTRESS' -> 'SOS'\n"
            "DSC channel 16 Comment: 'DISTRESS' -> 'SOS'\n"
            "7 bytes differ in all ('diff --bytes' lists them)\n");
  EXPECT_EQ(RunCli({"diff", Initial(7), sos, "--bytes"}), kExitDiffer);
  EXPECT_TRUE(printed_.starts_with("0EA0 : 44 -> 53\n0EA1 : 49 -> 4F\n")) << printed_;
}

TEST_F(CliCommandTest, WriteRefusedByTheDataCheckExits65WithoutTouchingThePort) {
  context_.check = [](CellRecord&) { return 0x08; };  // an error on every line
  EXPECT_EQ(RunCli({"write", Initial(7), "--yes"}), kExitDataError);
  EXPECT_EQ(devices_, 1);
  EXPECT_EQ(opens_, 0);
  EXPECT_EQ(ui_.shown().back().text, overlay_.GetMultiLine("GI_Mess_DataError"));
}

TEST_F(CliCommandTest, WriteOfAFileThatCannotBeOpenedExits66) {
  EXPECT_EQ(RunCli({"write", (dir_.path() / "missing.icf").string(), "--yes"}), kExitNoInput);
  EXPECT_EQ(opens_, 0);
}

TEST_F(CliCommandTest, SettingsOptionsApplyForTheRunOnly) {
  CliOptions options;
  std::string error;
  ASSERT_TRUE(ParseCliOptions(
      {"info", "--port", "7", "--device", "/dev/pts/9", "--high-speed", "--model", "3"}, &options,
      &error));
  ApplyCliSettings(options, settings_.get());
  EXPECT_EQ(settings_->com_port, 7);
  EXPECT_EQ(settings_->port_map.at(7), "/dev/pts/9");
  EXPECT_EQ(settings_->com_speed_high, 1);
  EXPECT_EQ(settings_->model_type, 3);
  // Whether a write is read back is the command line's alone, not the desktop's setting.
  settings_->verify_after_write = true;
  ApplyCliSettings(options, settings_.get());
  EXPECT_FALSE(settings_->verify_after_write);
}

// ---------------------------------------------------------------------------------------
// The tree and the sheets

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The first field of each line of sheets: the sheet keys.
std::vector<std::string> Keys(const std::string& text) {
  std::vector<std::string> keys;
  for (const std::string& line : Lines(text)) keys.push_back(line.substr(0, line.find('\t')));
  return keys;
}

TEST_F(CliCommandTest, SheetsListsTheTreeOfTheModelType) {
  EXPECT_EQ(RunCli({"sheets", "--model", "3"}), 0);
  EXPECT_EQ(Lines(printed_).front(),
            "GI_Sheet_Overview\toverview\tRadio: Mobile, inland waterways");
  EXPECT_EQ(Lines(printed_)[1], "GI_Sheet_IntCh\tint\tInternational channels");
  const std::vector<std::string> inland = Keys(printed_);
  EXPECT_EQ(std::count(inland.begin(), inland.end(), "GI_Sheet_Atis"), 1);
  EXPECT_EQ(std::count(inland.begin(), inland.end(), "GI_Sheet_UsaCh"), 0);
  EXPECT_EQ(std::count(inland.begin(), inland.end(), "GI_Sheet_Maker"), 0);

  EXPECT_EQ(RunCli({"sheets", "--model", "7"}), 0);
  const std::vector<std::string> usa = Keys(printed_);
  EXPECT_EQ(std::count(usa.begin(), usa.end(), "GI_Sheet_UsaCh"), 1);
  EXPECT_EQ(std::count(usa.begin(), usa.end(), "GI_Sheet_Atis"), 0);

  // Maker mode only after the caution; refused, nothing is listed.
  EXPECT_EQ(RunCli({"sheets", "--maker"}), kExitCancelled);
  EXPECT_EQ(printed_, "");
  ui_.QueueAnswer(MsgAnswer::Ok);
  EXPECT_EQ(RunCli({"sheets", "--maker"}), 0);
  EXPECT_EQ(Lines(printed_).back(), "GI_Sheet_Maker\tmaker\tMaker settings");
}

TEST_F(CliCommandTest, ShowPrintsTheSheetOfTheFileAsTheProgramShowsIt) {
  settings_->ch_list_type = true;  // the desktop program was left in the usable view
  EXPECT_EQ(RunCli({"show", Initial(7), "GI_Sheet_IntCh"}), 0);
  const std::vector<std::string> rows = Lines(printed_);
  ASSERT_EQ(rows.size(), 1u + 304u);
  EXPECT_EQ(rows[0],
            "Ch\tUse\tScan tag\tReceive only\tLow power\tSimplex or duplex\tShip transmit MHz\t"
            "Receive MHz\tComment");
  // Position 32 is channel 16, the distress and calling channel, simplex on 156.800 MHz.
  EXPECT_TRUE(rows[1 + 32].starts_with("16\t")) << rows[1 + 32];
  EXPECT_NE(rows[1 + 32].find("\t156.80000\t156.80000\t"), std::string::npos) << rows[1 + 32];
  for (const std::string& row : rows) EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 8);

  EXPECT_EQ(RunCli({"show", Initial(9), "GI_Sheet_FreeCh", "--csv"}), 0);
  // Headings of two lines on one line, the cells without the blanks that pad them.
  EXPECT_TRUE(printed_.starts_with("No.,Name,Receive MHz,Transmit MHz\n1,M1,157.85000,"))
      << printed_.substr(0, 80);

  // The file decides the model type, as when the program opens it.
  EXPECT_EQ(RunCli({"show", Initial(3), "GI_Sheet_Atis", "--model", "7"}), 0);
  EXPECT_FALSE(printed_.empty());
}

// show FILE overview prints the overview page of the tree's root, one line per row: what the
// file holds at a glance and the warning check's result.
TEST_F(CliCommandTest, ShowOverviewPrintsTheRadioAtAGlance) {
  ASSERT_EQ(RunCli({"show", Initial(9), "overview"}), 0);
  const std::vector<std::string> rows = Lines(printed_);
  const auto has = [&rows](const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  EXPECT_TRUE(has("Model type\t" + overlay_.GetLine("GI_AppInd_Model", 9) + " (type 9)"))
      << printed_;
  EXPECT_TRUE(has("Where it came from\tThe file " + Initial(9))) << printed_;
  EXPECT_TRUE(has("Unsaved changes\tNo")) << printed_;
  EXPECT_TRUE(has("USA channels\tThis channel plan is switched off")) << printed_;
  EXPECT_TRUE(has("Free channels\t2 of 70")) << printed_;  // M1 and M2, preset
  EXPECT_TRUE(rows.back().ends_with(
      "All clear: the warning check marks no value, so the data can be written into the "
      "radio."))
      << printed_;
  // The caption of the tree's root names the same page.
  const std::string overview = printed_;
  ASSERT_EQ(RunCli({"show", Initial(9), "Radio: " + overlay_.GetLine("GI_AppInd_Model", 9)}), 0);
  EXPECT_EQ(printed_, overview);
}

// Every name sheets lists for a sheet shows it, in any case and with blanks around.
TEST_F(CliCommandTest, ShowTakesTheKeyTheShortFormOrTheCaption) {
  const struct {
    const char* key;
    std::vector<std::string> typed;
  } sheets[] = {
      {"GI_Sheet_IntCh", {"int", "INT", "International channels", " international CHANNELS "}},
      {"GI_Sheet_UsaCh", {"usa", "USA channels"}},
      {"GI_Sheet_DscId", {"dscid", "Individual IDs", "gi_sheet_dscid"}},
      {"GI_Sheet_Waypt", {"waypoints", "Waypoints"}},
  };
  for (const auto& sheet : sheets) {
    ASSERT_EQ(RunCli({"show", Initial(7), sheet.key}), 0);
    const std::string expected = printed_;
    for (const std::string& typed : sheet.typed) {
      EXPECT_EQ(RunCli({"show", Initial(7), typed}), 0) << typed;
      EXPECT_EQ(printed_, expected) << typed;
    }
  }
  EXPECT_EQ(RunCli({"show", Initial(7), "International"}), kExitUsage);
  EXPECT_EQ(RunCli({"show", Initial(7), ""}), kExitUsage);
}

TEST_F(CliCommandTest, ShowRefusesSheetsTheModelTypeDoesNotHaveAndFilesItCannotOpen) {
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"show", Initial(7), "GI_Sheet_Atis"}, kExitUsage},  // no ATIS on this model
      {{"show", Initial(7), "atis"}, kExitUsage},
      {{"show", Initial(7), "GI_Sheet_Maker"}, kExitUsage},  // maker mode only
      {{"show", Initial(7), "GI_Sheet_Nonsense"}, kExitUsage},
      {{"show", Initial(7), "GI_Sheet_Sel_ChTag"}, kExitUsage},  // a list, not a sheet of the tree
      {{"show", (dir_.path() / "missing.icf").string(), "GI_Sheet_IntCh"},
       static_cast<int>(IcfResult::kFileOpen)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunCli(c.args), c.status) << c.args[1] << " " << c.args[2];
    EXPECT_EQ(printed_, "");
  }
}

// A device of the test's that the print command takes: the pages stay for the test to see.
class BorrowedDevice : public PrintDevice {
 public:
  explicit BorrowedDevice(RecordingPrintDevice& device) : device_(device) {}
  int32_t PixelsPerInch() const override { return device_.PixelsPerInch(); }
  CanvasSize PageSize() const override { return device_.PageSize(); }
  void SetCopies(int copies) override { device_.SetCopies(copies); }
  Canvas& MeasureCanvas() override { return device_.MeasureCanvas(); }
  bool BeginDocument(const std::string& title) override { return device_.BeginDocument(title); }
  bool NewPage() override { return device_.NewPage(); }
  Canvas& PageCanvas() override { return device_.PageCanvas(); }
  bool EndDocument() override { return device_.EndDocument(); }
  std::string Error() const override { return device_.Error(); }

 private:
  RecordingPrintDevice& device_;
};

class CliPrintTest : public CliCommandTest {
 protected:
  CliPrintTest() {
    context_.open_pdf = [this](const std::string& path, PaperSize paper, std::string* error) {
      opened_.push_back(path);
      paper_ = paper;
      if (!refuse_.empty()) {
        *error = refuse_;
        return std::unique_ptr<PrintDevice>();
      }
      return std::unique_ptr<PrintDevice>(std::make_unique<BorrowedDevice>(device_));
    };
  }

  // The sheet titles of the printed pages, one per page.
  std::vector<std::string> PageTitles() const {
    std::vector<std::string> titles;
    for (size_t p = 0; p < device_.Pages().size(); ++p) titles.push_back(device_.TextsOf(p)[0]);
    return titles;
  }

  RecordingPrintDevice device_;  // A4 at 600 pixels per inch
  std::vector<std::string> opened_;
  PaperSize paper_ = PaperSize::kA4;
  std::string refuse_;
};

TEST_F(CliPrintTest, PrintWritesEverySheetOfTheTreeIntoOnePdf) {
  EXPECT_EQ(RunCli({"print", Initial(7), "--pdf", "/out/boat.pdf"}), 0);
  EXPECT_EQ(opened_, std::vector<std::string>{"/out/boat.pdf"});
  EXPECT_EQ(paper_, PaperSize::kA4);
  EXPECT_EQ(device_.documents_begun(), 1);
  EXPECT_EQ(device_.documents_ended(), 1);
  const size_t pages = device_.Pages().size();
  EXPECT_EQ(printed_, std::to_string(pages) + " pages written to /out/boat.pdf\n");
  // Every sheet of the tree, in tree order: the overview of the radio, then the channel tables.
  std::vector<std::string> titles = PageTitles();
  EXPECT_EQ(titles.front(), "The radio at a glance");
  EXPECT_EQ(titles[1], "International channels");
  titles.erase(std::unique(titles.begin(), titles.end()), titles.end());
  EXPECT_EQ(titles.size(), 13u);
  EXPECT_EQ(titles.back(), "Waypoints");
}

TEST_F(CliPrintTest, PrintOneSheetOnLetterPaperAtAnotherFontSize) {
  EXPECT_EQ(RunCli({"print", Initial(7), "--pdf", "ids.pdf", "--sheet", "Individual IDs",
                    "--page-size", "Letter", "--font-size", "12"}),
            0);
  EXPECT_EQ(paper_, PaperSize::kLetter);
  const std::vector<std::string> titles = PageTitles();
  ASSERT_FALSE(titles.empty());
  for (const std::string& title : titles) EXPECT_EQ(title, "DSC individual and group IDs");
  const auto texts = device_.Pages()[0]->CallsOf(RecordingCanvas::Op::kText);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[3].font.height, -100);  // 12 points at 600 pixels per inch
}

TEST_F(CliPrintTest, PrintFailuresExitWithTheirStatus) {
  struct Case {
    std::vector<std::string> args;
    std::string refuse;      // the PDF file cannot be opened
    std::string fail_end;    // the PDF cannot be completed
    bool no_writer = false;  // the tool has no PDF writer
    int status;
    bool opened;
  } cases[] = {
      {{"print", Initial(7), "--pdf", "x.pdf", "--sheet", "GI_Sheet_Atis"},
       "",
       "",
       false,
       kExitUsage,
       false},
      {{"print", (dir_.path() / "missing.icf").string(), "--pdf", "x.pdf"},
       "",
       "",
       false,
       static_cast<int>(IcfResult::kFileOpen),
       false},
      {{"print", Initial(7), "--pdf", "/ro/x.pdf"},
       "/ro/x.pdf: cannot be written",
       "",
       false,
       kExitCantCreate,
       true},
      {{"print", Initial(7), "--pdf", "x.pdf"}, "", "disk full", false, kExitCantCreate, true},
      {{"print", Initial(7), "--pdf", "x.pdf"}, "", "", true, kExitUnavailable, false},
  };
  const auto open_pdf = context_.open_pdf;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.refuse + c.fail_end);
    opened_.clear();
    refuse_ = c.refuse;
    if (!c.fail_end.empty()) device_.FailEnd(c.fail_end);
    context_.open_pdf = c.no_writer ? nullptr : open_pdf;
    EXPECT_EQ(RunCli(c.args), c.status);
    EXPECT_EQ(printed_, "");
    EXPECT_EQ(!opened_.empty(), c.opened);
  }
}

// Without a check of its own the tool runs the program's warning check before a write.
// One port a line, tab-separated, numbered as the desktop program numbers them (with the
// user's port map); --json carries the same and the rest of what is known.
TEST_F(CliCommandTest, PortsListsThePortsAsTheProgramNumbersThem) {
  FakePortScanner scanner;
  SerialPortRecord quoted = AcmDevice(0);
  quoted.product = "Port \"A\"\tB";
  scanner.Replace({FtdiAdapter(1, "A1"), LegacyPort(1, false), quoted, LegacyPort(0, true)});
  context_.scanner = &scanner;
  settings_->port_map[40] = FtdiAdapter(1, "A1").by_id;
  ASSERT_EQ(RunCli({"ports"}), 0);
  EXPECT_EQ(printed_,
            "1\t/dev/ttyS0\t-\t16550A UART\n"
            "2\t/dev/ttyS1\t-\tno UART found\n"
            "40\t/dev/ttyUSB1\t" +
                FtdiAdapter(1, "A1").by_id +
                "\tFTDI FT232R USB UART (A1)\n"
                "65\t/dev/ttyACM0\t-\tVesk Port \"A\" B\n");
  EXPECT_EQ(devices_, 0) << "listing opens no port";

  ASSERT_EQ(RunCli({"ports", "--json"}), 0);
  EXPECT_NE(printed_.find("\"number\": 40,\n    \"device\": \"/dev/ttyUSB1\""), std::string::npos)
      << printed_;
  EXPECT_NE(printed_.find("\"product\": \"Port \\\"A\\\"\\tB\""), std::string::npos) << printed_;
  EXPECT_NE(printed_.find("\"has_hardware\": false"), std::string::npos) << printed_;
}

TEST_F(CliCommandTest, WriteRunsTheProgramsWarningCheck) {
  EepromImage image;
  image.SetSize(kImageSize);
  IcfFile reader;
  reader.Attach(&image);
  reader.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  ASSERT_EQ(reader.Read(Initial(7), kIcfFileRanges), IcfResult::kOk);
  // Skip the INT table's priority channel.
  const int32_t priority = image.GetByte(0x09E4) | image.GetByte(0x09E5) << 8;
  image.SetByte(0x0420 + priority, static_cast<uint8_t>(image.GetByte(0x0420 + priority) | 0x80));
  const std::string path = (dir_.path() / "skipped.icf").string();
  IcfFile writer;
  writer.Attach(&image);
  writer.SetModelCodeHigh(0x3338);
  writer.SetModelCodeLow(0x0001);
  writer.SetMapRevision(kIcfMapRevision);
  ASSERT_EQ(writer.Write(path, kIcfFileRanges), IcfResult::kOk);

  EXPECT_EQ(RunCli({"write", path, "--yes"}), kExitDataError);
  EXPECT_EQ(opens_, 0);
  EXPECT_EQ(ui_.shown().back().text, overlay_.GetMultiLine("GI_Mess_DataError"));
}

// The help as text: the contents, a cell label's topic, and the two failures.
TEST_F(CliCommandTest, HelpPrintsTheContentsOrATopic) {
  EXPECT_EQ(RunCli({"help"}), 0);
  EXPECT_EQ(printed_.rfind("PS-T58A/T312 Help\n", 0), 0u) << printed_;
  EXPECT_NE(printed_.find("getting-started"), std::string::npos);
  EXPECT_NE(printed_.find("DSC and MMSI explained"), std::string::npos);

  EXPECT_EQ(RunCli({"help", "CL_ComDsc_SelfId"}), 0);
  EXPECT_EQ(printed_.rfind("DSC self ID (your MMSI)\n-----", 0), 0u) << printed_;
  EXPECT_NE(printed_.find("9-digit"), std::string::npos);
  // Only this topic: the next section of the page is not printed.
  EXPECT_EQ(printed_.find("DSC on the channel plans"), std::string::npos);
  EXPECT_NE(printed_.find("'ps-t58a-cli help dsc-settings'"), std::string::npos);
  std::istringstream lines(printed_);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 78u) << line;

  EXPECT_EQ(RunCli({"help", "getting-started"}), 0);
  EXPECT_EQ(printed_.rfind("Getting started\n===============\n", 0), 0u) << printed_;
  EXPECT_TRUE(ui_.shown().empty());

  EXPECT_EQ(RunCli({"help", "CL_Menu_File_New"}), 2);
  EXPECT_EQ(printed_, "");
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text, "There is no help page for this item.");
}

TEST_F(CliCommandTest, HelpWithoutItsPagesExits1NamingTheFile) {
  // The program's overlays without the help folder beside them.
  std::filesystem::copy_file(kDataDir + "PST58A_T312H.OVL", dir_.path() / "PST58A_T312H.OVL");
  context_.data_dir = dir_.path().string() + "/";
  EXPECT_EQ(RunCli({"help", "dsc_self_id"}), 1);
  EXPECT_EQ(printed_, "");
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text,
            "The help file '" + context_.data_dir + "help/index.html' was not found.");
  EXPECT_EQ(ui_.shown()[0].icon, MsgIcon::Error);
}

// export writes a table sheet as CSV; import reads it back into a copy of the file through
// the program's rules, refusing the whole file with every problem listed.
TEST_F(CliCommandTest, ExportAndImportATableSheetAsCsv) {
  const std::string csv = (dir_.path() / "ids.csv").string();
  ASSERT_EQ(RunCli({"export", Initial(7), "GI_Sheet_DscId", csv}), 0);
  const std::string exported = TempDir::ReadFile(csv);
  EXPECT_EQ(exported.rfind("\xEF\xBB\xBFNo.,MMSI or group ID,Kind,Name\r\n1,,,\r\n", 0), 0u)
      << exported;

  const std::string book =
      dir_.WriteFile("book.csv", "Name;MMSI or group ID\r\nSea dog;235012345\r\n");
  const std::string out = (dir_.path() / "out.icf").string();
  ASSERT_EQ(RunCli({"import", Initial(7), "GI_Sheet_DscId", book, out}), 0);
  EXPECT_NE(printed_.find("1, MMSI or group ID: '' -> '235012345'\n"), std::string::npos)
      << printed_;
  ASSERT_EQ(RunCli({"show", out, "GI_Sheet_DscId", "--csv"}), 0);
  EXPECT_NE(printed_.find("\n1,235012345,Individual,SEA DOG\n"), std::string::npos) << printed_;

  const std::string refused = (dir_.path() / "refused.icf").string();
  const std::string bad = dir_.WriteFile("bad.csv", "No.,MMSI or group ID\n1,23501234\n");
  EXPECT_EQ(RunCli({"import", Initial(7), "GI_Sheet_DscId", bad, refused}), kExitDataError);
  EXPECT_FALSE(std::filesystem::exists(refused));

  const std::string missing = (dir_.path() / "missing").string();
  EXPECT_EQ(RunCli({"import", Initial(7), "GI_Sheet_DscId", missing + ".csv", refused}),
            kExitNoInput);
  EXPECT_EQ(RunCli({"export", missing + ".icf", "GI_Sheet_DscId", csv}), kExitNoInput);
  EXPECT_EQ(RunCli({"export", Initial(7), "GI_Sheet_Atis", csv}), kExitUsage);    // not on 7
  EXPECT_EQ(RunCli({"export", Initial(7), "GI_Sheet_DscSet", csv}), kExitUsage);  // no table
  EXPECT_EQ(RunCli({"export", Initial(7), "GI_Sheet_DscId", missing + "/x.csv"}), kExitCantCreate);
  EXPECT_EQ(RunCli({"import", Initial(7), "GI_Sheet_DscId", book, missing + "/x.icf"}),
            kExitCantCreate);
}

// The waypoints out as GPX and back; a GPX file with a refused value saves nothing.
TEST_F(CliCommandTest, ExportAndImportWaypointsAsGpx) {
  const std::string points = dir_.WriteFile(
      "points.gpx",
      "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"x\">\n"
      "<wpt lat=\"-33.8568\" lon=\"151.2153\"><name>Sydney Opera House</name></wpt>\n"
      "<rte><rtept lat=\"1\" lon=\"2\"/></rte>\n</gpx>\n");
  const std::string out = (dir_.path() / "out.icf").string();
  ASSERT_EQ(RunCli({"import-gpx", Initial(7), points, out}), 0);
  EXPECT_NE(printed_.find("left out: 1 route point and 0 track points"), std::string::npos)
      << printed_;
  EXPECT_NE(printed_.find("1, Name: '' -> 'SYDNEY OPE'\n"), std::string::npos) << printed_;

  const std::string gpx = (dir_.path() / "out.gpx").string();
  ASSERT_EQ(RunCli({"export-gpx", out, gpx}), 0);
  const std::string exported = TempDir::ReadFile(gpx);
  EXPECT_NE(exported.find("<wpt lat=\"-33.8568000\" lon=\"151.2153000\">"), std::string::npos)
      << exported;
  EXPECT_NE(exported.find("<name>SYDNEY OPE</name>"), std::string::npos) << exported;

  const std::string refused = (dir_.path() / "refused.icf").string();
  const std::string bad =
      dir_.WriteFile("bad.gpx", "<gpx version=\"1.1\"><wpt lat=\"95\" lon=\"2\"/></gpx>");
  EXPECT_EQ(RunCli({"import-gpx", Initial(7), bad, refused}), kExitDataError);
  EXPECT_FALSE(std::filesystem::exists(refused));

  const std::string missing = (dir_.path() / "missing").string();
  EXPECT_EQ(RunCli({"import-gpx", Initial(7), missing + ".gpx", refused}), kExitNoInput);
  EXPECT_EQ(RunCli({"export-gpx", missing + ".icf", gpx}), kExitNoInput);
  EXPECT_EQ(RunCli({"export-gpx", Initial(0), gpx}), kExitUsage);  // no waypoints on 0
  EXPECT_EQ(RunCli({"export-gpx", Initial(7), missing + "/x.gpx"}), kExitCantCreate);
  EXPECT_EQ(RunCli({"import-gpx", Initial(7), points, missing + "/x.icf"}), kExitCantCreate);
}

// Another GPX program reads what export-gpx writes, and what it writes back imports to the same
// waypoints: gpsbabel (installed by scripts/install-deps) converts our file through its own
// reader and writer.
TEST_F(CliCommandTest, GpsbabelReadsTheExportAndItsFileImportsBack) {
  const std::string points =
      dir_.WriteFile("points.gpx",
                     "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"x\">\n"
                     "<wpt lat=\"50.7968\" lon=\"-1.1077\"><name>HASLAR</name></wpt>\n"
                     "<wpt lat=\"-33.8568\" lon=\"151.2153\"><name>OPERA</name></wpt>\n</gpx>\n");
  const std::string with_points = (dir_.path() / "with.icf").string();
  ASSERT_EQ(RunCli({"import-gpx", Initial(7), points, with_points}), 0);
  const std::string ours = (dir_.path() / "ours.gpx").string();
  ASSERT_EQ(RunCli({"export-gpx", with_points, ours}), 0);

  const std::string theirs = (dir_.path() / "theirs.gpx").string();
  const std::string command = "gpsbabel -i gpx -f '" + ours + "' -o gpx -F '" + theirs + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string converted = TempDir::ReadFile(theirs);
  EXPECT_NE(converted.find("<name>HASLAR</name>"), std::string::npos) << converted;

  const std::string back = (dir_.path() / "back.icf").string();
  ASSERT_EQ(RunCli({"import-gpx", Initial(7), theirs, back}), 0);
  EXPECT_EQ(TempDir::ReadFile(back), TempDir::ReadFile(with_points));
}

}  // namespace
