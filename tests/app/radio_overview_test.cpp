#include "app/radio_overview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/workspace.h"
#include "base/cell_tables.h"
#include "radio/memory_map.h"
#include "radio/model_types.h"
#include "support/memory_line.h"
#include "support/program_environment.h"

namespace {

const std::string kDataDir = std::string(PST_SOURCE_DATA_DIR) + "/";

class RadioOverviewTest : public ::testing::Test, protected ProgramEnvironment {
 protected:
  ~RadioOverviewTest() override {
    workspace_.reset();
    document_.reset();
    controller_.reset();
  }

  void Start(int model) {
    workspace_.reset();
    document_.reset();
    controller_.reset();
    settings_->model_type = model;
    // The sheets list every channel position, so that their Use cells can be counted.
    settings_->ch_list_type = false;
    controller_ = std::make_unique<MainController>(*settings_, kDataDir, services_);
    document_ = std::make_unique<Document>(*controller_, *settings_, services_);
    WorkspaceOptions options;
    options.program_dir = kDataDir;
    workspace_ =
        std::make_unique<Workspace>(*controller_, *document_, *settings_,
                                    std::make_unique<MemoryLine>(clock_), options, services_);
    workspace_->Attach();
    ui_.Clear();
  }

  // The texts the sheet shows in the cells of the label, row by row.
  std::vector<std::string> Column(const std::string& sheet_key, int32_t label) {
    EXPECT_TRUE(workspace_->OpenTreeSheet(sheet_key)) << sheet_key;
    Sheet& sheet = *workspace_->CurrentSheet();
    std::vector<std::string> texts;
    for (int row = 0; row < sheet.Rows(); ++row) {
      for (int col = 0; col < sheet.Columns(); ++col) {
        if (sheet.Cell(col, row).label == label) texts.push_back(sheet.CellText(col, row));
      }
    }
    return texts;
  }

  // What the overview page shows in the value cell of the item, opened afresh.
  std::string Shown(OverviewItem item) {
    workspace_->OpenSheet(Workspace::kOverviewSheet);
    Sheet& sheet = *workspace_->CurrentSheet();
    for (int row = 0; row < sheet.Rows(); ++row) {
      for (int col = 0; col < sheet.Columns(); ++col) {
        const CellRecord& cell = sheet.Cell(col, row);
        if (cell.label == CL_Overview_Value && cell.index == static_cast<int32_t>(item)) {
          return sheet.CellText(col, row);
        }
      }
    }
    ADD_FAILURE() << "no value cell " << static_cast<int>(item);
    return "";
  }

  // Commits the text into the cell of the open sheet, as typed and confirmed; no text: presses
  // Space on it.
  void Type(int32_t label, int32_t index, const std::string& text) {
    Sheet& sheet = *workspace_->CurrentSheet();
    for (int row = 0; row < sheet.Rows(); ++row) {
      for (int col = 0; col < sheet.Columns(); ++col) {
        const CellRecord& cell = sheet.Cell(col, row);
        if (cell.label == label && cell.index == index) {
          if (text.empty()) {
            sheet.Action(col, row, kActionSpace, 0);
          } else {
            sheet.Action(col, row, kActionEnter, 0, &text);
          }
          return;
        }
      }
    }
    ADD_FAILURE() << "no cell " << label << "[" << index << "]";
  }

  void ExpectCountsAsTheSheetsShow(int model);

  std::vector<std::string> FindingLines() {
    workspace_->CloseSheet();
    return Column(Workspace::kOverviewSheet, CL_Overview_Finding);
  }

  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<Workspace> workspace_;
};

// The number an overview count starts with ("57 of 304").
int LeadingNumber(const std::string& text) {
  return std::atoi(text.c_str());
}

int CountIf(const std::vector<std::string>& texts, bool (*in_use)(const std::string&)) {
  int count = 0;
  for (const std::string& text : texts) count += in_use(text) ? 1 : 0;
  return count;
}

bool ShowsUse(const std::string& text) {
  return text.starts_with("Use");
}

bool ShowsSomething(const std::string& text) {
  return !text.empty();
}

// The counts agree with what the sheets themselves show in use: channels whose Use column
// says "Use", free channels whose row (234 + k) a plan shown uses, DSC IDs and waypoints whose
// row shows an entry. A plan the tree does not offer is reported switched off.
void RadioOverviewTest::ExpectCountsAsTheSheetsShow(int model) {
  struct Plan {
    OverviewItem item;
    const char* sheet;
  };
  const Plan plans[] = {{OverviewItem::kIntChannels, "GI_Sheet_IntCh"},
                        {OverviewItem::kUsaChannels, "GI_Sheet_UsaCh"},
                        {OverviewItem::kCanChannels, "GI_Sheet_CanCh"}};
  std::vector<bool> free_used(memory_map::kFreeChannelCount, false);
  for (const Plan& plan : plans) {
    if (!workspace_->ShowsSheet(plan.sheet)) {
      EXPECT_EQ(Shown(plan.item), "This channel plan is switched off") << plan.sheet;
      continue;
    }
    const std::vector<std::string> use = Column(plan.sheet, CL_ChList_Atr);
    ASSERT_EQ(use.size(), size_t{memory_map::kChannelPositions}) << plan.sheet;
    EXPECT_EQ(LeadingNumber(Shown(plan.item)), CountIf(use, ShowsUse)) << plan.sheet;
    for (int k = 0; k < memory_map::kFreeChannelCount; ++k) {
      if (ShowsUse(use[static_cast<size_t>(memory_map::kMarinePositions + k)])) {
        free_used[static_cast<size_t>(k)] = true;
      }
    }
  }
  EXPECT_EQ(LeadingNumber(Shown(OverviewItem::kFreeChannels)),
            std::count(free_used.begin(), free_used.end(), true));
  EXPECT_EQ(LeadingNumber(Shown(OverviewItem::kDscIds)),
            CountIf(Column("GI_Sheet_DscId", CL_DscIndId_Id), ShowsSomething));
  if (IsHighFamily(model)) {
    EXPECT_EQ(LeadingNumber(Shown(OverviewItem::kWaypoints)),
              CountIf(Column("GI_Sheet_Waypt", CL_Waypt_Name), ShowsSomething));
  } else {
    EXPECT_FALSE(workspace_->ShowsSheet("GI_Sheet_Waypt"));
    EXPECT_EQ(Shown(OverviewItem::kWaypoints), "Mobile sets keep no waypoints");
  }
}

// Every model type's default image, and one with entries typed into its sheets.
TEST_F(RadioOverviewTest, CountsAgreeWithTheSheets) {
  for (int model = kFirstModelType; model <= kLastModelType; ++model) {
    SCOPED_TRACE("model type " + std::to_string(model));
    Start(model);
    ExpectCountsAsTheSheetsShow(model);
    EXPECT_EQ(Shown(OverviewItem::kOrigin),
              "The default image of the model type, not read from a radio or a file");
    EXPECT_EQ(FindingLines(),
              std::vector<std::string>{"All clear: the warning check marks no value, so the data "
                                       "can be written into the radio."});
  }

  Start(11);
  ASSERT_TRUE(workspace_->OpenTreeSheet("GI_Sheet_DscId"));
  Type(CL_DscIndId_Id, 2, "211234560");
  Type(CL_DscIndId_Comment, 2, "HARBOUR");
  Type(CL_DscIndId_Id, 40, "257000010");
  Type(CL_DscIndId_Comment, 40, "FRIEND");
  ASSERT_TRUE(workspace_->OpenTreeSheet("GI_Sheet_Waypt"));
  Type(CL_Waypt_Name, 0, "HOME");
  Type(CL_Waypt_Name, 49, "REEF");
  Type(CL_Waypt_Name, 50, "MOB");
  ASSERT_TRUE(workspace_->OpenTreeSheet("GI_Sheet_IntCh"));
  Type(CL_ChList_Atr, memory_map::kMarinePositions + 4, "");  // Space: skip or use
  ExpectCountsAsTheSheetsShow(11);
  EXPECT_EQ(LeadingNumber(Shown(OverviewItem::kDscIds)), 2);
  EXPECT_EQ(LeadingNumber(Shown(OverviewItem::kWaypoints)), 3);
}

// A group ID (a leading 0 and a MID) as the radio's own ID: the overview says what it is, and
// the warning list holds the check's error on that cell, whose link opens the DSC settings
// with the self ID selected.
TEST_F(RadioOverviewTest, AGroupIdAsSelfIdIsClassifiedAndListedAsAnError) {
  Start(8);
  // "021112345", two digits a byte.
  const uint8_t group_id[] = {2, 11, 12, 34, 50};
  for (int i = 0; i < 5; ++i) {
    controller_->working_image().SetByte(memory_map::kDscSelfId + memory_map::kIdentityId + i,
                                         group_id[i]);
  }
  EXPECT_EQ(Shown(OverviewItem::kSelfId), "021112345: a group ID (it starts with 0)");
  const std::vector<std::string> lines = FindingLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Error: DSC settings and alarms: DSC self ID (your MMSI)");
  ASSERT_EQ(workspace_->Overview().findings().size(), 1u);
  const OverviewFinding& finding = workspace_->Overview().findings()[0];
  EXPECT_TRUE(finding.error);
  EXPECT_EQ(finding.place.sheet, "GI_Sheet_DscSet");
  EXPECT_EQ(finding.place.label, CL_ComDsc_SelfId);

  workspace_->FollowOverviewLink(0);
  ASSERT_NE(workspace_->CurrentSheet(), nullptr);
  EXPECT_EQ(workspace_->CurrentSheetKey(), "GI_Sheet_DscSet");
  const GridCell at = workspace_->CurrentSheet()->Current();
  EXPECT_EQ(workspace_->CurrentSheet()->Cell(at.col, at.row).label, CL_ComDsc_SelfId);
  // A line the overview does not have leads nowhere.
  workspace_->FollowOverviewLink(5);
  EXPECT_EQ(workspace_->CurrentSheetKey(), "GI_Sheet_DscSet");
}

// Where the image came from, in the user's words; and the radio information and the newest
// backup when there are some.
TEST_F(RadioOverviewTest, SaysWhereTheImageCameFromAndWhatTheRunKnows) {
  EepromImage image;
  image.SetSize(memory_map::kImageSize);
  struct Case {
    ImageOrigin origin;
    std::string shown;
  };
  const std::time_t noon = 1781265600;
  char at[32];
  std::tm local{};
  localtime_r(&noon, &local);
  std::strftime(at, sizeof at, "%Y-%m-%d %H:%M", &local);
  const Case cases[] = {
      {{}, "The default image of the model type, not read from a radio or a file"},
      {{ImageOrigin::Kind::kFile, "/home/skipper/boat.icf", "", 0},
       "The file /home/skipper/boat.icf"},
      {{ImageOrigin::Kind::kRadio, "", "/dev/ttyUSB0", noon},
       std::string("Read from the radio on /dev/ttyUSB0 at ") + at},
      {{ImageOrigin::Kind::kRadio, "", "", noon}, std::string("Read from the radio at ") + at},
  };
  for (const Case& c : cases) {
    OverviewFacts facts;
    facts.origin = c.origin;
    EXPECT_EQ(RadioOverview(overlay_, image, 7, facts, {}).Value(OverviewItem::kOrigin), c.shown);
  }
  OverviewFacts facts;
  facts.modified = true;
  facts.has_radio_info = true;
  facts.radio_info[memory_map::kCloneInfoModelByte] = 9;
  const char revision[] = "1.234";
  for (size_t i = 0; i < memory_map::kCloneInfoRevisionLength && revision[i] != 0; ++i) {
    facts.radio_info[memory_map::kCloneInfoRevision + i] = static_cast<uint8_t>(revision[i]);
  }
  facts.newest_backup = "2026-12-13_143000_type09.icf";
  const RadioOverview overview(overlay_, image, 9, facts, {});
  EXPECT_EQ(overview.Value(OverviewItem::kUnsaved), "Yes: not saved in a clone file yet");
  EXPECT_EQ(
      overview.Value(OverviewItem::kRadioInfo).rfind("Handheld, United Kingdom, firmware 1.234", 0),
      0u)
      << overview.Value(OverviewItem::kRadioInfo);
  EXPECT_EQ(overview.Value(OverviewItem::kNewestBackup), "2026-12-13_143000_type09.icf");
  EXPECT_EQ(RadioOverview(overlay_, image, 9, {}, {}).Value(OverviewItem::kRadioInfo),
            "Not asked since the program started");
  EXPECT_EQ(RadioOverview(overlay_, image, 9, {}, {}).Value(OverviewItem::kNewestBackup), "None");
}

}  // namespace
