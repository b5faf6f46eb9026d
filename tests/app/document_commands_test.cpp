/*
 * Drives MainController, Document, Workspace and CloneCommands together, the way the main window
 * does. A FakeRadio answers over a MemoryLine, ScriptedUi answers questions and dialogs, and a
 * manual clock advances timers and posted events. Start builds controller, document and workspace
 * in that order over fresh settings, so a test can rebuild them inside a loop of cases. The tests
 * cover the title and modified flag, the save questions and load failures, a save that survives
 * SIGKILL, sheet positions and the debounced warning check. They also cover clone read, write and
 * information with their backups, verify and model checks.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/backup_folder.h"
#include "app/clone_commands.h"
#include "app/document.h"
#include "app/headless_window.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "app/workspace.h"
#include "base/cell_tables.h"
#include "base/overlays.h"
#include "comm/fake_radio.h"
#include "file/icf_file.h"
#include "platform/json_settings_file.h"
#include "platform/settings_store.h"
#include "radio/model_types.h"
#include "sheet/cell_record.h"
#include "support/manual_clock.h"
#include "support/memory_line.h"
#include "support/program_environment.h"
#include "support/result_printers.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

// A failed comparison names how the command ended instead of showing raw bytes.
void PrintTo(const CloneOutcome& outcome, std::ostream* out) {
  // Indexed by the integer value of the outcome kind, so the table must follow the order of
  // CloneOutcome::Kind.
  static constexpr const char* kKinds[] = {"finished", "cancelled", "busy", "data error"};
  *out << kKinds[static_cast<int>(outcome.kind)] << ", CloneResultCode "
       << static_cast<int>(outcome.result);
}

namespace {

// A compile-time define naming the folder of the checked-in default clone files.
const std::string kDataDir = PST_SOURCE_DATA_DIR;

EepromImage ReadClone(const std::string& path) {
  EepromImage image;
  image.SetSize(kImageSize);
  IcfFile file;
  file.Attach(&image);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  // A failed read is recorded by EXPECT, not ASSERT, so the caller still gets the image as far as
  // it was read.
  EXPECT_EQ(file.Read(path, kIcfFileRanges), IcfResult::kOk) << path;
  return image;
}

void WriteClone(const std::string& path, const EepromImage& image) {
  // Copies first because Attach takes a modifiable image and the argument is const; the copy is
  // stamped with the current map revision.
  EepromImage copy;
  copy.CopyFrom(image);
  IcfFile file;
  file.Attach(&copy);
  file.SetMapRevision(kIcfMapRevision);
  ASSERT_EQ(file.Write(path, kIcfFileRanges), IcfResult::kOk) << path;
}

EepromImage DefaultOf(int m) {
  char name[32];
  // The model type is zero-padded to two digits, so m = 3 gives a name ending in "_03.icf".
  std::snprintf(name, sizeof name, "/PST58A_T312_%02d.icf", m);
  return ReadClone(kDataDir + name);
}

// The radio's information reply: model code 3338/0001 and a 34-byte identification block
// with the kind flags at byte 23, the model type at 24 and the firmware digits at 26, 28, 29,
// 30.
Bytes InfoReply(uint8_t byte23, const std::string& version = "1300", uint8_t model = 7) {
  Bytes block(34, 0);
  // Byte 0 carries the block length, 34, and byte 6 the identification value 1. Other values at
  // these bytes are refused, as InformationHandlerAcceptsOnlyThisRadiosIdentification shows.
  block[0] = 34;
  block[6] = 1;
  block[23] = byte23;
  block[24] = model;
  block[26] = static_cast<uint8_t>(version[0]);
  // A fixed dot between the first digit and the rest, so "1300" reads "1.300" in the block.
  block[27] = '.';
  block[28] = static_cast<uint8_t>(version[1]);
  block[29] = static_cast<uint8_t>(version[2]);
  block[30] = static_cast<uint8_t>(version[3]);
  // The four model code bytes come before the block in the E1 frame.
  return RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x01}, block));
}

// The radio's answer to a read: 0x0000-0x3F0F of the image in 16-byte frames and the end.
Bytes ReadReplyOf(const EepromImage& image) {
  Bytes all;
  int frames = 0;
  // 16-byte frames from 0 to kCloneAreaLast. For the area 0x0000-0x3F0F that is 0x3F10 / 16 = 1009
  // frames, and the end frame carries that count.
  for (int a = 0; a <= kCloneAreaLast; a += 16, ++frames) {
    all = Concat(all, DataFrame(a, Bytes(image.Data() + a, image.Data() + a + 16)));
  }
  return Concat(all, EndFrameFor(frames));
}

// The window around the workspace: records the title, the information windows and the
// debug compare lines, and offers every window; every other call does nothing.
class FakeForm : public HeadlessWindow {
 public:
  void SetTitle(const std::string& text) override { title = text; }
  bool IsFormVisible() const override { return visible; }
  void ShowCloneInformation(const std::string& caption, const std::string& sheet) override {
    information.push_back(caption + "|" + sheet);
  }
  void ShowDebugCompare(const std::vector<std::string>& text) override { compare_lines = text; }
  // Every window feature is offered, so commands that open the information or compare window are
  // never turned away.
  bool Offers(WindowFeature) const override { return true; }

  std::string title;
  bool visible = true;
  std::vector<std::string> information;
  std::vector<std::string> compare_lines;
};

// ProgramEnvironment supplies the members used here without a declaration: settings, services,
// clock, ui, folder, overlay and event manager.
class MainWindowTest : public ::testing::Test, protected ProgramEnvironment {
 protected:
  MainWindowTest() { events_.Subscribe(&MainWindowTest::OnEvent, this); }
  ~MainWindowTest() override {
    // Torn down in reverse order of creation, because the document holds the controller and the
    // workspace holds both. The subscription goes last.
    workspace_.reset();
    document_.reset();
    controller_.reset();
    events_.Unsubscribe(&MainWindowTest::OnEvent, this);
  }

  static void OnEvent(void* self, const Event& event) {
    static_cast<MainWindowTest*>(self)->event_log_.push_back(event.type);
  }

  // A controller of model type m, its document and the workspace, attached, with the
  // recording window. The initial clone files come from program_dir. The warning check
  // answers per check label from check_bits_.
  void Start(int m = 7, const std::string& program_dir = kDataDir) {
    // Reset in reverse order as well, so Start can be called again in a loop without a workspace
    // outliving its controller.
    workspace_.reset();
    document_.reset();
    controller_.reset();
    // Set before the controller is built, so the controller starts with this model type and its
    // default image.
    settings_->model_type = m;
    controller_ = std::make_unique<MainController>(*settings_, program_dir, services_);
    document_ = std::make_unique<Document>(*controller_, *settings_, services_);
    // The workspace takes ownership of the line; line_ stays a plain pointer that is valid as long
    // as the workspace lives, and FakeRadio answers on the same line.
    auto device = std::make_unique<MemoryLine>(clock_);
    line_ = device.get();
    radio_ = std::make_unique<FakeRadio>(*line_);
    WorkspaceOptions options;
    options.program_dir = program_dir;
    // Counts each evaluation and returns the bits listed for the cell's label, or 0 for any other
    // label. In these tests 0x08 stops a write as a data error and 0x04 is only a warning.
    options.check_line = [this](CellRecord& cell) {
      ++check_evaluations_;
      auto found = check_bits_.find(CellLabelName(cell.label));
      return found == check_bits_.end() ? 0 : found->second;
    };
    workspace_ = std::make_unique<Workspace>(*controller_, *document_, *settings_,
                                             std::move(device), options, services_);
    workspace_->SetFormHost(&form_);
    workspace_->SetView(&form_);
    workspace_->Attach();
    // Cleared after Attach so that messages and events from starting up do not count in any test.
    ui_.Clear();
    event_log_.clear();
  }

  Document& doc() { return *document_; }
  CloneCommands& clone() { return workspace_->clone_commands(); }
  Workspace& ws() { return *workspace_; }

  // Runs the clock until the clone command has ended; returns its outcome.
  CloneOutcome RunClone() {
    // At most 20000 steps of 10 ms, which is 200 s of simulated time, before the test declares the
    // command hung.
    for (int i = 0; i < 20000 && clone().IsRunning(); ++i) clock_.Advance(10);
    EXPECT_FALSE(clone().IsRunning()) << "the clone command did not end";
    return clone().LastOutcome();
  }

  // Changes one user byte of the working image the way an edit does.
  void Edit(int32_t address, uint8_t value) {
    // Writes straight into the working image; NoteEdit then decides whether the document is
    // modified by comparing it with the baseline.
    controller_->working_image().SetByte(address, value);
    workspace_->NoteEdit();
  }

  std::string Title(const std::string& name) { return name + " - " + AppTitle(overlay_); }

  std::vector<std::string> ShownTexts() const {
    std::vector<std::string> texts;
    for (const ScriptedUi::Shown& shown : ui_.shown()) texts.push_back(shown.text);
    return texts;
  }

  // A user byte: the comment of channel position 20.
  static constexpr int32_t kUserByte = 0x0D60 + 10 * 20;

  FakeForm form_;
  std::map<std::string, int> check_bits_;
  int check_evaluations_ = 0;
  MemoryLine* line_ = nullptr;
  std::unique_ptr<FakeRadio> radio_;
  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<Workspace> workspace_;
  std::vector<int32_t> event_log_;
};

// ---------------------------------------------------------------------------------------
// Document, title and the file commands

TEST_F(MainWindowTest, TitleShowsUntitledThenTheSavedFileName) {
  Start();
  EXPECT_EQ(form_.title, Title("Untitled"));
  EXPECT_TRUE(doc().IsUntitled());
  // An untitled document's path is "Untitled" in the current folder, here the test's folder.
  EXPECT_EQ(doc().GetDocumentPath(), (dir_.path() / "Untitled").string());
  EXPECT_FALSE(doc().IsModified());
  EXPECT_TRUE(controller_->working_image().IsEqual(controller_->default_image()));

  fs::create_directories(dir_.path() / "boats");
  const std::string path = (dir_.path() / "boats" / "a.icf").string();
  ASSERT_EQ(doc().SaveDocument(path), DocumentResult::kDone);
  EXPECT_EQ(form_.title, Title("a.icf"));
  EXPECT_EQ(doc().GetDocumentPath(), path);
  // The current folder follows the saved file and is copied into the settings, and the file
  // becomes the newest recent entry.
  EXPECT_EQ(doc().current_directory(), (dir_.path() / "boats").string());
  EXPECT_EQ(settings_->current_directory, doc().current_directory());
  EXPECT_EQ(settings_->recent.entries().front(), path);
  EXPECT_TRUE(ui_.shown().empty());
  // The save marked the UI busy exactly once and cleared it again.
  EXPECT_EQ(ui_.busy_count(), 1);
  EXPECT_FALSE(ui_.busy());
}

TEST_F(MainWindowTest, EditsMarkTheDocumentModifiedOnlyWhenTheImageDiffers) {
  Start();
  // A note of an edit that changed no byte leaves the document unmodified.
  ws().NoteEdit();
  EXPECT_FALSE(doc().IsModified());
  EXPECT_EQ(form_.title, Title("Untitled"));
  Edit(kUserByte, 'Z');
  EXPECT_TRUE(doc().IsModified());
  EXPECT_EQ(form_.title, "*" + Title("Untitled"));  // unsaved changes, the desktop way
  // Changing it back does not clear the flag: only new, load, save and model change do.
  Edit(kUserByte, controller_->baseline_image().GetByte(kUserByte));
  EXPECT_TRUE(doc().IsModified());

  // Saving takes the star away, and so does loading over a changed document.
  const std::string path = (dir_.path() / "boat.icf").string();
  ASSERT_EQ(doc().SaveDocument(path), DocumentResult::kDone);
  EXPECT_EQ(form_.title, Title("boat.icf"));
  Edit(kUserByte, 'Y');
  EXPECT_EQ(form_.title, "*" + Title("boat.icf"));
  // The loaded file is the open one, so the answer No discards the edit and the file is read
  // again.
  ui_.QueueAnswer(MsgAnswer::No);  // do not save the change first
  ASSERT_EQ(doc().LoadDocument(path), DocumentResult::kDone);
  EXPECT_EQ(form_.title, Title("boat.icf"));
}

TEST_F(MainWindowTest, SaveOnAnUntitledDocumentOpensSaveAsAndCancelChangesNothing) {
  Start();
  Edit(kUserByte, 'Z');
  // No file is queued, so the Save As dialog is cancelled, and with it the whole command. The
  // document stays untitled and modified, and nothing is written.
  EXPECT_EQ(doc().SaveCommand(), DocumentResult::kCancelled);
  ASSERT_EQ(ui_.dialogs().size(), 1u);
  const ScriptedUi::Dialog& dialog = ui_.dialogs()[0];
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.request.proposed_name, "Untitled");
  EXPECT_EQ(dialog.request.folder, dir_.path().string());
  EXPECT_EQ(dialog.request.default_extension, "icf");
  EXPECT_EQ(dialog.request.filter, overlay_.GetLine("GI_Sys_Dialog_FOpen", 1));
  EXPECT_TRUE(doc().IsUntitled());
  EXPECT_TRUE(doc().IsModified());
  EXPECT_TRUE(settings_->recent.entries().empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 0);
}

TEST_F(MainWindowTest, UnmodifiedNewAndOpenAskNothing) {
  const std::string other = dir_.WriteFile("x", "");
  WriteClone(other, DefaultOf(7));
  Start();
  EXPECT_EQ(doc().NewDocument(), DocumentResult::kDone);
  ui_.QueueFile(other);
  EXPECT_EQ(doc().OpenDocument(), DocumentResult::kDone);
  EXPECT_TRUE(ui_.shown().empty());
  EXPECT_EQ(doc().GetDocumentPath(), other);
}

TEST_F(MainWindowTest, ReopeningTheModifiedOpenFileOffersToSaveItUnderAnotherName) {
  struct Case {
    MsgAnswer answer;
    bool reloaded;
  } cases[] = {{MsgAnswer::Yes, true}, {MsgAnswer::No, true}, {MsgAnswer::Cancel, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    Start();
    const std::string a = (dir_.path() / "a.icf").string();
    const std::string b = (dir_.path() / "b.icf").string();
    // Removed first, so that after each case b.icf exists only if Yes wrote it.
    fs::remove(b);
    ASSERT_EQ(doc().SaveDocument(a), DocumentResult::kDone);
    const uint8_t saved = controller_->working_image().GetByte(kUserByte);
    Edit(kUserByte, 'Z');
    ui_.Clear();

    ui_.QueueAnswer(c.answer);
    if (c.answer == MsgAnswer::Yes) ui_.QueueFile(b);
    const DocumentResult result = doc().LoadDocument(a).result;

    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].text, overlay_.GetLine("GI_Mess_Confirm_WriteAnother", 0));
    EXPECT_EQ(ui_.shown()[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(result, c.reloaded ? DocumentResult::kDone : DocumentResult::kCancelled);
    EXPECT_EQ(doc().GetDocumentPath(), a);
    EXPECT_EQ(doc().IsModified(), !c.reloaded);
    EXPECT_EQ(controller_->working_image().GetByte(kUserByte), c.reloaded ? saved : 'Z');
    // Yes saved the changes under the other name before the file was read again.
    EXPECT_EQ(fs::exists(b), c.answer == MsgAnswer::Yes);
    if (c.answer == MsgAnswer::Yes) {
      EXPECT_EQ(ReadClone(b).GetByte(kUserByte), 'Z');
      // The name saved under Yes is second in the recent list, after a.icf, which the reload put
      // back on top.
      EXPECT_EQ(settings_->recent.entries()[1], b);
    }
  }
}

TEST_F(MainWindowTest, ReopeningTheSameFileAsksTheReopenQuestionAndLetterCaseMakesAnotherFile) {
  Start();
  const std::string a = (dir_.path() / "a.icf").string();
  ASSERT_EQ(doc().SaveDocument(a), DocumentResult::kDone);
  std::string other_question = overlay_.GetLine("GI_Mess_Confirm_WriteFile", 0);
  // The overlay text carries a %s placeholder for the open document's name.
  other_question.replace(other_question.find("%s"), 2, "a.icf");
  const struct {
    std::string path;
    std::string question;
  } cases[] = {
      {(dir_.path() / "." / "a.icf").string(), overlay_.GetLine("GI_Mess_Confirm_WriteAnother", 0)},
      // Linux file names are case-sensitive: A.ICF is another file, so the ordinary
      // save question about the open document is asked.
      {(dir_.path() / "A.ICF").string(), other_question},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ui_.Clear();
    Edit(kUserByte, 'Z');
    ui_.QueueAnswer(MsgAnswer::Cancel);
    EXPECT_EQ(doc().LoadDocument(c.path), DocumentResult::kCancelled);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].text, c.question);
  }
}

TEST_F(MainWindowTest, YesToTheSaveQuestionWhoseSaveIsCancelledCancelsTheCommand) {
  Start();
  Edit(kUserByte, 'Z');
  ui_.QueueAnswer(MsgAnswer::Yes);  // then the Save As dialog is cancelled
  // Yes asks for a name, and with no file queued the dialog is cancelled, so the new command is
  // cancelled and the edit stays.
  EXPECT_EQ(doc().NewDocument(), DocumentResult::kCancelled);
  ASSERT_EQ(ui_.shown().size(), 1u);
  std::string question = overlay_.GetLine("GI_Mess_Confirm_WriteFile", 0);
  question.replace(question.find("%s"), 2, "Untitled");
  EXPECT_EQ(ui_.shown()[0].text, question);
  EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'Z');
  EXPECT_TRUE(doc().IsModified());

  // No discards the changes.
  ui_.QueueAnswer(MsgAnswer::No);
  EXPECT_EQ(doc().NewDocument(), DocumentResult::kDone);
  EXPECT_FALSE(doc().IsModified());
  EXPECT_TRUE(controller_->working_image().IsEqual(controller_->default_image()));
}

TEST_F(MainWindowTest, FileOfAnotherModelSwitchesTheModelAndKeepsItsData) {
  // Model type 3's default image with one user byte changed. Loading it while model 7 is active
  // switches to 3 without a question and rebuilds the channel sheets.
  EepromImage file_image = DefaultOf(3);
  file_image.SetByte(kUserByte, 'Q');
  const std::string path = (dir_.path() / "mobile.icf").string();
  WriteClone(path, file_image);
  Start(7);
  ASSERT_EQ(doc().LoadDocument(path), DocumentResult::kDone);
  EXPECT_TRUE(ui_.shown().empty());
  EXPECT_EQ(controller_->ModelType(), 3);
  EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'Q');
  EXPECT_TRUE(controller_->baseline_image().IsEqual(controller_->working_image()));
  EXPECT_FALSE(doc().IsModified());
  EXPECT_EQ(form_.title, Title("mobile.icf"));
  EXPECT_NE(std::find(event_log_.begin(), event_log_.end(), kEvRebuildChannelSheets),
            event_log_.end());
}

TEST_F(MainWindowTest, FailedLoadShowsItsMessageAndLeavesTheDocument) {
  EepromImage refused = DefaultOf(7);
  // A zero at 0x0D3A makes the program refuse the file's content, giving kData.
  refused.SetByte(0x0D3A, 0);
  const std::string refused_path = (dir_.path() / "refused.icf").string();
  WriteClone(refused_path, refused);
  const std::string good_path = (dir_.path() / "good.icf").string();
  WriteClone(good_path, DefaultOf(7));
  std::string partial = TempDir::ReadFile(good_path);
  // Cutting before the line that starts with 3F00 leaves the file short of its last data line,
  // giving kCoverage.
  partial.resize(partial.find("\r\n3F00"));  // without the last data line
  const std::string partial_path = dir_.WriteFile("partial.icf", partial + "\r\n");
  // A header line with no data gives kFormat, and a path with no file gives kFileOpen.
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
  Start();
  Edit(kUserByte, 'Z');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ui_.Clear();
    ui_.QueueAnswer(MsgAnswer::No);
    const DocumentFileResult loaded = doc().LoadDocument(c.path);
    EXPECT_EQ(loaded.result, DocumentResult::kFileError);
    EXPECT_EQ(loaded.file, c.code);
    // The edited document first asks about saving, answered No. A failed load must then leave the
    // path, the edit and the recent list as they were.
    ASSERT_EQ(ui_.shown().size(), 2u);  // the save question, then the file's message
    EXPECT_EQ(ui_.shown()[1].text, overlay_.GetLine("GI_Mess_FileErr_Headline", 0) + "\n\n" +
                                       overlay_.GetMultiLine(c.key));
    EXPECT_TRUE(doc().IsUntitled());
    EXPECT_TRUE(doc().IsModified());
    EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'Z');
    EXPECT_TRUE(settings_->recent.entries().empty());
    EXPECT_FALSE(ui_.busy());
  }
}

TEST_F(MainWindowTest, SavedFileCarriesTheCloneCommentAndTheMergedImage) {
  Start();
  // A control byte in the middle and trailing spaces. The saved comment line turns the control
  // byte into a space and drops the trailing spaces, giving "MY BOAT  2024".
  const std::string comment = "MY BOAT\x01 2024   ";
  for (size_t i = 0; i < comment.size(); ++i)
    controller_->working_image().SetByte(0x0D3B + static_cast<int32_t>(i), uint8_t(comment[i]));
  ws().NoteEdit();
  const std::string path = (dir_.path() / "c.icf").string();
  ASSERT_EQ(doc().SaveDocument(path), DocumentResult::kDone);
  const std::string text = TempDir::ReadFile(path);
  EXPECT_EQ(text.substr(0, text.find("#MapRev")), "33380001\r\n#Comment=MY BOAT  2024\r\n");
  EXPECT_TRUE(ReadClone(path).IsEqual(controller_->working_image()));
  EXPECT_FALSE(doc().IsModified());
}

// The open file is deleted or replaced behind the program's back, or its folder goes: Save
// writes the document to its path again where a file can be there; where none can, it fails
// with the system's reason and the path, the document keeps its changes and its path, and
// Save As to another place still works.
TEST_F(MainWindowTest, SaveAfterTheOpenFileWasDeletedReplacedOrItsFolderRemoved) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& file)> change;
    int error;  // 0: the save works
  };
  // A save works wherever a plain file can be created at the path. A folder at the path fails with
  // EISDIR, and a removed parent folder fails with ENOENT.
  const Case cases[] = {
      {"file deleted", [](const fs::path& file) { fs::remove(file); }, 0},
      {"file replaced by another",
       [](const fs::path& file) {
         fs::remove(file);
         std::FILE* other = std::fopen(file.c_str(), "w");
         std::fputs("not a clone file\n", other);
         std::fclose(other);
       },
       0},
      {"folder in the file's place",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_directory(file);
       },
       EISDIR},
      {"folder removed", [](const fs::path& file) { fs::remove_all(file.parent_path()); }, ENOENT},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_.path() / ("boats" + std::to_string(++n));
    fs::create_directories(folder);
    const fs::path file = folder / "boat.icf";
    WriteClone(file.string(), DefaultOf(7));
    Start();
    ASSERT_EQ(doc().LoadDocument(file.string()), DocumentResult::kDone);
    Edit(kUserByte, 'Q');
    c.change(file);
    ui_.Clear();

    if (c.error == 0) {
      EXPECT_EQ(doc().SaveCommand(), DocumentResult::kDone);
      EXPECT_TRUE(ui_.shown().empty());
      EXPECT_EQ(ReadClone(file.string()).GetByte(kUserByte), 'Q');
      EXPECT_FALSE(doc().IsModified());
      continue;
    }
    const DocumentFileResult saved = doc().SaveDocument(doc().GetDocumentPath());
    EXPECT_EQ(saved.result, DocumentResult::kFileError);
    EXPECT_EQ(saved.file, IcfResult::kFileOpen);
    ASSERT_EQ(ui_.shown().size(), 1u);
    // The message holds the system's error text, a colon and the full path.
    EXPECT_NE(ui_.shown()[0].text.find(std::string(std::strerror(c.error)) + ": " + file.string()),
              std::string::npos)
        << ui_.shown()[0].text;
    EXPECT_TRUE(doc().IsModified());
    EXPECT_EQ(doc().GetDocumentPath(), file.string());
    EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'Q');

    // Save As to a folder that exists still succeeds and moves the document to that path.
    const std::string elsewhere = (dir_.path() / ("saved" + std::to_string(n) + ".icf")).string();
    ui_.QueueFile(elsewhere);
    EXPECT_EQ(doc().SaveDocumentAs(), DocumentResult::kDone);
    EXPECT_EQ(ReadClone(elsewhere).GetByte(kUserByte), 'Q');
    EXPECT_EQ(doc().GetDocumentPath(), elsewhere);
    EXPECT_FALSE(doc().IsModified());
  }
}

// The desktop's File > Save killed at any moment (a child process running the same save,
// SIGKILL after a random delay spread over a whole save) leaves the old file or the new one,
// byte for byte; the temporary files the killed saves left go at the next save that ends.
TEST_F(MainWindowTest, ASaveKilledAtAnyPointLeavesTheOldOrTheNewFile) {
  const fs::path target = dir_.path() / "boat.icf";
  WriteClone(target.string(), DefaultOf(7));
  Start();
  ASSERT_EQ(doc().LoadDocument(target.string()), DocumentResult::kDone);
  const std::string old_bytes = TempDir::ReadFile(target.string());
  Edit(kUserByte, 'Q');
  const std::string saved_copy = (dir_.path() / "new.icf").string();
  // A first save to another name records the bytes a save of this document produces, so the killed
  // saves can be compared with them.
  ASSERT_EQ(doc().SaveDocument(saved_copy), DocumentResult::kDone);
  const std::string new_bytes = TempDir::ReadFile(saved_copy);
  ASSERT_NE(new_bytes, old_bytes);
  Edit(kUserByte, 'Q');
  ASSERT_EQ(doc().SaveDocument(target.string()), DocumentResult::kDone);
  ASSERT_EQ(TempDir::ReadFile(target.string()), new_bytes);

  // The same save in a child process; how long it takes here spreads the kills.
  auto save_in_child = [&]() -> pid_t {
    const pid_t pid = fork();
    // The child inherits the document and runs the same save. _exit ends it without running the
    // parent's test teardown or flushing shared buffers.
    if (pid == 0) _exit(doc().SaveDocument(target.string()) == DocumentResult::kDone ? 0 : 1);
    return pid;
  };
  const auto start = std::chrono::steady_clock::now();
  const pid_t timed = save_in_child();
  ASSERT_GT(timed, 0);
  int status = 0;
  ASSERT_EQ(waitpid(timed, &status, 0), timed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // One complete save, timed in microseconds, is the upper bound of the random kill delays.
  const long whole = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count());
  // The seed is shown with any failure, so a failing sequence of delays can be repeated.
  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed) + ", a whole save " + std::to_string(whole) + " us");

  int old_seen = 0;
  for (int run = 0; run < 200; ++run) {
    // Each run starts from the old file, so a kill before the file is replaced must leave exactly
    // those bytes.
    dir_.WriteFile("boat.icf", old_bytes);
    // Uniform in 0 to whole microseconds, so kills spread over the whole save, e.g. whole = 4000
    // gives delays of 0 to 4000 us.
    const long delay = static_cast<long>(random() % static_cast<unsigned long>(whole + 1));
    const pid_t pid = save_in_child();
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string now = TempDir::ReadFile(target.string());
    ASSERT_TRUE(now == old_bytes || now == new_bytes)
        << "run " << run << " killed after " << delay << " us left " << now.size() << " bytes";
    old_seen += now == old_bytes ? 1 : 0;
  }
  std::printf("killed saves: %d left the old file, %d the new one (seed %u)\n", old_seen,
              200 - old_seen, seed);

  // A save that finishes in the parent must clear every ".tmp-" file the killed children left in
  // the folder.
  ASSERT_EQ(doc().SaveDocument(target.string()), DocumentResult::kDone);
  EXPECT_EQ(TempDir::ReadFile(target.string()), new_bytes);
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

// ---------------------------------------------------------------------------------------
// Sheets, the periodic task and the warning check

TEST_F(MainWindowTest, ClosedSheetsRememberTheirPositionsOnePerSheet) {
  Start();
  ws().OpenSheet("GI_Sheet_IntCh");
  ASSERT_NE(ws().CurrentSheet(), nullptr);
  // SelectCell takes column, then row.
  ASSERT_TRUE(ws().CurrentSheet()->SelectCell(2, 40));
  // The "[Print]" prefix and the ",1" suffix are not part of the sheet key: the sheet opens as
  // GI_Sheet_Config.
  ws().OpenSheet("[Print]GI_Sheet_Config,1");
  ASSERT_EQ(ws().CurrentSheetKey(), "GI_Sheet_Config");
  ws().OpenSheet("GI_Sheet_IntCh");
  EXPECT_EQ(ws().CurrentSheet()->Current(), (GridCell{2, 40})) << "back where it was";
  ASSERT_TRUE(ws().CurrentSheet()->SelectCell(3, 41));
  ws().CloseSheet();
  // The overview the program started on is remembered too, as the oldest.
  ASSERT_EQ(ws().saved_positions().size(), 3u);
  EXPECT_EQ(ws().saved_positions()[0].sheet, "GI_Sheet_IntCh");
  EXPECT_EQ(ws().saved_positions()[0].position.col, 3);
  EXPECT_EQ(ws().saved_positions()[0].position.row, 41);
  EXPECT_EQ(ws().saved_positions()[1].sheet, "GI_Sheet_Config");
  EXPECT_EQ(ws().saved_positions()[2].sheet, "GI_Sheet_Overview");
}

TEST_F(MainWindowTest, FontSizeCommandReopensTheSheetWithinOnePeriod) {
  Start();
  ASSERT_TRUE(ws().OpenTreeSheet("GI_Sheet_IntCh"));
  ws().Settings().SetFontSizePercentage(150);
  // A relayout closes the sheet, and the periodic task reopens it with the new font size at its
  // next run.
  ws().RelayoutSheet();
  EXPECT_EQ(ws().CurrentSheet(), nullptr);
  clock_.Advance(Workspace::kPeriodicIntervalMs);
  ASSERT_NE(ws().CurrentSheet(), nullptr);
  EXPECT_EQ(ws().CurrentSheetKey(), "GI_Sheet_IntCh");
  EXPECT_EQ(workspace_->Context().settings.font_size_percentage, 150);
  // A hidden form reopens nothing.
  ws().CloseSheet();
  // With the form hidden, the periodic task reopens nothing.
  form_.visible = false;
  clock_.Advance(200);
  EXPECT_EQ(ws().CurrentSheet(), nullptr);
}

TEST_F(MainWindowTest, BurstOfEditsRunsTheWarningCheckOnce250msAfterTheLast) {
  Start(7);
  // The overview, gathered afresh when the document becomes modified, runs the check too.
  ws().OpenSheet("GI_Sheet_IntCh");
  check_evaluations_ = 0;
  const int lines = 9;  // GI_WarningCheckList
  // Five edits 100 ms apart: each one restarts the 250 ms countdown, so the check never runs
  // during the burst.
  for (int i = 0; i < 5; ++i) {
    Edit(kUserByte, static_cast<uint8_t>('A' + i));
    clock_.Advance(100);
  }
  EXPECT_EQ(check_evaluations_, 0);
  clock_.Advance(200);  // 300 ms after the last edit, one period past the countdown
  // Once the countdown expires, one run checks all nine lines.
  EXPECT_EQ(check_evaluations_, lines);
  clock_.Advance(20);  // the posted event arrives
  EXPECT_EQ(std::count(event_log_.begin(), event_log_.end(), kEvWarningCheckDone), 1);
  // A further second brings no more runs, because nothing was edited again.
  clock_.Advance(1000);
  EXPECT_EQ(check_evaluations_, lines);
}

// ---------------------------------------------------------------------------------------
// Clone commands

TEST_F(MainWindowTest, CloneReadMakesAnUntitledModifiedDocumentOfTheRadiosModel) {
  Start(7);
  // A titled document first, to show that a read still leaves the document untitled.
  ASSERT_EQ(doc().SaveDocument((dir_.path() / "a.icf").string()), DocumentResult::kDone);
  EepromImage radio_image = DefaultOf(3);
  radio_image.SetByte(kUserByte, 'R');
  // Byte 23 = 0x02 marks a mobile set, matching model type 3. The identification still says model
  // 7, so the model type 3 afterwards comes from the image that was read.
  radio_->info_reply = InfoReply(0x02);
  radio_->read_reply = ReadReplyOf(radio_image);
  clone().Read();
  EXPECT_EQ(RunClone(), CloneResultCode::kOk);
  EXPECT_TRUE(ui_.shown().empty());
  EXPECT_TRUE(doc().IsUntitled());
  EXPECT_TRUE(doc().IsModified());
  EXPECT_EQ(form_.title, "*" + Title("Untitled"));  // the radio's memory is not saved yet
  EXPECT_EQ(controller_->ModelType(), 3);
  EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'R');
  // Only the information request E0 and then the read E2 went out.
  EXPECT_EQ(radio_->commands, (std::vector<uint8_t>{0xE0, 0xE2}));
  // The status line says what arrived (the clone area is 0x0000-0x3F0F).
  clock_.Advance(Workspace::kPeriodicIntervalMs + EventManager::kPostIntervalMs);
  EXPECT_EQ(ws().status_text(),
            "Read 16,144 bytes from the radio (" + overlay_.GetLine("GI_AppInd_Model", 3) + ").");

  // Unsaved, so the next command that would lose it asks.
  EXPECT_EQ(doc().AskSaveChanges(false), MsgAnswer::Cancel);
  EXPECT_EQ(ui_.shown().size(), 1u);
}

// A clone read and a file open end on the overview, whichever sheet was open: it says where
// the data came from, that the read is unsaved, what the radio reported and the backup made.
TEST_F(MainWindowTest, ReadAndOpenEndOnTheOverviewOfWhatArrived) {
  Start(7);
  const std::string path = (dir_.path() / "boat.icf").string();
  ASSERT_EQ(doc().SaveDocument(path), DocumentResult::kDone);
  ws().OpenSheet("GI_Sheet_IntCh");
  // Byte 24 reports model type 3, which the overview names with its firmware.
  radio_->info_reply = InfoReply(0x02, "1300", 3);
  radio_->read_reply = ReadReplyOf(DefaultOf(3));
  clone().Read();
  ASSERT_EQ(RunClone(), CloneResultCode::kOk);
  clock_.Advance(Workspace::kPeriodicIntervalMs);
  ASSERT_EQ(ws().CurrentSheetKey(), Workspace::kOverviewSheet);
  const RadioOverview& overview = ws().Overview();
  EXPECT_TRUE(overview.Value(OverviewItem::kOrigin).starts_with("Read from the radio"))
      << overview.Value(OverviewItem::kOrigin);
  EXPECT_EQ(overview.Value(OverviewItem::kUnsaved), "Yes: not saved in a clone file yet");
  EXPECT_TRUE(overview.Value(OverviewItem::kRadioInfo)
                  .starts_with(overlay_.GetLine("GI_AppInd_Model", 3) + ", firmware "))
      << overview.Value(OverviewItem::kRadioInfo);
  EXPECT_EQ(overview.Value(OverviewItem::kNewestBackup),
            fs::path(clone().last_backup()).filename().string());

  // No to the save question, because the read's data were never saved.
  ui_.QueueAnswer(MsgAnswer::No);  // the read's data are not saved
  ws().OpenSheet("GI_Sheet_FreeCh");
  ASSERT_EQ(doc().LoadDocument(path), DocumentResult::kDone);
  clock_.Advance(Workspace::kPeriodicIntervalMs);
  ASSERT_EQ(ws().CurrentSheetKey(), Workspace::kOverviewSheet);
  EXPECT_EQ(ws().Overview().Value(OverviewItem::kOrigin), "The file " + path);
  EXPECT_EQ(ws().Overview().Value(OverviewItem::kUnsaved), "No");
}

// Every read leaves the radio's memory, as the radio sent it and before the factory values are
// merged in, in the backups of the user's state folder.
TEST_F(MainWindowTest, CloneReadLeavesABackupOfWhatTheRadioSent) {
  Start(7);
  EepromImage radio_image = DefaultOf(3);
  radio_image.SetByte(kUserByte, 'R');
  // A factory byte the merge replaces in the document; the backup must still hold 0x5A, as the
  // radio sent it.
  radio_image.SetByte(0x0D4B, 0x5A);  // a factory byte the merge replaces
  radio_->info_reply = InfoReply(0x02, "1300", 3);
  radio_->read_reply = ReadReplyOf(radio_image);
  clone().Read();
  ASSERT_EQ(RunClone(), CloneResultCode::kOk);
  ASSERT_NE(controller_->working_image().GetByte(0x0D4B), 0x5A) << "the document is merged";

  // Backups go into the backups folder under the user's state folder inside the test's folder.
  const fs::path folder = dir_.path() / "state" / "ps-t58a" / "backups";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].string(), clone().last_backup());
  // The name carries the model type of the image that was read, 3.
  EXPECT_NE(files[0].filename().string().find("_type03"), std::string::npos) << files[0];
  const EepromImage backup = ReadClone(files[0].string());
  for (int32_t a = 0; a <= kCloneAreaLast; ++a) {
    ASSERT_EQ(backup.GetByte(a), radio_image.GetByte(a)) << a;
  }

  // None kept: none made.
  settings_->backups_kept = 0;
  ui_.QueueAnswer(MsgAnswer::No);  // the read's data are unsaved
  clone().Read();
  ASSERT_EQ(RunClone(), CloneResultCode::kOk);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_EQ(clone().last_backup(), "");
}

// A backup opens from its folder as an Untitled document: a Save must never overwrite it, and
// it changes neither the recent files nor the folder the dialogs start in.
TEST_F(MainWindowTest, ABackupOpensUntitledFromTheBackupsFolder) {
  Start(7);
  EepromImage radio_image = DefaultOf(8);
  radio_image.SetByte(kUserByte, 'B');
  const BackupResult saved =
      BackupFolder(ws().BackupFolderPath(), 100).Save(radio_image, std::time(nullptr));
  ASSERT_TRUE(saved.saved) << saved.error;
  const std::vector<std::string> recent = settings_->recent.entries();
  const std::string folder = doc().current_directory();

  ui_.QueueFile(saved.path);
  // OpenBackup shows an open dialog, not a save dialog, starting in the backup folder.
  EXPECT_EQ(doc().OpenBackup(ws().BackupFolderPath()), DocumentResult::kDone);
  ASSERT_EQ(ui_.dialogs().size(), 1u);
  EXPECT_FALSE(ui_.dialogs()[0].save);
  EXPECT_EQ(ui_.dialogs()[0].request.folder, ws().BackupFolderPath());
  EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'B');
  EXPECT_EQ(controller_->ModelType(), 8);
  EXPECT_TRUE(doc().IsUntitled());
  EXPECT_FALSE(doc().IsModified());
  EXPECT_EQ(settings_->recent.entries(), recent);
  EXPECT_EQ(doc().current_directory(), folder);

  Edit(kUserByte, 'C');
  // Save on a document opened from a backup asks for a new name; the cancelled dialog leaves the
  // backup's byte 'B' as it was.
  EXPECT_EQ(doc().SaveCommand(), DocumentResult::kCancelled) << "Save asks for a new name";
  EXPECT_TRUE(ui_.dialogs().back().save);
  EXPECT_EQ(ReadClone(saved.path).GetByte(kUserByte), 'B');
}

// A backup that cannot be written is a warning, never a failed read.
TEST_F(MainWindowTest, UnwritableBackupFolderWarnsAndTheReadStillSucceeds) {
  Start(7);
  // A file named "state" stands where the backup folder's parent should be, so the backup cannot
  // be made.
  std::FILE* blocker = std::fopen((dir_.path() / "state").c_str(), "w");  // a file, no folder
  ASSERT_NE(blocker, nullptr);
  std::fclose(blocker);
  EepromImage radio_image = DefaultOf(7);
  radio_image.SetByte(kUserByte, 'R');
  radio_->info_reply = InfoReply(0x00);
  radio_->read_reply = ReadReplyOf(radio_image);
  // The warning goes to stderr as well as the status line, together with the blocked path.
  testing::internal::CaptureStderr();
  clone().Read();
  const CloneOutcome outcome = RunClone();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(outcome, CloneResultCode::kOk);
  EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'R');
  EXPECT_TRUE(ui_.shown().empty()) << "no message box stops the user";
  clock_.Advance(Workspace::kPeriodicIntervalMs + EventManager::kPostIntervalMs);
  const std::string warning = overlay_.GetLine("GI_AppMess_BackupFailed", 0);
  // Only the text before the first % placeholder is compared, because the rest is filled in at run
  // time.
  const std::string start = warning.substr(0, warning.find('%'));
  EXPECT_EQ(ws().status_text().rfind(start, 0), 0u) << ws().status_text();
  EXPECT_NE(err.find(start), std::string::npos) << err;
  EXPECT_NE(err.find((dir_.path() / "state").string()), std::string::npos) << err;
}

TEST_F(MainWindowTest, RadioThatForbidsReadingEndsWithCode6AndReadsNothing) {
  Start(7);
  // With byte 23 = 0x01 the command stops after the information request with kBadFrame; no read
  // request is sent.
  radio_->info_reply = InfoReply(0x01);
  radio_->read_reply = ReadReplyOf(DefaultOf(7));
  Edit(kUserByte, 'Z');
  // No to the save question, so two messages appear: the question and the error.
  ui_.QueueAnswer(MsgAnswer::No);
  clone().Read();
  EXPECT_EQ(RunClone(), CloneResultCode::kBadFrame);
  EXPECT_EQ(radio_->commands, (std::vector<uint8_t>{0xE0}));
  ASSERT_EQ(ui_.shown().size(), 2u);
  EXPECT_EQ(ui_.shown()[1].text, clone().manager().ErrorMessage(CloneResultCode::kBadFrame));
  EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'Z');
}

TEST_F(MainWindowTest, AnAdapterUnpluggedMidReadLeavesTheDocumentAndTheNextReadWorks) {
  Start(7);
  EepromImage radio_image = DefaultOf(3);
  radio_image.SetByte(kUserByte, 'R');
  radio_->info_reply = InfoReply(0x02);
  radio_->read_reply = ReadReplyOf(radio_image);
  EepromImage before;
  before.CopyFrom(controller_->working_image());

  clone().Read();
  const CloneDriver& driver = clone().manager().driver();
  // Waits until data bytes have arrived, so the adapter is pulled in the middle of the read.
  for (int i = 0; i < 2000 && driver.DataByteCount() == 0; ++i) clock_.Advance(10);
  ASSERT_GT(driver.DataByteCount(), 0);
  line_->Unplug();
  EXPECT_EQ(RunClone(), CloneResultCode::kPortLost);
  EXPECT_TRUE(controller_->working_image().IsEqual(before)) << "nothing of the read is kept";
  EXPECT_FALSE(doc().IsModified());
  EXPECT_EQ(controller_->ModelType(), 7);
  // The lost port is closed; PlugIn makes the line available again and the next read opens it
  // afresh.
  EXPECT_FALSE(line_->IsOpen());
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text, clone().manager().ErrorMessage(CloneResultCode::kPortLost));

  line_->PlugIn();
  clone().Read();
  EXPECT_EQ(RunClone(), CloneResultCode::kOk);
  EXPECT_EQ(controller_->working_image().GetByte(kUserByte), 'R');
}

TEST_F(MainWindowTest, CloneReadCancelledAtTheSaveQuestionSendsNothing) {
  Start(7);
  Edit(kUserByte, 'Z');
  ui_.QueueAnswer(MsgAnswer::Cancel);
  clone().Read();
  EXPECT_FALSE(clone().IsRunning());
  EXPECT_EQ(clone().LastOutcome(), CloneOutcome::Kind::kCancelled);
  // Cancelled before the port is opened, so the line was never opened.
  EXPECT_TRUE(line_->opens().empty());
}

TEST_F(MainWindowTest, RefusedRadioImageLeavesTheDocument) {
  Start(7);
  EepromImage radio_image = DefaultOf(7);
  // A zero at 0x0D3A makes the read end with kContentRefused, and the document keeps the default
  // image.
  radio_image.SetByte(0x0D3A, 0);
  radio_->info_reply = InfoReply(0x00);
  radio_->read_reply = ReadReplyOf(radio_image);
  clone().Read();
  EXPECT_EQ(RunClone(), CloneResultCode::kContentRefused);
  EXPECT_TRUE(controller_->working_image().IsEqual(controller_->default_image()));
  EXPECT_FALSE(doc().IsModified());
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text, clone().manager().ErrorMessage(CloneResultCode::kContentRefused));
}

TEST_F(MainWindowTest, InformationHandlerAcceptsOnlyThisRadiosIdentification) {
  Bytes good(34, 0);
  // Byte 0 is the block length and byte 6 the identification. Each bad case changes one of them or
  // the model code, or shortens the block by a byte.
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
  Start(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_.information.clear();
    radio_->info_reply = RadioFrame(0xE1, Concat(c.model, c.block));
    clone().Information();
    EXPECT_EQ(RunClone(), c.code);
    // The information window opens only for the accepted exchange.
    EXPECT_EQ(form_.information.size(), c.code == CloneResultCode::kOk ? 1u : 0u);
  }
  EXPECT_EQ(form_.information.size(), 0u);
  EXPECT_TRUE(clone().HasInfo());
  // A block is still held after the refused cases, and its length byte is 34.
  EXPECT_EQ(clone().info()[0], 34);
}

TEST_F(MainWindowTest, CloneInfoOpensTheInformationWindow) {
  Start(7);
  radio_->info_reply = InfoReply(0x00, "1234");
  clone().Information();
  EXPECT_EQ(RunClone(), CloneResultCode::kOk);
  EXPECT_EQ(form_.information,
            (std::vector<std::string>{AppTitle(overlay_) + "|GI_Sheet_CloneInfo"}));
  // The digits "1234" at bytes 26, 28, 29 and 30 give the version number 1234.
  EXPECT_EQ(clone().RadioVersionNumber(), 1234);
  EXPECT_EQ(clone().info()[23], 0);
}

TEST_F(MainWindowTest, WriteWithErrorsShowsTheDataErrorAndSendsNothing) {
  Start(7);
  // Bit 0x08 on a checked line is an error: the write stops as a data error before any question or
  // opening of the port.
  check_bits_ = {{"CL_Check_Int_ChInh", 0x08}};
  clone().Write();
  EXPECT_EQ(clone().LastOutcome(), CloneOutcome::Kind::kDataError);
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text, overlay_.GetMultiLine("GI_Mess_DataError"));
  EXPECT_EQ(ui_.shown()[0].icon, MsgIcon::Error);
  EXPECT_TRUE(line_->opens().empty());

  // Warnings alone do not stop it.
  check_bits_ = {{"CL_Check_Int_ChInh", 0x04}};
  ui_.Clear();
  ui_.QueueAnswer(MsgAnswer::Cancel);
  clone().Write();
  EXPECT_EQ(clone().LastOutcome(), CloneOutcome::Kind::kCancelled);
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text, overlay_.GetMultiLine("GI_Mess_Confirm_CloneWrite") +
                                     "\n\nNo earlier read of this model type to compare with.");
  EXPECT_TRUE(line_->opens().empty());
}

TEST_F(MainWindowTest, WriteToARadioOfTheOtherFamilyShowsTheModelError) {
  struct Case {
    int model;
    uint8_t byte23;
  } cases[] = {{7, 0x02}, {2, 0x00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Start(c.model);
    radio_->info_reply = InfoReply(c.byte23);
    ui_.QueueAnswer(MsgAnswer::Ok);
    clone().Write();
    EXPECT_EQ(RunClone(), CloneResultCode::kKindMismatch);
    EXPECT_EQ(radio_->commands, (std::vector<uint8_t>{0xE0}));
    ASSERT_EQ(ui_.shown().size(), 2u);
    EXPECT_EQ(ui_.shown()[1].text, overlay_.GetMultiLine("GI_Mess_ModelError"));
    EXPECT_EQ(ui_.shown()[1].icon, MsgIcon::Error);
  }
}

// A radio of the same family that reports another model type would take this model's channel
// plans: the write asks first, naming both, and No sends nothing.
TEST_F(MainWindowTest, WriteToARadioOfAnotherModelTypeAsksFirst) {
  struct Case {
    int document;
    uint8_t radio;
    std::optional<MsgAnswer> answer;  // none: no question expected
    CloneOutcome outcome;
    bool written;
  } cases[] = {
      {8, 7, MsgAnswer::No, CloneOutcome::Kind::kCancelled, false},
      {8, 7, MsgAnswer::Yes, CloneResultCode::kOk, true},
      {7, 7, std::nullopt, CloneResultCode::kOk, true},
      {2, 99, MsgAnswer::No, CloneOutcome::Kind::kCancelled, false},  // a type this program lacks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.document) + " into " + std::to_string(c.radio));
    Start(c.document);
    // The mobile flag is chosen to match the document's family, so only the reported model type
    // differs.
    radio_->info_reply = InfoReply(IsLowFamily(c.document) ? 0x02 : 0x00, "1300", c.radio);
    ui_.QueueAnswer(MsgAnswer::Ok);  // the write confirmation
    if (c.answer) ui_.QueueAnswer(*c.answer);
    clone().Write();
    EXPECT_EQ(RunClone(), c.outcome);
    if (c.written) {
      EXPECT_EQ(radio_->commands[1], 0xE3);
    } else {
      EXPECT_EQ(radio_->commands, (std::vector<uint8_t>{0xE0})) << "nothing but the exchange";
    }
    if (!c.answer) {
      EXPECT_EQ(ui_.shown().size(), 2u) << "the confirmation and the success only";
      continue;
    }
    ASSERT_GE(ui_.shown().size(), 2u);
    const ScriptedUi::Shown& question = ui_.shown()[1];
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    // Types 0-14 have names in the overlay; any other type, such as 99, is shown as "model" and
    // its number.
    const std::string radio_name = c.radio <= 14 ? overlay_.GetLine("GI_AppInd_Model", c.radio)
                                                 : "model " + std::to_string(c.radio);
    EXPECT_NE(question.text.find("The radio is a " + radio_name + "; the file is for " +
                                 overlay_.GetLine("GI_AppInd_Model", c.document)),
              std::string::npos)
        << question.text;
  }
}

// Shows which step each progress window of a command names.
class PhaseRecorder : public CloneProgressView {
 public:
  void SetMainWindowEnabled(bool) override {}
  // Records the phase text current when each progress window appears.
  void ShowProgress() override { shown.push_back(phase); }
  void PaintProgress(int) override {}
  void HideProgress() override {}
  void SetPhase(const std::string& text) override { phase = text; }
  std::string phase;
  std::vector<std::string> shown;
};

// With the setting on, a good write is followed by a read of the radio whose written ranges
// must hold what was sent; the document stays as it was whatever the radio holds.
TEST_F(MainWindowTest, VerifyAfterWriteComparesWhatTheRadioHolds) {
  struct Case {
    const char* name;
    bool verify;
    std::vector<int32_t> held_wrong;  // addresses the radio holds inverted
    bool answers_read;
    CloneResultCode outcome;
  } cases[] = {
      {"no verify", false, {}, true, CloneResultCode::kOk},
      {"radio holds what was sent",
       true,
       {0x0100},
       true,
       CloneResultCode::kOk},  // 0x0100 is not written
      {"radio holds other bytes",
       true,
       {0x0D60, 0x0D61, 0x3E9F, 0x0100},
       true,
       CloneResultCode::kVerifyFailed},
      {"read back fails", true, {}, false, CloneResultCode::kTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(7);
    PhaseRecorder phases;
    clone().manager().SetView(&phases);
    settings_->verify_after_write = c.verify;
    EepromImage& working = controller_->working_image();
    // Merging first makes the working image exactly what the write sends. Copying it to the
    // baseline leaves the document unmodified.
    controller_->MergeDefaults(working, MergeMode::kBeforeSave);  // so that the write sends this
    controller_->baseline_image().CopyFrom(working);
    EepromImage held;
    held.CopyFrom(working);
    // Inverts the listed bytes in the image the radio sends back. 0x0100 is not written, so only
    // the three others count as differences.
    for (const int32_t a : c.held_wrong) held.SetByte(a, static_cast<uint8_t>(~held.GetByte(a)));
    radio_->info_reply = InfoReply(0x00);
    if (c.answers_read) radio_->read_reply = ReadReplyOf(held);
    EepromImage before;
    before.CopyFrom(working);
    ui_.QueueAnswer(MsgAnswer::Ok);
    clone().Write();
    EXPECT_EQ(RunClone(), c.outcome);
    clone().manager().SetView(nullptr);

    // A read-back is a single E2 after the write.
    const bool read_back = std::count(radio_->commands.begin(), radio_->commands.end(), 0xE2) == 1;
    EXPECT_EQ(read_back, c.verify);
    EXPECT_TRUE(working.IsEqual(before));
    EXPECT_FALSE(doc().IsModified());
    if (c.verify) {
      EXPECT_EQ(phases.shown,
                (std::vector<std::string>{overlay_.GetLine("GI_AppInd_ClonePhase", 0),
                                          overlay_.GetLine("GI_AppInd_ClonePhase", 1)}));
    } else {
      // Without verify there is one progress window with no phase text.
      EXPECT_EQ(phases.shown, (std::vector<std::string>{""}));
    }
    ASSERT_FALSE(ui_.shown().empty());
    const ScriptedUi::Shown& last = ui_.shown().back();
    if (c.outcome == CloneResultCode::kOk) {
      EXPECT_EQ(last.text, overlay_.GetMultiLine(c.verify ? "GI_Mess_CloneWrite_Verified"
                                                          : "GI_Mess_CloneWrite_Succeeded"));
    } else if (c.outcome == CloneResultCode::kVerifyFailed) {
      EXPECT_EQ(last.icon, MsgIcon::Error);
      EXPECT_NE(last.text.find("(3 in all)"), std::string::npos) << last.text;
      char line[64];
      // Each difference takes one line of the form "address: wrote XX, radio has YY", and 0x0D61
      // follows on the next line.
      std::snprintf(line, sizeof line, "0D60: wrote %02X, radio has %02X\n0D61",
                    before.GetByte(0x0D60), held.GetByte(0x0D60));
      EXPECT_NE(last.text.find(line), std::string::npos) << last.text;
      EXPECT_NE(last.text.find("3E9F: wrote"), std::string::npos) << last.text;
      EXPECT_EQ(last.text.find("0100:"), std::string::npos) << "not written, not compared";
    } else {
      EXPECT_EQ(last.text, clone().manager().ErrorMessage(c.outcome));
    }
  }
}

TEST_F(MainWindowTest, WriteRangeFollowsMakerModeAndTheRadiosFirmware) {
  // The model's default image with data version 1.300.
  TempDir program;
  EepromImage default_image = DefaultOf(7);
  const std::string digits = "1.300";
  // Puts data version "1.300" at 0x015A-0x015E of the default image in a separate program folder.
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
    Start(7, program.path().string());
    if (c.maker) {
      ui_.QueueAnswer(MsgAnswer::Ok);
      // Entering maker mode asks for an OK, and the write shows the maker caution again before its
      // confirmation.
      controller_->EnterMakerMode();
      ui_.QueueAnswer(MsgAnswer::Ok);  // the maker caution again
    }
    ui_.QueueAnswer(MsgAnswer::Ok);  // the write confirmation
    radio_->info_reply = InfoReply(0x00, c.version);
    clone().Write();
    EXPECT_EQ(RunClone(), CloneResultCode::kOk);
    ASSERT_EQ(radio_->written.size(), c.frames);
    int address = 0;
    Bytes bytes;
    ASSERT_TRUE(DecodeSentRecord(radio_->written[0], &address, &bytes));
    EXPECT_EQ(address, c.first_address);
    EXPECT_EQ(ui_.shown().back().text, overlay_.GetMultiLine("GI_Mess_CloneWrite_Succeeded"));
    EXPECT_EQ(ui_.shown().back().icon, MsgIcon::Information);
    // The status line says that the write ended, and into which model type.
    clock_.Advance(Workspace::kPeriodicIntervalMs + EventManager::kPostIntervalMs);
    EXPECT_EQ(ws().status_text().rfind("Wrote ", 0), 0u) << ws().status_text();
    EXPECT_NE(ws().status_text().find(overlay_.GetLine("GI_AppInd_Model", 7)), std::string::npos);
  }
}

TEST_F(MainWindowTest, WriteMergeNeverMarksADocumentModified) {
  Start(7);
  // A priority channel word that the mode-1 merge copies elsewhere in the image.
  controller_->working_image().SetByte(0x09E2, 5);
  controller_->baseline_image().CopyFrom(controller_->working_image());
  ui_.QueueAnswer(MsgAnswer::Ok);
  radio_->info_reply = InfoReply(0x00);
  clone().Write();
  EXPECT_EQ(RunClone(), CloneResultCode::kOk);
  EXPECT_EQ(controller_->working_image().GetByte(0x08B0), 5) << "the merge ran";
  EXPECT_FALSE(doc().IsModified());
  // The baseline follows the merged working image, so a merge alone never marks the document
  // modified.
  EXPECT_TRUE(controller_->baseline_image().IsEqual(controller_->working_image()));

  // A modified document stays modified.
  Edit(kUserByte, 'Z');
  ui_.QueueAnswer(MsgAnswer::Ok);
  clone().Write();
  EXPECT_EQ(RunClone(), CloneResultCode::kOk);
  EXPECT_TRUE(doc().IsModified());
}

TEST_F(MainWindowTest, BusyCloneManagerMakesCommandsReturnSilently) {
  Start(7);
  radio_->info_reply = InfoReply(0x00);
  clone().Information();
  // The information command is still running, so the manager is busy and the commands that follow
  // return without a message.
  ASSERT_TRUE(clone().manager().IsBusy());
  ui_.Clear();
  clone().Read();
  clone().Write();
  clone().Information();
  EXPECT_TRUE(ui_.shown().empty());
  EXPECT_TRUE(clone().IsRunning());
  EXPECT_EQ(RunClone(), CloneResultCode::kOk) << "the running command ends as it would have";
  // Only the running command's E0 went out, and its window opened once.
  EXPECT_EQ(radio_->commands, (std::vector<uint8_t>{0xE0}));
  EXPECT_EQ(form_.information.size(), 1u);
}

TEST_F(MainWindowTest, DebugCompareListsChangesSinceTheLastCompare) {
  Start(7);
  const uint8_t before = controller_->working_image().GetByte(0x0D60);
  Edit(0x0D60, 0x41);
  // Lists each byte changed since the last compare as "address : old -> new"; a second compare
  // with no edit in between lists nothing.
  events_.Send(kEvDebugCompare);
  char expected[32];
  std::snprintf(expected, sizeof expected, "0D60 : %02X -> 41", before);
  EXPECT_EQ(form_.compare_lines, (std::vector<std::string>{expected}));
  events_.Send(kEvDebugCompare);
  EXPECT_TRUE(form_.compare_lines.empty());
}

}  // namespace
