/*
 * Compares the document's image with another image, here a copy of the working image standing for
 * a read. CompareDocumentWith counts the differing bytes and lists, as text, each differing value
 * that a sheet shows. TakeOtherValues writes the other image's values back as one named undo step.
 * The fixture builds the controller, document and workspace over a memory line and starts a new
 * document.
 */
#include "app/value_comparison.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/addressed_sheets.h"
#include "app/document.h"
#include "app/main_controller.h"
#include "app/workspace.h"
#include "exchange/cell_address.h"
#include "radio/eeprom_image.h"
#include "radio/memory_map.h"
#include "support/memory_line.h"
#include "support/program_environment.h"

namespace {

const std::string kDataDir = std::string(PST_SOURCE_DATA_DIR) + "/";

class ValueComparisonTest : public ::testing::Test, protected ProgramEnvironment {
 protected:
  ValueComparisonTest() {
    settings_->model_type = 7;
    settings_->ch_list_type = false;
    controller_ = std::make_unique<MainController>(*settings_, kDataDir, services_);
    document_ = std::make_unique<Document>(*controller_, *settings_, services_);
    WorkspaceOptions options;
    options.program_dir = kDataDir;
    workspace_ =
        std::make_unique<Workspace>(*controller_, *document_, *settings_,
                                    std::make_unique<MemoryLine>(clock_), options, services_);
    workspace_->Attach();
    EXPECT_EQ(document_->NewDocument(), DocumentResult::kDone);
  }
  // Torn down in reverse order of construction: the workspace was built over the document and
  // controller, and the document over the controller.
  ~ValueComparisonTest() override {
    workspace_.reset();
    document_.reset();
    controller_.reset();
  }

  // Types each "sheet key|row|column|value" into the document as a user does.
  void Type(const std::vector<std::vector<std::string>>& values) {
    AddressedSheets sheets(*workspace_);
    for (const std::vector<std::string>& v : values) {
      // An empty column field leaves the address without a column, as for a setting that has no
      // column heading.
      CellAddress address{v[0], v[1], v[2].empty() ? std::nullopt : std::optional(v[2])};
      const CellLookup lookup = FindAddressedCell(sheets.Get(v[0]), address);
      ASSERT_TRUE(lookup.place) << v[1] << " " << lookup.error;
      CellEntry entry{lookup.place->col, lookup.place->row, v[3]};
      // A true result from Give fails the test, so a taken entry gives false.
      ASSERT_FALSE(sheets.Input(v[0]).Give(entry)) << v[1];
    }
  }

  std::vector<std::string> Lines(const ImageComparison& comparison) {
    std::vector<std::string> lines;
    for (const ValueDifference& value : comparison.values) lines.push_back(value.Text());
    return lines;
  }

  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<Workspace> workspace_;
};

// A read (the factory image) against a document with a value of each kind of sheet changed,
// and a byte no sheet shows; then the read's values taken back as one undo step.
TEST_F(ValueComparisonTest, ListsEachValueThatDiffersAndTakesTheOtherBackAsOneStep) {
  EepromImage read;
  read.CopyFrom(workspace_->WorkingImage());
  // A byte that no sheet shows counts among the bytes only.
  const int32_t unshown = memory_map::kMirrorBlock + 4;
  // XOR with 1 flips the lowest bit, so the byte differs from the read whatever its value.
  workspace_->WorkingImage().SetByte(unshown, static_cast<uint8_t>(read.GetByte(unshown) ^ 1));
  const ImageComparison byte_only = CompareDocumentWith(*workspace_, read);
  EXPECT_TRUE(byte_only.values.empty()) << byte_only.values.front().Text();
  EXPECT_EQ(byte_only.bytes, 1u);

  Type({{"GI_Sheet_IntCh", "16", "Comment", "SOS"},
        {"GI_Sheet_DscSet", "DSC self ID (your MMSI)", "", "366123456"},
        {"GI_Sheet_DscId", "1", "MMSI or group ID", "235012345"},
        {"GI_Sheet_DscId", "1", "Name", "SEA DOG"},
        {"GI_Sheet_Waypt", "1", "Name", "HARBOUR"}});

  const ImageComparison comparison = CompareDocumentWith(*workspace_, read);
  const std::vector<std::string> lines = Lines(comparison);
  // Each line gives the sheet's caption, the row and the column heading, then the read's value and
  // the document's value. The DSC self ID has no row, so its line names the setting after the
  // caption.
  for (const char* line : {"INT 16 Comment: 'DISTRESS' -> 'SOS'",
                           "Settings and alarms: DSC self ID (your MMSI): 'Not set' -> '366123456'",
                           "DSC ID 1 MMSI or group ID: '' -> '235012345'",
                           "DSC ID 1 Name: '' -> 'SEA DOG'", "Waypoint 1 Name: '' -> 'HARBOUR'"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  // Comparing changes nothing.
  EXPECT_EQ(workspace_->WorkingImage().GetByte(unshown), read.GetByte(unshown) ^ 1);

  // An empty list of problems means every listed value was taken back. The name passed becomes the
  // undo step's name, as checked below.
  const std::vector<std::string> problems =
      TakeOtherValues(*workspace_, comparison.values, "Take the read's values");
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_TRUE(CompareDocumentWith(*workspace_, read).values.empty());
  EXPECT_EQ(workspace_->UndoStepName(), "Take the read's values");
  workspace_->Undo();
  // Undo restores the typed values, so the comparison gives the same lines, in the same order, as
  // before the take.
  EXPECT_EQ(Lines(CompareDocumentWith(*workspace_, read)), lines);
}

}  // namespace
