// The program's overlay files: every key the program asks for is there, and the definitions
// hang together (cell models, pop-up menus, sheets and selection lists that are referred to
// exist; message texts have the lines the program reads).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "content/content_support.h"
#include "radio/initial_image.h"

namespace {

const OverlayEntries& Main() {
  static const OverlayEntries overlay = ReadOverlay(DataDir() + "/PST58A_T312.OVL");
  return overlay;
}
const OverlayEntries& Help() {
  static const OverlayEntries overlay = ReadOverlay(DataDir() + "/PST58A_T312H.OVL");
  return overlay;
}

bool Has(const std::string& key) {
  return Main().bodies.count(key) > 0;
}

// A key names a text entry, a sheet (its _Style, _BasicCell and _Cells) or a tree, menu or
// pop-up menu (its _BasicCell and _Body).
bool HasKeyOrDefinition(const std::string& key) {
  return Has(key) || (Has(key + "_Style") && Has(key + "_BasicCell") && Has(key + "_Cells")) ||
         (Has(key + "_BasicCell") && Has(key + "_Body"));
}

std::string AllText() {
  std::string text;
  for (const std::string& line : Main().all_lines) text += line + "\n";
  return text;
}

std::set<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    found.insert((*it)[1].str());
  }
  return found;
}

TEST(OverlayFiles, AreWellFormed) {
  for (const OverlayEntries* overlay : {&Main(), &Help()}) {
    EXPECT_TRUE(overlay->has_end) << "an overlay lacks #End_Of_Ovl";
    EXPECT_TRUE(overlay->duplicates.empty()) << "duplicate key " << overlay->duplicates[0];
  }
  // Attribute parts: groups do not nest and every group is closed.
  for (const std::string& line : Main().all_lines) {
    std::regex braces(R"(\{([^}]*)\})");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), braces);
         it != std::sregex_iterator(); ++it) {
      int depth = 0;
      for (char c : (*it)[1].str()) {
        if (c == '(' && ++depth > 1) ADD_FAILURE() << "nested group in: " << line;
        if (c == ')') --depth;
      }
      EXPECT_EQ(depth, 0) << "unclosed group in: " << line;
    }
  }
}

// Every complete "GI_..." string literal in the program's sources names something in the
// main overlay. Literals ending in "_" are prefixes the code completes itself.
TEST(OverlayFiles, HoldEveryKeyTheSourcesAskFor) {
  std::regex literal(R"re("(GI_[A-Za-z0-9_]*)")re");
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceDir())) {
    std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    ++files;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    for (auto it = std::sregex_iterator(source.begin(), source.end(), literal);
         it != std::sregex_iterator(); ++it) {
      std::string key = (*it)[1].str();
      if (key.back() == '_' || key == "GI_AppItem_Topic_ID" || key == "GI_AppItem_Context_ID") {
        continue;
      }
      EXPECT_TRUE(HasKeyOrDefinition(key)) << key << " asked for in " << entry.path();
    }
  }
  EXPECT_GT(files, 0);
}

// The keys the program reads, including those of parts not written yet.
TEST(OverlayFiles, HoldEveryKeyOfTheProgram) {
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
  for (const char* list : lists) {
    std::string key = std::string("GI_Sheet_Sel_") + list;
    ASSERT_TRUE(HasKeyOrDefinition(key)) << key;
    EXPECT_FALSE(Main().bodies.at(key + "_Cells").empty()) << key;
  }
}

TEST(OverlayFiles, ReferToDefinitionsThatExist) {
  std::string text = AllText();
  for (const std::string& model : Matches(text, R"(\(\$(\w+)\))")) {
    EXPECT_TRUE(Has("CellModel_" + model)) << "cell model " << model;
  }
  for (const std::string& menu : Matches(text, R"(\(PopupMenu=(\w+)\))")) {
    EXPECT_TRUE(Has(menu + "_BasicCell") && Has(menu + "_Body")) << "pop-up menu " << menu;
  }
  std::set<std::string> sheets = Matches(text, R"(%CallSheet:(\w+)\))");
  EXPECT_EQ(sheets.size(), 14u);
  for (const std::string& sheet : sheets) {
    EXPECT_TRUE(Has(sheet + "_Style") && Has(sheet + "_BasicCell") && Has(sheet + "_Cells"))
        << "sheet " << sheet;
  }
  // Warning check lines name sheets of the tree, and the width list names sheets too.
  for (const std::string& line : Main().bodies.at("GI_WarningCheckList")) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(:(GI_Sheet_\w+)\))"))) << line;
    EXPECT_TRUE(sheets.count(m[1].str())) << line;
  }
  for (const std::string& line : Main().bodies.at("GI_CellWidthRegList")) {
    EXPECT_TRUE(sheets.count(line.substr(0, line.find(':')))) << line;
  }
}

TEST(OverlayFiles, MessagesHaveTheLinesTheProgramReads) {
  const auto& bodies = Main().bodies;
  EXPECT_GE(bodies.at("GI_Mess_CloneErr_Head").size(), 18u);
  EXPECT_GE(bodies.at("GI_Mess_CloneErr_Check").size(), 8u);
  EXPECT_NE(bodies.at("GI_Mess_CloneErr_Head")[2].find("%d"), std::string::npos);
  // Only the port heading is a format: a stray "%" elsewhere would be read as one.
  for (size_t n = 0; n < 18; ++n) {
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
  ASSERT_EQ(bodies.at("GI_AppInd_Model").size(), 15u);
  ASSERT_EQ(bodies.at("GI_App_InitialFile").size(), 15u);
  for (int m = 0; m < kModelTypeCount; ++m) {
    std::string name = bodies.at("GI_App_InitialFile")[m];
    EXPECT_EQ(name, InitialImageSource::FileName(m));
    EXPECT_TRUE(std::filesystem::exists(DataDir() + "/" + name)) << name;
  }
  int margins = 0;
  std::stringstream fields(bodies.at("GI_Sys_Printer_Margins")[0]);
  for (std::string field; std::getline(fields, field, ',');) ++margins;
  EXPECT_EQ(margins, 4);
}

// The menu offers every model type, the ten recent files, the four ports and both speeds;
// the tree offers every sheet the warning check marks.
TEST(OverlayFiles, MenusCoverTheirChoices) {
  std::string menu;
  for (const std::string& line : Main().bodies.at("GI_Menu_Main_Body")) menu += line + "\n";
  for (int m = 0; m < kModelTypeCount; ++m) {
    EXPECT_NE(menu.find("%CL_Model[" + std::to_string(m) + "]"), std::string::npos) << m;
  }
  for (int n = 0; n < 10; ++n) {
    EXPECT_NE(menu.find("%CL_Menu_File_Recent[" + std::to_string(n) + "]"), std::string::npos);
  }
  for (int n = 1; n <= 4; ++n) {
    EXPECT_NE(menu.find("%CL_Menu_Port_Com[" + std::to_string(n) + "]"), std::string::npos);
  }
  EXPECT_NE(menu.find("%CL_Menu_Port_SpeedHigh[0]"), std::string::npos);
  EXPECT_NE(menu.find("%CL_Menu_Port_SpeedHigh[1]"), std::string::npos);
  EXPECT_NE(menu.find("%CL_Menu_Edit_Top"), std::string::npos);
}

// Help: every topic a label points to has a context number.
TEST(OverlayFiles, HelpTopicsHaveContexts) {
  const auto& bodies = Help().bodies;
  std::map<std::string, int> contexts;
  for (const std::string& line : bodies.at("GI_AppItem_Context_ID")) {
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    int number = std::atoi(line.c_str() + tab + 1);
    EXPECT_GT(number, 0) << line;
    contexts[line.substr(0, tab)] = number;
  }
  ASSERT_FALSE(bodies.at("GI_AppItem_Topic_ID").empty());
  for (const std::string& line : bodies.at("GI_AppItem_Topic_ID")) {
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    EXPECT_EQ(line.rfind("CL_", 0), 0u) << line;
    EXPECT_TRUE(contexts.count(line.substr(tab + 1))) << line;
  }
}

}  // namespace
