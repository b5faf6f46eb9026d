/*
 * Tests for the program's settings, which are read from a per-user JSON store and a read-only
 * machine-wide one when a `ProgramSettings` is constructed and written back when it is destroyed.
 * Each test prepares the two files in a temporary folder, calls `Start()` and compares the whole
 * state through `FieldsOf()` against `DefaultFields()` or `CompleteFields()`. `XDG_RUNTIME_DIR` is
 * pointed into the temporary folder for the lock that decides whether a process is the first
 * instance. Failed saves run in a forked child with reduced rights or a zero file size limit, and
 * the two-instance tests re-run this binary as a child process.
 */
#include "app/program_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/json_settings_file.h"
#include "platform/screen_query.h"
#include "platform/settings_store.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

// The process environment, copied into the helper process's environment so that it inherits
// everything and gains only the folder variable.
extern char** environ;

namespace fs = std::filesystem;

namespace {

const char kMutex[] = "Vesk PS-T58A/T312 APP Exclusive Mutex";
const std::string kKey = "Software\\Vesk\\PS-T58A/T312";
// Names the environment variable through which `RunChildProcess` tells the helper test which
// temporary folder to use.
const char kChildDirVariable[] = "PST_ENVIRON_CHILD_DIR";

// One stored value: section below the per-user key, value name, value.
struct Stored {
  std::string section;
  std::string name;
  // Any type the store can hold, so a case can put a string or fraction where an integer belongs.
  SettingsValue value;
};

SettingsValue Int(int value) {
  return SettingsValue::Integer(value);
}
SettingsValue Str(const std::string& text) {
  return SettingsValue::String(text);
}

// A complete per-user store in which every value differs from its default.
std::vector<Stored> CompleteStore() {
  std::vector<Stored> values = {
      {"Global", "BBT", Int(753951)},
      {"Global", "ComPort", Int(5)},
      {"Global", "ComSpeedHigh", Int(1)},
      {"Global", "Current Directory", Str("/home/u/Radios")},
      {"Recent File List", "Recent0", Str("/home/u/Radios/a.icf")},
      {"Recent File List", "Recent1", Str("/home/u/Radios/b.icf")},
  };
  // Recent2 to Recent9 are stored as empty strings, so all ten recent values are present.
  for (int i = 2; i < 10; ++i)
    values.push_back({"Recent File List", "Recent" + std::to_string(i), Str("")});
  std::vector<Stored> rest = {
      {"View Option", "FontSize Percentage", Int(150)},
      {"View Option", "Toolbar Visible", Int(0)},
      {"View Option", "FontSize Printer", Int(11)},
      {"Window Position", "Left", Int(10)},
      {"Window Position", "Top", Int(20)},
      {"Window Position", "Width", Int(1000)},
      {"Window Position", "Height", Int(700)},
      {"Window Position", "SplitterV", Int(250)},
      {"Setup", "ModelType", Int(3)},
      {"Setup", "ChListType", Int(1)},
      {"Setup", "MakerKey", Str("sesame")},
      {"PortMap", "2", Str("/dev/ttyUSB1")},
  };
  values.insert(values.end(), rest.begin(), rest.end());
  return values;
}

// Drops every value whose name matches and every value of a section with that name, so "Window
// Position" or "PortMap" removes a whole section.
std::vector<Stored> Without(std::vector<Stored> values, const std::string& name) {
  std::erase_if(values, [&](const Stored& v) { return v.name == name || v.section == name; });
  return values;
}

// Replaces the value under that name in whatever section it stands; a name not in the list is not
// added.
std::vector<Stored> With(std::vector<Stored> values, const std::string& name, SettingsValue value) {
  for (Stored& v : values) {
    if (v.name == name) v.value = value;
  }
  return values;
}

// Every setting, for comparing whole states.
using Fields = std::tuple<std::vector<std::string>, int, int, bool, int, int, int, std::string,
                          std::vector<int>, int, int, bool, std::string, std::string,
                          std::map<int, std::string>, std::string>;

// The order follows the `Fields` tuple: index 14 is the port map and 15 the maker key, which the
// main-block test overrides by index.
Fields FieldsOf(const ProgramSettings& e) {
  return {e.recent.entries(),
          e.marker,
          e.font_size_percentage,
          e.toolbar_visible,
          e.printer_font_size,
          e.com_port,
          e.com_speed_high,
          e.current_directory,
          {e.left, e.top, e.width, e.height},
          e.splitter_v,
          e.model_type,
          e.ch_list_type,
          e.user_name,
          e.company_name,
          e.port_map,
          e.maker_key};
}

// The defaults on the fixture's 1920 x 1080 screen.
Fields DefaultFields(const std::string& user, const std::string& company) {
  // Expected defaults: bounds 410, 96, 1100 x 760 on the 1920 x 1080 screen, COM port 1, marker
  // 753951.
  return {{},  753951, 100,  true, 10,      1,  0,        "", {410, 96, 1100, 760},
          200, 7,      true, user, company, {}, "tamwick"};
}

// What CompleteStore() reads as, with the machine-wide names.
Fields CompleteFields(const std::string& user, const std::string& company) {
  // Ten recent values read back as three entries, the two files and one empty entry.
  return {{"/home/u/Radios/a.icf", "/home/u/Radios/b.icf", ""},
          753951,
          150,
          false,
          11,
          5,
          1,
          "/home/u/Radios",
          {10, 20, 1000, 700},
          250,
          3,
          true,
          user,
          company,
          {{2, "/dev/ttyUSB1"}},
          "sesame"};
}

class ProgramSettingsTest : public ::testing::Test {
 protected:
  // The user file is opened for reading and writing, the machine file only for reading;
  // `StoreMachine` opens its own writable handle.
  ProgramSettingsTest()
      : user_(UserFile().string(), JsonSettingsFile::Access::kReadWrite),
        machine_(MachineFile().string(), JsonSettingsFile::Access::kReadOnly),
        screen_(1920, 1080) {
    // The run folder stands in for the runtime directory where the instance lock is made.
    fs::create_directories(dir_.path() / "run");
    fs::create_directories(UserFile().parent_path());
    // The previous value is kept so the destructor can restore it or unset the variable if there
    // was none.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_runtime_ = old;
    setenv("XDG_RUNTIME_DIR", (dir_.path() / "run").c_str(), 1);
  }
  ~ProgramSettingsTest() override {
    if (old_runtime_) {
      setenv("XDG_RUNTIME_DIR", old_runtime_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  fs::path UserFile() const { return dir_.path() / "config" / "settings.json"; }
  fs::path MachineFile() const { return dir_.path() / "etc" / "settings.json"; }

  // Each call constructs a fresh instance, which reads both stores at once; destroying it writes
  // the user store.
  std::unique_ptr<ProgramSettings> Start() {
    return std::make_unique<ProgramSettings>(kMutex, kKey, kKey, context_);
  }

  void StoreUser(const std::vector<Stored>& values) {
    // The tree is reset before filling, so values from an earlier case never survive into the
    // next.
    ASSERT_TRUE(user_.Update([&](SettingsTree& tree) {
      tree = SettingsTree();
      for (const Stored& v : values) tree.SetValue(kKey + "\\" + v.section, v.name, v.value);
      return true;
    }));
  }

  void StoreMachine(const std::string& user, const std::string& company) {
    JsonSettingsFile writable(MachineFile().string(), JsonSettingsFile::Access::kReadWrite);
    ASSERT_TRUE(writable.Update([&](SettingsTree& tree) {
      tree.SetValue(kKey, "UserName", Str(user));
      tree.SetValue(kKey, "CompanyName", Str(company));
      return true;
    }));
  }

  SettingsTree StoredUser() const {
    SettingsTree tree;
    user_.Load(&tree);
    return tree;
  }

  // Declared first so that the folder exists before the file members below are built from its
  // paths; members are initialised in declaration order.
  TempDir dir_;
  JsonSettingsFile user_;
  JsonSettingsFile machine_;
  FixedScreenQuery screen_;  // a case may put another screen here
  ScriptedUi ui_;
  // The context refers to `screen_` rather than holding a copy, since the bounds test assigns a
  // new screen and expects `ApplyDefaults` to see it.
  const SettingsContext context_{{user_, machine_}, ui_, screen_};
  std::optional<std::string> old_runtime_;
};

TEST_F(ProgramSettingsTest, WithoutAStoreStartsWithTheDefaultsAndStillReadsTheMachineNames) {
  StoreMachine("Ann", "Boats Ltd");
  auto env = Start();
  ASSERT_TRUE(env->IsFirstInstance());
  EXPECT_EQ(FieldsOf(*env), DefaultFields("Ann", "Boats Ltd"));
}

TEST_F(ProgramSettingsTest, CompleteStoreIsReadAsStored) {
  StoreMachine("Ann", "Boats Ltd");
  StoreUser(CompleteStore());
  EXPECT_EQ(FieldsOf(*Start()), CompleteFields("Ann", "Boats Ltd"));
}

// A first start opens at 1100 x 760, room for the tree and the whole overview, or at 90 % of a
// smaller work area; centred across the work area, 30 % of the free height above. A size the
// user left the window at is kept, whatever the screen.
TEST_F(ProgramSettingsTest, DefaultWindowBoundsFollowTheWorkArea) {
  struct Case {
    int screen_width, screen_height;
    ScreenArea work;
    int left, top, width, height;
  };
  // On 1920 x 1080: left = (1920 - 1100) / 2 = 410, top = 0.3 x (1080 - 760) = 96. With a 32-pixel
  // top panel: top = 32 + 0.3 x (1048 - 760) = 118.6, truncated to 118.
  const Case cases[] = {
      {1920, 1080, {0, 0, 1920, 1080}, 410, 96, 1100, 760},
      {1920, 1080, {0, 32, 1920, 1048}, 410, 118, 1100, 760},  // a panel along the top
      {1366, 768, {0, 0, 1366, 728}, 133, 21, 1100, 655},      // a laptop with a task bar
      {1366, 768, {60, 0, 1306, 768}, 163, 23, 1100, 691},     // a dock on the left
      {1024, 768, {0, 0, 1024, 768}, 51, 23, 921, 691},        // 921.6 and 691.2 truncate
      {1000, 700, {0, 0, 1000, 700}, 50, 21, 900, 630},
      {800, 600, {0, 0, 800, 600}, 40, 18, 720, 540},
      {777, 555, {0, 0, 777, 555}, 39, 16, 699, 499},  // 0.3 x 56 = 16.8 truncates too
  };
  // One instance is reused; only `ApplyDefaults` is called again for each screen.
  auto env = Start();
  for (const Case& c : cases) {
    screen_ = FixedScreenQuery(c.screen_width, c.screen_height, c.work);
    env->ApplyDefaults();
    EXPECT_EQ(std::vector<int>({env->left, env->top, env->width, env->height}),
              std::vector<int>({c.left, c.top, c.width, c.height}))
        << c.screen_width << " x " << c.screen_height << " from " << c.work.left << ","
        << c.work.top;
  }
  // The default screen is put back before the instance is destroyed and its settings written.
  screen_ = FixedScreenQuery(1920, 1080);
  env.reset();

  // The size stored by an earlier run, smaller than a first start's, on the large screen.
  StoreUser(CompleteStore());
  auto saved = Start();
  EXPECT_EQ(std::vector<int>({saved->left, saved->top, saved->width, saved->height}),
            std::vector<int>({10, 20, 1000, 700}));
}

TEST_F(ProgramSettingsTest, StoredValuesAreClampedAsRead) {
  struct Case {
    const char* name;
    int stored;
    std::function<int(const ProgramSettings&)> field;
    int read_as;
  };
  // Expected ranges: COM port 1 to 256, speed 0 to 1, font percentage 25 to 1000, printer font 8
  // to 12.
  auto port = [](const ProgramSettings& e) { return e.com_port; };
  auto speed = [](const ProgramSettings& e) { return e.com_speed_high; };
  auto font = [](const ProgramSettings& e) { return e.font_size_percentage; };
  auto printer = [](const ProgramSettings& e) { return e.printer_font_size; };
  const Case cases[] = {
      {"ComPort", 0, port, 1},
      {"ComPort", 300, port, 256},
      {"ComPort", 256, port, 256},
      {"ComPort", -3, port, 1},
      {"ComSpeedHigh", 2, speed, 1},
      {"ComSpeedHigh", -1, speed, 0},
      {"FontSize Percentage", 10, font, 25},
      {"FontSize Percentage", 1001, font, 1000},
      {"FontSize Printer", 20, printer, 12},
      {"FontSize Printer", 7, printer, 8},
      {"Toolbar Visible", 7, [](const ProgramSettings& e) { return int{e.toolbar_visible}; }, 1},
      {"ChListType", -1, [](const ProgramSettings& e) { return int{e.ch_list_type}; }, 1},
      // Not checked here: the main window and the controller correct these.
      {"Left", -50, [](const ProgramSettings& e) { return e.left; }, -50},
      {"SplitterV", 3, [](const ProgramSettings& e) { return e.splitter_v; }, 3},
      {"ModelType", 15, [](const ProgramSettings& e) { return e.model_type; }, 15},
  };
  for (const Case& c : cases) {
    // Each case starts from the complete store with a single value changed, so any other field
    // falling back to its default shows as a failure.
    StoreUser(With(CompleteStore(), c.name, Int(c.stored)));
    auto env = Start();
    EXPECT_EQ(c.field(*env), c.read_as) << c.name << " = " << c.stored;
    // The rest was read, not defaulted.
    EXPECT_EQ(env->current_directory, "/home/u/Radios") << c.name;
  }
}

TEST_F(ProgramSettingsTest, AnyFailureInTheMainBlockDiscardsEverySetting) {
  struct Case {
    const char* what;
    std::vector<Stored> store;
  };
  const Case cases[] = {
      {"missing SplitterV", Without(CompleteStore(), "SplitterV")},
      {"missing BBT", Without(CompleteStore(), "BBT")},
      {"missing ChListType (the last value)", Without(CompleteStore(), "ChListType")},
      {"missing section Window Position", Without(CompleteStore(), "Window Position")},
      {"missing section Recent File List", Without(CompleteStore(), "Recent File List")},
      {"ComPort as a string", With(CompleteStore(), "ComPort", Str("5"))},
      {"BBT as a string", With(CompleteStore(), "BBT", Str("753951"))},
      {"FontSize Percentage as a fraction",
       With(CompleteStore(), "FontSize Percentage", SettingsValue::Other("150.0"))},
      {"Current Directory as an integer", With(CompleteStore(), "Current Directory", Int(1))},
      {"Recent3 as an integer", With(CompleteStore(), "Recent3", Int(1))},
  };
  StoreMachine("Ann", "Boats Ltd");
  for (const Case& c : cases) {
    StoreUser(c.store);
    auto env = Start();
    // Defaults everywhere except the two fields read outside the main block.
    Fields expected = DefaultFields("Ann", "Boats Ltd");
    // The maker key and the port map are read on their own, after the main block.
    std::get<14>(expected) = {{2, "/dev/ttyUSB1"}};
    std::get<15>(expected) = "sesame";
    EXPECT_EQ(FieldsOf(*env), expected) << c.what;
    // The instance is destroyed and the user file removed so the next case starts with no file.
    env.reset();
    fs::remove(UserFile());
  }
}

TEST_F(ProgramSettingsTest, WrongMarkerDiscardsEverythingIncludingTheMachineNames) {
  StoreMachine("Ann", "Boats Ltd");
  // The marker differs by one from the expected value, and even the machine names come back empty.
  StoreUser(With(CompleteStore(), "BBT", Int(753950)));
  EXPECT_EQ(FieldsOf(*Start()), DefaultFields("", ""));
}

TEST_F(ProgramSettingsTest, MissingStringsReadAsEmpty) {
  // Recent1 missing reads as an empty entry, so the list still has two entries.
  StoreUser(Without(Without(CompleteStore(), "Current Directory"), "Recent1"));
  auto env = Start();
  EXPECT_EQ(env->current_directory, "");
  EXPECT_EQ(env->com_port, 5);
  ASSERT_EQ(env->recent.Count(), 2);
  EXPECT_EQ(env->recent.DisplayText(0, ""), "/home/u/Radios/a.icf");
  EXPECT_EQ(env->recent.DisplayText(1, ""), "");
}

TEST_F(ProgramSettingsTest, RecentValuesNamingOneFileLoadAsOneEntryWhereTheLaterStood) {
  std::vector<Stored> store = With(CompleteStore(), "Recent0", Str("/r/Boat.icf"));
  store = With(store, "Recent1", Str("/r/x.icf"));
  // Recent0 and Recent2 name the same file through "./", so only one entry remains, at the later
  // position: Recent0 is dropped and x.icf moves to the top.
  store = With(store, "Recent2", Str("/r/./Boat.icf"));
  StoreUser(store);
  auto env = Start();
  ASSERT_EQ(env->recent.Count(), 3);
  EXPECT_EQ(env->recent.DisplayText(0, ""), "/r/x.icf");
  EXPECT_EQ(env->recent.DisplayText(1, ""), "/r/./Boat.icf");
  EXPECT_EQ(env->recent.DisplayText(2, ""), "");
}

TEST_F(ProgramSettingsTest, MachineNamesTolerateMissingAndMistypedValues) {
  JsonSettingsFile writable(MachineFile().string(), JsonSettingsFile::Access::kReadWrite);
  ASSERT_TRUE(writable.Update([](SettingsTree& tree) {
    tree.SetValue(kKey, "UserName", Str("Ann"));
    // An integer where a string is expected reads as an empty company name without disturbing the
    // user name.
    tree.SetValue(kKey, "CompanyName", Int(4));
    return true;
  }));
  auto env = Start();
  EXPECT_EQ(env->user_name, "Ann");
  EXPECT_EQ(env->RegisteredName(), "Ann") << "the installer's name before the account's";
  EXPECT_EQ(env->company_name, "");
}

TEST_F(ProgramSettingsTest, PortMapKeepsOnlyPortNumbersWithDevicePaths) {
  std::vector<Stored> store = Without(CompleteStore(), "PortMap");
  // Keys must be decimal port numbers from 1 to 256 ("04" reads as 4) and values non-empty
  // strings; every other pair is skipped.
  for (auto [name, value] : std::vector<std::pair<std::string, SettingsValue>>{
           {"1", Str("/dev/ttyUSB0")},
           {"256", Str("/dev/pts/7")},
           {"04", Str("/dev/ttyACM0")},
           {"0", Str("/dev/zero")},
           {"257", Str("/dev/x")},
           {"1000", Str("/dev/x")},
           {"3a", Str("/dev/x")},
           {"", Str("/dev/x")},
           {"5", Int(5)},
           {"6", Str("")},
       }) {
    store.push_back({"PortMap", name, value});
  }
  StoreUser(store);
  auto env = Start();
  EXPECT_EQ(env->port_map, (std::map<int, std::string>{
                               {1, "/dev/ttyUSB0"}, {4, "/dev/ttyACM0"}, {256, "/dev/pts/7"}}));
}

TEST_F(ProgramSettingsTest, MakerKeyFallsBackToItsDefault) {
  // A missing or non-string maker key falls back to the default, but an empty string is kept as
  // stored.
  const std::pair<std::vector<Stored>, std::string> cases[] = {
      {Without(CompleteStore(), "MakerKey"), "tamwick"},
      {With(CompleteStore(), "MakerKey", Int(1)), "tamwick"},
      {With(CompleteStore(), "MakerKey", Str("")), ""},
  };
  for (const auto& [store, expected] : cases) {
    StoreUser(store);
    EXPECT_EQ(Start()->maker_key, expected);
  }
}

// The backups kept and the read back after a write: read on their own, clamped, and kept over
// a run like every other setting.
TEST_F(ProgramSettingsTest, SafetySettingsAreReadOnTheirOwnAndKept) {
  struct Case {
    std::vector<Stored> safety;
    int backups;
    bool verify;
  } cases[] = {
      {{}, 100, false},
      {{{"Safety", "BackupsKept", Int(0)}, {"Safety", "VerifyAfterWrite", Int(1)}}, 0, true},
      {{{"Safety", "BackupsKept", Int(-5)}}, 0, false},
      {{{"Safety", "BackupsKept", Int(999999)}}, 100000, false},
      {{{"Safety", "BackupsKept", Str("7")}, {"Safety", "VerifyAfterWrite", Str("1")}}, 100, false},
  };
  for (const Case& c : cases) {
    std::vector<Stored> store = CompleteStore();
    store.insert(store.end(), c.safety.begin(), c.safety.end());
    StoreUser(store);
    auto env = Start();
    EXPECT_EQ(env->backups_kept, c.backups);
    EXPECT_EQ(env->verify_after_write, c.verify);
    // The machine file is not written in this test, so the names are empty.
    EXPECT_EQ(FieldsOf(*env), CompleteFields("", "")) << "nothing else is affected";
  }
  // The safety values set here must be written at exit and read back by the next start.
  auto env = Start();
  env->backups_kept = 7;
  env->verify_after_write = true;
  env.reset();
  env = Start();
  EXPECT_EQ(env->backups_kept, 7);
  EXPECT_TRUE(env->verify_after_write);
}

TEST_F(ProgramSettingsTest, UnusableStoreGivesTheDefaultsSilently) {
  // Messages are read through the reference after each start; none may appear while reading
  // unusable stores.
  ScriptedUi& ui = ui_;
  StoreMachine("Ann", "Boats Ltd");
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"truncated", "{\"Software\\\\Vesk\\\\PS-T58A/T312\\\\Global\": {\"BBT\": 7539"},
      {"binary", std::string("\x7f"
                             "ELF\x02\x01\x01\x00\x00\xff",
                             10)},
      {"wrong shape", "{\"Software\\\\Vesk\\\\PS-T58A/T312\\\\Global\": [753951]}"},
  };
  for (const auto& [what, bytes] : cases) {
    // Written as raw bytes, bypassing the JSON writer, so the file can be empty, cut short, binary
    // or of the wrong structure.
    dir_.WriteFile("config/settings.json", bytes);
    auto env = Start();
    EXPECT_EQ(FieldsOf(*env), DefaultFields("Ann", "Boats Ltd")) << what;
    env.reset();
    // Removing the file stops a file written at exit from being the next case's input.
    fs::remove(UserFile());
  }
  EXPECT_TRUE(ui.shown().empty());
  // A folder where the file should be cannot be read nor replaced: reading is silent, the
  // settings not saved at the end are reported.
  fs::create_directories(UserFile());
  EXPECT_EQ(FieldsOf(*Start()), DefaultFields("Ann", "Boats Ltd"));
  EXPECT_TRUE(fs::is_directory(UserFile()));
  EXPECT_EQ(ui.shown().size(), 1u);
}

// Settings that cannot be written at the end of a run: the old file stays as it was, nothing
// is left beside it, and the user is told once, with the file's path. Each case runs in a
// child process, which can lose its rights (root may write anywhere) or get a file size
// limit that stands for a full disk.
TEST_F(ProgramSettingsTest, SettingsThatCannotBeSavedAtExitKeepTheOldFileAndAreReportedOnce) {
  struct Case {
    const char* what;
    bool read_only_folder;
  };
  for (const Case c : {Case{"read-only folder", true}, Case{"disk full", false}}) {
    SCOPED_TRACE(c.what);
    StoreUser(CompleteStore());
    // Readable by the lesser user the child may switch to.
    ASSERT_EQ(chmod(UserFile().c_str(), 0644), 0);
    const std::string before = TempDir::ReadFile(UserFile());
    if (c.read_only_folder) {
      ASSERT_EQ(chmod(UserFile().parent_path().c_str(), 0555), 0);
    }

    // The child sends back the text of the messages it showed, since its fixture state is lost
    // when it exits.
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(channel[0]);
      // As root the folder's permission bits would not stop the write, so the child switches to a
      // lesser user id.
      if (c.read_only_folder && geteuid() == 0) {
        // The lesser user may go into the test's folder and read the settings, and the lock
        // folder stays one of the test's own.
        if (chmod(dir_.path().c_str(), 0755) != 0) _exit(3);
        const fs::path run = dir_.path() / "run-nobody";
        fs::create_directories(run);
        // The new runtime folder must belong to that user before `setuid`, after which changing
        // its owner is no longer allowed.
        if (chown(run.c_str(), 65534, 65534) != 0) _exit(3);
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        if (setuid(65534) != 0) _exit(3);
      }
      if (!c.read_only_folder) {
        // With the signal ignored, writing past the zero-byte limit fails with an error instead of
        // ending the child.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(4);
      }
      std::string report;
      {
        ScriptedUi& ui = ui_;
        {
          auto env = Start();
          env->com_port = 99;
        }
        for (const ScriptedUi::Shown& shown : ui.shown()) report += shown.text + "\n";
      }
      if (write(channel[1], report.data(), report.size()) < 0) _exit(5);
      _exit(0);
    }
    // Closing the parent's write end lets `read` reach end of file once the child has exited.
    close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Permissions are restored before any assertion can return early, so the temporary folder can
    // still be removed.
    chmod(UserFile().parent_path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(TempDir::ReadFile(UserFile()), before);
    // Only the settings file is left in its folder: no temporary file remains beside it after the
    // failed save.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(UserFile().parent_path()), fs::directory_iterator()),
        1);
    // One message (one line of text), naming the file.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    EXPECT_NE(report.find("could not be saved to " + UserFile().string()), std::string::npos)
        << report;
  }
}

TEST_F(ProgramSettingsTest, EverySettingSurvivesARoundTrip) {
  StoreMachine("Ann", "Boats Ltd");
  auto env = Start();
  ASSERT_EQ(FieldsOf(*env), DefaultFields("Ann", "Boats Ltd"));
  // Eleven files are added to the top; the last one, in the root folder, must come back with its
  // path intact.
  for (int i = 0; i < 10; ++i) env->recent.AddToTop("/r/" + std::to_string(i) + ".icf");
  env->recent.AddToTop("/top.icf");  // a file in the root folder keeps its folder
  env->font_size_percentage = 125;
  env->toolbar_visible = false;
  env->printer_font_size = 9;
  env->com_port = 256;
  env->com_speed_high = 1;
  // Quotes, a backslash and a non-ASCII letter check that the JSON writer escapes the text and the
  // reader restores it.
  env->current_directory = "/home/u/Radio \"files\"\\ä";
  env->left = -8;
  env->top = 3;
  env->width = 1024;
  env->height = 640;
  env->splitter_v = 321;
  env->model_type = 14;
  env->ch_list_type = true;
  env->port_map = {{1, "/dev/ttyUSB0"}, {33, "/dev/serial/by-id/usb-FTDI_X-if00-port0"}};
  env->maker_key = "open sesame";
  Fields changed = FieldsOf(*env);
  env.reset();

  struct stat info {};
  ASSERT_EQ(stat(UserFile().c_str(), &info), 0);
  // The file written at exit is readable and writable by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(FieldsOf(*Start()), changed);
}

TEST_F(ProgramSettingsTest, ExitWritesAllTenRecentValuesAndKeepsForeignKeys) {
  StoreUser(CompleteStore());
  const std::string widths = kKey + "\\Display\\Channels\\colwidth";
  // A value under the same key that the settings themselves do not manage must still be there
  // after the write at exit.
  ASSERT_TRUE(ProgramSettings::WriteInteger(user_, widths, 55, "3"));
  auto env = Start();
  env->recent.Clear();
  env->recent.AddToTop("/r/only.icf");
  env->port_map.clear();
  env.reset();

  SettingsTree tree = StoredUser();
  const std::string recent = kKey + "\\Recent File List";
  ASSERT_EQ(tree.ValueNames(recent).size(), 10u);
  EXPECT_EQ(*tree.FindValue(recent, "Recent0"), Str("/r/only.icf"));
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(*tree.FindValue(recent, "Recent" + std::to_string(i)), Str("")) << i;
  }
  EXPECT_EQ(*tree.FindValue(kKey + "\\Global", "BBT"), Int(753951));
  EXPECT_EQ(ProgramSettings::ReadInteger(user_, widths, "3"), 55);
  // The removed mapping is gone; the empty key stays as a place to add mappings.
  EXPECT_TRUE(tree.HasKey(kKey + "\\PortMap"));
  EXPECT_TRUE(tree.ValueNames(kKey + "\\PortMap").empty());
}

TEST_F(ProgramSettingsTest, ChangedMarkerSkipsTheWrite) {
  auto env = Start();
  // Changing the marker before exit keeps the settings from being written, so no file appears.
  env->marker = 0;
  env.reset();
  EXPECT_FALSE(fs::exists(UserFile()));
}

TEST_F(ProgramSettingsTest, StaticUtilitiesReadWriteAndDeleteKeys) {
  const std::string display = kKey + "\\Display";
  const std::string widths = display + "\\Channels\\colwidth";

  // `ReadInteger` gives -1 when there is no store, no key, no value, or a value that is not an
  // integer.
  EXPECT_EQ(ProgramSettings::ReadInteger(user_, widths, "0"), -1);  // no store at all
  EXPECT_FALSE(ProgramSettings::DeleteKey(user_, display, "Channels\\colwidth"));
  ASSERT_TRUE(ProgramSettings::WriteInteger(user_, widths, 64, "0"));
  ASSERT_TRUE(ProgramSettings::WriteInteger(user_, widths, -2, "1"));
  ASSERT_TRUE(ProgramSettings::WriteInteger(user_, display + "\\DSC\\colwidth", 70, "0"));
  EXPECT_EQ(ProgramSettings::ReadInteger(user_, widths, "0"), 64);
  EXPECT_EQ(ProgramSettings::ReadInteger(user_, widths, "1"), -2);
  EXPECT_EQ(ProgramSettings::ReadInteger(user_, widths, "2"), -1);
  EXPECT_EQ(ProgramSettings::ReadInteger(user_, display + "\\Other", "0"), -1);

  EXPECT_FALSE(ProgramSettings::DeleteKey(user_, display, "Missing"));
  EXPECT_FALSE(ProgramSettings::DeleteKey(user_, kKey + "\\Missing", "Channels"));
  // Deleting needs a non-empty subkey that exists, and writing needs a non-empty key; each refusal
  // returns false.
  EXPECT_FALSE(ProgramSettings::DeleteKey(user_, display, ""));
  EXPECT_FALSE(ProgramSettings::WriteInteger(user_, "", 1, "x"));
  EXPECT_TRUE(ProgramSettings::DeleteKey(user_, kKey, "Display\\Channels\\colwidth"));
  EXPECT_EQ(ProgramSettings::ReadInteger(user_, widths, "0"), -1);
  EXPECT_EQ(ProgramSettings::ReadInteger(user_, display + "\\DSC\\colwidth", "0"), 70);
  // Only the last part of the deleted path goes; its parent key and the sibling DSC key remain.
  EXPECT_TRUE(StoredUser().HasKey(display + "\\Channels"));

  // A string value is not an integer; another store than the settings' own.
  JsonSettingsFile other((dir_.path() / "other.json").string(),
                         JsonSettingsFile::Access::kReadWrite);
  ASSERT_TRUE(other.Update([&](SettingsTree& tree) {
    tree.SetValue(widths, "0", Str("64"));
    return true;
  }));
  EXPECT_EQ(ProgramSettings::ReadInteger(other, widths, "0"), -1);
  ASSERT_TRUE(ProgramSettings::WriteInteger(other, widths, 9, "0"));
  EXPECT_EQ(ProgramSettings::ReadInteger(other, widths, "0"), 9);
  // The write to the other file does not reach the user store.
  EXPECT_EQ(ProgramSettings::ReadInteger(user_, widths, "0"), -1);
}

// --- Two processes ---------------------------------------------------------------------------

std::string RunChildProcess(const fs::path& dir) {
  std::string filter = "--gtest_filter=ProgramSettingsChildProcess.DISABLED_Run";
  std::string disabled = "--gtest_also_run_disabled_tests";
  std::string program = "test_app";
  std::vector<char*> argv = {program.data(), filter.data(), disabled.data(), nullptr};
  std::string variable = std::string(kChildDirVariable) + "=" + dir.string();
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  envp.push_back(variable.data());
  envp.push_back(nullptr);

  std::string log = (dir / "child.log").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Standard error goes into the same log as standard output, so gtest's failure text is kept.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return "spawn failed";
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "child failed:\n" + TempDir::ReadFile(log);
  }
  return TempDir::ReadFile(dir / "child-result");
}

struct FileIdentity {
  // The inode changes if the file was replaced by a new one, the modification time if it was
  // rewritten in place.
  ino_t inode;
  int64_t modified_ns;
  std::string content;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const fs::path& file) {
  struct stat info {};
  // If `stat` fails the fields stay zero, which still compares consistently.
  stat(file.c_str(), &info);
  return {info.st_ino, int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec,
          TempDir::ReadFile(file)};
}

TEST_F(ProgramSettingsTest, SecondProcessDetectsTheFirstAndTouchesNothing) {
  StoreMachine("Ann", "Boats Ltd");
  StoreUser(CompleteStore());
  auto first = Start();
  ASSERT_TRUE(first->IsFirstInstance());
  first->com_port = 9;
  FileIdentity before = IdentityOf(UserFile());

  // The second process reads nothing: every setting keeps its zero value.
  EXPECT_EQ(RunChildProcess(dir_.path()), "second port=0 model=0 recent=0 marker=0 user=");
  EXPECT_EQ(IdentityOf(UserFile()), before);

  // Once the first one has ended, the next process is the first and reads what it wrote.
  first.reset();
  // Now the helper is the first instance: it reads the port 9 written at exit, and its own 77 is
  // saved when it exits.
  EXPECT_EQ(RunChildProcess(dir_.path()), "first port=9 model=3 recent=3 marker=753951 user=Ann");
  EXPECT_EQ(ProgramSettings::ReadInteger(user_, kKey + "\\Global", "ComPort"), 77);
}

TEST_F(ProgramSettingsTest, ReadOnlySettingsReadBesideARunningProgramAndAreNeverWritten) {
  StoreMachine("Ann", "Boats Ltd");
  StoreUser(CompleteStore());
  auto program = Start();
  ASSERT_TRUE(program->IsFirstInstance());
  FileIdentity before = IdentityOf(UserFile());
  {
    // A second instance would read nothing; the tool reads everything.
    ProgramSettings tool(ProgramSettings::ReadOnly{}, kKey, kKey, context_);
    EXPECT_EQ(FieldsOf(tool), CompleteFields("Ann", "Boats Ltd"));
    tool.com_port = 42;
    tool.port_map[42] = "/dev/pts/9";
  }
  EXPECT_EQ(IdentityOf(UserFile()), before);
}

// The helper process of the two-process test; it runs only when started by that test.
TEST(ProgramSettingsChildProcess, DISABLED_Run) {
  const char* dir = std::getenv(kChildDirVariable);
  // Run directly, even with disabled tests allowed, the variable is unset and the test is skipped.
  if (dir == nullptr) GTEST_SKIP() << "runs only as the helper of the two-process test";
  fs::path root(dir);
  JsonSettingsFile user((root / "config" / "settings.json").string(),
                        JsonSettingsFile::Access::kReadWrite);
  JsonSettingsFile machine((root / "etc" / "settings.json").string(),
                           JsonSettingsFile::Access::kReadOnly);
  ScriptedUi ui;
  const FixedScreenQuery screen(1920, 1080);
  const SettingsContext context{{user, machine}, ui, screen};
  {
    // Uses the same lock name and keys as the main process, so both decide which of them is the
    // first instance in the same way.
    ProgramSettings env(kMutex, kKey, kKey, context);
    std::ofstream out(root / "child-result", std::ios::trunc);
    out << (env.IsFirstInstance() ? "first" : "second") << " port=" << env.com_port
        << " model=" << env.model_type << " recent=" << env.recent.Count()
        << " marker=" << env.marker << " user=" << env.user_name;
    env.com_port = 77;  // written at exit only if this process is the first
  }
}

}  // namespace
