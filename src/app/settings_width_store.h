// Column widths of the sheets kept in the user's settings.
#pragma once

#include "platform/settings_store.h"
#include "sheet/column_width_store.h"

// Reads and writes the sheets' column widths through the settings object's integer
// utilities, in the given settings store (the per-user store). The store must outlive this
// object.
class SettingsWidthStore : public ColumnWidthStore {
 public:
  explicit SettingsWidthStore(SettingsStore& store) : store_(&store) {}

  int ReadInteger(const std::string& key_path, const std::string& value_name) override;
  bool WriteIntegers(const std::string& key_path,
                     const std::vector<std::pair<std::string, int>>& values) override;
  bool DeleteKey(const std::string& key_path, const std::string& subkey_name) override;
  // The settings store's place (its file).
  std::string Location() const override { return store_->Location(); }

 private:
  SettingsStore* store_;
};
