// The overlay's sheets against the program: for every model type, in and out of maker mode,
// on the model's default image, every sheet the tree offers is opened through the sheet model
// and every cell drawn through the per-cell handler, as the desktop program would show them.
//
// A fault of the overlay or of a memory map ends the process (a fatal fault) or shows in a
// cell: the text "error" (a value that is no choice of its list), the "*Yet*" text of a label
// nobody handles, or an Enter that changes the image or offers a list that lacks the value.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "app/workspace.h"
#include "base/cell_tables.h"
#include "base/overlays.h"
#include "content_support.h"
#include "platform/json_settings_file.h"
#include "platform/settings_store.h"
#include "radio/handle_cell.h"
#include "support/manual_clock.h"
#include "support/memory_line.h"
#include "support/program_environment.h"
#include "support/recording_canvas.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

// The labels the handler leaves without a function on purpose, whose cells show
// "<label> *Yet*": the raw bit cell of the debug windows, the free DSC ID, the maker's debug
// tools (menu items that show their own captions), the pop-up commands the handler carries
// out before any label function, the per-table channel labels and the DSC call labels that
// the common row labels replace, the free channel's W/N flag and the light setting. No sheet
// of the overlay should show one of them; they are allowed so that the overlay may.
const std::set<int32_t>& UnhandledByDesign() {
  static const std::set<int32_t> labels = [] {
    std::set<int32_t> set = {CL_FBits,      CL_Free_DscId, CL_PMenu_Edit,  CL_PMenu_Copy,
                             CL_PMenu_Help, CL_Fch_WN,     CL_ComSet_Light};
    for (int32_t l = CL_Menu_Debug_Compare; l <= CL_Menu_Debug_EeWindow; ++l) set.insert(l);
    for (int32_t l = CL_INT_ChNo; l <= CL_CANADA_ChComment; ++l) set.insert(l);
    for (int32_t l = CL_ComDsc_CallRepeatF; l <= CL_ComDsc_GroupCall_Routine_Pow; ++l) {
      set.insert(l);
    }
    return set;
  }();
  return labels;
}

using Config = std::tuple<int, bool>;  // model type, maker mode

class SheetAcceptance : public ::testing::TestWithParam<Config>, protected ProgramEnvironment {
 protected:
  SheetAcceptance() { canvas_.SetKeepCalls(false); }
  ~SheetAcceptance() override {
    workspace_.reset();
    document_.reset();
    controller_.reset();
  }

  void Start(int model, bool maker) {
    settings_->model_type = model;
    controller_ = std::make_unique<MainController>(*settings_, DataDir(), services_);
    document_ = std::make_unique<Document>(*controller_, *settings_, services_);
    WorkspaceOptions options;
    options.program_dir = DataDir();
    options.measure = &canvas_;
    workspace_ =
        std::make_unique<Workspace>(*controller_, *document_, *settings_,
                                    std::make_unique<MemoryLine>(clock_), options, services_);
    workspace_->Attach();
    if (maker) {
      ui_.QueueAnswer(MsgAnswer::Ok);  // the maker caution
      controller_->EnterMakerMode();
      ASSERT_TRUE(controller_->IsMakerMode());
    }
  }

  // Opens the sheet from the tree and checks every cell; the faults found go to problems_.
  void CheckSheet(const std::string& name) {
    ASSERT_TRUE(workspace_->OpenTreeSheet(name)) << name;
    Sheet& sheet = *workspace_->CurrentSheet();
    ASSERT_EQ(sheet.Name(), name);
    const std::string where = name + (settings_->ch_list_type ? " (usable view)" : "");
    EepromImage before;
    before.CopyFrom(controller_->working_image());
    for (int r = 0; r < sheet.Rows(); ++r) {
      bool bound = false;
      bool shows_something = false;
      for (int c = 0; c < sheet.Columns(); ++c) {
        const CellRecord& cell = sheet.Cell(c, r);
        sheet.DrawCell(canvas_, c, r, {0, 0, 119, 19});
        const std::string text = sheet.CellText(c, r);
        const std::string at = where + " row " + std::to_string(r) + " col " + std::to_string(c) +
                               " " + CellLabelName(cell.label) + "[" + std::to_string(cell.index) +
                               "]: ";
        if (text.find("error") != std::string::npos) problems_.push_back(at + "\"" + text + "\"");
        if (text.find("*Yet*") != std::string::npos && !UnhandledByDesign().count(cell.label)) {
          problems_.push_back(at + "\"" + text + "\"");
        }
        shows_something = shows_something || text.find_first_not_of(" ") != std::string::npos;
        if (cell.label == kNoLabel) continue;
        bound = true;
        CellCapsule drawn = sheet.MakeCapsule(c, r);
        HandleCell(*workspace_, drawn, HandlerMode::kQuiet);
        if (drawn.flags & (kCapsuleError | kCapsuleWarning)) {
          problems_.push_back(at + ((drawn.flags & kCapsuleError) ? "error" : "warning") +
                              " mark on \"" + text + "\"");
        }
        if (sheet.IsSelectable(c, r)) ProbeEnter(sheet, c, r, at);
      }
      // A row of values says which row it is, even while it holds none.
      if (bound && !shows_something) {
        problems_.push_back(where + " row " + std::to_string(r) + " shows nothing at all");
      }
    }
    if (controller_->working_image().IsDifferent(before)) {
      problems_.push_back(where + ": drawing and Enter changed the image");
      controller_->working_image().CopyFrom(before);
    }
  }

  // Enter on a cell as the user presses it: it may open the editor, a list or a dialog, but
  // changes nothing, and a list it offers holds the cell's value.
  void ProbeEnter(Sheet& sheet, int c, int r, const std::string& at) {
    CellCapsule capsule = sheet.MakeCapsule(c, r);
    capsule.action = kActionEnter;
    HandleCell(*workspace_, capsule, HandlerMode::kQuiet);
    if (capsule.popup.kind != kPopupSelectionList) return;
    const SelectionChoices& list =
        workspace_->SelectionLists().List(capsule.popup.list_name, capsule.popup.list_label);
    const bool found = std::any_of(
        list.by_value.begin(), list.by_value.end(),
        [&](const SelectionChoice& choice) { return choice.value == capsule.popup.value; });
    if (!found) {
      problems_.push_back(at + "value " + std::to_string(capsule.popup.value) + " is not in " +
                          capsule.popup.list_name);
    }
  }

  RecordingCanvas canvas_;
  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<Workspace> workspace_;
  std::vector<std::string> problems_;
};

std::string Report(const std::vector<std::string>& problems) {
  std::string text;
  const size_t shown = std::min<size_t>(problems.size(), 40);
  for (size_t i = 0; i < shown; ++i) text += problems[i] + "\n";
  if (shown < problems.size()) text += "... " + std::to_string(problems.size() - shown) + " more\n";
  return text;
}

TEST_P(SheetAcceptance, EverySheetOfTheTreeShowsEveryCellWithoutFault) {
  const auto [model, maker] = GetParam();
  Start(model, maker);
  const std::vector<std::string> sheets = workspace_->SheetNames();
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(std::count(sheets.begin(), sheets.end(), "GI_Sheet_Maker"), maker ? 1 : 0);
  for (const std::string& name : sheets) CheckSheet(name);

  // The channel tables in the view of the channels in use.
  settings_->ch_list_type = true;
  for (const char* name : {"GI_Sheet_IntCh", "GI_Sheet_UsaCh", "GI_Sheet_CanCh"}) {
    if (workspace_->ShowsSheet(name)) CheckSheet(name);
  }

  // The menus and the toolbar ask the handler for the state of every item.
  events_.Send(kEvCommandStates);
  events_.Send(kEvToolbarStates);

  EXPECT_TRUE(problems_.empty()) << problems_.size() << " faults:\n" << Report(problems_);
}

TEST_P(SheetAcceptance, TheWarningCheckFindsNothingOnTheDefaultImage) {
  const auto [model, maker] = GetParam();
  Start(model, maker);
  const Workspace::WarningCheckCounts counts = workspace_->CheckWarnings();
  EXPECT_EQ(counts.errors, 0);
  EXPECT_EQ(counts.warnings, 0);
}

INSTANTIATE_TEST_SUITE_P(AllModelTypes, SheetAcceptance,
                         testing::Combine(testing::Range(0, 15), testing::Bool()),
                         [](const testing::TestParamInfo<Config>& param) {
                           return "Model" + std::to_string(std::get<0>(param.param)) +
                                  (std::get<1>(param.param) ? "Maker" : "");
                         });

}  // namespace
