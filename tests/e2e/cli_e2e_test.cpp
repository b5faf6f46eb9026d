// ps-t58a-cli against ps-t58a-sim over a real pseudo-terminal: both programs as users run
// them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/text_store.h"
#include "cli/cli_options.h"
#include "file/icf_file.h"
#include "platform/program_path.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kUserByte = 0x0D60 + 10 * 20;  // a channel comment byte

bool LoadRaw(const std::string& path, EepromImage* image) {
  image->SetSize(kImageSize);
  IcfFile file;
  file.Attach(image);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  return file.Read(path, kIcfFileRanges) == IcfResult::kOk;
}

bool SaveRaw(const std::string& path, const EepromImage& image) {
  EepromImage copy;
  copy.CopyFrom(image);
  IcfFile file;
  file.Attach(&copy);
  file.SetMapRevision(kIcfMapRevision);
  return file.Write(path, kIcfFileRanges) == IcfResult::kOk;
}

std::string InitialFile(int model) {
  char name[32];
  std::snprintf(name, sizeof name, "PST58A_T312_%02d.icf", model);
  return ProgramDirectory() + name;
}

// Starts a program with the arguments, stdout and stderr into files, and an environment
// whose settings folder is the test's own (so the user's settings are never read).
pid_t Spawn(const TempDir& dir, const std::string& program, std::vector<std::string> args,
            const std::string& out, const std::string& err) {
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::string config = "XDG_CONFIG_HOME=" + (dir.path() / "config").string();
  std::string home = "HOME=" + dir.path().string();
  std::string path = "PATH=/usr/bin:/bin";
  // The tools never take their data from a copy installed on this machine.
  std::string data_dirs = "XDG_DATA_DIRS=" + (dir.path() / "no-data").string();
  char* envp[] = {config.data(), home.data(), path.data(), data_dirs.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The simulated radio with a link in the test's folder, stopped with SIGTERM.
class Radio {
 public:
  Radio(const TempDir& dir, std::vector<std::string> args)
      : dir_(dir), link_((dir.path() / "radio").string()) {
    args.insert(args.begin(), {"--link", link_});
    pid_ = Spawn(dir, ProgramDirectory() + "ps-t58a-sim", args, "/dev/null", LogPath());
    EXPECT_GT(pid_, 0) << "cannot start the simulator";
    for (int i = 0; i < 500 && !fs::is_symlink(link_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::is_symlink(link_)) << Log();
  }
  ~Radio() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  const std::string& link() const { return link_; }
  std::string Log() const { return TempDir::ReadFile(LogPath()); }

 private:
  std::string LogPath() const { return (dir_.path() / "sim.log").string(); }
  const TempDir& dir_;
  std::string link_;
  pid_t pid_ = -1;
};

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs ps-t58a-cli (the one built beside the tests unless another program is given) to its
// end.
CliRun Cli(const TempDir& dir, std::vector<std::string> args,
           const std::string& program = ProgramDirectory() + "ps-t58a-cli") {
  const std::string out = (dir.path() / "cli.out").string();
  const std::string err = (dir.path() / "cli.err").string();
  CliRun run;
  const pid_t pid = Spawn(dir, program, std::move(args), out, err);
  if (pid <= 0) {
    ADD_FAILURE() << "cannot start ps-t58a-cli";
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = TempDir::ReadFile(out);
  run.err = TempDir::ReadFile(err);
  return run;
}

class CliEndToEnd : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return (dir_.path() / name).string(); }

  // A clone file of model 7 with a comment of our own in channel position 20.
  std::string UserFile(const std::string& name, const std::string& comment) const {
    EepromImage image;
    EXPECT_TRUE(LoadRaw(InitialFile(7), &image));
    for (size_t i = 0; i < comment.size(); ++i)
      image.SetByte(kUserByte + static_cast<int32_t>(i), static_cast<uint8_t>(comment[i]));
    EXPECT_TRUE(SaveRaw(File(name), image));
    return File(name);
  }

  TempDir dir_;
};

TEST_F(CliEndToEnd, ReadSavesWhatTheProgramWouldHaveOpenedAndSaved) {
  const std::string served = UserFile("served.icf", "FROM RADIO");
  Radio radio(dir_, {"--baud", "0", "--image", served});
  const CliRun read = Cli(dir_, {"read", File("read.icf"), "--device", radio.link()});
  ASSERT_EQ(read.status, 0) << read.err << radio.Log();

  // The same as opening the radio's memory from a file and saving it again.
  const CliRun resave = Cli(dir_, {"resave", served, File("resaved.icf")});
  ASSERT_EQ(resave.status, 0) << resave.err;
  EepromImage got;
  EepromImage expected;
  ASSERT_TRUE(LoadRaw(File("read.icf"), &got));
  ASSERT_TRUE(LoadRaw(File("resaved.icf"), &expected));
  EXPECT_TRUE(got.IsEqual(expected));
  EXPECT_EQ(got.GetByte(kUserByte), 'F');

  const CliRun diff = Cli(dir_, {"diff", File("read.icf"), File("resaved.icf")});
  EXPECT_EQ(diff.status, 0) << diff.out;
  EXPECT_EQ(diff.out, "");
}

// The read leaves the radio's memory as it came, before the factory values are merged in, in
// the user's backups folder.
TEST_F(CliEndToEnd, ReadLeavesABackupOfWhatTheRadioHolds) {
  EepromImage served;
  ASSERT_TRUE(LoadRaw(UserFile("served.icf", "FROM RADIO"), &served));
  served.SetByte(0x0D4B, 0x5A);  // a factory byte the program's merge replaces
  ASSERT_TRUE(SaveRaw(File("served.icf"), served));
  Radio radio(dir_, {"--baud", "0", "--image", File("served.icf")});
  const CliRun read = Cli(dir_, {"read", File("read.icf"), "--device", radio.link()});
  ASSERT_EQ(read.status, 0) << read.err << radio.Log();

  const fs::path folder = dir_.path() / ".local" / "state" / "ps-t58a" / "backups";
  std::vector<fs::path> backups;
  for (const auto& entry : fs::directory_iterator(folder)) backups.push_back(entry.path());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_NE(backups[0].filename().string().find("_type07"), std::string::npos) << backups[0];
  EepromImage backup;
  EepromImage saved;
  ASSERT_TRUE(LoadRaw(backups[0].string(), &backup));
  ASSERT_TRUE(LoadRaw(File("read.icf"), &saved));
  EXPECT_TRUE(backup.IsEqual(served));
  EXPECT_NE(saved.GetByte(0x0D4B), 0x5A) << "the file saved is the merged image";
}

// --verify reads the radio back: a radio that keeps a byte wrong fails with status 19 and the
// address; a good one passes; without --verify nothing is read back.
TEST_F(CliEndToEnd, WriteVerifyReadsTheRadioBackAndReportsDifferences) {
  struct Case {
    const char* name;
    std::vector<std::string> radio;
    bool verify;
    int status;
  } cases[] = {
      {"radio keeps a byte wrong", {"--store-wrong", "0x0D60"}, true, 19},
      {"good radio", {}, true, 0},
      {"no verify", {"--store-wrong", "0x0D60"}, false, 0},
  };
  const std::string in = UserFile("in.icf", "VERIFY");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> radio_args = c.radio;
    radio_args.insert(radio_args.end(), {"--baud", "0"});
    Radio radio(dir_, radio_args);
    std::vector<std::string> args = {"write", in, "--device", radio.link(), "--yes"};
    if (c.verify) args.push_back("--verify");
    const CliRun run = Cli(dir_, args);
    EXPECT_EQ(run.status, c.status) << run.err << radio.Log();
    EXPECT_EQ(radio.Log().find("E2 read request") != std::string::npos, c.verify) << radio.Log();
    EXPECT_EQ(run.err.find("0D60: wrote") != std::string::npos, c.status == 19) << run.err;
  }
}

// A radio of the same family that reports another model type is written only after the
// question, which names both.
TEST_F(CliEndToEnd, WriteIntoAnotherModelTypeAsksFirst) {
  Radio radio(dir_, {"--baud", "0", "--model", "8", "--save-written", File("written.icf")});
  const std::string in = UserFile("in.icf", "REGION");
  const CliRun run = Cli(dir_, {"write", in, "--device", radio.link(), "--yes"});
  EXPECT_EQ(run.status, 0) << run.err << radio.Log();
  EXPECT_NE(run.err.find("The radio is a Handheld, Europe; the file is for Handheld, USA."),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(fs::exists(File("written.icf")));
}

TEST_F(CliEndToEnd, WriteSendsTheNarrowRangeAndTheRadioKeepsTheRest) {
  Radio radio(dir_, {"--baud", "0", "--save-written", File("written.icf")});
  const std::string in = UserFile("in.icf", "TO RADIO");
  const CliRun write = Cli(dir_, {"write", in, "--device", radio.link(), "--yes"});
  ASSERT_EQ(write.status, 0) << write.err << radio.Log();

  EepromImage written;
  EepromImage served;
  EepromImage merged;
  ASSERT_TRUE(LoadRaw(File("written.icf"), &written));
  ASSERT_TRUE(LoadRaw(InitialFile(7), &served));
  // What the program sends: the file with the factory values merged in, as a save does.
  ASSERT_EQ(Cli(dir_, {"resave", in, File("merged.icf")}).status, 0);
  ASSERT_TRUE(LoadRaw(File("merged.icf"), &merged));
  int outside = 0;
  int inside = 0;
  for (int32_t a = 0; a <= kCloneAreaLast; ++a) {
    const bool sent = a >= 0x02F0 && a <= 0x3E9F;
    const uint8_t want = sent ? merged.GetByte(a) : served.GetByte(a);
    if (written.GetByte(a) != want) ++(sent ? inside : outside);
  }
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(written.GetByte(kUserByte), 'T');
}

TEST_F(CliEndToEnd, InfoDecodesTheIdentificationAndPrintsTheRecord) {
  Radio radio(dir_, {"--baud", "9600", "--version", "1234", "--model", "8", "--byte23", "1"});
  const CliRun info = Cli(dir_, {"info", "--device", radio.link()});
  ASSERT_EQ(info.status, 0) << info.err << radio.Log();
  EXPECT_TRUE(
      info.out.starts_with("model: Handheld, Europe (type 8)\n"
                           "firmware version: 1.234\n"
                           "comment: 'PS-T58A SIMULATO'\n"
                           "reading its memory: refused by the radio\n"
                           "model code: 33380001\n"))
      << info.out;
  EXPECT_NE(info.out.find("  00: 22 00 00 00 00 00 01"), std::string::npos) << info.out;

  const CliRun raw = Cli(dir_, {"info", "--raw", "--device", radio.link()});
  ASSERT_EQ(raw.status, 0) << raw.err;
  EXPECT_TRUE(raw.out.starts_with("22 00 00 00 00 00 01 50")) << raw.out;
  EXPECT_EQ(std::count(raw.out.begin(), raw.out.end(), '\n'), 3) << raw.out;
  EXPECT_EQ(raw.out.find(':'), std::string::npos) << raw.out;
}

// A read saves only where it can, and replaces a file only with --force: the file is checked
// before the radio is asked for anything, so the radio's log shows no request when it cannot.
TEST_F(CliEndToEnd, ReadChecksItsFileBeforeAskingTheRadio) {
  const std::string yesterday = dir_.WriteFile("yesterday.icf", "yesterday's backup");
  fs::create_directory(File("folder"));
  const struct Case {
    std::string out;
    std::vector<std::string> options;
    int status;
    std::string err;  // part of stderr
  } cases[] = {
      {File("folder"), {}, 73, File("folder") + ": This is a folder"},
      {File("no-folder/out.icf"), {}, 73, "The folder " + File("no-folder") + " does not exist"},
      {yesterday, {}, 73, yesterday + ": The file exists and was left as it is"},
      {yesterday, {"--force", "--progress"}, 0, "progress 16144/16144\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    Radio radio(dir_, {"--baud", "0"});
    std::vector<std::string> args = {"read", c.out, "--device", radio.link()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun run = Cli(dir_, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(radio.Log().find("request") != std::string::npos, c.status == 0) << radio.Log();
  }
  // The forced read replaced the file with a whole clone file; the progress went up to the end.
  EepromImage read;
  EXPECT_TRUE(LoadRaw(yesterday, &read));
  EXPECT_FALSE(fs::exists(File("no-folder")));
}

// What a script sees of the file commands: the success line, the file named in a message, the
// sheets by any of their names, and cells on one line without padding.
TEST_F(CliEndToEnd, FileCommandsSayWhatHappened) {
  const std::string empty = dir_.WriteFile("empty.icf", "");
  const struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // part of stdout
    std::string err;  // part of stderr
  } cases[] = {
      {{"check", InitialFile(7)},
       0,
       "ok: Handheld, USA (type 7), comment '', map revision 1\n",
       ""},
      {{"check", empty}, 6, "", empty + ": The file is empty"},
      {{"show", InitialFile(7), "International channels"},
       0,
       "\n16\tUse P\tNo\tNo\tNo\tSimplex\t156.80000\t156.80000\tDISTRESS\n",
       ""},
      {{"show", InitialFile(7), "int", "--csv"}, 0, "Ch,Use,Scan tag,", ""},
      {{"show", InitialFile(9), "free", "--csv"},
       0,
       "No.,Name,Receive MHz,Transmit MHz\n1,M1,",
       ""},
      {{"show", InitialFile(7), "dscid"}, 0, "", ""},
      {{"show", InitialFile(7), "waypoints"}, 0, "", ""},
      {{"show", InitialFile(7), "atis"}, 64, "", "has no sheet 'atis'"},
      {{"sheets", "--model", "7"}, 0, "GI_Sheet_DscId\tdscid\tIndividual IDs\n", ""},
      {{"--version"}, 0, "ps-t58a-cli 1.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliRun run = Cli(dir_, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out.substr(0, 400);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(run.out.empty(), c.status != 0) << run.out.substr(0, 400);
  }
}

// A save killed at any moment leaves the target as it was or as it should become, byte for
// byte, never in between; the temporary files the killed saves could not remove are gone
// after the next save that ends normally. The kill points are spread over the whole run
// and crowded near its end, where the file is written and renamed.
TEST_F(CliEndToEnd, AResaveKilledAtAnyPointLeavesTheOldOrTheNewFile) {
  const std::string in = UserFile("in.icf", "NEW");
  const std::string target = File("target.icf");
  const std::string old_bytes = TempDir::ReadFile(UserFile("old.icf", "OLD"));
  fs::remove(File("old.icf"));
  ASSERT_EQ(Cli(dir_, {"resave", in, target}).status, 0);
  const std::string new_bytes = TempDir::ReadFile(target);
  ASSERT_NE(new_bytes, old_bytes);

  // How long a whole resave takes here, for spreading the kills.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Cli(dir_, {"resave", in, target}).status, 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();
  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed) + ", a whole resave " + std::to_string(whole) +
               " us");

  int old_seen = 0;
  int new_seen = 0;
  const std::string out = File("kill.out");
  const std::string err = File("kill.err");
  for (int run = 0; run < 200; ++run) {
    dir_.WriteFile("target.icf", old_bytes);
    const long delay = run % 2 == 0
                           ? static_cast<long>(random() % (whole + 1))
                           : whole * 6 / 10 + static_cast<long>(random() % (whole / 2 + 1));
    const pid_t pid =
        Spawn(dir_, ProgramDirectory() + "ps-t58a-cli", {"resave", in, target}, out, err);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string now = TempDir::ReadFile(target);
    ASSERT_TRUE(now == old_bytes || now == new_bytes)
        << "run " << run << " killed after " << delay << " us left " << now.size() << " bytes";
    (now == old_bytes ? old_seen : new_seen) += 1;
  }
  std::printf("killed resaves: %d left the old file, %d the new one (seed %u)\n", old_seen,
              new_seen, seed);

  ASSERT_EQ(Cli(dir_, {"resave", in, target}).status, 0);
  EXPECT_EQ(TempDir::ReadFile(target), new_bytes);
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

TEST_F(CliEndToEnd, FaultsEndWithTheirExitStatus) {
  struct Case {
    const char* name;
    std::vector<std::string> radio;
    std::vector<std::string> cli;  // the device is added
    int status;
  } cases[] = {
      {"silent radio", {"--silent"}, {"info"}, 5},
      {"radio forbids reading", {"--byte23", "1"}, {"read", "OUT"}, 6},
      {"write not confirmed", {"--confirm-status", "1"}, {"write", "IN", "--yes"}, 10},
      {"mobile radio, handheld model",
       {"--model", "2"},
       {"write", "IN", "--yes", "--model", "7"},
       13},
      {"write not confirmed by the user", {}, {"write", "IN"}, kExitCancelled},
      // The cable's adapter is pulled out mid-read: nothing is saved.
      {"line lost mid-read", {"--hang-up-after", "10000"}, {"read", "OUT"}, 18},
  };
  const std::string in = UserFile("in.icf", "FAULT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File("written.icf"));
    fs::remove(File("out.icf"));
    std::vector<std::string> radio_args = c.radio;
    radio_args.insert(radio_args.end(), {"--baud", "0", "--save-written", File("written.icf")});
    Radio radio(dir_, radio_args);
    std::vector<std::string> args;
    for (const std::string& arg : c.cli) {
      args.push_back(arg == "IN" ? in : arg == "OUT" ? File("out.icf") : arg);
    }
    args.insert(args.end(), {"--device", radio.link()});
    const CliRun run = Cli(dir_, args);
    EXPECT_EQ(run.status, c.status) << run.err << radio.Log();
    EXPECT_FALSE(fs::exists(File("out.icf")));
    if (c.status != 10) {
      EXPECT_FALSE(fs::exists(File("written.icf")));
    }
  }
}

// A clone file of another model type and a fault of the tool itself end with different
// statuses, so that a script never takes one for the other.
TEST_F(CliEndToEnd, AFileOfAnotherModelAndAnInternalFaultAreToldApart) {
  const std::string other = File("other.icf");
  std::string text = TempDir::ReadFile(InitialFile(7));
  text.replace(0, 8, "33390001");
  dir_.WriteFile("other.icf", text);
  const CliRun check = Cli(dir_, {"check", other});
  EXPECT_EQ(check.status, static_cast<int>(IcfResult::kModel)) << check.err;

  // A copy of the tool without its data beside it, nor anywhere else it looks, cannot run at
  // all: it says where it looked, with a status of its own.
  fs::create_directory(dir_.path() / "bare");
  const fs::path bare = dir_.path() / "bare" / "ps-t58a-cli";
  fs::copy_file(ProgramDirectory() + "ps-t58a-cli", bare);
  const CliRun missing = Cli(dir_, {"check", other}, bare.string());
  EXPECT_EQ(missing.status, 72) << missing.err;
  EXPECT_NE(missing.status, kExitFault);
  for (const std::string& place :
       {(dir_.path() / "bare/").string(), (dir_.path() / "share/ps-t58a/").string(),
        File("no-data/ps-t58a/")}) {
    EXPECT_NE(missing.err.find(place), std::string::npos) << missing.err;
  }
}

TEST_F(CliEndToEnd, PortThatCannotBeOpenedAndBadCommandLines) {
  // The message names the device the user chose, and that it is not there; never a name of
  // another system's ports.
  const struct {
    std::vector<std::string> args;
    std::string device;
  } ports[] = {
      {{"info", "--device", File("no-such-port")}, File("no-such-port")},
      {{"info", "--port", "33", "--device", File("ttyUSB9")}, File("ttyUSB9")},
      {{"read", File("out.icf"), "--port", "64"}, "/dev/ttyUSB31"},
      {{"write", InitialFile(7), "--yes", "--port", "96"}, "/dev/ttyACM31"},
  };
  for (const auto& port : ports) {
    SCOPED_TRACE(port.device);
    const CliRun run = Cli(dir_, port.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("The serial port " + port.device + " could not be opened"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(port.device + " does not exist"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("COM"), std::string::npos) << run.err;
  }

  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"info", "extra"},
                                             {"read"},
                                             {"frobnicate"},
                                             {"info", "--port", "300"},
                                             {"check", "a.icf", "--port", "2"}}) {
    EXPECT_EQ(Cli(dir_, args).status, 64);
  }
}

// ---------------------------------------------------------------------------------------
// Printing into PDF files, looked at with the poppler tools (pdfinfo, pdftotext).

// The words of a text (runs between blanks, tabs and line ends), counted.
std::map<std::string, int> Words(const std::string& text) {
  std::map<std::string, int> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) ++words[word];
  return words;
}

class CliPrintEndToEnd : public CliEndToEnd {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdfinfo", "pdftotext"}) {
      if (!fs::exists(std::string("/usr/bin/") + tool))
        GTEST_SKIP() << tool << " is missing (scripts/install-deps installs poppler-utils)";
    }
  }

  // A tool's output on the PDF file; pages 0: all.
  std::string Poppler(const std::string& tool, const std::string& pdf, int page = 0) {
    // pdftotext joins a line that ends in "-" with the next one unless it keeps the layout.
    std::vector<std::string> args;
    if (tool == "pdftotext") args.push_back("-layout");
    if (page > 0) args.insert(args.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    args.push_back(pdf);
    if (tool == "pdftotext") args.push_back("-");
    const std::string out = File("poppler.out");
    const pid_t pid = Spawn(dir_, "/usr/bin/" + tool, args, out, "/dev/null");
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return WithoutLigatures(TempDir::ReadFile(out));
  }

  // The text with the typographic ligatures the fonts draw ("ff" in "offset") spelt out.
  static std::string WithoutLigatures(std::string text) {
    const std::pair<const char*, const char*> ligatures[] = {
        {"\uFB00", "ff"}, {"\uFB01", "fi"}, {"\uFB02", "fl"}, {"\uFB03", "ffi"}, {"\uFB04", "ffl"}};
    for (const auto& [ligature, letters] : ligatures) {
      for (size_t at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at))
        text.replace(at, std::string(ligature).size(), letters);
    }
    return text;
  }

  // The page count pdfinfo reads.
  int PdfPages(const std::string& pdf) {
    const std::string info = Poppler("pdfinfo", pdf);
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }

  static std::string OverlayLine(const std::string& key) {
    TextStore overlay;
    overlay.SetFile(ProgramDirectory() + "PST58A_T312.OVL");
    return overlay.GetLine(key, 0);
  }
};

TEST_F(CliPrintEndToEnd, AllSheetsMakeAValidPdfWithThePagesThePaginatorCounted) {
  const std::string pdf = File("all.pdf");
  const CliRun run = Cli(dir_, {"print", InitialFile(7), "--all", "--pdf", pdf});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const int pages = std::atoi(run.out.c_str());
  EXPECT_GT(pages, 13);  // at least a page for every sheet of the tree
  EXPECT_EQ(run.out, std::to_string(pages) + " pages written to " + pdf + "\n");
  EXPECT_EQ(PdfPages(pdf), pages);
  EXPECT_NE(Poppler("pdfinfo", pdf).find("(A4)"), std::string::npos);

  // The first page: the overview of the radio, with the header and footer; the second: the
  // international channels with their channel numbers and comments, channel 16 for distress.
  const std::string first = Poppler("pdftotext", pdf, 1);
  for (const char* word : {"glance", "Model", "Handheld,", "Warning", "clear:"}) {
    EXPECT_TRUE(Words(first).count(word)) << word << " not on page 1:\n" << first;
  }
  EXPECT_NE(first.find(OverlayLine("GI_Sys_AppTitleRev")), std::string::npos) << first;
  EXPECT_NE(first.find(OverlayLine("GI_Sys_Maker")), std::string::npos) << first;
  const std::string second = Poppler("pdftotext", pdf, 2);
  const std::map<std::string, int> words = Words(second);
  for (const char* word : {"International", "Ch", "Comment", "0A", "1", "16", "16A", "DISTRESS",
                           "CALLING", "PORT", "OPS"}) {
    EXPECT_TRUE(words.count(word)) << word << " not on page 2:\n" << second;
  }

  // Letter paper on request.
  const std::string letter = File("letter.pdf");
  ASSERT_EQ(Cli(dir_, {"print", InitialFile(7), "--sheet", "GI_Sheet_Common", "--page-size",
                       "Letter", "--pdf", letter})
                .status,
            0);
  EXPECT_NE(Poppler("pdfinfo", letter).find("(letter)"), std::string::npos)
      << Poppler("pdfinfo", letter);
}

TEST_F(CliPrintEndToEnd, NoCellTextIsCutOffAtAPageEdge) {
  // Every word the sheet shows is in the PDF (headings repeat on every page, so the PDF may
  // have more).
  for (const char* sheet : {"GI_Sheet_IntCh", "GI_Sheet_DscCall", "GI_Sheet_Config"}) {
    SCOPED_TRACE(sheet);
    const CliRun show = Cli(dir_, {"show", InitialFile(7), sheet});
    ASSERT_EQ(show.status, 0) << show.err;
    const std::string pdf = File("sheet.pdf");
    const CliRun print = Cli(dir_, {"print", InitialFile(7), "--sheet", sheet, "--pdf", pdf});
    ASSERT_EQ(print.status, 0) << print.err;
    const std::map<std::string, int> printed = Words(Poppler("pdftotext", pdf));
    for (const auto& [word, count] : Words(show.out)) {
      const auto found = printed.find(word);
      EXPECT_TRUE(found != printed.end() && found->second >= count)
          << "'" << word << "' shown " << count << " times, printed "
          << (found == printed.end() ? 0 : found->second);
    }
  }
}

TEST_F(CliPrintEndToEnd, FailuresLeaveNoFileBehind) {
  const std::string pdf = File("out.pdf");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // part of the message
  } cases[] = {
      {{"print", InitialFile(7), "--sheet", "GI_Sheet_Atis", "--pdf", pdf}, 64, "GI_Sheet_DscId"},
      {{"print", File("missing.icf"), "--pdf", pdf}, 1, ""},
      {{"print", InitialFile(7), "--pdf", File("no-folder/out.pdf")}, 73, "no-folder/out.pdf"},
      {{"print", InitialFile(7), "--pdf", dir_.path().string()}, 73, ""},
      {{"print", InitialFile(7), "--font-size", "20", "--pdf", pdf}, 64, "font size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const CliRun run = Cli(dir_, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists(File("no-folder")));
  }
  // Nothing but the test's own files in the folder: no temporary file was left.
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "cli.out" || name == "cli.err") << name;
  }
}

}  // namespace
