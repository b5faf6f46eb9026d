// Every definition in the program's main overlay goes through the program's own parsers:
// sheets, trees, menus and selection lists. A fault in any of them is fatal in the program,
// so a damaged definition shows up here as a failed test instead of a program that stops.
#include <gtest/gtest.h>

#include <string>

#include "base/overlays.h"
#include "base/text_store.h"
#include "content/content_support.h"
#include "sheet/body_definition.h"
#include "sheet/selection_list.h"
#include "sheet/sheet_definition.h"

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Stem(const std::string& key, const std::string& tail) {
  return key.substr(0, key.size() - tail.size());
}

class ProgramOverlay : public ::testing::Test {
 protected:
  void SetUp() override { store_.SetFile(DataDir() + "/PST58A_T312.OVL"); }

  const OverlayEntries& entries() {
    static const OverlayEntries overlay = ReadOverlay(DataDir() + "/PST58A_T312.OVL");
    return overlay;
  }
  bool Has(const std::string& key) { return entries().bodies.count(key) > 0; }

  TextStore store_;
};

TEST_F(ProgramOverlay, EverySheetDefinitionParses) {
  int sheets = 0;
  for (const auto& [key, body] : entries().bodies) {
    if (!EndsWith(key, "_Cells")) continue;
    const std::string name = Stem(key, "_Cells");
    if (!Has(name + "_Style") || !Has(name + "_BasicCell")) continue;
    SCOPED_TRACE(name);
    SheetDefinition sheet = ReadSheetDefinition(store_, name, nullptr);
    EXPECT_GT(sheet.layout.columns, 0);
    EXPECT_FALSE(sheet.cells.empty());
    ++sheets;
  }
  EXPECT_GT(sheets, 0);
}

TEST_F(ProgramOverlay, EveryTreeAndMenuBodyParses) {
  for (const auto& [key, body] : entries().bodies) {
    if (!EndsWith(key, "_Body")) continue;
    const std::string name = Stem(key, "_Body");
    SCOPED_TRACE(name);
    BodyDefinition definition = ReadBody(store_, name);
    EXPECT_FALSE(definition.items.empty());
  }
}

TEST_F(ProgramOverlay, EverySelectionListHasChoices) {
  for (const auto& [key, body] : entries().bodies) {
    if (key.rfind("GI_Sheet_Sel_", 0) != 0 || !EndsWith(key, "_Cells")) continue;
    const std::string name = Stem(key, "_Cells");
    SCOPED_TRACE(name);
    EXPECT_FALSE(ReadSelectionList(store_, name).empty());
  }
}

}  // namespace
