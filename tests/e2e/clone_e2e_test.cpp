// The clone driver against the simulated radio program over a real pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comm/clone_driver.h"
#include "file/icf_file.h"
#include "platform/poll_loop.h"
#include "platform/program_path.h"
#include "support/result_printers.h"
#include "support/temp_dir.h"

// End-to-end tests that start the simulator program as a child process, drive a clone driver
// against the pseudo-terminal link it makes in a temporary folder, and check the codes, the
// identity data and the images that come back. Simulator owns the child: its constructor spawns
// the program and waits for the link, and its destructor stops it with SIGTERM and expects a clean
// exit. Clone owns a poll loop and a driver, starts one operation and turns the loop until the
// completion callback fires or thirty seconds pass. Images travel through ICF files written by
// SaveIcf and read back by LoadIcf, so the tests compare them byte by byte. environ is passed to
// posix_spawn so the child runs with the test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr AddressRange kReadRanges[] = {{0x0000, 0x3F0F}, {1, 0}};
constexpr AddressRange kNarrowRanges[] = {{0x02F0, 0x3E9F}, {1, 0}};
constexpr AddressRange kWideRanges[] = {
    {0x01A0, 0x02B3}, {0x02F0, 0x3E9F}, {0x3F00, 0x3F0F}, {1, 0}};
constexpr AddressRange kSmallRange[] = {{0x01A0, 0x02B3}, {1, 0}};

// Fills every clone-area byte with the low eight bits of a * seed + a / 256, so each seed gives a
// different image; for seed 7 at address 257 that is 1800, stored as 8. The two bytes set
// afterwards hold the same values for every seed.
EepromImage PatternImage(int seed) {
  EepromImage image;
  image.SetSize(kImageSize);
  for (int a = 0; a <= kCloneAreaLast; ++a) {
    image.SetByte(a, static_cast<uint8_t>(a * seed + a / 256));
  }
  image.SetByte(0x0D39, 7);
  image.SetByte(0x0D3A, 1);
  return image;
}

// Writes a copy because Attach takes a non-const pointer while the image comes in as const; true
// only when the write returns kOk.
bool SaveIcf(const std::string& path, const EepromImage& image) {
  EepromImage copy;
  copy.CopyFrom(image);
  IcfFile file;
  file.Attach(&copy);
  file.SetMapRevision(kIcfMapRevision);
  return file.Write(path, kIcfFileRanges) == IcfResult::kOk;
}

// The image is sized before it is attached, and the revision check accepts what
// AcceptsProgramRevision accepts; true only when the read returns kOk.
bool LoadIcf(const std::string& path, EepromImage* image) {
  image->SetSize(kImageSize);
  IcfFile file;
  file.Attach(image);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  return file.Read(path, kIcfFileRanges) == IcfResult::kOk;
}

// The simulator program, started with the arguments and a --link in the temporary folder;
// ended with SIGTERM.
class Simulator {
 public:
  Simulator(const TempDir& dir, std::vector<std::string> args)
      : link_((dir.path() / "radio").string()), log_((dir.path() / "sim.log").string()) {
    // The simulator is looked for in the directory returned by ProgramDirectory().
    const std::string program = ProgramDirectory() + "ps-t58a-sim";
    // Without the program the test fails, but pid_ stays -1, so the destructor neither signals nor
    // waits.
    if (access(program.c_str(), X_OK) != 0) {
      ADD_FAILURE() << "the simulator is not built: " << program;
      return;
    }
    // The program path becomes argv[0], followed by --link and the link path, ahead of the
    // caller's arguments.
    args.insert(args.begin(), {program, "--link", link_});
    std::vector<char*> argv;
    // argv points into the strings of args, which stay alive until posix_spawn returns.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is discarded; standard error goes to the log file that Log() reads for
    // failure messages.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
      ADD_FAILURE() << "cannot start the simulator";
      pid_ = -1;
      return;
    }
    // Waits at most 500 passes of 10 ms, about five seconds, for the link to appear.
    for (int i = 0; i < 500 && !fs::is_symlink(link_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::is_symlink(link_)) << Log();
  }

  // Expects the simulator to exit with status 0 after SIGTERM and to remove its own link.
  ~Simulator() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                               << Log();
    EXPECT_FALSE(fs::is_symlink(link_)) << "the simulator removes its link";
  }

  const std::string& link() const { return link_; }

  // Ends the simulator at once, as a crash or a pulled cable would: its end of the
  // pseudo-terminal closes without any goodbye, and its link is left dangling (removed here,
  // so that the next simulator's link is waited for).
  void Kill() {
    // pid_ is set to -1 afterwards so that the destructor does nothing for this child.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    fs::remove(link_);
  }

  // Returns the simulator's standard error so far, or an empty string if the log cannot be opened.
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string link_;
  std::string log_;
  pid_t pid_ = -1;
};

// The driver on the system's serial device and a poll loop of its own, configured like the
// clone manager configures it, with port 1 mapped to the simulator's link.
class Clone {
 public:
  explicit Clone(const std::string& link, bool high_speed = false)
      : driver_(MakeSystemSerialDevice(), loop_) {
    // Every port number resolves to the simulator's link.
    driver_.Port().SetPortResolver([link](int) { return link; });
    driver_.SetModelCode(0x3338, 0);
    driver_.SetImageSize(kImageSize);
    driver_.SetEchoCheck(true);
    if (high_speed) {
      char script[160];
      // The model code pair is printed as "33380000" and the two last bytes as "3039"; snprintf
      // truncates to the 160-byte buffer.
      std::snprintf(
          script, sizeof script,
          "(9600,N,8,1)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 %04X%04X 01 %02X%02X FD",
          0x3338, 0, 0x30, 0x39);
      driver_.SetPort(1, "38400,N,8,1");
      driver_.SetCommandPreamble(48);
      driver_.SetDataPreamble(50);
      driver_.SetScript(script);
    } else {
      driver_.SetPort(1, "9600,N,8,1");
      driver_.SetCommandPreamble(12);
      driver_.SetDataPreamble(0);
    }
  }

  std::optional<CloneResultCode> Information() { return Run(driver_.StartInformation(Done())); }
  std::optional<CloneResultCode> Read() { return Run(driver_.StartRead(kReadRanges, Done())); }
  std::optional<CloneResultCode> Write(const EepromImage& image,
                                       std::span<const AddressRange> ranges) {
    return Run(driver_.StartWrite(image, ranges, Done()));
  }

  const CloneResult& result() const { return result_; }
  CloneDriver& driver() { return driver_; }

  // Called on every pass of the loop while an operation runs.
  void SetOnPass(std::function<void()> on_pass) { on_pass_ = std::move(on_pass); }

 private:
  // The callback keeps a pointer to this Clone, which outlives the operation because Run waits for
  // it to end; the result is copied out.
  CloneDriver::Completion Done() {
    return [this](CloneResult& result) {
      result_ = result;
      done_ = true;
    };
  }

  // If started is false the completion never comes, so the loop runs to the deadline and both
  // expectations fail. Each pass waits up to 10 ms in RunOnce, and on_pass_ is not called once the
  // operation has ended.
  std::optional<CloneResultCode> Run(bool started) {
    EXPECT_TRUE(started);
    done_ = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done_ && std::chrono::steady_clock::now() < deadline) {
      loop_.RunOnce(10);
      if (on_pass_ && !done_) on_pass_();
    }
    EXPECT_TRUE(done_) << "the operation did not end";
    // nullopt on time-out compares unequal to every expected code.
    if (!done_) return std::nullopt;
    return result_.result;
  }

  // loop_ is declared before driver_, so it is built before the driver that receives it in the
  // constructor.
  PollLoop loop_;
  CloneDriver driver_;
  CloneResult result_;
  bool done_ = false;
  std::function<void()> on_pass_;
};

// At 9600 baud the simulator paces its bytes like the radio; model 2 gives low model code 0x0001.
TEST(CloneEndToEnd, InformationAtTheRealPace) {
  TempDir dir;
  Simulator sim(dir, {"--baud", "9600", "--model", "2", "--version", "1234"});
  Clone clone(sim.link());
  ASSERT_EQ(clone.Information(), CloneResultCode::kOk);
  EXPECT_EQ(clone.result().model_high, 0x3338);
  EXPECT_EQ(clone.result().model_low, 0x0001);
  const ByteBuffer& block = clone.result().ident;
  ASSERT_GE(block.Length(), 34u);
  // The first byte of the identity block holds the block's own length.
  EXPECT_EQ(block.At(0), block.Length());
  EXPECT_EQ(block.At(6), 1);
  EXPECT_EQ(block.At(23), 0x02) << "model type 2 is a mobile set";
  // The four version digits sit at offsets 26, 28, 29 and 30, not 27.
  EXPECT_EQ(std::string({static_cast<char>(block.At(26)), static_cast<char>(block.At(28)),
                         static_cast<char>(block.At(29)), static_cast<char>(block.At(30))}),
            "1234");
}

// One simulator serves both reads in turn; each Clone opens the link afresh.
TEST(CloneEndToEnd, ReadsTheServedImageAtBothSpeeds) {
  TempDir dir;
  const EepromImage served = PatternImage(7);
  const std::string file = (dir.path() / "served.icf").string();
  ASSERT_TRUE(SaveIcf(file, served));
  Simulator sim(dir, {"--baud", "0", "--image", file});
  for (const bool high_speed : {false, true}) {
    SCOPED_TRACE(high_speed ? "high speed" : "normal speed");
    Clone clone(sim.link(), high_speed);
    ASSERT_EQ(clone.Read(), CloneResultCode::kOk) << sim.Log();
    EXPECT_TRUE(clone.result().image.IsEqual(served));
  }
}

TEST(CloneEndToEnd, WritesAnImageTheSimulatorSavesAtBothSpeeds) {
  TempDir dir;
  const EepromImage served = PatternImage(7);
  const std::string file = (dir.path() / "served.icf").string();
  const std::string saved = (dir.path() / "written.icf").string();
  ASSERT_TRUE(SaveIcf(file, served));
  Simulator sim(dir, {"--baud", "0", "--image", file, "--save-written", saved});

  const EepromImage first = PatternImage(13);
  {
    Clone clone(sim.link());
    ASSERT_EQ(clone.Write(first, kWideRanges), CloneResultCode::kOk) << sim.Log();
  }
  // What the simulator should save: the served image with the first image's bytes over each wide
  // range. The {1, 0} entry has first above last, so its loop runs zero times.
  EepromImage expected;
  expected.CopyFrom(served);
  for (const AddressRange& range : kWideRanges) {
    for (int a = range.first; a <= range.last; ++a) expected.SetByte(a, first.GetByte(a));
  }
  EepromImage got;
  ASSERT_TRUE(LoadIcf(saved, &got));
  ASSERT_TRUE(got.IsEqual(expected));

  // At high speed the narrow list goes on top of what the first write left.
  const EepromImage second = PatternImage(29);
  {
    Clone clone(sim.link(), true);
    ASSERT_EQ(clone.Write(second, kNarrowRanges), CloneResultCode::kOk) << sim.Log();
  }
  // The second write covers only the narrow range, so the bytes outside it keep what the first
  // write left.
  for (int a = 0x02F0; a <= 0x3E9F; ++a) expected.SetByte(a, second.GetByte(a));
  ASSERT_TRUE(LoadIcf(saved, &got));
  EXPECT_TRUE(got.IsEqual(expected));
}

TEST(CloneEndToEnd, SpeedSwitchAtTheRealPace) {
  TempDir dir;
  const std::string saved = (dir.path() / "written.icf").string();
  // Without --image the simulator starts from its model's initial clone file, loaded below for
  // comparison.
  Simulator sim(dir, {"--baud", "9600", "--high-baud", "38400", "--save-written", saved});
  Clone clone(sim.link(), true);
  const EepromImage image = PatternImage(5);
  ASSERT_EQ(clone.Write(image, kSmallRange), CloneResultCode::kOk) << sim.Log();
  EepromImage got;
  ASSERT_TRUE(LoadIcf(saved, &got));
  EXPECT_EQ(got.GetByte(0x01A0), image.GetByte(0x01A0));
  EXPECT_EQ(got.GetByte(0x02B3), image.GetByte(0x02B3));
  // Outside the range the radio keeps what it held: the initial clone file of its model.
  EepromImage served;
  ASSERT_TRUE(LoadIcf(ProgramDirectory() + "PST58A_T312_07.icf", &served));
  // 0x02B4 is the first address after the written range.
  EXPECT_EQ(got.GetByte(0x02B4), served.GetByte(0x02B4));
}

// One injected fault: the simulator options, the operation run against it, and the code it must
// end with.
struct FaultCase {
  const char* name;
  std::vector<std::string> options;
  int operation;
  CloneResultCode code;
};

TEST(CloneEndToEnd, InjectedFaultsEndWithTheirCodes) {
  using D = CloneDriver;
  const FaultCase cases[] = {
      {"lower-case hex", {"--lower-case-hex"}, D::kRead, CloneResultCode::kBadFrame},
      {"bad checksum", {"--bad-checksum", "5"}, D::kRead, CloneResultCode::kBadFrame},
      {"oversized frame", {"--oversized-frame", "0"}, D::kRead, CloneResultCode::kBadFrame},
      {"model code not BCD", {"--non-bcd-model"}, D::kInformation, CloneResultCode::kBadFrame},
      {"write refused", {"--confirm-status", "1"}, D::kWrite, CloneResultCode::kNotConfirmed},
      {"echo stops", {"--stop-echo-after", "5"}, D::kInformation, CloneResultCode::kEchoError},
      {"echo corrupted", {"--corrupt-echo", "14"}, D::kInformation, CloneResultCode::kEchoError},
      {"frame skipped",
       {"--skip-frame", "3", "--frame-bytes", "254"},
       D::kRead,
       CloneResultCode::kIncomplete},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<std::string> options = c.options;
    // --baud 0 is appended after each fault's own options.
    options.insert(options.end(), {"--baud", "0"});
    Simulator sim(dir, options);
    Clone clone(sim.link());
    // Stays nullopt if operation matches none of the three kinds.
    std::optional<CloneResultCode> code;
    if (c.operation == D::kInformation) code = clone.Information();
    if (c.operation == D::kRead) code = clone.Read();
    if (c.operation == D::kWrite) code = clone.Write(PatternImage(3), kSmallRange);
    EXPECT_EQ(code, c.code) << sim.Log();
  }
}

// The line goes away in the middle of a read or a write: the simulator closes its end of the
// pseudo-terminal (and offers a new one, as an adapter plugged in again) or is killed (and
// started again). The operation ends with kPortLost rather than a time-out that would blame
// the radio, the port is closed, and the same operation works once the radio is back.
TEST(CloneEndToEnd, ALineThatGoesAwayEndsTheOperationAndTheNextOneWorks) {
  using D = CloneDriver;
  struct Case {
    const char* name;
    int operation;
    bool kill;
  };
  const Case cases[] = {
      {"hung up mid-read", D::kRead, false},
      {"hung up mid-write", D::kWrite, false},
      {"killed mid-read", D::kRead, true},
      {"killed mid-write", D::kWrite, true},
  };
  const EepromImage image = PatternImage(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<std::string> options = {"--baud", "0"};
    // Hang-up cases let the simulator drop the line by itself; kill cases instead kill it from the
    // loop once the driver has counted 2000 data bytes.
    if (!c.kill) options.insert(options.end(), {"--hang-up-after", "10000"});
    auto sim = std::make_unique<Simulator>(dir, options);
    Clone clone(sim->link());
    auto run = [&] {
      return c.operation == D::kRead ? clone.Read() : clone.Write(image, kNarrowRanges);
    };
    if (c.kill) {
      clone.SetOnPass([&] {
        if (clone.driver().DataByteCount() >= 2000) sim->Kill();
      });
    }
    EXPECT_EQ(run(), CloneResultCode::kPortLost) << sim->Log();
    EXPECT_LT(clone.driver().DataByteCount(), 15280) << "it ended in the middle";
    EXPECT_FALSE(clone.driver().Port().IsOpen());

    clone.SetOnPass(nullptr);
    // The new simulator is built before the killed one is destroyed; Kill already set its pid to
    // -1 and removed the link, so the old destructor does nothing and the new constructor waits
    // for a fresh link. In hang-up cases the same simulator stays up.
    if (c.kill) sim = std::make_unique<Simulator>(dir, std::vector<std::string>{"--baud", "0"});
    EXPECT_EQ(run(), CloneResultCode::kOk) << sim->Log();
  }
}

TEST(CloneEndToEnd, APortThatMayNotBeOpenedSaysSo) {
  // Permission bits do not stop root, so the open would succeed.
  if (geteuid() == 0) GTEST_SKIP() << "root may open anything";
  TempDir dir;
  const std::string port = dir.WriteFile("ttyLOCKED", "");
  // Mode 0 makes the open fail with permission denied, which the port reports as
  // kPermissionDenied.
  chmod(port.c_str(), 0);
  Clone clone(port);
  EXPECT_EQ(clone.Information(), CloneResultCode::kPortFailed);
  EXPECT_EQ(clone.driver().Port().LastOpenError(), SerialOpenResult::kPermissionDenied);
}

}  // namespace
