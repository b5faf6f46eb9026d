/*
 * Round trip of column widths through a JSON settings file. ReadInteger gives -1 for a value never
 * stored, WriteIntegers reports whether the store kept the values, and the values outlive the file
 * object that wrote them.
 */
#include "app/settings_width_store.h"

#include <gtest/gtest.h>

#include "platform/json_settings_file.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kKey = "Software\\Vesk\\PS-T58A/T312\\Display\\IntCh\\colwidth";

TEST(SettingsWidthStore, WidthsSurviveInTheSettingsFileAndResetRemovesThem) {
  TempDir dir;
  const std::string path = (dir.path() / "settings.json").string();
  {
    JsonSettingsFile file(path, JsonSettingsFile::Access::kReadWrite);
    SettingsWidthStore widths(file);
    EXPECT_EQ(widths.ReadInteger(kKey, "1"), -1) << "nothing stored yet";
    EXPECT_TRUE(widths.WriteIntegers(kKey, {{"1", 120}, {"2", 64}}));
  }
  JsonSettingsFile reopened(path, JsonSettingsFile::Access::kReadWrite);
  SettingsWidthStore widths(reopened);
  EXPECT_EQ(widths.ReadInteger(kKey, "1"), 120);
  EXPECT_EQ(widths.ReadInteger(kKey, "2"), 64);

  // Deleting the child key IntCh under its parent removes the colwidth key beneath it, so reads
  // fall back to -1.
  EXPECT_TRUE(widths.DeleteKey("Software\\Vesk\\PS-T58A/T312\\Display", "IntCh"));
  EXPECT_EQ(widths.ReadInteger(kKey, "1"), -1);
}

TEST(SettingsWidthStore, AReadOnlyStoreKeepsNothing) {
  TempDir dir;
  JsonSettingsFile machine((dir.path() / "machine.json").string(),
                           JsonSettingsFile::Access::kReadOnly);
  SettingsWidthStore widths(machine);
  // A read-only file refuses the write, and the refused values are not held in memory either.
  EXPECT_FALSE(widths.WriteIntegers(kKey, {{"1", 120}}));
  EXPECT_EQ(widths.ReadInteger(kKey, "1"), -1);
}

}  // namespace
