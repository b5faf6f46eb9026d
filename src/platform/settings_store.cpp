#include "platform/settings_store.h"

#include "platform/json_settings_file.h"

namespace {
SettingsStore* g_user = nullptr;
SettingsStore* g_machine = nullptr;

// The files are found when first needed, so that the environment a program sets up at start
// (or a test's) is the one that counts.
SettingsStore& UserFile() {
  static JsonSettingsFile file(UserSettingsFilePath(), JsonSettingsFile::Access::kReadWrite);
  return file;
}

SettingsStore& MachineFile() {
  static JsonSettingsFile file(MachineSettingsFilePath(), JsonSettingsFile::Access::kReadOnly);
  return file;
}
}  // namespace

SettingsStore& UserSettings() {
  return g_user ? *g_user : UserFile();
}

SettingsStore& MachineSettings() {
  return g_machine ? *g_machine : MachineFile();
}

void InstallSettingsStores(SettingsStore* user, SettingsStore* machine) {
  g_user = user;
  g_machine = machine;
}
