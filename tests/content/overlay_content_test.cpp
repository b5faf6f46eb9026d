// The program's overlay files: every key the program asks for is there, and the definitions
// hang together (cell models, pop-up menus, sheets and selection lists that are referred to
// exist; message texts have the lines the program reads).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "comm/clone_driver.h"
#include "content/content_support.h"
#include "initial_image.h"

namespace {

// Parses the main overlay on the first call only; the function-local static makes every later
// call, from any test, return the same entries, so a file that fails to parse shows up in each
// test that reads it.
const OverlayEntries& Main() {
  static const OverlayEntries overlay = ReadOverlay(DataDir() + "/PST58A_T312.OVL");
  return overlay;
}
// Same as Main() for the help overlay, which only the well-formedness check and the help-topic
// test read.
const OverlayEntries& Help() {
  static const OverlayEntries overlay = ReadOverlay(DataDir() + "/PST58A_T312H.OVL");
  return overlay;
}

// A presence test on the main overlay's entries: the key must be an entry name exactly as written,
// with no suffix added.
bool Has(const std::string& key) {
  return Main().bodies.count(key) > 0;
}

// A key names a text entry, a sheet (its _Style, _BasicCell and _Cells) or a tree, menu or
// pop-up menu (its _BasicCell and _Body).
bool HasKeyOrDefinition(const std::string& key) {
  // For example, "GI_Sheet_IntCh" passes as an entry of its own, or when GI_Sheet_IntCh_Style,
  // _BasicCell and _Cells all exist, or when only _BasicCell and _Body exist (the menu form); a
  // _Style with no _Cells and no _Body fails.
  return Has(key) || (Has(key + "_Style") && Has(key + "_BasicCell") && Has(key + "_Cells")) ||
         (Has(key + "_BasicCell") && Has(key + "_Body"));
}

// Joins every line of the main overlay, each ended by a newline, so the reference tests below can
// search all entries with one pattern.
std::string AllText() {
  std::string text;
  for (const std::string& line : Main().all_lines) text += line + "\n";
  return text;
}

// Collects capture group 1 of every match of pattern in text, so each pattern passed here has one
// group around the name; the set drops repeats, so a name used on many lines is checked once.
std::set<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    found.insert((*it)[1].str());
  }
  return found;
}

// Checks that both overlays end with the end marker and repeat no key, then that the parenthesised
// groups inside each brace part of the main overlay are flat and closed.
TEST(OverlayFiles, AreWellFormed) {
  for (const OverlayEntries* overlay : {&Main(), &Help()}) {
    EXPECT_TRUE(overlay->has_end) << "an overlay lacks #End_Of_Ovl";
    // The streamed message is built only when the expectation fails, so duplicates[0] is read only
    // when the list holds at least one key.
    EXPECT_TRUE(overlay->duplicates.empty()) << "duplicate key " << overlay->duplicates[0];
  }
  // Attribute parts: groups do not nest and every group is closed.
  for (const std::string& line : Main().all_lines) {
    // The capture is the text between a '{' and the next '}'; for "{(a)(b)}" it is "(a)(b)", where
    // depth goes 1, 0, 1, 0 and the part passes.
    std::regex braces(R"(\{([^}]*)\})");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), braces);
         it != std::sregex_iterator(); ++it) {
      // Depth starts again for each brace part: "(a(b))" reaches 2 at the inner '(' and fails, and
      // "(a" ends at 1 and fails the check after the loop.
      int depth = 0;
      for (char c : (*it)[1].str()) {
        // ADD_FAILURE lets the scan go on, so every '(' that goes past depth 1 on the line is
        // reported, not only the first.
        if (c == '(' && ++depth > 1) ADD_FAILURE() << "nested group in: " << line;
        if (c == ')') --depth;
      }
      EXPECT_EQ(depth, 0) << "unclosed group in: " << line;
    }
  }
}

// Every complete "GI_..." string literal in the program's sources names something in the
// main overlay. Literals ending in "_" are prefixes the code completes itself; the bit-field
// dialog's sheet lives in the private overlay the dialog writes for itself.
TEST(OverlayFiles, HoldEveryKeyTheSourcesAskFor) {
  // The quote must come right before GI_ and right after the name, so only whole literals made of
  // letters, digits and underscores match; a GI_ string inside a longer literal, or one holding
  // other characters, is never checked.
  std::regex literal(R"re("(GI_[A-Za-z0-9_]*)")re");
  int files = 0;
  // Walks every file under the source folder, subfolders included.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceDir())) {
    std::string ext = entry.path().extension().string();
    // Only .cpp and .h files are read and counted; every other extension is skipped.
    if (ext != ".cpp" && ext != ".h") continue;
    ++files;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    // The whole file goes into one string, so a literal is found wherever it sits in the file.
    std::string source = text.str();
    for (auto it = std::sregex_iterator(source.begin(), source.end(), literal);
         it != std::sregex_iterator(); ++it) {
      std::string key = (*it)[1].str();
      // Skipped names: prefixes (ending in "_"), the two help tables kept in the help overlay, and
      // the bit-field dialog's sheet.
      if (key.back() == '_' || key == "GI_AppItem_Topic_ID" || key == "GI_AppItem_Context_ID" ||
          key == "GI_Sheet_FBitsR") {
        continue;
      }
      EXPECT_TRUE(HasKeyOrDefinition(key)) << key << " asked for in " << entry.path();
    }
  }
  // With a wrong source folder the loop would check nothing and pass; requiring at least one file
  // read stops that.
  EXPECT_GT(files, 0);
}

// The keys the program reads, including those of parts not written yet.
TEST(OverlayFiles, HoldEveryKeyOfTheProgram) {
  // Each name goes through HasKeyOrDefinition, so a sheet or menu counts as present through its
  // parts even with no entry of its own.
  const char* keys[] = {"GI_Sys_AppTitle",
                        "GI_Sys_AppTitleRev",
                        "GI_Sys_Maker",
                        "GI_Sys_MyHelpFile",
                        "GI_Sys_TreeChangeDelay",
                        "GI_Sys_Dialog_FOpen",
                        "GI_Sys_Printer_NoPrinter",
                        "GI_Sys_Printer_PrintingDialog",
                        "GI_Sys_Printer_Margins",
                        "GI_Sys_Printer_FrameFont",
                        "GI_Sys_HtmlHelp_Popup_Width",
                        "GI_Sys_HtmlHelp_Popup_Height",
                        "GI_Sys_HtmlHelp_Error",
                        "GI_Mess_FileErr_Headline",
                        "GI_Mess_FileErr_Model",
                        "GI_Mess_FileErr_MapRev",
                        "GI_Mess_FileErr_Newer",
                        "GI_Mess_FileErr_Format",
                        "GI_Mess_FileErr_Data",
                        "GI_Mess_FileErr_Coverage",
                        "GI_Mess_FileErr_Extra",
                        "GI_Mess_FileErr_FileAccess",
                        "GI_Mess_FileErr_FileOpen",
                        "GI_Mess_CloneErr_Head",
                        "GI_Mess_CloneErr_Check",
                        "GI_Mess_CloneWrite_Succeeded",
                        "GI_Mess_Confirm_CloneWrite",
                        "GI_Mess_Confirm_WriteAnother",
                        "GI_Mess_Confirm_WriteFile",
                        "GI_Mess_DataError",
                        "GI_Mess_ModelError",
                        "GI_Mess_Maker_Caution",
                        "GI_AppMess_S_Copy",
                        "GI_AppMess_S_Paste",
                        "GI_AppMess_S_Clear",
                        "GI_AppMess_S_Delete",
                        "GI_AppMess_S_Insert",
                        "GI_AppMess_Conv_Overwrite",
                        "GI_AppMess_Conv_Clear",
                        "GI_AppMess_Conv_Delete",
                        "GI_AppMess_Conv_Overflow",
                        "GI_AppMess_ChangeModel",
                        "GI_App_About_Caption",
                        "GI_App_About_Label_Reg",
                        "GI_App_About_Button",
                        "GI_App_InitialFile",
                        "GI_AppInd_Model",
                        "GI_AppInd_Button_OkCancel",
                        "GI_AppInd_Dsc_SelfIdOff",
                        "GI_AppInd_TimerOff",
                        "GI_AppInd_chSheet_Usable_Title",
                        "GI_AppInd_chSheet_Usable_Font",
                        "GI_AppInd_Opt_ComSel_Caption",
                        "GI_AppInd_Opt_ComSel_Notice",
                        "GI_AppInd_Opt_ComSel_Buttons",
                        "GI_AppInd_Opt_ComSel_SizeOfButtons",
                        "GI_AppInd_Opt_ComSel_OutofRange",
                        "GI_Botttom_EditRestrected",
                        "GI_StatusPanel_Maker",
                        "GI_Form_Main_BasicCell",
                        "GI_Menu_Main",
                        "GI_ToolBar_Main",
                        "GI_Tree_Main",
                        "GI_WarningCheckList",
                        "GI_CellWidthRegList",
                        "GI_PMenu_Edit",
                        "GI_PMenu_NoItem",
                        "GI_Sheet_IntCh",
                        "GI_Sheet_UsaCh",
                        "GI_Sheet_CanCh",
                        "GI_Sheet_WxCh",
                        "GI_Sheet_CloneInfo",
                        "GI_Sheet_EeDebugWin",
                        "CellModel_Basic",
                        "CellModel_BasicDialog"};
  // EXPECT rather than ASSERT, so one run reports every missing key.
  for (const char* key : keys) EXPECT_TRUE(HasKeyOrDefinition(key)) << key;

  // Selection lists, each with at least one choice.
  const char* lists[] = {"Misc_OnOff",
                         "Misc_Able",
                         "Misc_Accept",
                         "Misc_I_Accept",
                         "Misc_Dsc_AdrType",
                         "ChATRAll",
                         "ChATRUse",
                         "ChTag",
                         "ChTxInh",
                         "ChPoc",
                         "ChSimp",
                         "DscChAtr",
                         "WxChAtr",
                         "AutoAckInd",
                         "AutoAck",
                         "Ch16Sw",
                         "DscDataOutput",
                         "Ch70SqlLevel",
                         "Ch70WatchU",
                         "Ch70WatchE",
                         "DSC_ALM_Shutdown",
                         "ChCall_AllShips",
                         "ChCall",
                         "DscCall_Power",
                         "Inactivity_Timer",
                         "Inactivity_Timer_Dsc",
                         "UserSetLcdUsa",
                         "UserSetLcdInt",
                         "UserSetLcdCan",
                         "UserSetLcdUsa_E",
                         "UserSetLcdInt_E",
                         "UserSetLcdCan_E",
                         "ScanType",
                         "DualTri",
                         "WxAlert",
                         "Backlight",
                         "Contrast",
                         "RxSp",
                         "Monitor",
                         "Unit",
                         "Horn",
                         "NcRx",
                         "Flash_AutoOFF",
                         "Flash_Cycle",
                         "KeyAs_Dial",
                         "KeyAs_SkeyHU",
                         "KeyAs_SkeyHE",
                         "KeyAs_SkeyMU",
                         "KeyAs_SkeyME",
                         "AtisHiPow",
                         "PLLOpt"};
  // Each list name is completed to GI_Sheet_Sel_<name>: "Misc_OnOff" becomes
  // GI_Sheet_Sel_Misc_OnOff, whose _Cells entry holds the choices.
  for (const char* list : lists) {
    std::string key = std::string("GI_Sheet_Sel_") + list;
    // ASSERT ends the test at the first list not found at all; the next line needs the _Cells
    // entry to hold at least one line, that is, one choice.
    ASSERT_TRUE(HasKeyOrDefinition(key)) << key;
    EXPECT_FALSE(Main().bodies.at(key + "_Cells").empty()) << key;
  }
}

// Gathers every name the overlay text refers to and checks that each refers to an existing
// definition.
TEST(OverlayFiles, ReferToDefinitionsThatExist) {
  std::string text = AllText();
  // A "($Basic)" in any line must have a CellModel_Basic entry; the name comes without the prefix.
  for (const std::string& model : Matches(text, R"(\(\$(\w+)\))")) {
    EXPECT_TRUE(Has("CellModel_" + model)) << "cell model " << model;
  }
  // "(PopupMenu=Name)" needs both Name_BasicCell and Name_Body, the same parts HasKeyOrDefinition
  // accepts for a menu.
  for (const std::string& menu : Matches(text, R"(\(PopupMenu=(\w+)\))")) {
    EXPECT_TRUE(Has(menu + "_BasicCell") && Has(menu + "_Body")) << "pop-up menu " << menu;
  }
  // Sheets called from several lines count once, because Matches returns a set.
  std::set<std::string> sheets = Matches(text, R"(%CallSheet:(\w+)\))");
  // An exact count: adding or removing a sheet the tree calls means changing this number.
  EXPECT_EQ(sheets.size(), 15u);  // the overview of the tree's root and 14 sheets of values
  for (const std::string& sheet : sheets) {
    EXPECT_TRUE(Has(sheet + "_Style") && Has(sheet + "_BasicCell") && Has(sheet + "_Cells"))
        << "sheet " << sheet;
  }
  // Warning check lines name sheets of the tree, and the width list names sheets too.
  for (const std::string& line : Main().bodies.at("GI_WarningCheckList")) {
    std::smatch m;
    // ASSERT ends the test on the first line with no sheet reference, because m would hold nothing
    // to compare.
    ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(:(GI_Sheet_\w+)\))"))) << line;
    EXPECT_TRUE(sheets.count(m[1].str())) << line;
  }
  for (const std::string& line : Main().bodies.at("GI_CellWidthRegList")) {
    // The sheet name is the text before the first ':', so "GI_Sheet_IntCh:..." gives
    // GI_Sheet_IntCh; a line with no ':' is taken whole and then has to match a sheet name
    // exactly.
    EXPECT_TRUE(sheets.count(line.substr(0, line.find(':')))) << line;
  }
}

// Checks that each message entry has the number of lines the program reads from it and the format
// marks it fills in.
TEST(OverlayFiles, MessagesHaveTheLinesTheProgramReads) {
  const auto& bodies = Main().bodies;
  // One heading per clone result, up to the last one.
  const size_t headings = static_cast<size_t>(CloneResultCode::kPortLost) + 1;
  // at() throws if the entry is missing, and GE allows extra lines beyond those the program
  // indexes.
  EXPECT_GE(bodies.at("GI_Mess_CloneErr_Head").size(), headings);
  EXPECT_GE(bodies.at("GI_Mess_CloneErr_Check").size(), 8u);
  // Heading 2 is the one heading the program formats, so it needs a %s.
  EXPECT_NE(bodies.at("GI_Mess_CloneErr_Head")[2].find("%s"), std::string::npos);
  EXPECT_GE(bodies.at("GI_Mess_CloneErr_Port").size(), 9u);
  // Only the port heading is a format: a stray "%" elsewhere would be read as one.
  for (size_t n = 0; n < headings; ++n) {
    if (n != 2) {
      EXPECT_EQ(bodies.at("GI_Mess_CloneErr_Head")[n].find('%'), std::string::npos);
    }
  }
  EXPECT_NE(bodies.at("GI_Mess_Confirm_WriteFile")[0].find("%s"), std::string::npos);
  EXPECT_GE(bodies.at("GI_Sys_Dialog_FOpen").size(), 2u);
  EXPECT_GE(bodies.at("GI_Sys_Printer_PrintingDialog").size(), 3u);
  EXPECT_GE(bodies.at("GI_Sys_HtmlHelp_Error").size(), 2u);
  EXPECT_GE(bodies.at("GI_AppInd_Button_OkCancel").size(), 2u);
  EXPECT_GE(bodies.at("GI_AppInd_Opt_ComSel_Buttons").size(), 2u);
  // ASSERT with exact counts, because the loop below reads these lines by model number.
  ASSERT_EQ(bodies.at("GI_AppInd_Model").size(), 15u);
  ASSERT_EQ(bodies.at("GI_App_InitialFile").size(), 15u);
  // Line m must equal the file name InitialImageSource gives for model m and must exist in the
  // data folder, so the order of the lines follows the model numbers.
  for (int m = 0; m < kModelTypeCount; ++m) {
    std::string name = bodies.at("GI_App_InitialFile")[m];
    EXPECT_EQ(name, InitialImageSource::FileName(m));
    EXPECT_TRUE(std::filesystem::exists(DataDir() + "/" + name)) << name;
  }
  // Counts the comma-separated fields of the first line: "10,10,10,10" gives 4, and so does
  // "1,2,3,4,", because getline yields no empty field after a final comma; an empty line gives 0.
  int margins = 0;
  std::stringstream fields(bodies.at("GI_Sys_Printer_Margins")[0]);
  for (std::string field; std::getline(fields, field, ',');) ++margins;
  EXPECT_EQ(margins, 4);
}

// The menu offers every model type, the ten recent files, the four ports and both speeds;
// the tree offers every sheet the warning check marks.
TEST(OverlayFiles, MenusCoverTheirChoices) {
  // Joined so that find searches the whole menu body at once.
  std::string menu;
  for (const std::string& line : Main().bodies.at("GI_Menu_Main_Body")) menu += line + "\n";
  for (int m = 0; m < kModelTypeCount; ++m) {
    // For m = 3 the body must contain "%CL_Model[3]".
    EXPECT_NE(menu.find("%CL_Model[" + std::to_string(m) + "]"), std::string::npos) << m;
  }
  // Recent files are numbered 0 to 9.
  for (int n = 0; n < 10; ++n) {
    EXPECT_NE(menu.find("%CL_Menu_File_Recent[" + std::to_string(n) + "]"), std::string::npos);
  }
  // Ports are numbered 1 to 4, not from 0.
  for (int n = 1; n <= 4; ++n) {
    EXPECT_NE(menu.find("%CL_Menu_Port_Com[" + std::to_string(n) + "]"), std::string::npos);
  }
  EXPECT_NE(menu.find("%CL_Menu_Port_SpeedHigh[0]"), std::string::npos);
  EXPECT_NE(menu.find("%CL_Menu_Port_SpeedHigh[1]"), std::string::npos);
  EXPECT_NE(menu.find("%CL_Menu_Edit_Top"), std::string::npos);
}

// Every cell label the channel and settings memory maps handle has a cell on some sheet.
TEST(OverlayFiles, ShowEveryLabelOfTheMemoryMaps) {
  // Each label is searched as a cell reference in the overlay text by the pattern built below.
  const char* labels[] = {
      "CL_ChList_Atr",
      "CL_ChList_Comment",
      "CL_ChList_No",
      "CL_ChList_Poc",
      "CL_ChList_Simp",
      "CL_ChList_Tag",
      "CL_ChList_TxInh",
      "CL_ComAtis_AtisHiPow",
      "CL_ComAtis_AtisId",
      "CL_ComAtis_CanCh",
      "CL_ComAtis_IntCh",
      "CL_ComAtis_TxnoAtis",
      "CL_ComAtis_UsaCh",
      "CL_ComCom_AquaQuakeF",
      "CL_ComCom_BandEx",
      "CL_ComCom_Canada",
      "CL_ComCom_CloneComment",
      "CL_ComCom_DualWatchF",
      "CL_ComCom_HornF",
      "CL_ComCom_InactivityTimer",
      "CL_ComCom_InactivityTimer_Dsc",
      "CL_ComCom_Int",
      "CL_ComCom_InterComF",
      "CL_ComCom_LcdSymbol",
      "CL_ComCom_LcdWx",
      "CL_ComCom_PowSave1st",
      "CL_ComCom_PowSave2nd",
      "CL_ComCom_PowSaveCh",
      "CL_ComCom_PowSaveDw",
      "CL_ComCom_PowSaveScan",
      "CL_ComCom_PttScan",
      "CL_ComCom_PublicAddressF",
      "CL_ComCom_RemoteID",
      "CL_ComCom_RxSpeakerF",
      "CL_ComCom_ScanF",
      "CL_ComCom_TotAlarm",
      "CL_ComCom_TotF",
      "CL_ComCom_TotTimer",
      "CL_ComCom_TriWatchF",
      "CL_ComCom_Usa",
      "CL_ComCom_VolBeep",
      "CL_ComCom_VolTimer",
      "CL_ComCom_Wx",
      "CL_ComConf_Backlight",
      "CL_ComConf_Contrast",
      "CL_ComConf_Flash_Alarm",
      "CL_ComConf_Flash_AutoOff",
      "CL_ComConf_Flash_Cycle",
      "CL_ComConf_Flash_Function",
      "CL_ComConf_Horn",
      "CL_ComConf_HornFreq",
      "CL_ComConf_KeyAssign_Dial",
      "CL_ComConf_KeyAssign_SoftKey",
      "CL_ComConf_KeyBeep",
      "CL_ComConf_Monitor",
      "CL_ComConf_NoiseCancel_Rx",
      "CL_ComConf_NoiseCancel_Tx",
      "CL_ComConf_RxSpeaker",
      "CL_ComConf_Unit",
      "CL_ComConf_UtcOffset",
      "CL_ComDsc_Alarm_Kind_Discrete1",
      "CL_ComDsc_Alarm_Kind_Discrete2",
      "CL_ComDsc_Alarm_Kind_DistressTx",
      "CL_ComDsc_Alarm_Kind_Inactivity",
      "CL_ComDsc_Alarm_Kind_NoMmsi",
      "CL_ComDsc_Alarm_Kind_Pos23hr",
      "CL_ComDsc_Alarm_Kind_Pos4hr",
      "CL_ComDsc_Alarm_Kind_PosCeases",
      "CL_ComDsc_Alarm_Kind_SelfTerm",
      "CL_ComDsc_Alarm_Kind_Tx",
      "CL_ComDsc_Alarm_OnOff_Discrete",
      "CL_ComDsc_Alarm_OnOff_Routine",
      "CL_ComDsc_Alarm_OnOff_Safety",
      "CL_ComDsc_Alarm_OnOff_SelfTerm",
      "CL_ComDsc_Alarm_OnOff_Warning",
      "CL_ComDsc_Alarm_Shutdown_Discrete1",
      "CL_ComDsc_Alarm_Shutdown_Discrete2",
      "CL_ComDsc_Alarm_Shutdown_DistressTx",
      "CL_ComDsc_Alarm_Shutdown_Inactivity",
      "CL_ComDsc_Alarm_Shutdown_NoMmsi",
      "CL_ComDsc_Alarm_Shutdown_Pos23hr",
      "CL_ComDsc_Alarm_Shutdown_Pos4hr",
      "CL_ComDsc_Alarm_Shutdown_PosCeases",
      "CL_ComDsc_Alarm_Shutdown_SelfTerm",
      "CL_ComDsc_Alarm_Shutdown_Tx",
      "CL_ComDsc_Alarm_Visual_Discrete1",
      "CL_ComDsc_Alarm_Visual_Discrete2",
      "CL_ComDsc_Alarm_Visual_DistressTx",
      "CL_ComDsc_Alarm_Visual_Inactivity",
      "CL_ComDsc_Alarm_Visual_NoMmsi",
      "CL_ComDsc_Alarm_Visual_Pos23hr",
      "CL_ComDsc_Alarm_Visual_Pos4hr",
      "CL_ComDsc_Alarm_Visual_PosCeases",
      "CL_ComDsc_Alarm_Visual_SelfTerm",
      "CL_ComDsc_Alarm_Visual_Tx",
      "CL_ComDsc_Alarm_Vol_Discrete1",
      "CL_ComDsc_Alarm_Vol_Discrete2",
      "CL_ComDsc_Alarm_Vol_DistressTx",
      "CL_ComDsc_Alarm_Vol_Inactivity",
      "CL_ComDsc_Alarm_Vol_NoMmsi",
      "CL_ComDsc_Alarm_Vol_Pos23hr",
      "CL_ComDsc_Alarm_Vol_Pos4hr",
      "CL_ComDsc_Alarm_Vol_PosCeases",
      "CL_ComDsc_Alarm_Vol_SelfTerm",
      "CL_ComDsc_Alarm_Vol_Tx",
      "CL_ComDsc_AllCall_ChCall",
      "CL_ComDsc_CanCh",
      "CL_ComDsc_Ch16Switch",
      "CL_ComDsc_Ch70SqlLv",
      "CL_ComDsc_Ch70Watch",
      "CL_ComDsc_DscDataOutput",
      "CL_ComDsc_GroupCall_ChCall",
      "CL_ComDsc_IndAutoAck",
      "CL_ComDsc_IndvCall_ChCall",
      "CL_ComDsc_IntCh",
      "CL_ComDsc_PosAutoAck",
      "CL_ComDsc_SelfId",
      "CL_ComDsc_TScanTimer",
      "CL_ComDsc_TestAutoAck",
      "CL_ComDsc_UsaCh",
      "CL_DSC_ChAtr",
      "CL_DSC_ChSimp",
      "CL_DSC_Comment",
      "CL_DSC_Poc",
      "CL_DSC_TxInh",
      "CL_DscCall_Alarm_Distress",
      "CL_DscCall_Alarm_Distress_ACK",
      "CL_DscCall_Alarm_Max",
      "CL_DscCall_Alarm_Min",
      "CL_DscCall_Alarm_Safety",
      "CL_DscCall_Alarm_Safety_ACK",
      "CL_DscCall_Alarm_Shutdown",
      "CL_DscCall_Alarm_Urgency",
      "CL_DscCall_Alarm_Urgency_ACK",
      "CL_DscCall_Alarm_Visual",
      "CL_DscCall_Rx",
      "CL_DscCall_Rx_OFF",
      "CL_DscCall_Rx_ON",
      "CL_DscCall_Tx",
      "CL_DscCall_TxPow",
      "CL_DscCall_Tx_OFF",
      "CL_DscCall_Tx_ON",
      "CL_DscIndId_Atr",
      "CL_DscIndId_Comment",
      "CL_DscIndId_Id",
      "CL_Fch_ChName",
      "CL_Fch_FreqR",
      "CL_Fch_FreqT",
      "CL_MakerR_AdjMode",
      "CL_MakerR_Ch70w_Timer",
      "CL_MakerR_DwTw_Timer",
      "CL_MakerR_GpsPS_OFF_Timer1",
      "CL_MakerR_GpsPS_OFF_Timer2",
      "CL_MakerR_GpsPS_ON_Timer1",
      "CL_MakerR_GpsPS_ON_Timer2",
      "CL_MakerR_Initial",
      "CL_MakerR_NoiseCancelF",
      "CL_MakerR_PS_OFF_Timer",
      "CL_MakerR_PS_ON_Timer1",
      "CL_MakerR_PS_ON_Timer2",
      "CL_MakerR_RX_Mute_Timer",
      "CL_MakerR_RX_PLLOpt1",
      "CL_MakerR_TX_Mute_Timer",
      "CL_MakerR_TX_PLLOpt1",
      "CL_MakerR_TX_PLLOpt2",
      "CL_MakerR_TestMode",
      "CL_MakerR_Transient_Timer",
      "CL_RadioSet_Dwtw",
      "CL_RadioSet_ScanSpeed",
      "CL_RadioSet_ScanTimer",
      "CL_RadioSet_ScanType",
      "CL_RadioSet_WxAlert",
      "CL_WX_ChAtr",
      "CL_WX_ChComment",
      "CL_Waypt_Lat",
      "CL_Waypt_Lon",
      "CL_Waypt_Name",
  };
  std::string text = AllText();
  for (const char* label : labels) {
    // Matches '%', an optional "CT_....", the label, then '[', ')' or ':'; the closing character
    // keeps "CL_ComCom_Int" from being found inside "CL_ComCom_InterComF", or
    // "CL_ComCom_InactivityTimer" inside its "_Dsc" form.
    std::regex cell(std::string(R"(%(CT_\w*\.)?)") + label + R"([\[):])");
    EXPECT_TRUE(std::regex_search(text, cell)) << label;
  }
}

// Help: every topic a label points to has a context number.
TEST(OverlayFiles, HelpTopicsHaveContexts) {
  // Reads the help overlay's two tab-separated tables: context names with numbers, then labels
  // with topic names.
  const auto& bodies = Help().bodies;
  std::map<std::string, int> contexts;
  for (const std::string& line : bodies.at("GI_AppItem_Context_ID")) {
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    // atoi reads the number after the tab; text that is not a number gives 0 and fails the next
    // check.
    int number = std::atoi(line.c_str() + tab + 1);
    EXPECT_GT(number, 0) << line;
    // A context name given twice keeps the number of its last line.
    contexts[line.substr(0, tab)] = number;
  }
  // ASSERT so an empty topic table cannot pass with nothing checked.
  ASSERT_FALSE(bodies.at("GI_AppItem_Topic_ID").empty());
  for (const std::string& line : bodies.at("GI_AppItem_Topic_ID")) {
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    // rfind from position 0 is a prefix test: the line must start with "CL_".
    EXPECT_EQ(line.rfind("CL_", 0), 0u) << line;
    // The text after the tab must be a context name from the first table.
    EXPECT_TRUE(contexts.count(line.substr(tab + 1))) << line;
  }
}

}  // namespace
