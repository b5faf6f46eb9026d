#include "app/settings_width_store.h"

#include "app/program_settings.h"

SettingsWidthStore::SettingsWidthStore() : store_(&UserSettings()) {}

int SettingsWidthStore::ReadInteger(const std::string& key_path, const std::string& value_name) {
  return ProgramSettings::ReadInteger(*store_, key_path, value_name);
}

bool SettingsWidthStore::WriteInteger(const std::string& key_path, int value,
                                      const std::string& value_name) {
  return ProgramSettings::WriteInteger(*store_, key_path, value, value_name);
}

bool SettingsWidthStore::DeleteKey(const std::string& key_path, const std::string& subkey_name) {
  return ProgramSettings::DeleteKey(*store_, key_path, subkey_name);
}
