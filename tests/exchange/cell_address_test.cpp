/*
 * Tests how typed cell addresses are read into a sheet, a row and an optional column. The address
 * is split at colons that no backslash escapes, and an "address=value" entry is split at its first
 * unescaped equals sign. Each accepted address is written back with Text() and parsed again, and
 * must give the same parts. Each refused one must quote the typed text in its error.
 */
#include "exchange/cell_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(CellAddress, SplitsAtUnescapedColons) {
  struct Case {
    const char* typed;
    bool ok;
    const char* sheet;
    const char* row;
    // The column is nullopt when the address has only two parts.
    std::optional<std::string> column;
  } cases[] = {
      {"int:16:Comment", true, "int", "16", "Comment"},
      {"dscset:DSC self ID (your MMSI)", true, "dscset", "DSC self ID (your MMSI)", std::nullopt},
      {"common:Time\\: zone:Value", true, "common", "Time: zone", "Value"},
      {"a\\\\b:1", true, "a\\b", "1", std::nullopt},
      {"x\\=y:1", true, "x=y", "1", std::nullopt},
      {"int", false, "", "", std::nullopt},
      {"int:16:Comment:more", false, "", "", std::nullopt},
      {"int::Comment", false, "", "", std::nullopt},
      {":16", false, "", "", std::nullopt},
      {"int:16: ", false, "", "", std::nullopt},
      {"int:16\\", false, "", "", std::nullopt},
  };
  // For example, the C++ text "common:Time\\: zone:Value" reaches the parser as common:Time\:
  // zone:Value. The escaped colon stays inside the row as "Time: zone", which leaves three parts.
  for (const Case& c : cases) {
    CellAddress address;
    std::string error;
    ASSERT_EQ(ParseCellAddress(c.typed, &address, &error), c.ok) << c.typed << ": " << error;
    if (!c.ok) {
      // The error message must quote the refused text.
      EXPECT_NE(error.find(c.typed), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(address.sheet, c.sheet) << c.typed;
    EXPECT_EQ(address.row, c.row) << c.typed;
    EXPECT_EQ(address.column, c.column) << c.typed;
    // Written back, the address reads the same again.
    CellAddress again;
    ASSERT_TRUE(ParseCellAddress(address.Text(), &again, &error)) << address.Text();
    EXPECT_EQ(again.sheet, address.sheet);
    EXPECT_EQ(again.row, address.row);
    EXPECT_EQ(again.column, address.column);
  }
}

TEST(CellAddress, ValueStartsAfterTheFirstUnescapedEquals) {
  struct Case {
    const char* typed;
    bool ok;
    const char* address;
    const char* value;
  } cases[] = {
      {"int:16:Comment=SOS", true, "int:16:Comment", "SOS"},
      {"int:16:Comment=A=B", true, "int:16:Comment", "A=B"},
      {"int:16:Comment=", true, "int:16:Comment", ""},
      {"x\\=y:1=2", true, "x\\=y:1", "2"},
      {"int:16:Comment", false, "", ""},
      {"=SOS", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string address;
    std::string value;
    std::string error;
    // In "x\\=y:1=2" the escaped equals sign belongs to the address. The address is returned with
    // its backslash, as "x\=y:1", and the value is "2": this split keeps escapes for
    // ParseCellAddress to resolve.
    ASSERT_EQ(SplitAddressAndValue(c.typed, &address, &value, &error), c.ok) << c.typed;
    if (!c.ok) continue;
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace
