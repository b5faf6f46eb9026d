// The initial clone files: they are exactly what the readable source gives, they pass the
// checks the program applies when it loads a default image, their values lie in the lists
// and ranges the sheets offer, and they are already in the form the factory-value merge
// leaves (so that merging a default image into itself changes nothing).
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <set>

#include "base/overlays.h"
#include "content/content_support.h"
#include "file/icf_file.h"
#include "initial_image.h"
#include "radio/channel_frequencies.h"
#include "radio/image_fields.h"
#include "radio/position_record.h"
#include "support/result_printers.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

const InitialImageSource& Source() {
  static InitialImageSource source;
  static bool loaded = [] {
    std::string error;
    bool ok = source.Load(DataDir() + "/initial", &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  EXPECT_TRUE(loaded);
  return source;
}

EepromImage Built(int model) {
  EepromImage image;
  Source().Build(model, &image);
  return image;
}

int Word(const EepromImage& image, int32_t address) {
  return image.GetByte(address) | (image.GetByte(address + 1) << 8);
}
int Bit(const EepromImage& image, int32_t address, int bit) {
  return (image.GetByte(address) >> bit) & 1;
}

class InitialFile : public testing::TestWithParam<int> {
 protected:
  void SetUp() override { overlay_.SetFile(DataDir() + "/PST58A_T312.OVL"); }

  ScriptedUi ui_;
  TextStore overlay_;
};

// The file loads the way the program loads a default image, and holds the source's bytes.
TEST_P(InitialFile, PassesTheProgramsChecksAndEqualsTheSource) {
  int model = GetParam();
  std::string path = DataDir() + "/" + InitialImageSource::FileName(model);
  EepromImage loaded;
  loaded.SetSize(kImageSize);
  IcfFile reader;
  reader.Attach(&loaded);
  reader.SetModelCodeHigh(kRadioModelCodeHigh);
  reader.SetModelCodeLow(kRadioModelCodeLow);
  reader.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  ASSERT_EQ(reader.Read(path, kIcfFileRanges), IcfResult::kOk) << path;
  EXPECT_TRUE(ui_.shown().empty());
  EXPECT_EQ(loaded.GetByte(0x0D3A), 1);
  EXPECT_EQ(loaded.GetByte(0x0D39), model);

  EepromImage built = Built(model);
  for (int32_t a = 0; a < kImageSize; ++a) {
    ASSERT_EQ(loaded.GetByte(a), built.GetByte(a)) << "address " << std::hex << a;
  }

  // Writing the built image gives the checked-in file byte for byte.
  TempDir dir;
  IcfFile writer;
  writer.Attach(&built);
  writer.SetMapRevision(kIcfMapRevision);
  writer.SetComment(ImageCloneComment(built));
  std::string fresh = (dir.path() / "fresh.icf").string();
  ASSERT_EQ(writer.Write(fresh, kIcfFileRanges), IcfResult::kOk);
  EXPECT_EQ(TempDir::ReadFile(fresh), TempDir::ReadFile(path))
      << InitialImageSource::FileName(model) << " is stale: run make_initial_files";
}

// What the factory-value merge normalises is already normal in the default image.
TEST_P(InitialFile, IsInTheFormTheMergeLeaves) {
  EepromImage image = Built(GetParam());
  // Mirror of the version block with its marker bit and check byte.
  for (int32_t i = 0; i < 0x0162 - 0x0050; ++i) {
    ASSERT_EQ(image.GetByte(0x01A0 + i), image.GetByte(0x0050 + i)) << i;
  }
  EXPECT_EQ(image.GetByte(0x02B2), image.GetByte(0x0162) | 0x80);
  EXPECT_EQ(image.GetByte(0x02B3), RunCheckValue(image, 0x01A0, 0x02B2));
  // Version digits.
  for (int32_t a : {0x015A, 0x015C, 0x015D, 0x015E}) {
    EXPECT_GE(image.GetByte(a), '0');
    EXPECT_LE(image.GetByte(a), '9');
  }
  // Every A channel keeps its simplex bit, as storing a channel writes it.
  for (int32_t table : {0x02F0, 0x0420, 0x0550}) {
    for (int p = 1; p < 234; p += 2) EXPECT_EQ(Bit(image, table + p, 1), 1) << table << " " << p;
  }
  // Texts the merge upper-cases are already in the radio's character set.
  auto showable = [&](int32_t first, int length) {
    for (int32_t a = first; a < first + length; ++a) {
      uint8_t c = image.GetByte(a);
      if (c < 0x20 || c > 0x5F) return false;
    }
    return true;
  };
  EXPECT_TRUE(showable(0x0D60, 3040)) << "channel comments";
  EXPECT_TRUE(showable(0x1940, 100)) << "weather comments";
  // Free channels: codes that storing the frequency gives again, simplex bit when equal.
  for (int n = 0; n < 70; ++n) {
    int32_t record = 0x0680 + 8 * n;
    uint8_t steps = image.GetByte(record + 7);
    uint32_t rx = Word(image, record) * ((steps & 1) ? 6250u : 12500u) + 21'700'000u;
    uint32_t tx = Word(image, record + 2) * ((steps & 2) ? 6250u : 12500u);
    EXPECT_EQ((steps & 1) != 0, rx % 12500 != 0) << n;
    EXPECT_EQ((steps & 2) != 0, tx % 12500 != 0) << n;
    for (int32_t table : {0x02F0, 0x0420, 0x0550}) {
      EXPECT_EQ(Bit(image, table + 234 + n, 1), rx == tx ? 1 : 0) << n;
    }
    EXPECT_TRUE(showable(record + 4, 2));
    uint8_t last = image.GetByte(record + 6);
    EXPECT_TRUE(last == 'A' || last == 'B' || last == ' ') << n;
  }
  // Unused DSC IDs in the form storing an unused ID writes; unused waypoints likewise.
  for (int n = 0; n < 100; ++n) {
    int32_t record = 0x1C20 + 16 * n;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(image.GetByte(record + i), 0xFF);
    for (int i = 5; i < 15; ++i) EXPECT_EQ(image.GetByte(record + i), ' ');
    EXPECT_EQ(image.GetByte(record + 15), 0xFF);
  }
  for (int n = 0; n < 51; ++n) {
    int32_t record = 0x3AA0 + 20 * n;
    EXPECT_EQ(image.GetByte(record), 0xFF);
    for (int i = 12; i < 20; ++i) EXPECT_EQ(image.GetByte(record + i), 0);
  }
  // Self ID and ATIS ID unset (the merge takes unset blocks from the default image).
  for (int32_t block : {0x1A20, 0x19B0}) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(image.GetByte(block + i), 0xFF);
  }
  // Alarm records: byte 2 repeats byte 1; record 6 repeats the distress volume.
  for (int r = 0; r < 11; ++r) {
    int32_t record = 0x1BD4 + 4 * r;
    EXPECT_EQ(image.GetByte(record + 2), image.GetByte(record + 1)) << r;
  }
  EXPECT_EQ(image.GetByte(0x1BED), image.GetByte(0x1BDD));
  EXPECT_EQ(image.GetByte(0x1BEE), image.GetByte(0x1BDD));
  // The radio's copy of the priority channels equals them.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image.GetByte(0x08B0 + i), image.GetByte(0x09E2 + i));
}

// The image raises none of the errors the warning check looks for.
TEST_P(InitialFile, RaisesNoWarningCheckError) {
  int model = GetParam();
  EepromImage image = Built(model);
  // Priority and call channels of every table are in use.
  const int32_t tables[3] = {0x02F0, 0x0420, 0x0550};
  for (int t = 0; t < 3; ++t) {
    for (int32_t word : {0x09E2 + 2 * t, 0x08E0 + 2 * t}) {
      int p = Word(image, word);
      ASSERT_LT(p, 304);
      EXPECT_EQ(Bit(image, tables[t] + p, 7), 0) << "table " << t << " position " << p;
    }
  }
  EXPECT_NE(Word(image, 0x09E0) & 0x3FF, 0x3FF) << "all weather channels skipped";
  // DSC call alarm volumes: highest not below lowest.
  for (int n = 0; n < 59; ++n) {
    int32_t row = 0x1A37 + 7 * n;
    EXPECT_LE(image.GetByte(row + 4), image.GetByte(row + 5)) << n;
  }
  // Soft keys: only functions the model offers.
  bool handheld = model >= 7;
  for (int k = 0; k < 20; ++k) {
    int v = image.GetByte(0x0926 + k);
    bool unavailable = (v == 0 && !Bit(image, 0x09E8, 4)) ||
                       (v == 1 && !Bit(image, 0x09E9, 6) && !Bit(image, 0x09E9, 7)) ||
                       (v == 9 && !Bit(image, 0x09E9, 2)) ||
                       (v == 10 && handheld && !Bit(image, 0x09E8, 4)) ||
                       (v == 7 && !Bit(image, 0x0CD0, 0)) || (v == 4 && !Bit(image, 0x0CD0, 2)) ||
                       (v == 5 && !Bit(image, 0x0CD0, 4)) || (v == 6 && !Bit(image, 0x0CD0, 1));
    EXPECT_FALSE(unavailable) << "soft key " << k + 1 << " function " << v;
  }
}

// The values of the list-valued settings are choices of their lists, and numbers lie in
// the ranges their cells accept.
TEST_P(InitialFile, ValuesAreChoicesOfTheirLists) {
  int model = GetParam();
  EepromImage image = Built(model);
  OverlayEntries overlay = ReadOverlay(DataDir() + "/PST58A_T312.OVL");
  auto choices = [&](const std::string& list, const std::string& label) {
    std::set<int> values;
    std::regex cell("\\(%(?:CT_\\w*\\.)?" + label + "\\[(\\d+)\\]");
    for (const std::string& line : overlay.bodies.at(list + "_Cells")) {
      std::smatch m;
      if (std::regex_search(line, m, cell)) values.insert(std::stoi(m[1].str()));
    }
    return values;
  };
  struct Field {
    int32_t address;
    int shift;  // value = (byte >> shift) & mask
    int mask;
    const char* list;
  };
  const Field fields[] = {{0x1A34, 1, 1, "Misc_Able"},
                          {0x1A34, 0, 1, "Misc_Able"},
                          {0x1A34, 2, 1, "Misc_Able"},
                          {0x0940, 7, 1, "AutoAckInd"},
                          {0x0940, 6, 1, "AutoAck"},
                          {0x0940, 5, 1, "AutoAck"},
                          {0x093D, 0, 255, "Ch16Sw"},
                          {0x093E, 0, 255, "DscDataOutput"},
                          {0x093F, 0, 255, "Ch70SqlLevel"},
                          {0x1BDB, 0, 15, "DSC_ALM_Shutdown"},
                          {0x1BF7, 0, 15, "DSC_ALM_Shutdown"},
                          {0x1BFB, 0, 15, "DSC_ALM_Shutdown"},
                          {0x1A36, 2, 1, "ChCall_AllShips"},
                          {0x1A36, 1, 1, "ChCall"},
                          {0x1A36, 0, 1, "ChCall"},
                          {0x09E8, 3, 1, "Misc_I_Accept"},
                          {0x095C, 0, 255, "Inactivity_Timer"},
                          {0x095D, 0, 255, "Inactivity_Timer_Dsc"},
                          {0x091E, 0, 255, "ScanType"},
                          {0x091F, 0, 255, "Misc_OnOff"},
                          {0x0920, 0, 255, "DualTri"},
                          {0x0921, 0, 255, "WxAlert"},
                          {0x090F, 0, 255, "Backlight"},
                          {0x0910, 0, 255, "Contrast"},
                          {0x0912, 0, 255, "Misc_OnOff"},
                          {0x0946, 0, 255, "RxSp"},
                          {0x094D, 0, 255, "Monitor"},
                          {0x0950, 0, 255, "Unit"},
                          {0x0945, 0, 255, "Horn"},
                          {0x093B, 0, 255, "Misc_OnOff"},
                          {0x093A, 0, 255, "NcRx"},
                          {0x0949, 0, 255, "Misc_OnOff"},
                          {0x094A, 0, 255, "Flash_AutoOFF"},
                          {0x094B, 0, 255, "Flash_Cycle"},
                          {0x094C, 0, 255, "Misc_OnOff"},
                          {0x0922, 0, 255, "KeyAs_Dial"},
                          {0x0923, 0, 255, "KeyAs_Dial"},
                          {0x0924, 0, 255, "KeyAs_Dial"},
                          {0x0925, 0, 255, "KeyAs_Dial"},
                          {0x19C0, 3, 1, "Misc_Accept"},
                          {0x19C0, 4, 1, "AtisHiPow"},
                          {0x19C0, 1, 1, "Misc_Able"},
                          {0x19C0, 0, 1, "Misc_Able"},
                          {0x19C0, 2, 1, "Misc_Able"},
                          {0x0A12, 0, 255, "PLLOpt"},
                          {0x0A13, 0, 255, "PLLOpt"},
                          {0x0A14, 0, 255, "PLLOpt"}};
  for (const Field& f : fields) {
    int value = (image.GetByte(f.address) >> f.shift) & f.mask;
    EXPECT_TRUE(choices(std::string("GI_Sheet_Sel_") + f.list, "Flex0").count(value))
        << f.list << " at " << std::hex << f.address << " holds " << std::dec << value;
  }
  for (int n = 0; n < 59; ++n) {
    int32_t row = 0x1A37 + 7 * n;
    EXPECT_TRUE(choices("GI_Sheet_Sel_DscCall_Power", "Flex0").count(image.GetByte(row + 2)));
    EXPECT_TRUE(
        choices("GI_Sheet_Sel_DSC_ALM_Shutdown", "Flex0").count(image.GetByte(row + 6) & 15));
    EXPECT_LE(image.GetByte(row + 5), 100);
  }
  // Channel 70 watch through its two bytes, with the list of the model's region.
  int watch = image.GetByte(0x0951) == 0 ? (image.GetByte(0x0952) == 1 ? 1 : 0)
                                         : (image.GetByte(0x0951) == 2 ? 3 : 2);
  bool usa_handheld = model == 7 || model == 12 || model == 13;
  EXPECT_TRUE(choices(usa_handheld ? "GI_Sheet_Sel_Ch70WatchU" : "GI_Sheet_Sel_Ch70WatchE", "Flex0")
                  .count(watch));
  // Soft keys from the model's own list.
  const char* keys = model == 7 || model == 12 || model == 13 ? "KeyAs_SkeyHU"
                     : model > 6                              ? "KeyAs_SkeyHE"
                     : model == 0 || model == 6               ? "KeyAs_SkeyMU"
                                                              : "KeyAs_SkeyME";
  std::set<int> key_choices = choices(std::string("GI_Sheet_Sel_") + keys, "CL_FlexMarking");
  for (int k = 0; k < 20; ++k) EXPECT_TRUE(key_choices.count(image.GetByte(0x0926 + k))) << k;
  // Display symbols of the three plans (channel-group codes USA 1, INT 2, CAN 3...).
  const char* suffix =
      (model == 0 || model == 6 || model == 7 || model == 12 || model == 13) ? "" : "_E";
  const char* lcd[3] = {"UserSetLcdUsa", "UserSetLcdInt", "UserSetLcdCan"};
  const std::string codes[6] = {"---  ", "USA  ", "INT  ", "CAN  ", "DSC  ", "ATIS "};
  for (int row = 0; row < 3; ++row) {
    std::string text;
    for (int i = 0; i < 5; ++i)
      text.push_back(static_cast<char>(image.GetByte(0x09D0 + 5 * row + i)));
    int code = 0;
    for (int c = 1; c < 6; ++c) code = text == codes[c] ? c : code;
    EXPECT_TRUE(choices(std::string("GI_Sheet_Sel_") + lcd[row] + suffix, "Flex0").count(code))
        << text;
  }
  // Numbers within the ranges of their cells.
  EXPECT_GE(image.GetByte(0x0CDA), 60);
  EXPECT_LE(image.GetByte(0x0CDA), 180);
  EXPECT_GE(image.GetByte(0x0CD9), 120);
  EXPECT_LE(Word(image, 0x09EE), 600);
  EXPECT_LE(image.GetByte(0x093C), 68);
  EXPECT_GE(Word(image, 0x0CDE) / 100, 50);
  EXPECT_LE(Word(image, 0x0CDE) / 100, 255);
  EXPECT_LE(Word(image, 0x0CE0), 255);
  EXPECT_GE(image.GetByte(0x09F1), 50);
  EXPECT_LE(image.GetByte(0x09F1), 200);
  EXPECT_GE(image.GetByte(0x09F2), 20);
  EXPECT_LE(image.GetByte(0x09F2), 70);
  EXPECT_EQ(image.GetByte(0x09F2) % 5, 0);
  EXPECT_LE(Word(image, 0x0942), 840);
  EXPECT_GE(Word(image, 0x09F4) / 10, 80);
  EXPECT_LE(Word(image, 0x09F4) / 10, 150);
  EXPECT_GE(Word(image, 0x0CDC) / 10, 50);
  EXPECT_LE(Word(image, 0x0CDC) / 10, 300);
  for (int32_t a : {0x0CE6, 0x0CE2, 0x0CE4}) {
    EXPECT_GE(Word(image, a) / 10, 1);
    EXPECT_LE(Word(image, a) / 10, 255);
  }
  for (int32_t a : {0x0CE8, 0x0CEA}) EXPECT_TRUE(Word(image, a) >= 2 && Word(image, a) <= 10);
  for (int32_t a : {0x0CEC, 0x0CEE}) EXPECT_TRUE(Word(image, a) >= 10 && Word(image, a) <= 120);
  for (int r = 0; r < 11; ++r) EXPECT_LE(image.GetByte(0x1BD5 + 4 * r), 100);
}

// The call-type rows the sheet shows as fixed "ON" or "OFF" hold that value.
TEST_P(InitialFile, FixedCallRowsMatchTheSheet) {
  EepromImage image = Built(GetParam());
  OverlayEntries overlay = ReadOverlay(DataDir() + "/PST58A_T312.OVL");
  std::regex fixed(R"(%CL_DscCall_(Tx|Rx)_(ON|OFF)\[(\d+)\])");
  int seen = 0;
  for (const std::string& line : overlay.bodies.at("GI_Sheet_DscCall_Cells")) {
    for (auto it = std::sregex_iterator(line.begin(), line.end(), fixed);
         it != std::sregex_iterator(); ++it) {
      int row = std::stoi((*it)[3].str());
      int offset = (*it)[1].str() == "Tx" ? 0 : 1;
      EXPECT_EQ(image.GetByte(0x1A37 + 7 * row + offset), (*it)[2].str() == "ON" ? 1 : 0)
          << (*it)[0].str();
      ++seen;
    }
  }
  EXPECT_GT(seen, 20);
}

// Every channel a plan uses (in the usable view) has its place in the channel chart, and the
// frequency columns read as the chart for channels whose use is the same in every plan.
TEST_P(InitialFile, EveryUsableChannelHasChartFrequencies) {
  EepromImage image = Built(GetParam());
  struct Known {
    int32_t position;
    uint32_t transmit_khz;
    uint32_t receive_khz;
  };
  // 16 distress and calling, 6 intership, 13 bridge to bridge: simplex everywhere; 26 and 27
  // public correspondence: duplex everywhere.
  const Known known[] = {{32, 156800, 156800},
                         {12, 156300, 156300},
                         {26, 156650, 156650},
                         {52, 157300, 161900},
                         {54, 157350, 161950}};
  for (const PositionCategory plan : {kPosUsa, kPosInt, kPosCan}) {
    const int table = channel_map::TableIndex(plan);
    int used = 0;
    for (int32_t p = 0; p < memory_map::kMarinePositions; ++p) {
      if (!channel_map::IsUsableChannel(image, table, p)) continue;
      PositionRecord row;
      row.Load(image, plan, p);
      EXPECT_TRUE(RowFrequencies(row).has_value()) << "table " << table << " position " << p;
      ++used;
    }
    EXPECT_GT(used, 20) << "table " << table;
    for (const Known& k : known) {
      PositionRecord row;
      row.Load(image, plan, k.position);
      EXPECT_EQ(RowFrequencies(row),
                (ChannelFrequencies{k.transmit_khz * 1000, k.receive_khz * 1000}))
          << "table " << table << " position " << k.position;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllModelTypes, InitialFile, testing::Range(0, kModelTypeCount));

// The regions: the USA-plan models carry the USA, Canadian and weather plans; the others
// only the international plan; mobile and handheld features follow the family.
TEST(InitialFiles, CarryTheirRegionsPlans) {
  for (int model = 0; model < kModelTypeCount; ++model) {
    EepromImage image = Built(model);
    bool usa_plan = model == 0 || model == 7 || model == 13;
    EXPECT_EQ(Bit(image, 0x09E8, 0), usa_plan) << model;
    EXPECT_EQ(Bit(image, 0x09E8, 1), usa_plan) << model;
    EXPECT_EQ(Bit(image, 0x09E8, 2), usa_plan) << model;
    EXPECT_EQ(Bit(image, 0x0CD0, 1), model < 7) << model;           // horn only on mobile sets
    EXPECT_EQ(image.GetByte(0x0949), model >= 7 ? 1 : 0) << model;  // flash light on handhelds
  }
}

// Faults in the source are reported with the file and line.
TEST(InitialImageSourceLoad, ReportsFaultsWithFileAndLine) {
  struct Case {
    const char* file;
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"channels.txt", "16A  D  -  -  X", "channels.txt:"},
      {"channels.txt", "16   S  S  S  far too long a comment", "channels.txt:"},
      {"channels.txt", "16   Q  S  S  BAD", "channels.txt:"},
      {"settings.txt", "all 0x3F0F word 5", "settings.txt:"},
      {"settings.txt", "some 0x0100 byte 5", "settings.txt:"},
      {"settings.txt", "all 0x0100 byte 256", "settings.txt:"},
      {"free_channels.txt", "all 71 X 156.0 156.0", "free_channels.txt:"},
      {"free_channels.txt", "all 1 XYZ 156.0 156.0", "free_channels.txt:"},
      {"free_channels.txt", "all 1 X 156.003 156.0", "free_channels.txt:"},
      {"dsc_channels.txt", "40", "dsc_channels.txt:"},
      {"weather.txt", "WX11 162.550", "weather.txt:"},
  };
  const char* names[] = {"channels.txt",      "weather.txt",   "dsc_channels.txt",
                         "free_channels.txt", "dsc_calls.txt", "settings.txt"};
  for (const Case& c : cases) {
    TempDir dir;
    for (const char* name : names) {
      std::string text = TempDir::ReadFile(DataDir() + "/initial/" + name);
      if (std::string(name) == c.file) text += std::string(c.line) + "\n";
      dir.WriteFile(name, text);
    }
    InitialImageSource source;
    std::string error;
    EXPECT_FALSE(source.Load(dir.path().string(), &error)) << c.line;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  InitialImageSource source;
  std::string error;
  EXPECT_FALSE(source.Load("/nonexistent-folder", &error));
  EXPECT_NE(error.find("channels.txt"), std::string::npos);
}

}  // namespace
