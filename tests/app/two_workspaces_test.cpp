// Two documents in one process: each window has its own event manager, handler and sheet
// settings, so that nothing one does reaches the other.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/document.h"
#include "app/headless_window.h"
#include "app/main_controller.h"
#include "app/workspace.h"
#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "sheet/sheet.h"
#include "support/memory_line.h"
#include "support/program_environment.h"

namespace {

const std::string kDataDir = std::string(PST_SOURCE_DATA_DIR) + "/";
constexpr int32_t kCommentBase = 0x0D60;  // 10 bytes per channel position

// One window's worth of the program: its own event manager and messages over the shared
// overlay, clock, help, screen and settings.
class Window {
 public:
  Window(ProgramSettings& settings, const Services& shared)
      : events_(shared.timers),
        services_{shared.texts, events_,       shared.timers, ui_,
                  shared.help,  shared.screen, shared.ports},
        controller_(settings, kDataDir, services_),
        document_(controller_, settings, services_) {
    WorkspaceOptions options;
    options.program_dir = kDataDir;
    workspace_ = std::make_unique<Workspace>(controller_, document_, settings,
                                             std::make_unique<MemoryLine>(shared.timers), options,
                                             services_);
    workspace_->SetFormHost(&window_);
    workspace_->SetView(&window_);
    workspace_->Attach();
  }
  ~Window() { workspace_.reset(); }

  // The INT sheet, open, with the comment of channel position 32 current.
  Sheet& CommentCell() {
    EXPECT_TRUE(workspace_->OpenTreeSheet("GI_Sheet_IntCh"));
    Sheet& sheet = *workspace_->CurrentSheet();
    for (int r = 0; r < sheet.Rows(); ++r) {
      for (int c = 0; c < sheet.Columns(); ++c) {
        const CellRecord& cell = sheet.Cell(c, r);
        if (cell.label == CL_ChList_Comment && cell.index == 32) sheet.SelectCell(c, r);
      }
    }
    return sheet;
  }

  std::string Comment() {
    std::string text;
    for (int i = 0; i < 10; ++i) {
      text.push_back(
          static_cast<char>(controller_.working_image().GetByte(kCommentBase + 10 * 32 + i)));
    }
    return text;
  }

  EventManager& events() { return events_; }
  Document& document() { return document_; }
  ScriptedUi& ui() { return ui_; }

 private:
  EventManager events_;
  ScriptedUi ui_;
  const Services services_;
  MainController controller_;
  Document document_;
  HeadlessWindow window_;
  std::unique_ptr<Workspace> workspace_;
};

class TwoWorkspacesTest : public ::testing::Test, protected ProgramEnvironment {
 protected:
  TwoWorkspacesTest() {
    settings_->model_type = 7;
    first_.emplace(*settings_, services_);
    second_.emplace(*settings_, services_);
  }
  ~TwoWorkspacesTest() override {
    first_.reset();
    second_.reset();
  }

  std::optional<Window> first_;
  std::optional<Window> second_;
};

TEST_F(TwoWorkspacesTest, AnEditInOneLeavesTheOtherAsItWas) {
  const std::string before = second_->Comment();
  Sheet& typed = first_->CommentCell();
  Sheet& waiting = second_->CommentCell();

  // Both have an edit open; committing the first one's commits only its own.
  typed.Char('h');
  typed.EditorTextChanged("harbour", 7, 0);
  waiting.Char('m');
  waiting.EditorTextChanged("marina", 6, 0);
  first_->events().Send(kEvCommitEditors);
  EXPECT_EQ(first_->Comment(), "HARBOUR   ");
  EXPECT_TRUE(first_->document().IsModified());
  EXPECT_TRUE(waiting.Editor().open);
  EXPECT_EQ(second_->Comment(), before);
  EXPECT_FALSE(second_->document().IsModified());

  // The second window's own commit is its own again.
  EXPECT_TRUE(waiting.EditorKeyDown(kKeyEnter, 0));
  EXPECT_EQ(second_->Comment(), "MARINA    ");
  EXPECT_EQ(first_->Comment(), "HARBOUR   ");

  // A question one window asks goes through its own messages only.
  second_->ui().QueueAnswer(MsgAnswer::Cancel);
  EXPECT_EQ(second_->document().AskSaveChanges(false), MsgAnswer::Cancel);
  EXPECT_TRUE(first_->ui().shown().empty());
  EXPECT_EQ(second_->ui().shown().size(), 1u);
}

TEST_F(TwoWorkspacesTest, EitherClosesFirstAndTheOtherGoesOn) {
  for (const bool first_goes_first : {true, false}) {
    SCOPED_TRACE(first_goes_first ? "first closed first" : "second closed first");
    std::optional<Window>& goes = first_goes_first ? first_ : second_;
    std::optional<Window>& stays = first_goes_first ? second_ : first_;
    goes.reset();
    Sheet& sheet = stays->CommentCell();
    sheet.Char('s');
    sheet.EditorTextChanged("still here", 10, 0);
    EXPECT_TRUE(sheet.EditorKeyDown(kKeyEnter, 0));
    EXPECT_EQ(stays->Comment(), "STILL HERE");
    clock_.Advance(1000);  // the timers of the window that went are gone with it
    goes.emplace(*settings_, services_);
  }
}

}  // namespace
