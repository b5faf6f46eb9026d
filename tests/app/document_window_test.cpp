/*
 * Tests DocumentWindow against a real MainController, using recording fakes for the sheet area,
 * the form and the warning check, plus the scripted UI, manual clock and event bus that the
 * ProgramEnvironment base supplies. Each test calls Start, which rebuilds the controller and the
 * window. The window owns an in-memory serial line that a FakeRadio answers, so clone commands run
 * only while the test advances the clock. The helpers read and write ICF clone files and build the
 * radio's replies from images. Together the tests cover the document title and path, the modified
 * flag, the save questions, sheet positions, the periodic warning check and the read, write and
 * information clone commands.
 */
#include "app/document_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_controller.h"
#include "app/program_settings.h"
#include "base/cell_tables.h"
#include "base/overlays.h"
#include "comm/fake_radio.h"
#include "file/icf_file.h"
#include "platform/json_settings_file.h"
#include "platform/settings_store.h"
#include "sheet/cell_record.h"
#include "support/manual_clock.h"
#include "support/memory_line.h"
#include "support/program_environment.h"
#include "support/result_printers.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The folder that holds the models' default clone files, fixed at build time by
// PST_SOURCE_DATA_DIR; it is also the program folder that Start uses unless a test passes another.
const std::string kDataDir = PST_SOURCE_DATA_DIR;

// Sizes a fresh image to kImageSize before attaching it, and accepts any map revision that
// AcceptsProgramRevision allows. A failed read is recorded with a non-fatal EXPECT, so the test
// carries on with whatever the image holds.
EepromImage ReadClone(const std::string& path) {
  EepromImage image;
  image.SetSize(kImageSize);
  IcfFile file;
  file.Attach(&image);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  EXPECT_EQ(file.Read(path, kIcfFileRanges), IcfResult::kOk) << path;
  return image;
}

// Writes a copy so the caller's const image never has to be attached to the file, and stamps the
// current kIcfMapRevision on it. The ASSERT ends only this helper, so the calling test carries on
// after a failed write.
void WriteClone(const std::string& path, const EepromImage& image) {
  EepromImage copy;
  copy.CopyFrom(image);
  IcfFile file;
  file.Attach(&copy);
  file.SetMapRevision(kIcfMapRevision);
  ASSERT_EQ(file.Write(path, kIcfFileRanges), IcfResult::kOk) << path;
}

// Builds the default file's name from the model number padded to two digits: m = 7 gives
// "/PST58A_T312_07.icf", which is appended to kDataDir.
EepromImage DefaultOf(int m) {
  char name[32];
  std::snprintf(name, sizeof name, "/PST58A_T312_%02d.icf", m);
  return ReadClone(kDataDir + name);
}

// The radio's information reply: model code 3338/0001 and a 34-byte identification block
// with the kind flags at byte 23 and the firmware digits at 26, 28, 29, 30.
Bytes InfoReply(uint8_t byte23, const std::string& version = "1300") {
  Bytes block(34, 0);
  // Byte 0 must equal the block length 34 and byte 6 must be 1; the information handler test shows
  // a 33 here refused as kInfoRefused and a 2 at byte 6 refused as kIdRefused.
  block[0] = 34;
  block[6] = 1;
  block[23] = byte23;
  // Only the first four characters of version are used, with a '.' put between the first and the
  // second, so "1300" is stored as "1.300" and "1234" as "1.234".
  block[26] = static_cast<uint8_t>(version[0]);
  block[27] = '.';
  block[28] = static_cast<uint8_t>(version[1]);
  block[29] = static_cast<uint8_t>(version[2]);
  block[30] = static_cast<uint8_t>(version[3]);
  return RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x01}, block));
}

// The radio's answer to a read: 0x0000-0x3F0F of the image in 16-byte frames and the end.
Bytes ReadReplyOf(const EepromImage& image) {
  // Sends the image out in 16-byte data frames starting at address 0 and counts them. The
  // increment clause bumps frames on each pass, so when the loop ends frames equals the number of
  // data frames, and that count goes into the end frame.
  Bytes all;
  int frames = 0;
  for (int a = 0; a <= kCloneAreaLast; a += 16, ++frames) {
    all = Concat(all, DataFrame(a, Bytes(image.Data() + a, image.Data() + a + 16)));
  }
  return Concat(all, EndFrameFor(frames));
}

// The sheet area and tree: records what the main window asks of them.
class FakeSheets : public MainSheetHost {
 public:
  bool HasSheet() const override { return open.has_value(); }
  std::optional<GridPosition> SheetPosition() const override { return position; }
  void DestroySheet() override { open.reset(); }
  // Each creation is logged with its restore position and font flag, and the current position
  // becomes the restore position, or a default GridPosition when there is none. A test can then
  // overwrite position to act as the user scrolling before the sheet is closed.
  void CreateSheet(const std::string& reference, const std::optional<GridPosition>& restore,
                   bool font_size_changed) override {
    open = reference;
    created.push_back({reference, restore, font_size_changed});
    position = restore.value_or(GridPosition{});
  }
  bool SheetCanPrint() const override { return open.has_value(); }
  bool TreeIsActiveControl() const override { return tree_active; }
  bool FocusSheet() override {
    focus = "sheet";
    return true;
  }
  void FocusTree() override { focus = "tree"; }
  bool HasTree() const override { return tree; }
  void BuildTree() override {
    tree = true;
    ++tree_builds;
  }
  void ShowTree() override {}
  // Counts activations and opens selected_sheet, if one is set, the same way CreateSheet does,
  // with no restore position and no font change.
  void ActivateSelectedNode() override {
    ++activations;
    if (selected_sheet) CreateSheet(*selected_sheet, std::nullopt, false);
  }
  void ClearOverlayMarks() override { marks.clear(); }
  // Only names found in tree_sheets are marked and counted, so a check label whose sheet is not in
  // the tree adds nothing to the returned count.
  int MarkSheets(const std::vector<std::string>& names, int mark) override {
    int count = 0;
    for (const std::string& name : names) {
      if (std::find(tree_sheets.begin(), tree_sheets.end(), name) == tree_sheets.end()) continue;
      marks[name] = mark;
      ++count;
    }
    return count;
  }
  std::vector<std::string> SheetNames() const override { return tree_sheets; }

  struct Created {
    std::string reference;
    std::optional<GridPosition> restore;
    bool font_size_changed;
  };
  std::optional<std::string> open;
  GridPosition position;
  std::vector<Created> created;
  bool tree = false;
  bool tree_active = false;
  int tree_builds = 0;
  int activations = 0;
  std::optional<std::string> selected_sheet;
  std::string focus;
  std::map<std::string, int> marks;
  // The tree's sheet names. Start clears the list for tests that run without a tree, so MarkSheets
  // then marks nothing.
  std::vector<std::string> tree_sheets = {"GI_Sheet_IntCh", "GI_Sheet_UsaCh", "GI_Sheet_DscSet",
                                          "GI_Sheet_Config"};
};

// Records what the window shows on its form. Each information window is stored as "caption|sheet",
// and visible lets a test hide the form from the periodic task.
class FakeForm : public MainFormHost {
 public:
  void SetTitle(const std::string& text) override { title = text; }
  bool IsFormVisible() const override { return visible; }
  void ShowCloneInformation(const std::string& caption, const std::string& sheet) override {
    information.push_back(caption + "|" + sheet);
  }
  std::string title;
  bool visible = true;
  std::vector<std::string> information;
};

// Answers the warning check per check label.
class FakeCheck : public WarningCheckEvaluator {
 public:
  // Looks up the cell's label name in bits and returns 0 for a label that is not in the map. Every
  // call is counted, so tests can tell when the periodic task ran the check and how many cells it
  // checked.
  int Evaluate(CellRecord& cell) override {
    ++evaluations;
    auto found = bits.find(CellLabelName(cell.label));
    return found == bits.end() ? 0 : found->second;
  }
  std::map<std::string, int> bits;
  int evaluations = 0;
};

// The fixture owns the fakes, the controller, the window and a log of every event type seen on the
// bus. Tests reach the shared settings, temporary folder, scripted UI, overlay text and clock
// through ProgramEnvironment.
class MainWindowTest : public ::testing::Test, protected ProgramEnvironment {
 protected:
  MainWindowTest() { events_.Subscribe(&MainWindowTest::OnEvent, this); }
  // The window is built from a reference to the controller, so it is destroyed first. The
  // subscription is removed last, so events sent while the two are being destroyed still reach a
  // live log.
  ~MainWindowTest() override {
    window_.reset();
    controller_.reset();
    events_.Unsubscribe(&MainWindowTest::OnEvent, this);
  }

  // A static handler, because the bus takes a plain function plus a context pointer; it casts the
  // pointer back to the fixture and keeps only the event's type.
  static void OnEvent(void* self, const Event& event) {
    static_cast<MainWindowTest*>(self)->event_log_.push_back(event.type);
  }

  // A controller of model type m and its main window, attached, with the recording hosts
  // (and the tree when asked). The initial clone files come from program_dir.
  DocumentWindow& Start(int m = 7, bool with_tree = false,
                        const std::string& program_dir = kDataDir) {
    // Same order as in the destructor: the old window goes before the controller it refers to.
    window_.reset();
    controller_.reset();
    // The model type must be in the settings before the controller is built, because the
    // constructor receives the settings.
    settings_->model_type = m;
    controller_ = std::make_unique<MainController>(*settings_, program_dir, events_);
    // The window takes ownership of the line, so only a raw pointer is kept, letting tests unplug
    // it or inspect its opens. The FakeRadio listens on that same line.
    auto device = std::make_unique<MemoryLine>(clock_);
    line_ = device.get();
    radio_ = std::make_unique<FakeRadio>(*line_);
    window_ = std::make_unique<DocumentWindow>(*controller_, *settings_, program_dir,
                                               std::move(device), clock_, events_);
    // The hosts and the warning check are set before Attach so that attaching can already reach
    // them.
    window_->SetFormHost(&form_);
    window_->SetSheetHost(&sheets_);
    window_->SetWarningCheck(&check_);
    sheets_.tree = with_tree;
    if (!with_tree) sheets_.tree_sheets.clear();
    window_->Attach();
    // Attach builds the tree through the controller only when asked for; a test without a
    // tree keeps none.
    if (!with_tree) sheets_.tree = false;
    // Clears whatever Start itself caused, so each test counts only the messages, dialogs and
    // events of its own steps.
    ui_.Clear();
    event_log_.clear();
    return *window_;
  }

  // Runs the clock until the clone command has ended; returns its outcome.
  CloneResultCode RunClone() {
    // Advances at most 20000 ticks of 10 ms, so a command that has not ended after 200 seconds of
    // clock time fails the expectation instead of hanging the test. The window's outcome is an
    // int, cast here to the result code.
    for (int i = 0; i < 20000 && window_->IsCloneCommandRunning(); ++i) clock_.Advance(10);
    EXPECT_FALSE(window_->IsCloneCommandRunning()) << "the clone command did not end";
    return static_cast<CloneResultCode>(window_->LastCloneOutcome());
  }

  // Changes one user byte of the working image the way an edit does.
  void Edit(int32_t address, uint8_t value) {
    // Writes straight into the working image and then reports the edit. NoteEdit on its own, with
    // the image unchanged, does not mark the document modified.
    controller_->working_image().SetByte(address, value);
    window_->NoteEdit();
  }

  // The form title is the document name, " - ", and the program title; for example "a.icf - "
  // followed by AppTitle().
  std::string Title(const std::string& name) { return name + " - " + AppTitle(); }

  std::vector<std::string> ShownTexts() const {
    std::vector<std::string> texts;
    for (const ScriptedUi::Shown& shown : ui_.shown()) texts.push_back(shown.text);
    return texts;
  }

  // A user byte: the comment of channel position 20.
  static constexpr int32_t kUserByte = 0x0D60 + 10 * 20;

  FakeForm form_;
  FakeSheets sheets_;
  FakeCheck check_;
  MemoryLine* line_ = nullptr;
  std::unique_ptr<FakeRadio> radio_;
  std::unique_ptr<MainController> controller_;
  std::unique_ptr<DocumentWindow> window_;
  std::vector<int32_t> event_log_;
};

// ---------------------------------------------------------------------------------------
// Document, title and the file commands

TEST_F(MainWindowTest, TitleShowsUntitledThenTheSavedFileName) {
  DocumentWindow& window = Start();
  EXPECT_EQ(form_.title, Title("Untitled"));
  EXPECT_TRUE(window.IsUntitled());
  // An untitled document still has a path: "Untitled" inside the test's temporary folder.
  EXPECT_EQ(window.GetDocumentPath(), (dir_.path() / "Untitled").string());
  EXPECT_FALSE(window.IsModified());
  EXPECT_TRUE(controller_->working_image().IsEqual(controller_->default_image()));

  fs::create_directories(dir_.path() / "boats");
  const std::string path = (dir_.path() / "boats" / "a.icf").string();
  // SaveDocument returns 0 on success. It also moves the current directory to the saved file's
  // folder, writes that folder into the settings and puts the file at the top of the recent list.
  ASSERT_EQ(window.SaveDocument(path), 0);
  EXPECT_EQ(form_.title, Title("a.icf"));
  EXPECT_EQ(window.GetDocumentPath(), path);
  EXPECT_EQ(window.current_directory(), (dir_.path() / "boats").string());
  EXPECT_EQ(settings_->current_directory, window.current_directory());
  EXPECT_EQ(settings_->recent.entries().front(), path);
  EXPECT_TRUE(ui_.shown().empty());
  // One busy period was shown during the save and has ended, and no message box was shown.
  EXPECT_EQ(ui_.busy_count(), 1);
  EXPECT_FALSE(ui_.busy());
}

TEST_F(MainWindowTest, EditsMarkTheDocumentModifiedOnlyWhenTheImageDiffers) {
  DocumentWindow& window = Start();
  window.NoteEdit();
  EXPECT_FALSE(window.IsModified());
  Edit(kUserByte, 'Z');
  EXPECT_TRUE(window.IsModified());
  // Changing it back does not clear the flag: only new, load, save and model change do.
  Edit(kUserByte, controller_->baseline_image().GetByte(kUserByte));
  EXPECT_TRUE(window.IsModified());
}

TEST_F(MainWindowTest, SaveOnAnUntitledDocumentOpensSaveAsAndCancelChangesNothing) {
  DocumentWindow& window = Start();
  Edit(kUserByte, 'Z');
  // An untitled document has no path to save to, so Save goes through Save As. No file is queued
  // for the dialog, so the command returns kDocumentCancelled.
  EXPECT_EQ(window.SaveCommand(), kDocumentCancelled);
  ASSERT_EQ(ui_.dialogs().size(), 1u);
  const ScriptedUi::Dialog& dialog = ui_.dialogs()[0];
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.request.proposed_name, "Untitled");
  EXPECT_EQ(dialog.request.folder, dir_.path().string());
  EXPECT_EQ(dialog.request.default_extension, "icf");
  EXPECT_EQ(dialog.request.filter, overlay_.GetLine("GI_Sys_Dialog_FOpen", 1));
  EXPECT_TRUE(window.IsUntitled());
  EXPECT_TRUE(window.IsModified());
  EXPECT_TRUE(settings_->recent.entries().empty());
  // The temporary folder is still empty, so the cancelled dialog wrote nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 0);
}

TEST_F(MainWindowTest, UnmodifiedNewAndOpenAskNothing) {
  // WriteFile only creates the path; WriteClone then replaces its contents with model 7's default
  // clone.
  const std::string other = dir_.WriteFile("x", "");
  WriteClone(other, DefaultOf(7));
  DocumentWindow& window = Start();
  EXPECT_EQ(window.NewDocument(), 0);
  ui_.QueueFile(other);
  EXPECT_EQ(window.OpenDocument(), 0);
  EXPECT_TRUE(ui_.shown().empty());
  EXPECT_EQ(window.GetDocumentPath(), other);
}

TEST_F(MainWindowTest, ReopeningTheModifiedOpenFileOffersToSaveItUnderAnotherName) {
  struct Case {
    MsgAnswer answer;
    bool reloaded;
  } cases[] = {{MsgAnswer::Yes, true}, {MsgAnswer::No, true}, {MsgAnswer::Cancel, false}};
  // Each case starts a fresh window. The file b is removed first because an earlier Yes case saved
  // to it, and Yes needs a file queued for its Save As dialog.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    DocumentWindow& window = Start();
    const std::string a = (dir_.path() / "a.icf").string();
    const std::string b = (dir_.path() / "b.icf").string();
    fs::remove(b);
    ASSERT_EQ(window.SaveDocument(a), 0);
    const uint8_t saved = controller_->working_image().GetByte(kUserByte);
    Edit(kUserByte, 'Z');
    ui_.Clear();

    ui_.QueueAnswer(c.answer);
    if (c.answer == MsgAnswer::Yes) ui_.QueueFile(b);
    const int result = window.LoadDocument(a);

    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].text, overlay_.GetLine("GI_Mess_Confirm_WriteAnother", 0));
    EXPECT_EQ(ui_.shown()[0].buttons, MsgButtons::YesNoCancel);
    // Yes and No both reread a and return 0, while Cancel returns kDocumentCancelled and keeps the
    // edit. In every case the path stays a, and only Yes writes b.
    EXPECT_EQ(result, c.reloaded ? 0 : kDocumentCancelled);
    EXPECT_EQ(window.GetDocumentPath(), a);
    EXPECT_EQ(window.IsModified(), !c.reloaded);
    EXPECT_EQ(controller_->working_image().GetByte(kUserByte), c.reloaded ? saved : 'Z');
    // Yes saved the changes under the other name before the file was read again.
    EXPECT_EQ(fs::exists(b), c.answer == MsgAnswer::Yes);
    if (c.answer == MsgAnswer::Yes) {
      EXPECT_EQ(ReadClone(b).GetByte(kUserByte), 'Z');
      // Rereading a puts it back at the top of the recent list, which pushes b, saved just before,
      // to second place.
      EXPECT_EQ(settings_->recent.entries()[1], b);
    }
  }
}

TEST_F(MainWindowTest, SameFileTestIgnoresLetterCase) {
  DocumentWindow& window = Start();
  const std::string a = (dir_.path() / "a.icf").string();
  ASSERT_EQ(window.SaveDocument(a), 0);
  Edit(kUserByte, 'Z');
  ui_.QueueAnswer(MsgAnswer::Cancel);
  // "A.ICF" counts as the open file "a.icf", so the reload question appears instead of the plain
  // save question.
  EXPECT_EQ(window.LoadDocument((dir_.path() / "A.ICF").string()), kDocumentCancelled);
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text, overlay_.GetLine("GI_Mess_Confirm_WriteAnother", 0));
}

TEST_F(MainWindowTest, YesToTheSaveQuestionWhoseSaveIsCancelledCancelsTheCommand) {
  DocumentWindow& window = Start();
  Edit(kUserByte, 'Z');
  // Yes asks for a file name, and with none queued the following save is cancelled, which cancels
  // New and keeps the edit.
  ui_.QueueAnswer(MsgAnswer::Yes);  // then the Save As dialog is cancelled
  EXPECT_EQ(window.NewDocument(), kDocumentCancelled);
  ASSERT_EQ(ui_.shown().size(), 1u);
  std::string question = overlay_.GetLine("GI_Mess_Confirm_WriteFile", 0);
  // The plain save question carries the document name in place of its "%s", here "Untitled".
  question.replace(question.find("%s"), 2, "Untitled");
  EXPECT_EQ(ui_.shown()[0].text, question);
  EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'Z');
  EXPECT_TRUE(window.IsModified());

  // No discards the changes.
  ui_.QueueAnswer(MsgAnswer::No);
  EXPECT_EQ(window.NewDocument(), 0);
  EXPECT_FALSE(window.IsModified());
  EXPECT_TRUE(controller_->working_image().IsEqual(controller_->default_image()));
}

TEST_F(MainWindowTest, FileOfAnotherModelSwitchesTheModelAndKeepsItsData) {
  // A model 3 file loaded into a model 7 window switches the model without asking, keeps the
  // file's user byte, makes the baseline equal to the working image and sends
  // kEvRebuildChannelSheets.
  EepromImage file_image = DefaultOf(3);
  file_image.SetByte(kUserByte, 'Q');
  const std::string path = (dir_.path() / "mobile.icf").string();
  WriteClone(path, file_image);
  DocumentWindow& window = Start(7);
  ASSERT_EQ(window.LoadDocument(path), 0);
  EXPECT_TRUE(ui_.shown().empty());
  EXPECT_EQ(controller_->ModelType(), 3);
  EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'Q');
  EXPECT_TRUE(controller_->baseline_image().IsEqual(controller_->working_image()));
  EXPECT_FALSE(window.IsModified());
  EXPECT_EQ(form_.title, Title("mobile.icf"));
  EXPECT_NE(std::find(event_log_.begin(), event_log_.end(), kEvRebuildChannelSheets),
            event_log_.end());
}

TEST_F(MainWindowTest, FailedLoadShowsItsMessageAndLeavesTheDocument) {
  EepromImage refused = DefaultOf(7);
  // A zero at 0x0D3A makes the file's content refused (kData). The same byte makes a clone read
  // end with kContentRefused further on.
  refused.SetByte(0x0D3A, 0);
  const std::string refused_path = (dir_.path() / "refused.icf").string();
  WriteClone(refused_path, refused);
  const std::string good_path = (dir_.path() / "good.icf").string();
  WriteClone(good_path, DefaultOf(7));
  std::string partial = TempDir::ReadFile(good_path);
  // Cutting the text just before the data line that starts with "3F00" leaves a readable file that
  // does not cover every range, which gives kCoverage. A file holding only a model line gives
  // kFormat.
  partial.resize(partial.find("\r\n3F00"));  // without the last data line
  const std::string partial_path = dir_.WriteFile("partial.icf", partial + "\r\n");
  const std::string header_path = dir_.WriteFile("header.icf", "3338000A\r\n");

  struct Case {
    std::string path;
    IcfResult code;
    const char* key;
  } cases[] = {
      {refused_path, IcfResult::kData, "GI_Mess_FileErr_Data"},
      {partial_path, IcfResult::kCoverage, "GI_Mess_FileErr_Coverage"},
      {header_path, IcfResult::kFormat, "GI_Mess_FileErr_Format"},
      {(dir_.path() / "missing.icf").string(), IcfResult::kFileOpen, "GI_Mess_FileErr_FileOpen"}};
  DocumentWindow& window = Start();
  Edit(kUserByte, 'Z');
  // The document is modified before the loop, so every load first asks the save question, answered
  // No each time, and only then shows the file's error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ui_.Clear();
    ui_.QueueAnswer(MsgAnswer::No);
    // A failed load returns the file's result code as an int and leaves the document as it was:
    // still untitled, modified, with the edit kept, nothing added to the recent list and no busy
    // state left on.
    EXPECT_EQ(window.LoadDocument(c.path), static_cast<int>(c.code));
    ASSERT_EQ(ui_.shown().size(), 2u);  // the save question, then the file's message
    // The message is the headline line, a blank line and the error's multi-line text from the
    // overlay.
    EXPECT_EQ(ui_.shown()[1].text, overlay_.GetLine("GI_Mess_FileErr_Headline", 0) + "\n\n" +
                                       overlay_.GetMultiLine(c.key));
    EXPECT_TRUE(window.IsUntitled());
    EXPECT_TRUE(window.IsModified());
    EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'Z');
    EXPECT_TRUE(settings_->recent.entries().empty());
    EXPECT_FALSE(ui_.busy());
  }
}

TEST_F(MainWindowTest, SavedFileCarriesTheCloneCommentAndTheMergedImage) {
  DocumentWindow& window = Start();
  const std::string comment = "MY BOAT\x01 2024   ";
  // The clone comment starts at 0x0D3B; the string holds a 0x01 control byte and ends in spaces.
  for (size_t i = 0; i < comment.size(); ++i)
    controller_->working_image().SetByte(0x0D3B + static_cast<int32_t>(i), uint8_t(comment[i]));
  window.NoteEdit();
  const std::string path = (dir_.path() / "c.icf").string();
  ASSERT_EQ(window.SaveDocument(path), 0);
  const std::string text = TempDir::ReadFile(path);
  // The saved file opens with the model line, then the comment line. The expected text shows the
  // 0x01 written as a space and the trailing spaces dropped, so "MY BOAT\x01 2024   " becomes "MY
  // BOAT  2024".
  EXPECT_EQ(text.substr(0, text.find("#MapRev")), "33380001\r\n#Comment=MY BOAT  2024\r\n");
  EXPECT_TRUE(ReadClone(path).IsEqual(controller_->working_image()));
  EXPECT_FALSE(window.IsModified());
}

TEST_F(MainWindowTest, RecentMenuEntriesShowCaptionsAndStates) {
  DocumentWindow& window = Start();
  settings_->recent.AddToTop("/elsewhere/b&c.icf");
  settings_->recent.AddToTop((dir_.path() / "a&b.icf").string());
  // Captions are numbered from &1 and every '&' in the path is doubled so the menu shows it as
  // written. A file in the current directory is shown by name alone, and one elsewhere by its full
  // path.
  EXPECT_EQ(window.RecentCaption(0), "&1 a&&b.icf");
  EXPECT_EQ(window.RecentCaption(1), "&2 /elsewhere/b&&c.icf");
  EXPECT_FALSE(window.IsRecentDisabled(1));
  // With two entries, index 2 is disabled and hidden. With an empty list, index 0 stays visible
  // but disabled, and opening it returns kDocumentCancelled.
  EXPECT_TRUE(window.IsRecentDisabled(2));
  EXPECT_TRUE(window.IsRecentHidden(2));
  settings_->recent.Clear();
  EXPECT_TRUE(window.IsRecentDisabled(0));
  EXPECT_FALSE(window.IsRecentHidden(0));
  EXPECT_EQ(window.OpenRecent(0), kDocumentCancelled);
}

// ---------------------------------------------------------------------------------------
// Sheets, the periodic task and the warning check

TEST_F(MainWindowTest, ClosedSheetsRememberTheirPositionsOnePerSheet) {
  DocumentWindow& window = Start();
  window.OpenSheet("GI_Sheet_IntCh");
  sheets_.position = {2, 40, 1, 30};
  // Opening another sheet saves the position of the open one. The "[Print]" prefix and ",1" suffix
  // are dropped, because the entry is later stored under "GI_Sheet_Config".
  window.OpenSheet("[Print]GI_Sheet_Config,1");
  sheets_.position = {1, 5, 0, 0};
  // Reopening IntCh restores the position saved when it was left, not the position Config had when
  // it closed.
  window.OpenSheet("GI_Sheet_IntCh");
  EXPECT_EQ(sheets_.created.back().restore, (GridPosition{2, 40, 1, 30}));
  sheets_.position = {3, 41, 1, 31};
  window.CloseSheet();
  // Closing updates IntCh's existing entry instead of adding a new one, so there are two entries
  // for two sheets, and focus goes back to the sheet.
  ASSERT_EQ(window.saved_positions().size(), 2u);
  EXPECT_EQ(window.saved_positions()[0].sheet, "GI_Sheet_IntCh");
  EXPECT_EQ(window.saved_positions()[0].position, (GridPosition{3, 41, 1, 31}));
  EXPECT_EQ(window.saved_positions()[1].sheet, "GI_Sheet_Config");
  EXPECT_EQ(sheets_.focus, "sheet");
}

TEST_F(MainWindowTest, FontSizeCommandReopensTheSheetWithinOnePeriod) {
  DocumentWindow& window = Start();
  window.OpenSheet("GI_Sheet_IntCh");
  // Changing the font size closes the sheet at once. The periodic task reopens it within one
  // interval and passes font_size_changed only that one time.
  window.SetFontSize(150);
  EXPECT_FALSE(sheets_.HasSheet());
  EXPECT_TRUE(window.IsFontSize(150));
  clock_.Advance(DocumentWindow::kPeriodicIntervalMs);
  ASSERT_TRUE(sheets_.HasSheet());
  EXPECT_EQ(sheets_.created.back().reference, "GI_Sheet_IntCh");
  EXPECT_TRUE(sheets_.created.back().font_size_changed);
  window.OpenSheet("GI_Sheet_IntCh");
  EXPECT_FALSE(sheets_.created.back().font_size_changed) << "the flag goes to one sheet only";
  // A hidden form reopens nothing.
  window.CloseSheet();
  form_.visible = false;
  // While the form is hidden the periodic task does not reopen a closed sheet.
  clock_.Advance(200);
  EXPECT_FALSE(sheets_.HasSheet());
}

TEST_F(MainWindowTest, BurstOfEditsRunsTheWarningCheckOnce250msAfterTheLast) {
  DocumentWindow& window = Start(7, true);
  check_.evaluations = 0;
  const int lines = 8;  // GI_WarningCheckList
  // Five edits 100 ms apart keep restarting the countdown, so the check has not run by the last
  // advance.
  for (int i = 0; i < 5; ++i) {
    Edit(kUserByte, static_cast<uint8_t>('A' + i));
    clock_.Advance(100);
  }
  EXPECT_EQ(check_.evaluations, 0);
  clock_.Advance(200);  // 300 ms after the last edit, one period past the countdown
  // Each check list line is evaluated once. The completion event is posted, not sent, so it is
  // logged only after the following 20 ms advance; later periods run no further check.
  EXPECT_EQ(check_.evaluations, lines);
  clock_.Advance(20);  // the posted event arrives
  EXPECT_EQ(std::count(event_log_.begin(), event_log_.end(), kEvWarningCheckDone), 1);
  clock_.Advance(1000);
  EXPECT_EQ(check_.evaluations, lines);
  (void)window;
}

TEST_F(MainWindowTest, WarningCheckMarksTheTreeAndCountsMarkedNodes) {
  DocumentWindow& window = Start(7, true);
  // The results show 0x04 counting as a warning and 0x08 as an error: IntCh (0x04) is marked 1 and
  // DscSet (0x0C) is marked 0. The WX label has no node, so it is neither marked nor counted,
  // which leaves 1 error and 1 warning.
  check_.bits = {{"CL_Check_Int_ChInh", 0x04},
                 {"CL_Check_Dsc_SelfId", 0x0C},
                 {"CL_Check_WX_ChInh", 0x08}};  // no WX node in the tree
  int errors = -1;
  int warnings = -1;
  window.CheckWarnings(&errors, &warnings);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(sheets_.marks,
            (std::map<std::string, int>{{"GI_Sheet_IntCh", 1}, {"GI_Sheet_DscSet", 0}}));
  // Without a tree nothing is marked, so both counts come back 0.
  sheets_.tree = false;
  window.CheckWarnings(&errors, &warnings);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(warnings, 0);
}

// ---------------------------------------------------------------------------------------
// Clone commands

TEST_F(MainWindowTest, CloneReadMakesAnUntitledModifiedDocumentOfTheRadiosModel) {
  DocumentWindow& window = Start(7);
  // The document is saved first, so the read's effect on the title and the path can be seen.
  ASSERT_EQ(window.SaveDocument((dir_.path() / "a.icf").string()), 0);
  EepromImage radio_image = DefaultOf(3);
  radio_image.SetByte(kUserByte, 'R');
  // With 0x02 at byte 23 the radio allows reading. The info command 0xE0 is followed by the read
  // command 0xE2, and the model 3 image makes the window switch to model 3.
  radio_->info_reply = InfoReply(0x02);
  radio_->read_reply = ReadReplyOf(radio_image);
  window.CloneRead();
  EXPECT_EQ(RunClone(), CloneResultCode::kOk);
  EXPECT_TRUE(ui_.shown().empty());
  EXPECT_TRUE(window.IsUntitled());
  EXPECT_TRUE(window.IsModified());
  EXPECT_EQ(form_.title, Title("Untitled"));
  EXPECT_EQ(controller_->ModelType(), 3);
  EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'R');
  EXPECT_EQ(radio_->commands, (std::vector<uint8_t>{0xE0, 0xE2}));

  // Unsaved, so the next command that would lose it asks.
  EXPECT_EQ(window.AskSaveChanges(false), MsgAnswer::Cancel);
  EXPECT_EQ(ui_.shown().size(), 1u);
}

TEST_F(MainWindowTest, RadioThatForbidsReadingEndsWithCode6AndReadsNothing) {
  DocumentWindow& window = Start(7);
  // 0x01 at byte 23 forbids reading: the command ends with kBadFrame after 0xE0 alone, and the
  // edit is kept.
  radio_->info_reply = InfoReply(0x01);
  radio_->read_reply = ReadReplyOf(DefaultOf(7));
  Edit(kUserByte, 'Z');
  ui_.QueueAnswer(MsgAnswer::No);
  window.CloneRead();
  EXPECT_EQ(RunClone(), CloneResultCode::kBadFrame);
  EXPECT_EQ(radio_->commands, (std::vector<uint8_t>{0xE0}));
  ASSERT_EQ(ui_.shown().size(), 2u);
  EXPECT_EQ(ui_.shown()[1].text, window.clone_manager().ErrorMessage(CloneResultCode::kBadFrame));
  EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'Z');
}

TEST_F(MainWindowTest, AnAdapterUnpluggedMidReadLeavesTheDocumentAndTheNextReadWorks) {
  DocumentWindow& window = Start(7);
  EepromImage radio_image = DefaultOf(3);
  radio_image.SetByte(kUserByte, 'R');
  radio_->info_reply = InfoReply(0x02);
  radio_->read_reply = ReadReplyOf(radio_image);
  EepromImage before;
  before.CopyFrom(controller_->working_image());

  window.CloneRead();
  const CloneDriver& driver = window.clone_manager().driver();
  // Advances the clock until the driver has received some data bytes, so the unplug happens in the
  // middle of the read.
  for (int i = 0; i < 2000 && driver.DataByteCount() == 0; ++i) clock_.Advance(10);
  ASSERT_GT(driver.DataByteCount(), 0);
  line_->Unplug();
  EXPECT_EQ(RunClone(), CloneResultCode::kPortLost);
  // A lost port keeps nothing of the partial read: the image, the model, the modified flag and the
  // title stay as before, and the line is left closed.
  EXPECT_TRUE(controller_->working_image().IsEqual(before)) << "nothing of the read is kept";
  EXPECT_FALSE(window.IsModified());
  EXPECT_EQ(controller_->ModelType(), 7);
  EXPECT_FALSE(line_->IsOpen());
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text, window.clone_manager().ErrorMessage(CloneResultCode::kPortLost));

  // Plugging the line back in is enough for the next read to work from the start.
  line_->PlugIn();
  window.CloneRead();
  EXPECT_EQ(RunClone(), CloneResultCode::kOk);
  EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'R');
}

TEST_F(MainWindowTest, CloneReadCancelledAtTheSaveQuestionSendsNothing) {
  DocumentWindow& window = Start(7);
  Edit(kUserByte, 'Z');
  // Cancel at the save question ends the command before the line is ever opened, with
  // kCloneCommandCancelled as its outcome.
  ui_.QueueAnswer(MsgAnswer::Cancel);
  window.CloneRead();
  EXPECT_FALSE(window.IsCloneCommandRunning());
  EXPECT_EQ(window.LastCloneOutcome(), kCloneCommandCancelled);
  EXPECT_TRUE(line_->opens().empty());
}

TEST_F(MainWindowTest, RefusedRadioImageLeavesTheDocument) {
  DocumentWindow& window = Start(7);
  EepromImage radio_image = DefaultOf(7);
  // A radio image whose 0x0D3A byte is zero is refused after the transfer, and the document keeps
  // the default image.
  radio_image.SetByte(0x0D3A, 0);
  radio_->info_reply = InfoReply(0x00);
  radio_->read_reply = ReadReplyOf(radio_image);
  window.CloneRead();
  EXPECT_EQ(RunClone(), CloneResultCode::kContentRefused);
  EXPECT_TRUE(controller_->working_image().IsEqual(controller_->default_image()));
  EXPECT_FALSE(window.IsModified());
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text,
            window.clone_manager().ErrorMessage(CloneResultCode::kContentRefused));
}

TEST_F(MainWindowTest, InformationHandlerAcceptsOnlyThisRadiosIdentification) {
  // The smallest block that is accepted: length 34 in byte 0 and 1 in byte 6. The cases below
  // change the model code, the variant, the length, the length byte or the identification byte one
  // at a time.
  Bytes good(34, 0);
  good[0] = 34;
  good[6] = 1;
  Bytes bad_length = good;
  bad_length[0] = 33;
  Bytes bad_id = good;
  bad_id[6] = 2;
  struct Case {
    const char* name;
    Bytes model;
    Bytes block;
    CloneResultCode code;
  } cases[] = {
      {"accepted", {0x33, 0x38, 0x00, 0x01}, good, CloneResultCode::kOk},
      {"other model", {0x33, 0x39, 0x00, 0x01}, good, CloneResultCode::kInfoRefused},
      {"other variant", {0x33, 0x38, 0x00, 0x02}, good, CloneResultCode::kInfoRefused},
      {"short block",
       {0x33, 0x38, 0x00, 0x01},
       Bytes(good.begin(), good.end() - 1),
       CloneResultCode::kInfoRefused},
      {"wrong length byte", {0x33, 0x38, 0x00, 0x01}, bad_length, CloneResultCode::kInfoRefused},
      {"identification refused", {0x33, 0x38, 0x00, 0x01}, bad_id, CloneResultCode::kIdRefused},
  };
  DocumentWindow& window = Start(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_.information.clear();
    radio_->info_reply = RadioFrame(0xE1, Concat(c.model, c.block));
    window.CloneInfo();
    EXPECT_EQ(RunClone(), c.code);
    // Only an accepted reply opens the information window; each refusal opens none.
    EXPECT_EQ(form_.information.size(), c.code == CloneResultCode::kOk ? 1u : 0u);
  }
  // The last case was refused and opened nothing, but the window still holds an information block
  // whose first byte is 34.
  EXPECT_EQ(form_.information.size(), 0u);
  EXPECT_TRUE(window.HasCloneInfo());
  EXPECT_EQ(window.clone_info()[0], 34);
}

TEST_F(MainWindowTest, CloneInfoOpensTheInformationWindow) {
  DocumentWindow& window = Start(7);
  // The version digits "1234" are read back from bytes 26, 28, 29 and 30 as the number 1234.
  radio_->info_reply = InfoReply(0x00, "1234");
  window.CloneInfo();
  EXPECT_EQ(RunClone(), CloneResultCode::kOk);
  EXPECT_EQ(form_.information, (std::vector<std::string>{AppTitle() + "|GI_Sheet_CloneInfo"}));
  EXPECT_EQ(window.RadioVersionNumber(), 1234);
  EXPECT_EQ(window.clone_info()[23], 0);
}

TEST_F(MainWindowTest, WriteWithErrorsShowsTheDataErrorAndSendsNothing) {
  DocumentWindow& window = Start(7, true);
  // An error bit stops the write before anything is asked or sent, and shows the data error with
  // the error icon.
  check_.bits = {{"CL_Check_Int_ChInh", 0x08}};
  window.CloneWrite();
  EXPECT_EQ(window.LastCloneOutcome(), kCloneCommandDataError);
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text, overlay_.GetMultiLine("GI_Mess_DataError"));
  EXPECT_EQ(ui_.shown()[0].icon, MsgIcon::Error);
  EXPECT_TRUE(line_->opens().empty());

  // Warnings alone do not stop it.
  check_.bits = {{"CL_Check_Int_ChInh", 0x04}};
  ui_.Clear();
  ui_.QueueAnswer(MsgAnswer::Cancel);
  window.CloneWrite();
  EXPECT_EQ(window.LastCloneOutcome(), kCloneCommandCancelled);
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text, overlay_.GetMultiLine("GI_Mess_Confirm_CloneWrite"));
  EXPECT_TRUE(line_->opens().empty());
}

TEST_F(MainWindowTest, WriteToARadioOfTheOtherFamilyShowsTheModelError) {
  struct Case {
    int model;
    uint8_t byte23;
  } cases[] = {{7, 0x02}, {2, 0x00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    DocumentWindow& window = Start(c.model);
    radio_->info_reply = InfoReply(c.byte23);
    ui_.QueueAnswer(MsgAnswer::Ok);
    window.CloneWrite();
    EXPECT_EQ(RunClone(), CloneResultCode::kKindMismatch);
    EXPECT_EQ(radio_->commands, (std::vector<uint8_t>{0xE0}));
    ASSERT_EQ(ui_.shown().size(), 2u);
    EXPECT_EQ(ui_.shown()[1].text, overlay_.GetMultiLine("GI_Mess_ModelError"));
    EXPECT_EQ(ui_.shown()[1].icon, MsgIcon::Error);
  }
}

TEST_F(MainWindowTest, WriteRangeFollowsMakerModeAndTheRadiosFirmware) {
  // The model's default image with data version 1.300.
  TempDir program;
  EepromImage default_image = DefaultOf(7);
  const std::string digits = "1.300";
  // Puts the data version "1.300" at 0x015A in a default image kept in a separate program folder,
  // so that the radio's firmware is compared with it.
  for (int i = 0; i < 5; ++i) default_image.SetByte(0x015A + i, uint8_t(digits[size_t(i)]));
  WriteClone((program.path() / "PST58A_T312_07.icf").string(), default_image);

  struct Case {
    const char* version;
    bool maker;
    int first_address;
    size_t frames;
  } cases[] = {{"1234", false, 0x01A0, 18 + 955 + 1},
               {"1300", false, 0x02F0, 955},
               {"1301", false, 0x02F0, 955},
               {"1300", true, 0x01A0, 18 + 955 + 1},
               {"1:00", false, 0x01A0, 18 + 955 + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + std::string(c.maker ? " maker" : ""));
    DocumentWindow& window = Start(7, false, program.path().string());
    if (c.maker) {
      // Entering maker mode takes one Ok; in maker mode the write asks the maker caution again
      // before its confirmation.
      ui_.QueueAnswer(MsgAnswer::Ok);
      controller_->EnterMakerMode();
      ui_.QueueAnswer(MsgAnswer::Ok);  // the maker caution again
    }
    ui_.QueueAnswer(MsgAnswer::Ok);  // the write confirmation
    radio_->info_reply = InfoReply(0x00, c.version);
    window.CloneWrite();
    EXPECT_EQ(RunClone(), CloneResultCode::kOk);
    ASSERT_EQ(radio_->written.size(), c.frames);
    int address = 0;
    Bytes bytes;
    ASSERT_TRUE(DecodeSentRecord(radio_->written[0], &address, &bytes));
    EXPECT_EQ(address, c.first_address);
    EXPECT_EQ(ui_.shown().back().text, overlay_.GetMultiLine("GI_Mess_CloneWrite_Succeeded"));
    EXPECT_EQ(ui_.shown().back().icon, MsgIcon::Information);
  }
}

TEST_F(MainWindowTest, WriteMergeNeverMarksADocumentModified) {
  DocumentWindow& window = Start(7);
  // A priority channel word that the mode-1 merge copies elsewhere in the image.
  controller_->working_image().SetByte(0x09E2, 5);
  controller_->baseline_image().CopyFrom(controller_->working_image());
  ui_.QueueAnswer(MsgAnswer::Ok);
  radio_->info_reply = InfoReply(0x00);
  window.CloneWrite();
  EXPECT_EQ(RunClone(), CloneResultCode::kOk);
  // The merge changed the working image at 0x08B0, yet the baseline moved with it, so the document
  // is still unmodified.
  EXPECT_EQ(controller_->working_image().GetByte(0x08B0), 5) << "the merge ran";
  EXPECT_FALSE(window.IsModified());
  EXPECT_TRUE(controller_->baseline_image().IsEqual(controller_->working_image()));

  // A modified document stays modified.
  Edit(kUserByte, 'Z');
  ui_.QueueAnswer(MsgAnswer::Ok);
  window.CloneWrite();
  EXPECT_EQ(RunClone(), CloneResultCode::kOk);
  EXPECT_TRUE(window.IsModified());
}

TEST_F(MainWindowTest, BusyCloneManagerMakesCommandsReturnSilently) {
  DocumentWindow& window = Start(7);
  radio_->info_reply = InfoReply(0x00);
  // The info command is still running when the others are called, so each of them returns without
  // a message and without sending anything.
  window.CloneInfo();
  ASSERT_TRUE(window.clone_manager().IsBusy());
  ui_.Clear();
  window.CloneRead();
  window.CloneWrite();
  window.CloneInfo();
  EXPECT_TRUE(ui_.shown().empty());
  EXPECT_TRUE(window.IsCloneCommandRunning());
  // Only the first command ran: one info command sent and one information window opened.
  EXPECT_EQ(RunClone(), CloneResultCode::kOk) << "the running command ends as it would have";
  EXPECT_EQ(radio_->commands, (std::vector<uint8_t>{0xE0}));
  EXPECT_EQ(form_.information.size(), 1u);
}

TEST_F(MainWindowTest, DebugCompareListsChangesSinceTheLastCompare) {
  DocumentWindow& window = Start(7);
  // A local form that captures the compare lines. The fixture's form is put back at the end,
  // because this one goes out of scope before the window does.
  struct Form : FakeForm {
    void ShowDebugCompare(const std::vector<std::string>& text) override { lines = text; }
    std::vector<std::string> lines;
  } form;
  window.SetFormHost(&form);
  const uint8_t before = controller_->working_image().GetByte(0x0D60);
  Edit(0x0D60, 0x41);
  events_.Send(kEvDebugCompare);
  char expected[32];
  // Each changed byte is listed as its four-digit hex address, the old value and the new value,
  // for example "0D60 : 20 -> 41" if the old byte was 0x20.
  std::snprintf(expected, sizeof expected, "0D60 : %02X -> 41", before);
  EXPECT_EQ(form.lines, (std::vector<std::string>{expected}));
  events_.Send(kEvDebugCompare);
  // A second compare with no new edits lists nothing, so each compare starts from the image as it
  // was at the previous one.
  EXPECT_TRUE(form.lines.empty());
  window.SetFormHost(&form_);
}

}  // namespace
