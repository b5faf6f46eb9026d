/*
 * Keeps the sheets' column widths in the settings tree. Reads and deletions go through the
 * ProgramSettings helpers, and a write sets every given value within one Update of the store.
 */
#include "app/settings_width_store.h"

#include "app/program_settings.h"

int SettingsWidthStore::ReadInteger(const std::string& key_path, const std::string& value_name) {
  return ProgramSettings::ReadInteger(*store_, key_path, value_name);
}

bool SettingsWidthStore::WriteIntegers(const std::string& key_path,
                                       const std::vector<std::pair<std::string, int>>& values) {
  // A key path without a canonical form is refused before the store is touched.
  if (SettingsTree::CanonicalPath(key_path).empty()) return false;
  // All the pairs are set inside a single Update, whose lambda always returns true; the result is
  // whatever Update answers.
  return store_->Update([&](SettingsTree& tree) {
    for (const auto& [name, value] : values) {
      tree.SetValue(key_path, name, SettingsValue::Integer(value));
    }
    return true;
  });
}

bool SettingsWidthStore::DeleteKey(const std::string& key_path, const std::string& subkey_name) {
  return ProgramSettings::DeleteKey(*store_, key_path, subkey_name);
}
