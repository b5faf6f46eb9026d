#include "app/settings_width_store.h"

#include "app/environ.h"

SettingsWidthStore::SettingsWidthStore() : store_(&UserSettings()) {}

int SettingsWidthStore::ReadInteger(const std::string& key_path, const std::string& value_name) {
  return indEnviron::ReadInteger(*store_, key_path, value_name);
}

bool SettingsWidthStore::WriteInteger(const std::string& key_path, int value,
                                      const std::string& value_name) {
  return indEnviron::WriteInteger(*store_, key_path, value, value_name);
}

bool SettingsWidthStore::DeleteKey(const std::string& key_path, const std::string& subkey_name) {
  return indEnviron::DeleteKey(*store_, key_path, subkey_name);
}
