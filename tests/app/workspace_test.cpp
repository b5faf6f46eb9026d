#include "app/workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "app/reporting_width_store.h"
#include "app/settings_width_store.h"
#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "base/overlays.h"
#include "platform/json_settings_file.h"
#include "platform/settings_store.h"
#include "radio/channel_sheet_kind.h"
#include "radio/memory_map.h"
#include "radio/number_format.h"
#include "sheet/sheet_text.h"
#include "support/manual_clock.h"
#include "support/memory_line.h"
#include "support/program_environment.h"
#include "support/recording_canvas.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

const std::string kDataDir = std::string(PST_SOURCE_DATA_DIR) + "/";

// Image addresses the tests edit or read.
constexpr int32_t kCommentBase = 0x0D60;   // 10 bytes per channel position
constexpr int32_t kIntBits = 0x0420;       // one byte per INT position; bit 7 skips it
constexpr int32_t kIntPriority = 0x09E4;   // the INT table's priority channel (16-bit)
constexpr int32_t kDscIdBase = 0x1C20;     // 16 bytes per DSC individual ID
constexpr int32_t kWaypointBase = 0x3AA0;  // 20 bytes per waypoint

// Records what the workspace asks of the window that shows it.
class RecordingView : public WorkspaceView {
 public:
  void TreeChanged() override {}
  void TreeMarksChanged() override {}
  void ShowHelpTopic(const std::string&, int32_t) override {}
  void ShowHelpContents(const std::string&) override {}
  void SheetOpened(Sheet& sheet) override { log.push_back("opened " + sheet.Name()); }
  void SheetClosing(Sheet& sheet) override { log.push_back("closing " + sheet.Name()); }
  void TreeRebuilt(TreeModel&) override { log.push_back("tree rebuilt"); }
  void TreeShown() override { log.push_back("tree shown"); }
  void FocusSheet() override { log.push_back("focus sheet"); }
  void FocusTree() override { log.push_back("focus tree"); }
  std::vector<std::string> log;
};

// Settings kept in memory that refuse every change while `refuse` is set, as a settings file
// in a folder that cannot be written does.
class RefusingSettings : public SettingsStore {
 public:
  bool Load(SettingsTree* tree) const override {
    *tree = tree_;
    return true;
  }
  bool Update(const std::function<bool(SettingsTree&)>& change) override {
    SettingsTree changed = tree_;
    if (refuse || !change(changed)) return false;
    tree_ = std::move(changed);
    return true;
  }
  std::string Location() const override { return "/read-only/settings.json"; }
  bool refuse = true;

 private:
  SettingsTree tree_;
};

class WorkspaceTest : public ::testing::Test, protected ProgramEnvironment {
 protected:
  WorkspaceTest() : widths_(user_) { measure_.SetKeepCalls(false); }
  ~WorkspaceTest() override {
    workspace_.reset();
    document_.reset();
    controller_.reset();
  }

  // The program of model type m, started as the desktop program starts it.
  void Start(int m = 7) {
    workspace_.reset();
    document_.reset();
    controller_.reset();
    settings_->model_type = m;
    // The cases count the rows of every channel position.
    settings_->ch_list_type = false;
    controller_ = std::make_unique<MainController>(*settings_, kDataDir, services_);
    document_ = std::make_unique<Document>(*controller_, *settings_, services_);
    WorkspaceOptions options;
    options.program_dir = kDataDir;
    options.widths = width_store_;
    options.measure = &measure_;
    workspace_ =
        std::make_unique<Workspace>(*controller_, *document_, *settings_,
                                    std::make_unique<MemoryLine>(clock_), options, services_);
    workspace_->SetView(&view_);
    workspace_->Attach();
    ui_.Clear();
  }

  Sheet& Open(const std::string& sheet_name) {
    EXPECT_TRUE(workspace_->OpenTreeSheet(sheet_name)) << sheet_name;
    Sheet* sheet = workspace_->CurrentSheet();
    EXPECT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Name(), sheet_name);
    return *sheet;
  }

  // The grid cell of the open sheet with this label and index.
  static std::optional<GridCell> Find(const Sheet& sheet, int32_t label, int32_t index) {
    for (int r = 0; r < sheet.Rows(); ++r) {
      for (int c = 0; c < sheet.Columns(); ++c) {
        const CellRecord& cell = sheet.Cell(c, r);
        if (cell.label == label && cell.index == index) return GridCell{c, r};
      }
    }
    return std::nullopt;
  }

  const TreeNode* Node(const std::string& sheet_name) {
    return workspace_->Tree()->FindByEventText(sheet_name);
  }

  std::string Comment(int32_t position) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
      text.push_back(static_cast<char>(WorkingImage().GetByte(kCommentBase + 10 * position + i)));
    }
    return text;
  }

  EepromImage& WorkingImage() { return controller_->working_image(); }

  SettingsWidthStore widths_;
  ColumnWidthStore* width_store_ = &widths_;  // what Start hands the workspace
  RecordingCanvas measure_;
  RecordingView view_;
  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<Workspace> workspace_;
};

// The tree offers the sheets of the model type: the plans its default image enables, ATIS only
// for the models that have it, waypoints only on handheld sets, the maker sheet only in maker
// mode.
TEST_F(WorkspaceTest, TheTreeOffersTheSheetsOfTheModelType) {
  // The root opens the overview of the radio.
  const std::vector<std::string> usa_handheld = {
      "GI_Sheet_Overview", "GI_Sheet_IntCh",   "GI_Sheet_UsaCh",  "GI_Sheet_CanCh",
      "GI_Sheet_WxCh",     "GI_Sheet_FreeCh",  "GI_Sheet_DscCh",  "GI_Sheet_DscId",
      "GI_Sheet_DscSet",   "GI_Sheet_DscCall", "GI_Sheet_Common", "GI_Sheet_Config",
      "GI_Sheet_Waypt"};
  const std::vector<std::string> inland_mobile = {
      "GI_Sheet_Overview", "GI_Sheet_IntCh",  "GI_Sheet_FreeCh",  "GI_Sheet_DscCh",
      "GI_Sheet_DscId",    "GI_Sheet_DscSet", "GI_Sheet_DscCall", "GI_Sheet_Common",
      "GI_Sheet_Config",   "GI_Sheet_Atis"};
  struct Case {
    int model;
    std::vector<std::string> sheets;
  } cases[] = {{7, usa_handheld}, {3, inland_mobile}};
  for (const Case& c : cases) {
    Start(c.model);
    EXPECT_EQ(workspace_->SheetNames(), c.sheets) << "model " << c.model;
    const std::string& root = workspace_->Tree()->Nodes().front()->caption;
    EXPECT_TRUE(root.ends_with(overlay_.GetLine("GI_AppInd_Model", c.model))) << root;
  }

  ui_.QueueAnswer(MsgAnswer::Ok);  // the maker caution
  controller_->EnterMakerMode();
  const std::vector<std::string> names = workspace_->SheetNames();
  EXPECT_EQ(names.back(), "GI_Sheet_Maker");
}

// Opening sheets from the tree: the sheet is built with the handler's texts, the view hears of
// it, and the main window remembers where the cursor stood for the next time.
TEST_F(WorkspaceTest, OpensSheetsFromTheTreeAndComesBackToTheSamePlace) {
  Start(7);
  Sheet& ints = Open("GI_Sheet_IntCh");
  EXPECT_EQ(workspace_->CurrentSheetKey(), "GI_Sheet_IntCh");
  EXPECT_EQ(workspace_->Tree()->Selected(), Node("GI_Sheet_IntCh"));
  ASSERT_EQ(ints.Rows(), 1 + 304);
  // Channel 16 is position 32: its row shows the channel number, not the sample text.
  const std::optional<GridCell> ch16 = Find(ints, CL_ChList_No, 32);
  ASSERT_TRUE(ch16);
  EXPECT_EQ(ints.CellText(ch16->col, ch16->row), "16  ");
  ASSERT_TRUE(ints.SelectCell(ch16->col + 1, ch16->row));

  Open("GI_Sheet_FreeCh");
  EXPECT_EQ(std::count(view_.log.begin(), view_.log.end(), "closing GI_Sheet_IntCh"), 1);
  Sheet& again = Open("GI_Sheet_IntCh");
  EXPECT_EQ(again.Current(), (GridCell{ch16->col + 1, ch16->row}));

  // The node of the open sheet does nothing; another node's sheet replaces it.
  const size_t opened = view_.log.size();
  workspace_->ActivateTreeNode(workspace_->Tree()->FindByEventText("GI_Sheet_IntCh"));
  EXPECT_EQ(view_.log.size(), opened);
  EXPECT_FALSE(workspace_->OpenTreeSheet("GI_Sheet_Atis"));  // not offered for model 7
  EXPECT_EQ(workspace_->CurrentSheetKey(), "GI_Sheet_IntCh");
}

// Typing into a channel comment and pressing Enter writes the image through the handler, and
// the document becomes modified.
TEST_F(WorkspaceTest, TypingAChannelCommentChangesTheImageAndTheModifiedState) {
  Start(7);
  Sheet& ints = Open("GI_Sheet_IntCh");
  const std::optional<GridCell> comment = Find(ints, CL_ChList_Comment, 32);
  ASSERT_TRUE(comment);
  ASSERT_TRUE(ints.SelectCell(comment->col, comment->row));
  EXPECT_FALSE(document_->IsModified());

  ints.Char('h');  // a printable character starts the editor with it
  ASSERT_TRUE(ints.Editor().open);
  ints.EditorTextChanged("harbour", 7, 0);
  EXPECT_TRUE(ints.EditorKeyDown(kKeyEnter, 0));

  EXPECT_FALSE(ints.Editor().open);
  EXPECT_EQ(Comment(32), "HARBOUR   ");
  EXPECT_EQ(ints.CellText(comment->col, comment->row), "HARBOUR");
  EXPECT_TRUE(document_->IsModified());

  // Escape throws the typed text away.
  ints.Char('x');
  ints.EditorTextChanged("xyz", 3, 0);
  ints.EditorKeyDown(kKeyEscape, 0);
  EXPECT_EQ(Comment(32), "HARBOUR   ");
}

// The warning check runs over the tree 250 ms after an edit: skipping the INT priority
// channel marks the INT sheet with an error; a DSC ID held twice marks the ID sheet, and the
// collapsed DSC node above it, with a warning until the node is expanded.
TEST_F(WorkspaceTest, TheWarningCheckMarksTheTree) {
  Start(7);
  Workspace::WarningCheckCounts counts = workspace_->CheckWarnings();
  EXPECT_EQ(counts.errors, 0);
  EXPECT_EQ(counts.warnings, 0);

  Sheet& ints = Open("GI_Sheet_IntCh");
  const int32_t priority = WorkingImage().GetByte(kIntPriority);
  const std::optional<GridCell> use = Find(ints, CL_ChList_Atr, priority);
  ASSERT_TRUE(use);
  ASSERT_TRUE(ints.SelectCell(use->col, use->row));
  ints.Char(' ');  // Space skips the channel
  EXPECT_NE(WorkingImage().GetByte(kIntBits + priority) & 0x80, 0);
  EXPECT_EQ(Node("GI_Sheet_IntCh")->overlay, -1);
  clock_.Advance(Workspace::kWarningCheckDelayMs + Workspace::kPeriodicIntervalMs);
  EXPECT_EQ(Node("GI_Sheet_IntCh")->overlay, kTreeErrorOverlay);

  for (const int32_t p : {3, 7}) {
    const uint8_t record[16] = {21,  1,   23,  45,  60,  'S', 'H', 'I',
                                'P', ' ', ' ', ' ', ' ', ' ', ' ', 0};
    for (int i = 0; i < 16; ++i) WorkingImage().SetByte(kDscIdBase + 16 * p + i, record[i]);
  }
  counts = workspace_->CheckWarnings();
  EXPECT_EQ(counts.errors, 1);
  EXPECT_EQ(counts.warnings, 1);
  const TreeNode* ids = Node("GI_Sheet_DscId");
  EXPECT_EQ(ids->overlay, kTreeWarningOverlay);
  EXPECT_EQ(ids->parent->overlay, kTreeWarningOverlay);
  workspace_->SetNodeExpanded(*ids->parent, true);
  EXPECT_EQ(ids->parent->overlay, -1);
  EXPECT_EQ(ids->overlay, kTreeWarningOverlay);
}

// The usable view shows only the channels in use (and the priority and call channels), each
// row's cells those of its channel, and says so in the title; switching it (kEvReopenChannelSheet)
// keeps the cursor on its channel.
TEST_F(WorkspaceTest, TheUsableViewShowsTheChannelsInUseAndKeepsTheCursorsChannel) {
  Start(7);                    // every position, then the switch to the usable view
  const int32_t skipped = 21;  // channel 10A
  WorkingImage().SetByte(kIntBits + skipped, WorkingImage().GetByte(kIntBits + skipped) | 0x80);
  Sheet& all = Open("GI_Sheet_IntCh");
  const std::string title = *all.TitleText();
  const std::optional<GridCell> ch16 = Find(all, CL_ChList_Comment, 32);
  ASSERT_TRUE(ch16);
  ASSERT_TRUE(all.SelectCell(ch16->col, ch16->row));

  MainController::PostReopenChannelSheet(true, events_);
  clock_.Advance(EventManager::kPostIntervalMs);
  EXPECT_TRUE(settings_->ch_list_type);
  Sheet* usable = workspace_->CurrentSheet();
  ASSERT_NE(usable, nullptr);
  const std::vector<int32_t> positions = ChannelRowPositions(WorkingImage(), kPosInt, true);
  ASSERT_LT(positions.size(), 304u);
  ASSERT_EQ(usable->Rows(), 1 + static_cast<int>(positions.size()));
  for (size_t i = 0; i < positions.size(); ++i) {
    EXPECT_EQ(usable->Cell(0, 1 + static_cast<int>(i)).index, positions[i]) << i;
  }
  EXPECT_FALSE(Find(*usable, CL_ChList_No, skipped));
  EXPECT_EQ(*usable->TitleText(),
            title + " " + overlay_.GetLine("GI_AppInd_chSheet_Usable_Title", 0));
  const GridCell current = usable->Current();
  EXPECT_EQ(usable->Cell(current.col, current.row).label, CL_ChList_Comment);
  EXPECT_EQ(usable->Cell(current.col, current.row).index, 32);
  EXPECT_EQ(usable->CellText(0, current.row), "16  ");
}

// Column widths the user sets are kept in the settings and come back with the sheet.
// A new user sees the channels in use first.
TEST_F(WorkspaceTest, ChannelTablesOpenInTheUsableViewByDefault) {
  settings_->ch_list_type = false;
  settings_->ApplyDefaults();
  EXPECT_TRUE(settings_->ch_list_type);
}

// Hovering a cell explains it: a mark says what is wrong, headings and coded values what they
// mean, other cells nothing.
TEST_F(WorkspaceTest, CellTipsExplainMarksHeadingsAndCodes) {
  Start(7);
  Sheet& channels = Open("GI_Sheet_IntCh");
  const auto tip_of_text = [&](Sheet& sheet, const std::string& text) {
    for (int r = 0; r < sheet.Rows(); ++r) {
      for (int c = 0; c < sheet.Columns(); ++c) {
        std::string shown = sheet.CellText(c, r);
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        if (shown == text) return sheet.CellTip(c, r);
      }
    }
    ADD_FAILURE() << "no cell shows " << text;
    return std::string();
  };
  EXPECT_EQ(tip_of_text(channels, "Use").rfind("Whether the channel is in use", 0), 0u);
  EXPECT_NE(tip_of_text(channels, "Receive MHz").find("4.6 MHz"), std::string::npos);
  const std::optional<GridCell> comment = Find(channels, CL_ChList_Comment, 32);
  ASSERT_TRUE(comment);
  EXPECT_EQ(channels.CellTip(comment->col, comment->row), "");

  // Every weather channel skipped: the Use cells carry the error and say why.
  WorkingImage().SetByte(memory_map::kWxInhibitWord, 0xFF);
  WorkingImage().SetByte(memory_map::kWxInhibitWord + 1, 0xFF);
  Sheet& weather = Open("GI_Sheet_WxCh");
  const std::optional<GridCell> use = Find(weather, CL_WX_ChAtr, 0);
  ASSERT_TRUE(use);
  EXPECT_EQ(weather.CellTip(use->col, use->row), overlay_.GetLine("GI_Sheet_MarkTips", 1));
}

TEST_F(WorkspaceTest, ColumnWidthsAreKeptInTheSettings) {
  Start(7);
  Sheet& free_channels = Open("GI_Sheet_FreeCh");
  free_channels.SetColumnWidth(1, 77);
  free_channels.EndColumnResize();
  EXPECT_EQ(ProgramSettings::ReadInteger(
                user_, std::string(kSettingsRootKey) + "\\Display\\FreeCh\\colwidth", "1"),
            77);
  Open("GI_Sheet_IntCh");
  EXPECT_EQ(Open("GI_Sheet_FreeCh").Grid().ColWidth(1), 77);
}

// Widths the settings refuse to keep are a warning on the status line: once for a run of
// refused writes (every drag of a column border writes), and again after a write succeeded.
TEST_F(WorkspaceTest, ColumnWidthsTheSettingsRefuseAreAWarningOncePerRunOfRefusals) {
  RefusingSettings settings;
  SettingsWidthStore refusing(settings);
  width_store_ = &refusing;
  Start(7);
  const std::string warning = ReportingWidthStore::WidthsNotSavedText("/read-only/settings.json");
  Sheet& free_channels = Open("GI_Sheet_FreeCh");
  int width = 70;
  const auto resize = [&] {
    free_channels.SetColumnWidth(1, ++width);
    free_channels.EndColumnResize();
    clock_.Advance(EventManager::kPostIntervalMs);
  };
  resize();
  EXPECT_EQ(workspace_->status_text(), warning);

  workspace_->ShowNotice("something else");
  clock_.Advance(EventManager::kPostIntervalMs);
  resize();
  EXPECT_EQ(workspace_->status_text(), "something else") << "the same run of refusals";

  settings.refuse = false;
  resize();
  EXPECT_EQ(ProgramSettings::ReadInteger(
                settings, std::string(kSettingsRootKey) + "\\Display\\FreeCh\\colwidth", "1"),
            width);
  settings.refuse = true;
  resize();
  EXPECT_EQ(workspace_->status_text(), warning) << "a new run after a kept write";
  workspace_.reset();  // its sheets use the stores above
}

// The focused sheet's pop-up menu appears in the main menu's Edit menu, and its rows can be
// copied and pasted through it (the row clipboard).
TEST_F(WorkspaceTest, TheSheetsPopUpCommandsReachTheMenuAndTheRowClipboard) {
  Start(7);
  const int without_sheet = workspace_->EditMenuItemCount();
  Sheet& waypoints = Open("GI_Sheet_Waypt");
  ASSERT_TRUE(workspace_->FocusSheet());
  EXPECT_FALSE(workspace_->TreeFocused());
  clock_.Advance(EventManager::kPostIntervalMs);
  EXPECT_GT(workspace_->EditMenuItemCount(), without_sheet);

  const uint8_t first[20] = {'H', 'O', 'M',  'E',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',
                             0,   0,   0x10, 0x20, 0x30, 0x01, 0x40, 0x50, 0x60, 0x02};
  for (int i = 0; i < 20; ++i) WorkingImage().SetByte(kWaypointBase + i, first[i]);
  const std::optional<GridCell> row0 = Find(waypoints, CL_Waypt_Name, 0);
  const std::optional<GridCell> row2 = Find(waypoints, CL_Waypt_Name, 2);
  ASSERT_TRUE(row0 && row2);
  ASSERT_TRUE(waypoints.SelectCell(row0->col, row0->row));
  waypoints.PopupCommand(CL_PMenu_Copy);
  ASSERT_TRUE(waypoints.SelectCell(row2->col, row2->row));
  ui_.QueueAnswer(MsgAnswer::Ok);
  waypoints.PopupCommand(CL_PMenu_Paste);
  for (int i = 0; i < 20; ++i) {
    if (i == 10 || i == 11) continue;  // not part of a waypoint's record
    EXPECT_EQ(WorkingImage().GetByte(kWaypointBase + 40 + i), first[i]) << i;
  }
  EXPECT_EQ(waypoints.CellText(row2->col, row2->row), "HOME");

  workspace_->FocusTree();
  clock_.Advance(EventManager::kPostIntervalMs);
  EXPECT_EQ(workspace_->EditMenuItemCount(), without_sheet);
}

// A row command's question runs the toolkit's loop, and what that loop delivers may close the
// open sheet (here a reopen, as a posted "show all channel positions" does). The closed
// sheet, whose action and cell the command is still using, is freed only after the command
// has returned.
TEST_F(WorkspaceTest, ASheetClosedDuringItsCommandsQuestionIsFreedOnlyAfterTheCommand) {
  Start(7);
  Sheet& waypoints = Open("GI_Sheet_Waypt");
  const Sheet* const closed = &waypoints;
  struct GoneWatch {
    const Sheet* sheet;
    bool gone = false;
    static void OnEvent(void* self, const Event& event) {
      auto* watch = static_cast<GoneWatch*>(self);
      if (event.type == kEvGoingAway && event.second == EvObjectArg(watch->sheet)) {
        watch->gone = true;
      }
    }
  } watch{closed};
  events_.Subscribe(&GoneWatch::OnEvent, &watch);
  const std::optional<GridCell> row0 = Find(waypoints, CL_Waypt_Name, 0);
  ASSERT_TRUE(row0);
  ASSERT_TRUE(waypoints.SelectCell(row0->col, row0->row));

  bool gone_during_question = true;
  ui_.WhileNextShown([&] {
    workspace_->ReopenCurrentSheet(std::nullopt);
    clock_.Advance(10 * Workspace::kReaperRetryMs);
    gone_during_question = watch.gone;
  });
  ui_.QueueAnswer(MsgAnswer::Ok);
  waypoints.PopupCommand(CL_PMenu_Clear);
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_FALSE(gone_during_question);
  EXPECT_NE(workspace_->CurrentSheet(), closed);

  clock_.Advance(Workspace::kReaperRetryMs);
  EXPECT_TRUE(watch.gone);
  events_.Unsubscribe(&GoneWatch::OnEvent, &watch);
}

// A model chosen in the main menu, after the question, starts a new document of that model:
// the tree follows it and the open sheet closes for the overview of the new tree's root.
TEST_F(WorkspaceTest, AModelChosenInTheMenuRebuildsTheTree) {
  Start(7);
  Open("GI_Sheet_UsaCh");
  MenuItem* model3 = nullptr;
  std::vector<MenuItem*> pending = {&workspace_->Menu().Root()};
  while (!pending.empty() && model3 == nullptr) {
    MenuItem* item = pending.back();
    pending.pop_back();
    if (item->cell && item->cell->label == CL_Model && item->cell->index == 3) model3 = item;
    for (const auto& child : item->items) pending.push_back(child.get());
  }
  ASSERT_NE(model3, nullptr);

  workspace_->Menu().Click(*model3);  // the question is answered Cancel
  EXPECT_EQ(controller_->ModelType(), 7);
  ui_.QueueAnswer(MsgAnswer::Ok);
  workspace_->Menu().Click(*model3);
  EXPECT_EQ(controller_->ModelType(), 3);
  EXPECT_EQ(workspace_->CurrentSheetKey(), "GI_Sheet_Overview") << "the new tree's root";
  EXPECT_FALSE(workspace_->ShowsSheet("GI_Sheet_UsaCh"));
  EXPECT_TRUE(workspace_->ShowsSheet("GI_Sheet_Atis"));
  EXPECT_EQ(WorkingImage().GetByte(0x0D39), 3);
}

// What show prints: the sheet's rows as the handler draws them.
TEST_F(WorkspaceTest, ASheetReadsAsTextRows) {
  Start(9);
  const std::string text = SheetAsText(Open("GI_Sheet_FreeCh"), SheetTextFormat::kTabs);
  const std::string first_line = text.substr(0, text.find('\n'));
  EXPECT_EQ(first_line, "No.\tName\tReceive MHz\tTransmit MHz");
  // The United Kingdom models preset free channel M1.
  EXPECT_NE(text.find("\n1\tM1\t"), std::string::npos) << text.substr(0, 300);
}

// ---------------------------------------------------------------------------------------
// Undo and redo

class UndoTest : public WorkspaceTest {
 protected:
  // Four waypoints in use, so that every row command has rows to work on.
  void FillWaypoints() {
    for (int32_t p = 0; p < 4; ++p) {
      const uint8_t record[20] = {static_cast<uint8_t>('A' + p),
                                  'X',
                                  ' ',
                                  ' ',
                                  ' ',
                                  ' ',
                                  ' ',
                                  ' ',
                                  ' ',
                                  ' ',
                                  0,
                                  0,
                                  0x10,
                                  0x20,
                                  0x30,
                                  0x01,
                                  0x40,
                                  0x50,
                                  static_cast<uint8_t>(0x10 + p),
                                  0x02};
      for (int i = 0; i < 20; ++i) WorkingImage().SetByte(kWaypointBase + 20 * p + i, record[i]);
    }
    document_->StartHistory();
  }

  // Makes the cell current and returns the open sheet.
  Sheet& At(const std::string& sheet_name, int32_t label, int32_t index) {
    Sheet& sheet = Open(sheet_name);
    const std::optional<GridCell> cell = Find(sheet, label, index);
    EXPECT_TRUE(cell) << sheet_name << " " << CellLabelName(label) << " " << index;
    if (cell) {
      EXPECT_TRUE(sheet.SelectCell(cell->col, cell->row));
    }
    return sheet;
  }

  // A value coming back to the current cell from its drop-down or its value dialog.
  static void ChooseOnCurrent(Sheet& sheet, int32_t value, const std::string& text = "") {
    const GridCell current = sheet.Current();
    CellRecord chosen_cell;
    chosen_cell.label = Flex0;
    chosen_cell.index = value;
    CellCapsule chosen;
    chosen.cell = &chosen_cell;
    CellCapsule reply = sheet.MakeCapsule(current.col, current.row);
    reply.owner = &chosen;
    reply.edit_mode = kEditChosen;
    reply.edit_text = text;
    sheet.CallHandler(reply, HandlerMode::kReportChanges);
  }

  static void Type(Sheet& sheet, const std::string& text) {
    sheet.Char(text[0]);
    sheet.EditorTextChanged(text, static_cast<int>(text.size()), 0);
    sheet.EditorKeyDown(kKeyEnter, 0);
  }

  bool Same(const EepromImage& image) { return WorkingImage().IsEqual(image); }

  // The label and index of the open sheet's current cell; label kNoLabel without a sheet.
  std::pair<int32_t, int32_t> CurrentCell() {
    Sheet* sheet = workspace_->CurrentSheet();
    if (sheet == nullptr) return {kNoLabel, 0};
    const GridCell at = sheet->Current();
    return {sheet->Cell(at.col, at.row).label, sheet->Cell(at.col, at.row).index};
  }
};

// Every kind of edit the user can make is one step: Undo gives back the image byte for byte,
// shows the edited cell, and Redo makes the edit again. The step is named after the cell's
// column and row as the sheet shows them.
TEST_F(UndoTest, EveryKindOfEditIsOneStepThatUndoAndRedoReverse) {
  struct Case {
    const char* kind;
    const char* sheet;
    int32_t label;
    int32_t index;
    std::function<void(Sheet&)> edit;
    const char* name;
  };
  const Case cases[] = {
      {"typed text", "GI_Sheet_IntCh", CL_ChList_Comment, 32, [](Sheet& s) { Type(s, "harbour"); },
       "Comment of INT 16"},
      {"space on a choice", "GI_Sheet_IntCh", CL_ChList_Tag, 32, [](Sheet& s) { s.Char(' '); },
       "Scan tag of INT 16"},
      {"drop-down choice", "GI_Sheet_IntCh", CL_ChList_Poc, 32,
       [](Sheet& s) { ChooseOnCurrent(s, 1); }, "Low power of INT 16"},
      {"value dialog", "GI_Sheet_Waypt", CL_Waypt_Lat, 2,
       [](Sheet& s) { ChooseOnCurrent(s, 0, " 35\u00B041.2345'S"); }, "Latitude of Waypoint 3"},
      {"paste", "GI_Sheet_Waypt", CL_Waypt_Name, 3,
       [this](Sheet& s) {
         const std::optional<GridCell> first = Find(s, CL_Waypt_Name, 0);
         s.SelectCell(first->col, first->row);
         s.PopupCommand(CL_PMenu_Copy);
         const std::optional<GridCell> fourth = Find(s, CL_Waypt_Name, 3);
         s.SelectCell(fourth->col, fourth->row);
         ui_.QueueAnswer(MsgAnswer::Ok);
         s.PopupCommand(CL_PMenu_Paste);
       },
       "Paste rows at Waypoint 4"},
      {"clear", "GI_Sheet_Waypt", CL_Waypt_Name, 1,
       [this](Sheet& s) {
         ui_.QueueAnswer(MsgAnswer::Ok);
         s.PopupCommand(CL_PMenu_Clear);
       },
       "Clear rows at Waypoint 2"},
      {"delete", "GI_Sheet_Waypt", CL_Waypt_Name, 1,
       [this](Sheet& s) {
         ui_.QueueAnswer(MsgAnswer::Ok);
         s.PopupCommand(CL_PMenu_Delete);
       },
       "Delete rows at Waypoint 2"},
      {"insert", "GI_Sheet_Waypt", CL_Waypt_Name, 1,
       [this](Sheet& s) {
         ui_.QueueAnswer(MsgAnswer::Ok);
         s.PopupCommand(CL_PMenu_Insert);
       },
       "Insert rows at Waypoint 2"},
      {"carry", "GI_Sheet_Waypt", CL_Waypt_Name, 2,
       [](Sheet& s) { s.PopupCommand(CL_PMenu_CarryUp); }, "Carry rows up at Waypoint 3"},
      {"setting without a column heading", "GI_Sheet_DscSet", CL_ComDsc_SelfId, 0,
       [](Sheet& s) { Type(s, "211234560"); }, "DSC self ID (your MMSI)"},
      {"setting in a table", "GI_Sheet_DscSet", CL_ComDsc_Alarm_Vol_Tx, 0,
       [](Sheet& s) { Type(s, "42"); }, "Volume 0-100 of Transmitting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Start(7);
    FillWaypoints();
    Sheet& sheet = At(c.sheet, c.label, c.index);
    EepromImage before;
    before.CopyFrom(WorkingImage());
    c.edit(sheet);
    EepromImage after;
    after.CopyFrom(WorkingImage());
    ASSERT_FALSE(Same(before)) << "the edit changed nothing";
    EXPECT_EQ(workspace_->UndoStepName(), c.name);

    // The cursor elsewhere: Undo brings it back to the edited cell.
    Open("GI_Sheet_Common");
    workspace_->Undo();
    EXPECT_TRUE(Same(before));
    EXPECT_EQ(workspace_->CurrentSheetKey(), c.sheet);
    EXPECT_EQ(CurrentCell(), std::make_pair(c.label, c.index));
    EXPECT_FALSE(workspace_->CanUndo());
    EXPECT_EQ(workspace_->RedoStepName(), c.name);

    workspace_->Redo();
    EXPECT_TRUE(Same(after));
    EXPECT_TRUE(workspace_->CanUndo());
    EXPECT_FALSE(workspace_->CanRedo());
  }
}

// The maker's bit-field dialog edits a byte of the memory window, which is no sheet of the
// tree: the step has a plain name and Undo leaves the open sheet as it is.
TEST_F(UndoTest, AnEditOutsideTheSheetsIsAStepWithAPlainName) {
  Start(7);
  Open("GI_Sheet_Common");
  EepromImage before;
  before.CopyFrom(WorkingImage());
  CellRecord byte_cell;
  byte_cell.label = CL_EeDebugWin_F;
  byte_cell.index = 0x20;  // the byte at 0x020F
  CellCapsule capsule;
  capsule.cell = &byte_cell;
  capsule.editing_host = &byte_cell;  // interactive, as in the memory window
  capsule.edit_mode = kEditChosen;
  capsule.edit_text = std::to_string(0xA5 << kBitEditorShift);  // the dialog's value
  RunCellHandler(workspace_->Handler(), capsule, HandlerMode::kReportChanges);
  ASSERT_EQ(WorkingImage().GetByte(0x020F), 0xA5);
  EXPECT_EQ(workspace_->UndoStepName(), overlay_.GetLine("GI_AppInd_Undo", 6));
  workspace_->Undo();
  EXPECT_TRUE(Same(before));
  EXPECT_EQ(workspace_->CurrentSheetKey(), "GI_Sheet_Common");
}

// The modified flag follows undo and redo: back at the saved image it is clear. A new edit after
// an undo drops what could have been redone; a new document, an opened file, a clone read
// and a change of model type start an empty history.
TEST_F(UndoTest, UndoFollowsTheSavedStateAndNewDocumentsStartAfresh) {
  Start(7);
  const std::string initial = Comment(32);
  Type(At("GI_Sheet_IntCh", CL_ChList_Comment, 32), "one");
  const std::string path = (dir_.path() / "saved.icf").string();
  ASSERT_EQ(document_->SaveDocument(path), DocumentResult::kDone);
  EXPECT_FALSE(document_->IsModified());
  Type(*workspace_->CurrentSheet(), "two");
  EXPECT_TRUE(document_->IsModified());
  workspace_->Undo();
  EXPECT_EQ(Comment(32), "ONE       ");
  EXPECT_FALSE(document_->IsModified());
  workspace_->Undo();
  EXPECT_EQ(Comment(32), initial);
  EXPECT_TRUE(document_->IsModified());
  workspace_->Redo();
  EXPECT_FALSE(document_->IsModified());

  // A new edit after an undo: "one" and "two" cannot come back.
  workspace_->Undo();
  ASSERT_TRUE(workspace_->CanRedo());
  Type(*workspace_->CurrentSheet(), "three");
  EXPECT_FALSE(workspace_->CanRedo());
  workspace_->Undo();
  EXPECT_EQ(Comment(32), initial);
  EXPECT_FALSE(workspace_->CanUndo());

  struct FreshStart {
    const char* what;
    std::vector<MsgAnswer> answers;
    std::function<void()> start;
  };
  const FreshStart fresh_starts[] = {
      {"new", {MsgAnswer::No}, [this] { (void)document_->NewDocument(); }},
      {"open", {MsgAnswer::No}, [&] { (void)document_->LoadDocument(path); }},
      {"clone read", {}, [this] { document_->TakeRadioImage(controller_->default_image()); }},
      {"model change",
       {MsgAnswer::Ok, MsgAnswer::No},
       [this] { workspace_->ChangeModel(8, true); }},
  };
  for (const FreshStart& c : fresh_starts) {
    SCOPED_TRACE(c.what);
    Type(At("GI_Sheet_IntCh", CL_ChList_Comment, 32), "edit");
    ASSERT_TRUE(workspace_->CanUndo());
    for (const MsgAnswer answer : c.answers) ui_.QueueAnswer(answer);
    c.start();
    EXPECT_FALSE(workspace_->CanUndo());
    EXPECT_FALSE(workspace_->CanRedo());
  }
}

// A model chosen in the menu starts a new document, so unsaved edits are offered for saving
// first with the question File > New asks: Yes saves them, No lets them go, and Cancel, or a
// save that fails, keeps the model type, the data, the undo steps and the modified flag.
TEST_F(UndoTest, ChoosingAnotherModelOffersToSaveUnsavedChangesFirst) {
  const struct {
    const char* what;
    MsgAnswer answer;
    bool save_fails;  // the file's folder is gone by then
    bool changed;     // the model type changed
    const char* saved_comment;
  } cases[] = {
      {"yes", MsgAnswer::Yes, false, true, "EDIT      "},
      {"yes, but the save fails", MsgAnswer::Yes, true, false, nullptr},
      {"no", MsgAnswer::No, false, true, "SAVED     "},
      {"cancel", MsgAnswer::Cancel, false, false, "SAVED     "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(7);
    const std::filesystem::path folder = dir_.path() / c.what;
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "boat.icf").string();
    Type(At("GI_Sheet_IntCh", CL_ChList_Comment, 32), "saved");
    ASSERT_EQ(document_->SaveDocument(path), DocumentResult::kDone);
    Type(At("GI_Sheet_IntCh", CL_ChList_Comment, 32), "edit");
    ASSERT_TRUE(document_->IsModified());
    if (c.save_fails) std::filesystem::remove_all(folder);
    ui_.Clear();

    ui_.QueueAnswer(MsgAnswer::Ok);  // change the model
    ui_.QueueAnswer(c.answer);
    workspace_->ChangeModel(8, true);

    ASSERT_GE(ui_.shown().size(), 2u);
    EXPECT_EQ(ui_.shown()[1].text, "Save the changes to boat.icf?");
    EXPECT_EQ(ui_.shown()[1].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(ui_.shown().size(), c.save_fails ? 3u : 2u) << "the failed save says why";
    if (c.changed) {
      EXPECT_EQ(controller_->ModelType(), 8);
      EXPECT_TRUE(document_->IsUntitled());
      EXPECT_FALSE(document_->IsModified());
      EXPECT_FALSE(workspace_->CanUndo());
    } else {
      EXPECT_EQ(controller_->ModelType(), 7);
      EXPECT_EQ(Comment(32), "EDIT      ");
      EXPECT_EQ(document_->GetDocumentPath(), path);
      EXPECT_TRUE(document_->IsModified());
      ASSERT_TRUE(workspace_->CanUndo());
      workspace_->Undo();
      EXPECT_EQ(Comment(32), "SAVED     ");
    }
    if (c.saved_comment != nullptr) {
      ASSERT_EQ(document_->LoadDocument(path), DocumentResult::kDone);
      EXPECT_EQ(Comment(32), c.saved_comment);
    }
  }
}

// The Edit menu names the step Undo and Redo act on, keeps them while the sheet's pop-up items
// come and go, and runs them.
TEST_F(UndoTest, TheEditMenuNamesAndRunsTheSteps) {
  Start(7);
  MenuItem* undo = workspace_->Menu().FindByLabel(CL_Menu_Edit_Undo);
  MenuItem* redo = workspace_->Menu().FindByLabel(CL_Menu_Edit_Redo);
  ASSERT_TRUE(undo != nullptr && redo != nullptr);
  workspace_->Menu().RefreshStates();
  EXPECT_EQ(undo->caption, "&Undo");
  EXPECT_FALSE(undo->enabled);

  const std::string initial = Comment(32);
  Sheet& ints = At("GI_Sheet_IntCh", CL_ChList_Comment, 32);
  ASSERT_TRUE(workspace_->FocusSheet());
  clock_.Advance(EventManager::kPostIntervalMs);
  ASSERT_GT(workspace_->EditMenuItemCount(), 0);
  Type(ints, "moored");
  workspace_->Menu().RefreshStates();
  EXPECT_EQ(undo->caption, "&Undo Comment of INT 16");
  EXPECT_TRUE(undo->enabled);
  EXPECT_FALSE(redo->enabled);

  workspace_->Menu().Click(*undo);
  EXPECT_EQ(Comment(32), initial);
  EXPECT_EQ(undo->caption, "&Undo");
  EXPECT_EQ(redo->caption, "&Redo Comment of INT 16");
  workspace_->Menu().Click(*redo);
  EXPECT_EQ(Comment(32), "MOORED    ");
}

}  // namespace
