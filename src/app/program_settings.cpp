/*
 * Keeps the program's settings in memory, loads them from the per-user and machine-wide stores and
 * saves them when the object goes away. The constructor claims the instance guard. For the first
 * instance it runs ReadSettings: a strict ReadUserBlock, then ReadUserExtras and
 * ReadMachineValues, with ApplyDefaults replacing everything when the block fails or the marker is
 * wrong. The destructor writes every section through WriteSettings in one store update and then
 * releases the guard. The static utilities work on any store, apart from the members.
 */
#include "app/program_settings.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/window_bounds.h"
#include "platform/instance_guard.h"
#include "platform/program_path.h"
#include "platform/screen_query.h"
#include "platform/settings_store.h"
#include "platform/settings_tree.h"
#include "platform/ui_service.h"
#include "platform/user_account.h"

namespace {

// Reads the values of one key strictly: an integer must be there and
// be an integer; a missing string reads as empty, a string of the wrong type is a failure.
class KeyReader {
 public:
  KeyReader(const SettingsTree& tree, std::string path) : tree_(tree), path_(std::move(path)) {}

  bool Exists() const { return tree_.HasKey(path_); }

  bool Integer(const char* name, int* out) const {
    const SettingsValue* value = tree_.FindValue(path_, name);
    // A missing value and a value of another type both fail, so a block read stops at the first
    // gap.
    if (value == nullptr || value->kind() != SettingsValue::Kind::kInteger) return false;
    *out = value->integer();
    return true;
  }

  bool String(const std::string& name, std::string* out) const {
    const SettingsValue* value = tree_.FindValue(path_, name);
    if (value == nullptr) {
      out->clear();
      return true;
    }
    if (value->kind() != SettingsValue::Kind::kString) return false;
    *out = value->text();
    return true;
  }

 private:
  const SettingsTree& tree_;
  std::string path_;
};

std::string RecentValueName(int index) {
  return "Recent" + std::to_string(index);
}

// A port map value name: the decimal port number 1 .. 256, digits only.
bool ParsePortNumber(const std::string& name, int* port) {
  // At most three characters: "256" passes, "0256" is refused before its value is looked at, and
  // the sum cannot overflow.
  if (name.empty() || name.size() > 3) return false;
  int value = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // Example: "03" reads as 3 and is written back as "3"; "0" and "257" are refused.
  if (value < 1 || value > ProgramSettings::kMaxComPort) return false;
  *port = value;
  return true;
}

}  // namespace

ProgramSettings::ProgramSettings(std::string mutex_name, std::string user_key,
                                 std::string machine_key, const SettingsContext& context)
    : context_(context),
      mutex_name_(std::move(mutex_name)),
      user_key_(std::move(user_key)),
      machine_key_(std::move(machine_key)) {
  // The guard is claimed before anything is read, so a second instance never reads the settings.
  guard_ = ClaimInstanceGuard(mutex_name_);
  first_instance_ = guard_->state() != InstanceGuard::State::kOtherRunning;
  // A later instance keeps every member at its initializer and never writes back, since the
  // destructor checks first_instance_.
  if (!first_instance_) return;
  ReadSettings();
  // A block that read fine but carries another marker is discarded here. After a failed block,
  // ReadSettings has already set the marker, so defaults are not applied twice.
  if (marker != kSettingsMarker) ApplyDefaults();
}

// No guard is claimed, so guard_ stays empty and the destructor's reset does nothing; read_only_
// blocks the write-back.
ProgramSettings::ProgramSettings(ReadOnly, std::string user_key, std::string machine_key,
                                 const SettingsContext& context)
    : context_(context),
      user_key_(std::move(user_key)),
      machine_key_(std::move(machine_key)),
      first_instance_(true),
      read_only_(true) {
  ReadSettings();
  if (marker != kSettingsMarker) ApplyDefaults();
}

ProgramSettings::~ProgramSettings() {
  if (first_instance_ && !read_only_ && marker == kSettingsMarker) {
    SettingsStore& store = context_.stores.user;
    // All sections are written inside one Update, so they are stored together.
    const bool saved = store.Update([this](SettingsTree& tree) {
      WriteSettings(tree);
      return true;
    });
    // The store is left as it was; the user should know that this run's changes (recent
    // files, window place, port) will not be there next time, and where to look.
    if (!saved) {
      std::string text = "Your settings could not be saved";
      if (const std::string where = store.Location(); !where.empty()) text += " to " + where;
      text +=
          ": the folder or the file cannot be written, or the disk is full. The settings "
          "saved before are kept as they were.";
      // The overlays are gone by now: the caption is the program's file name.
      context_.ui.ShowMessage(ProgramFileName(), text, MsgIcon::Warning, MsgButtons::Ok);
    }
  }
  guard_.reset();
}

void ProgramSettings::ApplyDefaults() {
  marker = kSettingsMarker;
  toolbar_visible = true;
  ch_list_type = true;  // the channels in use first; every position is one switch away
  current_directory.clear();
  recent = RecentFiles(kRecentCapacity);
  font_size_percentage = 100;
  printer_font_size = 10;
  com_port = 1;
  com_speed_high = 0;
  // No size is saved yet: a first start opens wide enough for the tree and the overview.
  const ScreenArea work = context_.screen.PrimaryWorkArea();
  // FirstStartBounds takes the work area as left, top, right, bottom; a work area at 0,0 of 1920
  // by 1040 is passed as 0, 0, 1920, 1040.
  const WindowBounds first =
      FirstStartBounds({work.left, work.top, work.left + work.width, work.top + work.height});
  left = first.left;
  top = first.top;
  width = first.width;
  height = first.height;
  splitter_v = kDefaultTreeWidth;
  model_type = 7;
  // Clearing the names here is why a wrong marker also discards the machine-wide user and company
  // name read earlier.
  user_name.clear();
  company_name.clear();
  port_map.clear();
  maker_key = kDefaultMakerKey;
  backups_kept = kDefaultBackupsKept;
  verify_after_write = false;
}

std::string ProgramSettings::Section(const char* name) const {
  return user_key_ + "\\" + name;
}

void ProgramSettings::ReadSettings() {
  // A store that cannot be read gives an empty tree, whose first section is missing.
  SettingsTree tree;
  context_.stores.user.Load(&tree);
  // ApplyDefaults runs before the extras and the machine values, so those are read over the
  // defaults instead of being wiped by them.
  if (!ReadUserBlock(tree)) ApplyDefaults();
  ReadUserExtras(tree);
  ReadMachineValues();
}

bool ProgramSettings::ReadUserBlock(const SettingsTree& tree) {
  int value = 0;

  KeyReader global(tree, Section("Global"));
  // The marker only has to be an integer here; its value is compared later by the constructor.
  if (!global.Exists() || !global.Integer("BBT", &marker)) return false;
  if (!global.Integer("ComPort", &value)) return false;
  // Clamps instead of failing: 0 becomes 1 and 300 becomes 256.
  com_port = std::clamp(value, 1, kMaxComPort);
  if (!global.Integer("ComSpeedHigh", &value)) return false;
  com_speed_high = std::clamp(value, 0, 1);
  if (!global.String("Current Directory", &current_directory)) return false;

  // Appending folds spellings of one path into the later one, empty values included.
  KeyReader recent_list(tree, Section("Recent File List"));
  if (!recent_list.Exists()) return false;
  for (int i = 0; i < kRecentCapacity; ++i) {
    std::string path;
    if (!recent_list.String(RecentValueName(i), &path)) return false;
    recent.Append(path);
  }

  KeyReader view(tree, Section("View Option"));
  if (!view.Exists() || !view.Integer("FontSize Percentage", &value)) return false;
  font_size_percentage = std::clamp(value, 25, 1000);
  if (!view.Integer("Toolbar Visible", &value)) return false;
  toolbar_visible = value != 0;
  if (!view.Integer("FontSize Printer", &value)) return false;
  printer_font_size = std::clamp(value, 8, 12);

  KeyReader window(tree, Section("Window Position"));
  if (!window.Exists() || !window.Integer("Left", &left) || !window.Integer("Top", &top) ||
      !window.Integer("Width", &width) || !window.Integer("Height", &height) ||
      !window.Integer("SplitterV", &splitter_v)) {
    return false;
  }

  KeyReader setup(tree, Section("Setup"));
  if (!setup.Exists() || !setup.Integer("ModelType", &model_type)) return false;
  if (!setup.Integer("ChListType", &value)) return false;
  ch_list_type = value != 0;
  return true;
}

void ProgramSettings::ReadUserExtras(const SettingsTree& tree) {
  // Each extra starts at its default, so a missing or mistyped value leaves the default rather
  // than the previous value.
  maker_key = kDefaultMakerKey;
  const SettingsValue* key = tree.FindValue(Section("Setup"), "MakerKey");
  if (key != nullptr && key->kind() == SettingsValue::Kind::kString) maker_key = key->text();

  backups_kept = kDefaultBackupsKept;
  verify_after_write = false;
  const std::string safety = Section("Safety");
  const SettingsValue* kept = tree.FindValue(safety, "BackupsKept");
  if (kept != nullptr && kept->kind() == SettingsValue::Kind::kInteger) {
    backups_kept = std::clamp(kept->integer(), 0, kMaxBackupsKept);
  }
  const SettingsValue* verify = tree.FindValue(safety, "VerifyAfterWrite");
  if (verify != nullptr && verify->kind() == SettingsValue::Kind::kInteger) {
    verify_after_write = verify->integer() != 0;
  }

  // Entries that fail the checks are dropped and disappear from the store at the next write, since
  // WriteSettings replaces the key.
  port_map.clear();
  std::string map = Section("PortMap");
  for (const std::string& name : tree.ValueNames(map)) {
    int port = 0;
    const SettingsValue* path = tree.FindValue(map, name);
    // Name, type and a non-empty path are all checked, so each entry kept maps 1 .. 256 to a path.
    if (ParsePortNumber(name, &port) && path->kind() == SettingsValue::Kind::kString &&
        !path->text().empty()) {
      port_map[port] = path->text();
    }
  }
}

std::string ProgramSettings::RegisteredName() const {
  return user_name.empty() ? UserFullName() : user_name;
}

void ProgramSettings::ReadMachineValues() {
  SettingsTree tree;
  if (!context_.stores.machine.Load(&tree)) return;
  KeyReader machine(tree, machine_key_);
  // CompanyName is skipped when the key is missing or UserName has the wrong type. Its own result
  // is ignored, so a mistyped CompanyName keeps its previous value.
  if (!machine.Exists() || !machine.String("UserName", &user_name)) return;
  machine.String("CompanyName", &company_name);
}

void ProgramSettings::WriteSettings(SettingsTree& tree) const {
  auto integer = [&tree](const std::string& key, const char* name, int value) {
    tree.SetValue(key, name, SettingsValue::Integer(value));
  };
  auto string = [&tree](const std::string& key, const std::string& name, const std::string& text) {
    tree.SetValue(key, name, SettingsValue::String(text));
  };

  std::string global = Section("Global");
  integer(global, "BBT", kSettingsMarker);
  integer(global, "ComPort", com_port);
  integer(global, "ComSpeedHigh", com_speed_high);
  string(global, "Current Directory", current_directory);

  std::string recent_list = Section("Recent File List");
  for (int i = 0; i < kRecentCapacity; ++i) {
    // DisplayText with an empty default writes "" past the end of the list, so all ten values
    // exist for the next strict read.
    string(recent_list, RecentValueName(i), recent.DisplayText(i, ""));
  }

  std::string view = Section("View Option");
  integer(view, "FontSize Percentage", font_size_percentage);
  integer(view, "Toolbar Visible", toolbar_visible ? 1 : 0);
  integer(view, "FontSize Printer", printer_font_size);

  std::string window = Section("Window Position");
  integer(window, "Left", left);
  integer(window, "Top", top);
  integer(window, "Width", width);
  integer(window, "Height", height);
  integer(window, "SplitterV", splitter_v);

  std::string setup = Section("Setup");
  integer(setup, "ModelType", model_type);
  integer(setup, "ChListType", ch_list_type ? 1 : 0);
  string(setup, "MakerKey", maker_key);

  std::string safety = Section("Safety");
  integer(safety, "BackupsKept", backups_kept);
  integer(safety, "VerifyAfterWrite", verify_after_write ? 1 : 0);

  // Replaced as a whole, so that a mapping removed during the run is gone. Entries the reader
  // would skip are not written.
  std::string map = Section("PortMap");
  tree.DeleteKey(map);
  tree.CreateKey(map);
  for (const auto& [port, path] : port_map) {
    // The same range and non-empty checks as the reader, so every entry written is read back.
    if (port >= 1 && port <= kMaxComPort && !path.empty()) string(map, std::to_string(port), path);
  }
}

int ProgramSettings::ReadInteger(SettingsStore& root, const std::string& key_path,
                                 const std::string& value_name) {
  SettingsTree tree;
  if (!root.Load(&tree)) return -1;
  const SettingsValue* value = tree.FindValue(key_path, value_name);
  if (value == nullptr || value->kind() != SettingsValue::Kind::kInteger) return -1;
  return value->integer();
}

bool ProgramSettings::WriteInteger(SettingsStore& root, const std::string& key_path, int value,
                                   const std::string& value_name) {
  // A key path whose canonical form is empty is refused before the store is loaded or written.
  if (SettingsTree::CanonicalPath(key_path).empty()) return false;
  return root.Update([&](SettingsTree& tree) {
    tree.SetValue(key_path, value_name, SettingsValue::Integer(value));
    return true;
  });
}

bool ProgramSettings::DeleteKey(SettingsStore& root, const std::string& key_path,
                                const std::string& subkey_name) {
  if (SettingsTree::CanonicalPath(subkey_name).empty()) return false;
  return root.Update([&](SettingsTree& tree) {
    // Returning false from the update when key_path is missing or the delete fails is what makes
    // the call report false.
    return tree.HasKey(key_path) && tree.DeleteKey(key_path + "\\" + subkey_name);
  });
}
