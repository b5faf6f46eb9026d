/*
 * Checks JsonSettingsFile, whose Print and Parse turn a SettingsTree of backslash-separated key
 * paths into JSON text and back. A store object reads the tree with Load and changes it with
 * Update, which runs a callback that edits the tree and returns whether to write. The tests cover
 * the modes of the file and its folders, and how a malformed, blocked or missing file is handled.
 * They also cover temporary files left by killed writes, reloads after changes made from outside,
 * and where the user and machine settings files are found.
 */
#include "platform/json_settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A key path that uses backslashes as separators and has a '/' that is part of a name.
const char kGlobal[] = "Software\\Vesk\\PS-T58A/T312\\Global";

// Sets an environment variable (or unsets it for nullopt) for the life of the object.
class ScopedEnv {
 public:
  // The old value is copied into a string because the pointer getenv returns may not survive
  // setenv.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Kept only as a pointer, so the name passed in must outlive the object; every use here passes a
  // literal.
  const char* name_;
  std::optional<std::string> old_;
};

// A tree that tests the edges of printing: both int32 limits, and a string with a quote, a
// backslash and a non-ASCII letter. It also holds values of other JSON kinds kept as raw text, and
// a key that has no values.
SettingsTree SampleTree() {
  SettingsTree tree;
  tree.SetValue(kGlobal, "BBT", SettingsValue::Integer(753951));
  tree.SetValue(kGlobal, "Min", SettingsValue::Integer(INT32_MIN));
  tree.SetValue(kGlobal, "Max", SettingsValue::Integer(INT32_MAX));
  tree.SetValue(kGlobal, "Current Directory", SettingsValue::String("/home/u/Radios \"ä\"\\x"));
  tree.SetValue(kGlobal, "Fraction", SettingsValue::Other("2.5"));
  tree.SetValue(kGlobal, "List", SettingsValue::Other("[1,\"a\",{\"b\":null}]"));
  // This key has no values, yet it must still be printed or the round trip would lose it.
  tree.CreateKey("Software\\Vesk\\PS-T58A/T312\\Display\\Empty");
  return tree;
}

TEST(JsonSettingsFileTest, PrintThenParseGivesTheSameTree) {
  SettingsTree tree = SampleTree();
  std::string text = JsonSettingsFile::Print(tree);
  SettingsTree parsed;
  ASSERT_TRUE(JsonSettingsFile::Parse(text, &parsed)) << text;
  EXPECT_EQ(parsed, tree);
  // The key path is data inside the file and the file is readable text.
  EXPECT_NE(text.find("\"Software\\\\Vesk\\\\PS-T58A/T312\\\\Global\": {"), std::string::npos);
  // Values inside a key are indented by four spaces, with one name and value per line.
  EXPECT_NE(text.find("\n    \"BBT\": 753951,\n"), std::string::npos) << text;
}

TEST(JsonSettingsFileTest, ParseSortsValuesIntoTheirKinds) {
  SettingsTree tree;
  // 2147483648 and -2147483649 lie just outside int32, so they are not integers, and 1.0 is a
  // number but not an integer either.
  ASSERT_TRUE(JsonSettingsFile::Parse(R"({"K\\L": {"i": -7, "big": 2147483648, "neg": -2147483649,
      "s": "x", "f": 1.0, "b": true, "n": null, "o": {"a": 1}}, "K\\M": {}})",
                                      &tree));
  auto kind = [&](const char* name) { return tree.FindValue("K\\L", name)->kind(); };
  EXPECT_EQ(*tree.FindValue("K\\L", "i"), SettingsValue::Integer(-7));
  EXPECT_EQ(*tree.FindValue("K\\L", "s"), SettingsValue::String("x"));
  for (const char* other : {"big", "neg", "f", "b", "n", "o"}) {
    EXPECT_EQ(kind(other), SettingsValue::Kind::kOther) << other;
  }
  // Key "K" exists although only "K\L" was written, so the parents of a path count as keys.
  EXPECT_TRUE(tree.HasKey("K"));
  EXPECT_TRUE(tree.HasKey("K\\M"));
}

TEST(JsonSettingsFileTest, RefusesWhatIsNotATree) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"blank", " \n"},
      {"truncated", R"({"K": {"ComPort": 3)"},
      {"binary", std::string("\x00\xff\xfe{\x01", 5)},
      {"top level array", "[]"},
      {"top level string", "\"K\""},
      {"key is not an object", R"({"K": 5})"},
      {"empty key path", R"({"\\": {}})"},
      {"invalid UTF-8 in a string", "{\"K\": {\"v\": \"\xc3\x28\"}}"},
      {"trailing garbage", R"({"K": {}} x)"},
      {"too deep", R"({"K": {"v": )" + std::string(1000, '[') + std::string(1000, ']') + "}}"},
      {"too large",
       "{\"K\": {\"v\": \"" + std::string(JsonSettingsFile::kMaxFileSize, 'a') + "\"}}"},
  };
  for (const Case& c : cases) {
    SettingsTree tree;
    // The tree is filled first, so a failed parse can be seen to empty it rather than leave it
    // half filled or holding old keys.
    tree.CreateKey("Left\\Over");
    EXPECT_FALSE(JsonSettingsFile::Parse(c.text, &tree)) << c.name;
    EXPECT_TRUE(tree.empty()) << c.name;
  }
}

class JsonSettingsFileStoreTest : public ::testing::Test {
 protected:
  // The file lies two folders below the temporary root, so the store has to create them itself.
  fs::path File() const { return dir_.path() / "config" / "Vesk" / "settings.json"; }
  JsonSettingsFile Store(JsonSettingsFile::Access access = JsonSettingsFile::Access::kReadWrite) {
    return JsonSettingsFile(File().string(), access);
  }
  // Writes one integer under kGlobal; the callback returns true, so Update writes the file.
  static bool Put(JsonSettingsFile& store, const char* name, int value) {
    return store.Update([&](SettingsTree& tree) {
      tree.SetValue(kGlobal, name, SettingsValue::Integer(value));
      return true;
    });
  }
  std::vector<std::string> FolderEntries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
};

TEST_F(JsonSettingsFileStoreTest, UpdateCreatesPrivateFoldersAndFileAndKeepsOtherValues) {
  JsonSettingsFile store = Store();
  SettingsTree tree;
  // Nothing is on disk yet, so Load fails.
  EXPECT_FALSE(store.Load(&tree));

  ASSERT_TRUE(Put(store, "A", 1));
  ASSERT_TRUE(Put(store, "B", 2));

  ASSERT_TRUE(store.Load(&tree));
  EXPECT_EQ(*tree.FindValue(kGlobal, "A"), SettingsValue::Integer(1));
  EXPECT_EQ(*tree.FindValue(kGlobal, "B"), SettingsValue::Integer(2));
  struct stat info {};
  ASSERT_EQ(stat(File().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(File().parent_path().c_str(), &info), 0);
  // The folders the store makes are private to the user as well, with mode 0700.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // No temporary file is left behind.
  EXPECT_EQ(FolderEntries(File().parent_path()), std::vector<std::string>{"settings.json"});
}

// A file made with looser permissions is narrowed to 0600 when it is written again.
TEST_F(JsonSettingsFileStoreTest, ExistingFileGetsMode0600OnRewrite) {
  fs::create_directories(File().parent_path());
  dir_.WriteFile("config/Vesk/settings.json", "{}");
  chmod(File().c_str(), 0644);
  JsonSettingsFile store = Store();
  ASSERT_TRUE(Put(store, "A", 1));
  struct stat info {};
  ASSERT_EQ(stat(File().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(JsonSettingsFileStoreTest, DeclinedChangeAndReadOnlyStoreWriteNothing) {
  fs::create_directories(File().parent_path());
  std::string before = "{\"K\": {\"v\": 1}}";
  dir_.WriteFile("config/Vesk/settings.json", before);

  JsonSettingsFile store = Store();
  // The callback changes the tree but returns false, so Update reports failure and writes nothing.
  EXPECT_FALSE(store.Update([](SettingsTree& tree) {
    tree.SetValue("K", "v", SettingsValue::Integer(2));
    return false;
  }));
  JsonSettingsFile read_only = Store(JsonSettingsFile::Access::kReadOnly);
  EXPECT_FALSE(Put(read_only, "A", 1));

  EXPECT_EQ(TempDir::ReadFile(File()), before);
  SettingsTree tree;
  // A read-only store can still read.
  EXPECT_TRUE(read_only.Load(&tree));
}

TEST_F(JsonSettingsFileStoreTest, MalformedFileReadsAsEmptyAndIsKeptAsideOnWrite) {
  fs::create_directories(File().parent_path());
  // The trailing comma and the comment make this text invalid JSON.
  const std::string hand_written = "{\"K\": {\"v\": 1,}}  // my notes";
  dir_.WriteFile("config/Vesk/settings.json", hand_written);
  JsonSettingsFile store = Store();

  SettingsTree tree;
  EXPECT_FALSE(store.Load(&tree));
  EXPECT_TRUE(tree.empty());

  ASSERT_TRUE(Put(store, "A", 1));
  // The rejected text is kept in settings.json.bad instead of being lost when the new file
  // replaces it.
  EXPECT_EQ(TempDir::ReadFile(File().string() + ".bad"), hand_written);
  ASSERT_TRUE(store.Load(&tree));
  // The new file starts from an empty tree, not from the one that could not be parsed.
  EXPECT_FALSE(tree.HasKey("K"));
  EXPECT_EQ(*tree.FindValue(kGlobal, "A"), SettingsValue::Integer(1));
}

TEST_F(JsonSettingsFileStoreTest, UnreadableOrUnwritablePlaceLeavesEverythingAsItWas) {
  // A folder where the file should be cannot be read; a write must not replace it.
  fs::create_directories(File());
  JsonSettingsFile store = Store();
  SettingsTree tree;
  EXPECT_FALSE(store.Load(&tree));
  EXPECT_FALSE(Put(store, "A", 1));
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_EQ(FolderEntries(File().parent_path()), std::vector<std::string>{"settings.json"});

  // A file where a folder should be: the folder cannot be made, nothing is written.
  dir_.WriteFile("blocker", "x");
  JsonSettingsFile blocked((dir_.path() / "blocker" / "settings.json").string(),
                           JsonSettingsFile::Access::kReadWrite);
  EXPECT_FALSE(blocked.Load(&tree));
  EXPECT_FALSE(Put(blocked, "A", 1));
  EXPECT_EQ(TempDir::ReadFile(dir_.path() / "blocker"), "x");

  // An empty path is refused for both reading and writing.
  JsonSettingsFile nowhere("", JsonSettingsFile::Access::kReadWrite);
  EXPECT_FALSE(nowhere.Load(&tree));
  EXPECT_FALSE(Put(nowhere, "A", 1));
}

// A write cut short by a kill leaves its temporary file beside the settings; the next write
// removes it, while a file of a process that still runs (its write going on) stays.
TEST_F(JsonSettingsFileStoreTest, WriteRemovesTemporaryFilesOfKilledWrites) {
  // A child that exits at once and is then reaped gives the id of a process that no longer runs.
  const pid_t gone = fork();
  // _exit skips the exit handlers and stream flushing that the child inherited from the test
  // process.
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  fs::create_directories(File().parent_path());
  const std::string dead = ".settings.json.tmp-" + std::to_string(gone) + "-abcdefgh";
  // The parent of the test process is still running, so its temporary file must be kept.
  const std::string alive = ".settings.json.tmp-" + std::to_string(getppid()) + "-abcdefgh";
  dir_.WriteFile("config/Vesk/" + dead, "{\"K\": {");
  dir_.WriteFile("config/Vesk/" + alive, "{\"K\": {");

  JsonSettingsFile store = Store();
  ASSERT_TRUE(Put(store, "A", 1));
  // Only the temporary file of the dead process has gone.
  EXPECT_EQ(FolderEntries(File().parent_path()),
            (std::vector<std::string>{alive, "settings.json"}));
}

TEST_F(JsonSettingsFileStoreTest, LoadSeesEveryNewVersionOfTheFile) {
  // Loads are served from the version read last while the file stays the same; an edit in
  // place of the same size, a replacement and a removal must all be seen.
  fs::create_directories(File().parent_path());
  JsonSettingsFile store = Store();
  // Returns nullopt when Load fails; otherwise it reads ComPort, which must then be present.
  auto comport = [&]() -> std::optional<int> {
    SettingsTree tree;
    if (!store.Load(&tree)) return std::nullopt;
    return tree.FindValue("K", "ComPort")->integer();
  };
  dir_.WriteFile("config/Vesk/settings.json", R"({"K": {"ComPort": 3}})");
  EXPECT_EQ(comport(), 3);
  EXPECT_EQ(comport(), 3);
  // The new text has the same length as before, so only the contents change.
  dir_.WriteFile("config/Vesk/settings.json", R"({"K": {"ComPort": 4}})");
  EXPECT_EQ(comport(), 4);
  ASSERT_TRUE(store.Update([](SettingsTree& tree) {
    tree.SetValue("K", "ComPort", SettingsValue::Integer(5));
    return true;
  }));
  // A change made through the store is seen by that same store's next Load.
  EXPECT_EQ(comport(), 5);
  fs::remove(File());
  EXPECT_EQ(comport(), std::nullopt);
}

// A FIFO sits at the file's path. Load and Update must both fail without waiting for a writer, and
// the FIFO must stay where it is.
TEST_F(JsonSettingsFileStoreTest, PipeInPlaceOfTheFileDoesNotHang) {
  fs::create_directories(File().parent_path());
  ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);
  JsonSettingsFile store = Store();
  SettingsTree tree;
  EXPECT_FALSE(store.Load(&tree));
  EXPECT_FALSE(Put(store, "A", 1));
  EXPECT_TRUE(fs::is_fifo(File()));
}

TEST(SettingsFilePathTest, FollowsXdgConfigHomeThenHome) {
  struct Case {
    std::optional<std::string> config_home;
    std::optional<std::string> home;
    std::string expected;
  };
  // XDG_CONFIG_HOME is used when it holds an absolute path; when it is unset, empty or relative,
  // the path falls back to $HOME/.config.
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/Vesk/PS-T58A-T312/settings.json"},
      {std::nullopt, "/home/u", "/home/u/.config/Vesk/PS-T58A-T312/settings.json"},
      {"", "/home/u", "/home/u/.config/Vesk/PS-T58A-T312/settings.json"},
      // A relative folder would depend on where the program was started: ignored.
      {"relative/cfg", "/home/u", "/home/u/.config/Vesk/PS-T58A-T312/settings.json"},
  };
  for (const Case& c : cases) {
    ScopedEnv config("XDG_CONFIG_HOME", c.config_home);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(UserSettingsFilePath(), c.expected) << c.config_home.value_or("(unset)");
  }
  // The machine file defaults to a folder under /etc/xdg, or lies under the folder given as the
  // argument.
  EXPECT_EQ(MachineSettingsFilePath(), "/etc/xdg/Vesk/PS-T58A-T312/settings.json");
  EXPECT_EQ(MachineSettingsFilePath("/opt/etc"), "/opt/etc/Vesk/PS-T58A-T312/settings.json");
}

}  // namespace
