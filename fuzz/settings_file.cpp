// Fuzzes the settings file reader: the file format on its own, and the settings read through
// it by ProgramSettings.
//
// Properties checked: a refused file leaves no tree behind; an accepted file prints to a text
// that parses back to the same tree; whatever the file holds, the settings come out within
// their clamps and no more than ten recent files are kept; the settings, which cannot be
// written back here, say so once when they are put away.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/program_settings.h"
#include "platform/json_settings_file.h"
#include "platform/screen_query.h"
#include "platform/settings_store.h"
#include "quiet_ui.h"

namespace {

struct Stores {
  std::string folder;
  std::string user_path;
  JsonSettingsFile user{"", JsonSettingsFile::Access::kReadOnly};
  JsonSettingsFile machine{"", JsonSettingsFile::Access::kReadOnly};
  QuietUi ui;
  const FixedScreenQuery screen{kFallbackScreenSize.width, kFallbackScreenSize.height};
  const SettingsContext context{{user, machine}, ui, screen};
};

// One private folder for the whole run: the user file that each input is written to (read
// only for the program, so that nothing is written back), an absent machine-wide file and
// the lock file.
Stores& TheStores() {
  static Stores* stores = [] {
    auto* s = new Stores;
    char pattern[] = "/tmp/fuzz-settings-XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    s->folder = pattern;
    s->user_path = s->folder + "/settings.json";
    s->user = JsonSettingsFile(s->user_path, JsonSettingsFile::Access::kReadOnly);
    s->machine = JsonSettingsFile(s->folder + "/machine.json", JsonSettingsFile::Access::kReadOnly);
    setenv("XDG_RUNTIME_DIR", s->folder.c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(TheStores().folder); });
    return s;
  }();
  return *stores;
}

void Check(bool condition) {
  if (!condition) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  SettingsTree tree;
  if (JsonSettingsFile::Parse(text, &tree)) {
    SettingsTree again;
    Check(JsonSettingsFile::Parse(JsonSettingsFile::Print(tree), &again));
    Check(again == tree);
  } else {
    Check(tree.empty());
  }

  Stores& stores = TheStores();
  FILE* file = std::fopen(stores.user_path.c_str(), "wb");
  Check(file != nullptr);
  Check(std::fwrite(data, 1, size, file) == size);
  Check(std::fclose(file) == 0);

  stores.ui.messages = 0;
  {
    ProgramSettings env("fuzz settings", "Software\\Vesk\\PS-T58A/T312",
                        "Software\\Vesk\\PS-T58A/T312", stores.context);
    Check(env.IsFirstInstance());
    Check(env.marker == ProgramSettings::kSettingsMarker);
    Check(env.com_port >= 1 && env.com_port <= 256);
    Check(env.com_speed_high == 0 || env.com_speed_high == 1);
    Check(env.font_size_percentage >= 25 && env.font_size_percentage <= 1000);
    Check(env.printer_font_size >= 8 && env.printer_font_size <= 12);
    Check(env.recent.Count() <= ProgramSettings::kRecentCapacity);
    for (const auto& [port, path] : env.port_map) Check(port >= 1 && port <= 256 && !path.empty());
  }
  Check(stores.ui.messages == 1);
  return 0;
}
