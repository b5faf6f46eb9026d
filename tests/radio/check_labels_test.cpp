// The checks of the warning list over whole tables, the soft keys with their model lists and
// availability marks, and the clone information cells.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/event_codes.h"
#include "radio/cell_host_fixture.h"
#include "radio/label_dispatch.h"
#include "support/result_printers.h"

namespace {

using CheckLabelsTest = CellHostTest;
using Events = std::vector<SeenEvent>;

void SetWord(EepromImage& image, int32_t address, int value) {
  image.SetByte(address, static_cast<uint8_t>(value & 0xFF));
  image.SetByte(address + 1, static_cast<uint8_t>((value >> 8) & 0xFF));
}

constexpr int32_t CallRow(int32_t row) {
  return 0x1A37 + 7 * row;
}

TEST_F(CheckLabelsTest, AnAlarmRangeTheWrongWayRoundFlagsTheRowAndTheCallCheck) {
  image().SetByte(CallRow(20) + 4, 30);
  image().SetByte(CallRow(20) + 5, 60);
  EXPECT_FALSE(Draw(kNoCategory, CL_Check_Dsc_Call, 0).Error());

  CellRun lowered = Commit(kNoCategory, CL_DscCall_Alarm_Max, 20, "20");
  EXPECT_EQ(image().GetByte(CallRow(20) + 5), 20);
  EXPECT_TRUE(lowered.Error());
  EXPECT_EQ(lowered.changes, std::vector<int>{kChangeAlways | kChangeChannelAttributes});
  // The row's other cell shows the mark at once.
  EXPECT_EQ(TakeEventsButClearing(), (Events{{15, 0, CL_DscCall_Alarm_Min, ""}}));
  EXPECT_TRUE(Draw(kNoCategory, CL_DscCall_Alarm_Min, 20).Error());
  EXPECT_FALSE(Draw(kNoCategory, CL_DscCall_Alarm_Min, 21).Error());
  EXPECT_TRUE(Draw(kNoCategory, CL_Check_Dsc_Call, 0).Error());

  // A commit of the same value writes nothing and reports no attribute change.
  CellRun same = Commit(kNoCategory, CL_DscCall_Alarm_Max, 20, "20");
  EXPECT_EQ(same.changes, std::vector<int>{kChangeAlways});

  Commit(kNoCategory, CL_DscCall_Alarm_Min, 20, "10");
  EXPECT_FALSE(Draw(kNoCategory, CL_Check_Dsc_Call, 0).Error());
}

TEST_F(CheckLabelsTest, ChannelChecksFlagASkippedPriorityOrCallChannelOfTheirOwnTable) {
  struct Table {
    int32_t check;
    int32_t bits;      // channel bits of the table
    int32_t priority;  // the table's priority word
    int32_t call;      // the table's call word
  };
  const Table tables[] = {
      {CL_Check_Usa_ChInh, 0x02F0, 0x09E2, 0x08E0},
      {CL_Check_Int_ChInh, 0x0420, 0x09E4, 0x08E2},
      {CL_Check_Can_ChInh, 0x0550, 0x09E6, 0x08E4},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(CellLabelName(t.check));
    image().SetSize(kImageSize);
    SetWord(image(), t.priority, 100);
    SetWord(image(), t.call, 303);
    image().SetByte(t.bits + 50, 0x80);  // a skipped channel that is neither P nor C
    EXPECT_FALSE(Draw(kNoCategory, t.check, 0).Error());
    image().SetByte(t.bits + 100, 0x80);
    EXPECT_TRUE(Draw(kNoCategory, t.check, 0).Error());
    image().SetByte(t.bits + 100, 0x00);
    image().SetByte(t.bits + 303, 0x80);
    EXPECT_TRUE(Draw(kNoCategory, t.check, 0).Error());
    for (const Table& other : tables) {
      if (other.check != t.check) {
        EXPECT_FALSE(Draw(kNoCategory, other.check, 0).Error());
      }
    }
  }
}

TEST_F(CheckLabelsTest, WeatherCheckFlagsOnlyWhenEveryChannelIsSkipped) {
  SetWord(image(), 0x09E0, 0x01FF);
  EXPECT_FALSE(Draw(kNoCategory, CL_Check_WX_ChInh, 0).Error());
  SetWord(image(), 0x09E0, 0x03FF);
  EXPECT_TRUE(Draw(kNoCategory, CL_Check_WX_ChInh, 0).Error());
}

TEST_F(CheckLabelsTest, SelfIdCheckFlagsAGroupId) {
  Commit(kNoCategory, CL_ComDsc_SelfId, 0, "366123456");
  EXPECT_FALSE(Draw(kNoCategory, CL_Check_Dsc_SelfId, 0).Error());
  Commit(kNoCategory, CL_ComDsc_SelfId, 0, "036612345");
  EXPECT_TRUE(Draw(kNoCategory, CL_Check_Dsc_SelfId, 0).Error());
  // A coast station's ID (two zeros) is no group.
  Commit(kNoCategory, CL_ComDsc_SelfId, 0, "003661234");
  EXPECT_FALSE(Draw(kNoCategory, CL_Check_Dsc_SelfId, 0).Error());
}

using Texts = std::vector<std::string>;

// The status-line texts posted since the last look, without those that clear the line.
Texts StatusTexts(std::vector<SeenEvent> events) {
  Texts texts;
  for (const SeenEvent& e : events) {
    if (e.type == kEvStatusText && !e.text.empty()) texts.push_back(e.text);
  }
  return texts;
}

// The own ID must be a ship's MMSI: every other identity is a warning that says what it is
// (a group ID stays an error), on the cell, in the DSC check and on the status line.
TEST_F(CheckLabelsTest, SelfIdWarnsOfEveryIdentityThatIsNoShipsMmsi) {
  const struct {
    int model;
    const char* id;
    bool error;
    std::string status;
  } cases[] = {
      {3, "235012345", false, ""},
      {3, "023501234", true,
       "Warning: the DSC self ID is a group ID (it starts with 0), not a "
       "ship station's MMSI."},
      {3, "002350123", false,
       "Warning: the DSC self ID is a coast station's ID (it starts with "
       "00), not a ship station's MMSI."},
      {3, "111235123", false,
       "Warning: the DSC self ID is a search-and-rescue aircraft's ID (it "
       "starts with 111), not a ship station's MMSI."},
      {3, "970123456", false,
       "Warning: the DSC self ID is an AIS search-and-rescue transmitter "
       "(AIS-SART, it starts with 970), not a ship station's MMSI."},
      {3, "000000000", false,
       "Warning: the DSC self ID is 000000000, which no station has, not "
       "a ship station's MMSI."},
      {3, "199123456", false,
       "Warning: the DSC self ID's country code (MID) 199 is none that "
       "is given out (201-775)."},
      {3, "823501234", false,
       "Warning: the DSC self ID is a handheld set's ID (it starts with "
       "8), which only a handheld set may use."},
      {10, "823501234", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    host().model_type = c.model;
    TakeEvents();
    const CellRun run = Commit(kNoCategory, CL_ComDsc_SelfId, 0, c.id);
    EXPECT_EQ(run.Error(), c.error);
    EXPECT_EQ(run.Warning() || run.Error(), !c.status.empty());
    const CellRun check = Draw(kNoCategory, CL_Check_Dsc_SelfId, 0);
    EXPECT_EQ(check.Error(), c.error);
    EXPECT_EQ(check.Warning() || check.Error(), !c.status.empty());
    EXPECT_EQ(StatusTexts(TakeEvents()), c.status.empty() ? Texts{} : Texts{c.status});
  }
}

TEST_F(CheckLabelsTest, AtisIdWarnsUnlessNineAndAEuropeanMidAndOutsideInlandTheSelfId) {
  const struct {
    int model;
    const char* atis;
    std::string status;
  } cases[] = {
      {4, "9235012345", ""},
      {4, "9211012345", "Warning: the ATIS ID is not 9 followed by the DSC self ID."},
      {3, "9211012345", ""},
      {3, "8235012345", "Warning: an ATIS ID starts with 9 and a European country code (MID 2xx)."},
  };
  Commit(kNoCategory, CL_ComDsc_SelfId, 0, "235012345");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.atis);
    host().model_type = c.model;
    TakeEvents();
    const CellRun run = Commit(kNoCategory, CL_ComAtis_AtisId, 0, c.atis);
    EXPECT_EQ(run.Warning(), !c.status.empty());
    EXPECT_EQ(StatusTexts(TakeEvents()), c.status.empty() ? Texts{} : Texts{c.status});
    // The warning list flags the ATIS sheet in the tree the same way.
    EXPECT_EQ(CellCheckBits(host(), kNoCategory, CL_Check_Atis, 0),
              c.status.empty() ? 0 : kCapsuleWarning);
  }
}

TEST_F(CheckLabelsTest, DscIdCheckWarnsOfATwiceHeldIdAndFlagsANamelessOne) {
  for (int32_t a = 0x1C20; a < 0x1C20 + 16 * 100; ++a) image().SetByte(a, 0xFF);
  const auto put = [&](int32_t row, std::vector<uint8_t> id, const std::string& name) {
    for (size_t i = 0; i < 5; ++i) image().SetByte(0x1C20 + 16 * row + int32_t(i), id[i]);
    for (size_t i = 0; i < 10; ++i) {
      image().SetByte(0x1C20 + 16 * row + 5 + int32_t(i),
                      static_cast<uint8_t>(i < name.size() ? name[i] : ' '));
    }
  };
  EXPECT_EQ(CellCheckBits(host(), kNoCategory, CL_Check_Dsc_Id, 0), 0);
  put(3, {36, 61, 23, 45, 60}, "HARBOUR");
  put(70, {36, 61, 23, 45, 60}, "HARBOUR 2");
  EXPECT_EQ(CellCheckBits(host(), kNoCategory, CL_Check_Dsc_Id, 0), kCapsuleWarning);
  put(99, {11, 22, 33, 44, 50}, "");
  EXPECT_EQ(CellCheckBits(host(), kNoCategory, CL_Check_Dsc_Id, 0), kCapsuleError);
}

TEST_F(CheckLabelsTest, SoftKeyListFollowsTheModel) {
  struct Case {
    int model;
    std::string list;
  };
  const Case cases[] = {
      {0, "GI_Sheet_Sel_KeyAs_SkeyMU"},  {6, "GI_Sheet_Sel_KeyAs_SkeyMU"},
      {3, "GI_Sheet_Sel_KeyAs_SkeyME"},  {7, "GI_Sheet_Sel_KeyAs_SkeyHU"},
      {12, "GI_Sheet_Sel_KeyAs_SkeyHU"}, {13, "GI_Sheet_Sel_KeyAs_SkeyHU"},
      {8, "GI_Sheet_Sel_KeyAs_SkeyHE"},  {14, "GI_Sheet_Sel_KeyAs_SkeyHE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    host().model_type = c.model;
    const CellRun run = Key(kNoCategory, CL_ComConf_KeyAssign_SoftKey, 0, kActionEnter);
    EXPECT_EQ(run.result, HandlerResult::kConsumed);
    EXPECT_EQ(run.capsule.popup.list_name, c.list);
    EXPECT_EQ(run.capsule.popup.list_label, CL_FlexMarking);
  }
}

// Each function that depends on a feature: available with every feature on, unavailable
// with its feature off; the key's cell, the list's item and the configuration check agree.
TEST_F(CheckLabelsTest, SoftKeyFunctionsAreMarkedWhileTheirFeatureIsOff) {
  struct Case {
    int32_t function;
    int32_t address;
    uint8_t off_mask;  // bits cleared to switch the feature off
    int model;
    bool available_when_off;
  };
  const Case cases[] = {
      {0, 0x09E8, 0x10, 7, false},   // scan
      {1, 0x09E9, 0xC0, 7, false},   // dual or tri watch: neither
      {1, 0x09E9, 0x40, 7, true},    // tri watch alone suffices
      {9, 0x09E9, 0x04, 7, false},   // water drain
      {10, 0x09E8, 0x10, 7, false},  // scan type on a handheld
      {10, 0x09E8, 0x10, 0, true},   // ... but not on a mobile set
      {7, 0x0CD0, 0x01, 0, false},   // intercom
      {4, 0x0CD0, 0x04, 0, false},   // public address
      {5, 0x0CD0, 0x10, 0, false},   // RX speaker
      {6, 0x0CD0, 0x02, 0, false},   // horn
      {2, 0x09E8, 0xFF, 7, true},    // scan tag needs nothing
  };
  CellRecord key_cell;
  key_cell.label = CL_ComConf_KeyAssign_SoftKey;
  CellCapsule key_capsule;
  key_capsule.cell = &key_cell;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.function) + " model " + std::to_string(c.model));
    host().model_type = c.model;
    for (const int32_t a : {0x09E8, 0x09E9, 0x0CD0}) image().SetByte(a, 0xFF);
    for (int32_t k = 0; k < 20; ++k) image().SetByte(0x0926 + k, 255);  // no function
    image().SetByte(0x0926 + 7, static_cast<uint8_t>(c.function));
    const auto item = [&] {
      return Run(kNoCategory, CL_FlexMarking, c.function, [&](CellCapsule& capsule) {
        capsule.owner = &key_capsule;
        capsule.cell->display_text = "Function";
      });
    };

    EXPECT_FALSE(Draw(kNoCategory, CL_ComConf_KeyAssign_SoftKey, 7).Error());
    EXPECT_EQ(item().capsule.colour_index, 0);
    EXPECT_FALSE(Draw(kNoCategory, CL_Check_Conf_Softkey, 0).Error());

    image().SetByte(c.address, static_cast<uint8_t>(0xFF & ~c.off_mask));
    const bool marked = !c.available_when_off;
    EXPECT_EQ(Draw(kNoCategory, CL_ComConf_KeyAssign_SoftKey, 7).Error(), marked);
    const CellRun shown = item();
    EXPECT_EQ(shown.text(), "Function");
    EXPECT_EQ(shown.capsule.colour_index, marked ? 3 : 0);
    EXPECT_EQ(shown.Error(), marked);
    EXPECT_EQ(Draw(kNoCategory, CL_Check_Conf_Softkey, 0).Error(), marked);
  }
}

TEST_F(CheckLabelsTest, ListItemsOfOtherCellsAreNeverMarked) {
  image().SetByte(0x09E9, 0x00);
  CellRecord dial_cell;
  dial_cell.label = CL_ComConf_KeyAssign_Dial;
  CellCapsule dial;
  dial.cell = &dial_cell;
  for (CellCapsule* owner : {&dial, static_cast<CellCapsule*>(nullptr)}) {
    const CellRun run = Run(kNoCategory, CL_FlexMarking, 9, [&](CellCapsule& capsule) {
      capsule.owner = owner;
      capsule.cell->display_text = "AquaQuake";
    });
    EXPECT_EQ(run.text(), "AquaQuake");
    EXPECT_EQ(run.capsule.colour_index, 0);
    EXPECT_FALSE(run.Error());
  }
}

TEST_F(CheckLabelsTest, CloneInformationShowsWhatTheRadioReported) {
  CloneInfoRecord& info = host().info;
  const std::string comment = "MY BOAT\x01";
  for (size_t i = 0; i < comment.size(); ++i) info[7 + i] = static_cast<uint8_t>(comment[i]);
  const std::string revision = "1.300";
  for (size_t i = 0; i < revision.size(); ++i) info[26 + i] = static_cast<uint8_t>(revision[i]);
  info[24] = 12;

  EXPECT_EQ(Draw(kNoCategory, CL_CloneInfo_Model, 0).text(), "Handheld, Australia and New Zealand");
  EXPECT_EQ(Draw(kNoCategory, CL_CloneInfo_Revision, 0).text(), "1.300");
  EXPECT_EQ(Draw(kNoCategory, CL_CloneInfo_Comment, 0).text(), "MY BOAT");

  // What the radio said cannot be typed over.
  const CellRun typed = Key(kNoCategory, CL_CloneInfo_Comment, 0, 'x');
  EXPECT_EQ(typed.result, HandlerResult::kConsumed);
  EXPECT_EQ(typed.capsule.text_colour, kReadOnlyColour);
  EXPECT_EQ(Key(kNoCategory, CL_CloneInfo_Comment, 0, kActionBeginEdit).result,
            HandlerResult::kConsumed);

  // A model number the program does not know is shown as it came.
  info[24] = 15;
  EXPECT_EQ(Draw(kNoCategory, CL_CloneInfo_Model, 0).text(), "15");
}

}  // namespace
