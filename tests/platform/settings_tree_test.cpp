/*
 * Checks SettingsTree's handling of paths and keys. Paths split at backslashes only, and empty
 * parts are dropped. Key and value names are matched without regard to case and keep the spelling
 * first given. DeleteKey removes a key with everything below it but leaves its siblings and
 * parents, and values set on the root are ignored.
 */
#include "platform/settings_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lists key paths in the order keys() yields them, which the expectations below rely on.
std::vector<std::string> Paths(const SettingsTree& tree) {
  std::vector<std::string> paths;
  for (const auto& entry : tree.keys()) paths.push_back(entry.first);
  return paths;
}

TEST(SettingsTreeTest, CanonicalPathDropsEmptyParts) {
  EXPECT_EQ(SettingsTree::CanonicalPath("Software\\Vesk\\PS-T58A/T312"),
            "Software\\Vesk\\PS-T58A/T312");
  // The leading, doubled and trailing separators all go, leaving "A\B".
  EXPECT_EQ(SettingsTree::CanonicalPath("\\A\\\\B\\"), "A\\B");
  // Nothing but separators canonicalises to "", the root.
  EXPECT_EQ(SettingsTree::CanonicalPath("\\\\"), "");
}

TEST(SettingsTreeTest, KeysAndValuesIgnoreCaseAndKeepTheirFirstSpelling) {
  SettingsTree tree;
  tree.SetValue("Software\\Vesk\\PS-T58A/T312\\Global", "ComPort", SettingsValue::Integer(3));
  // The second write matches the same key and value by case, so it replaces the value with 4 but
  // keeps the first spellings.
  tree.SetValue("SOFTWARE\\vesk\\ps-t58a/t312\\GLOBAL", "COMPORT", SettingsValue::Integer(4));

  // Setting a value creates every key above it as well.
  EXPECT_EQ(Paths(tree),
            (std::vector<std::string>{"Software", "Software\\Vesk", "Software\\Vesk\\PS-T58A/T312",
                                      "Software\\Vesk\\PS-T58A/T312\\Global"}));
  EXPECT_EQ(tree.ValueNames("software\\vesk\\ps-t58a/t312\\global"),
            std::vector<std::string>{"ComPort"});
  const SettingsValue* value = tree.FindValue("Software\\Vesk\\PS-T58A/T312\\Global", "comport");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, SettingsValue::Integer(4));
  // The "/" is part of a key name, not a separator.
  EXPECT_FALSE(tree.HasKey("Software\\Vesk\\PS-T58A"));
}

TEST(SettingsTreeTest, DeleteKeyRemovesTheSubtreeOnly) {
  SettingsTree tree;
  // "A\b\E" lands under the same key as "A\B\C\D"; "A\B C" and "A\BC" only start with the same
  // text and must survive deleting "a\B".
  for (const char* path : {"A\\B\\C\\D", "A\\B C", "A\\BC", "A\\b\\E", "A\\Z"}) {
    tree.SetValue(path, "v", SettingsValue::Integer(1));
  }
  EXPECT_TRUE(tree.DeleteKey("a\\B"));
  EXPECT_EQ(Paths(tree), (std::vector<std::string>{"A", "A\\B C", "A\\BC", "A\\Z"}));

  // A deleted leaf leaves the keys above it.
  EXPECT_TRUE(tree.DeleteKey("A\\Z"));
  EXPECT_TRUE(tree.HasKey("A"));
  EXPECT_FALSE(tree.DeleteKey("A\\Z"));
  // The root cannot be deleted, and it still exists afterwards.
  EXPECT_FALSE(tree.DeleteKey(""));
  EXPECT_TRUE(tree.HasKey(""));
}

TEST(SettingsTreeTest, ValuesOnTheRootAreIgnored) {
  SettingsTree tree;
  // "\" canonicalises to the root, so the value is dropped and the tree stays empty.
  tree.SetValue("\\", "x", SettingsValue::Integer(1));
  EXPECT_TRUE(tree.empty());
  EXPECT_EQ(tree.FindValue("", "x"), nullptr);
}

}  // namespace
