/*
 * Runs the main window's document, its sheets and its clone commands. File commands ask before
 * unsaved changes are lost, read into a scratch image and only then replace the controller's
 * working image, keeping the baseline image and modified flag in step. Sheets are opened by
 * reference, and each sheet's grid position is remembered under its key. A periodic tick reopens a
 * sheet when none is shown and runs the delayed warning check. Every clone command starts with an
 * information exchange whose callback decides whether a read or write may follow; clone_running_
 * and clone_outcome_ track the command in progress.
 */
#include "app/document_window.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/factory_merge.h"
#include "app/image_compare.h"
#include "app/main_controller.h"
#include "app/port_choice.h"
#include "app/program_settings.h"
#include "base/overlays.h"
#include "file/icf_file.h"
#include "platform/fatal.h"
#include "platform/user_folders.h"
#include "radio/model_types.h"
#include "sheet/cell_parser.h"
#include "sheet/cell_record.h"

namespace fs = std::filesystem;

namespace {

// The name shown in the title while no document path is set; GetDocumentPath appends it to the
// dialogs' folder.
constexpr const char* kUntitled = "Untitled";

// The system button-face colour, the status line's first background.
constexpr Colour kButtonFace = 0x8000000Fu;

// The clone comment of the image, saved as the file's comment.
constexpr int32_t kCloneComment = 0x0D3B;
// The number of bytes CloneCommentOf reads, starting at kCloneComment.
constexpr int32_t kCloneCommentLength = 16;

// Identification record bytes the commands read.
constexpr size_t kInfoKindByte = 23;
constexpr uint8_t kKindNoRead = 0x01;  // the radio does not allow its memory to be read
constexpr uint8_t kKindMobile = 0x02;  // the radio is a mobile set (low family)

// Result bits of a warning check line.
constexpr int kCheckWarning = 0x04;
constexpr int kCheckError = 0x08;

// Mark kinds passed to MarkSheets, so that errors and warnings carry different overlay marks.
constexpr int kOverlayMarkError = 0;
constexpr int kOverlayMarkWarning = 1;

// Returns the part after the last '/': "/data/boat.icf" gives "boat.icf"; a path without '/' is
// returned whole.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The lengths must match before the characters are compared one by one. Each char is cast to
// unsigned char first, since std::tolower is undefined for negative values other than EOF.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Replaces the first occurrence of `marker` in an overlay text; the value (a file name the
// user chose) is never read as a format.
std::string Substitute(std::string text, const std::string& marker, const std::string& value) {
  const size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), value);
  return text;
}

// The busy cursor for the life of the object.
class BusyCursor {
 public:
  // Set on construction and cleared on destruction, so every return path of a file command, error
  // returns included, restores the cursor.
  BusyCursor() { CurrentUi().SetBusyCursor(true); }
  ~BusyCursor() { CurrentUi().SetBusyCursor(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// The clone comment: printable ASCII kept, every other byte a blank, trailing blanks removed.
std::string CloneCommentOf(const EepromImage& image) {
  std::string comment;
  for (int32_t i = 0; i < kCloneCommentLength; ++i) {
    const uint8_t byte = image.GetByte(kCloneComment + i);
    comment.push_back(byte >= 32 && byte <= 126 ? static_cast<char>(byte) : ' ');
  }
  // When all 16 bytes became blanks, find_last_not_of gives npos, npos + 1 wraps to 0, and the
  // comment becomes empty.
  comment.erase(comment.find_last_not_of(' ') + 1);
  return comment;
}

}  // namespace

DocumentWindow::DocumentWindow(MainController& controller, ProgramSettings& settings,
                               std::string program_dir, std::unique_ptr<SerialDevice> device,
                               TimerService& timers, EventManager& events)
    : controller_(controller),
      settings_(settings),
      program_dir_(std::move(program_dir)),
      timers_(timers),
      events_(events),
      status_text_colour_(clWindowText),
      status_background_(kButtonFace),
      clone_(
          [&settings] {
            // The port of the user's choice, read afresh before every operation.
            return ChosenClonePort(settings, CurrentSerialPortScanner());
          },
          std::move(device), timers),
      periodic_(std::make_unique<PeriodicTask>(timers)) {
  // A trailing '/' is ensured so OpenHelpContents can append a file name directly: "/opt/ps"
  // becomes "/opt/ps/".
  if (!program_dir_.empty() && program_dir_.back() != '/') program_dir_ += '/';
  current_directory_ = settings_.current_directory;
  if (current_directory_.empty()) current_directory_ = DocumentsFolder();
  if (current_directory_.empty()) current_directory_ = WorkingDirectory();

  // OnPeriodicTick and OnEvent are static trampolines that cast the void* back to this window.
  periodic_->SetCallback(&DocumentWindow::OnPeriodicTick, this);
  events_.Subscribe(&DocumentWindow::OnEvent, this);

  // The two judges of the radio's answers.
  clone_.SetInformationHandler([this](CloneResult& result) { HandleInformation(result); });
  // Each handler acts only on a successful result of its own operation, and can replace kCloneOk
  // with a refusal code in that same result.
  clone_.SetReadHandler([this](CloneResult& result) { HandleRead(result); });

  // The controller reaches this window through MainWindowHost until the destructor sets it back to
  // null.
  controller_.SetWindowHost(this);
}

DocumentWindow::~DocumentWindow() {
  controller_.SetWindowHost(nullptr);
  events_.Unsubscribe(&DocumentWindow::OnEvent, this);
  // When the window is destroyed from inside its own periodic callback, the task is stopped and
  // handed to DestroyLater instead of being deleted while its callback is still running.
  if (periodic_->InCallback()) {
    periodic_->Stop();
    PeriodicTask::DestroyLater(std::move(periodic_));
  }
}

void DocumentWindow::Attach() {
  controller_.StartDocument();
  modified_ = false;
  RefreshTitle();
  CloseSheet();
  if (form_ != nullptr) form_->SetToolbarVisible(settings_.toolbar_visible);
  // kEvPortChanged makes OnEvent send kEvCommandStates and kEvToolbarStates, so commands and
  // toolbar are brought up to date once at start.
  events_.Send(kEvPortChanged);
  controller_.BuildTree();
  // A working image smaller than kImageSize ends the program with a fatal error.
  if (controller_.working_image().GetSize() < kImageSize)
    FatalError("Self Check Error.\nEEPROM Map is too large.");
  // The periodic interval is set last, after the document and tree exist.
  periodic_->SetInterval(kPeriodicIntervalMs);
}

// ---------------------------------------------------------------------------------------
// Document

std::string DocumentWindow::GetDocumentPath() const {
  // With no path, the result is the dialogs' folder plus "Untitled": "/data" gives
  // "/data/Untitled", and a folder already ending in '/' gets no second one.
  if (!document_path_.empty()) return document_path_;
  std::string folder = current_directory_;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + kUntitled;
}

void DocumentWindow::SetDocumentPath(const std::string& path) {
  document_path_ = path;
  RefreshTitle();
}

std::string DocumentWindow::TitleText() const {
  return FileNameOf(GetDocumentPath()) + " - " + AppTitle();
}

void DocumentWindow::RefreshTitle() {
  if (form_ != nullptr) form_->SetTitle(TitleText());
}

void DocumentWindow::NoteEdit() {
  // The countdown is created on first use and restarted on every edit. The warning check in
  // PeriodicTick therefore runs kWarningCheckDelayMs after the last edit of a burst, not after
  // each one.
  if (!warning_countdown_) warning_countdown_ = std::make_unique<Countdown>(timers_);
  warning_countdown_->Start(kWarningCheckDelayMs);
  // The images are compared only while the flag is clear. Once set, it stays set, even if later
  // edits restore the baseline bytes, until a new document, an open, a save or DocumentReset
  // clears it.
  if (!modified_ && controller_.working_image().IsDifferent(controller_.baseline_image())) {
    modified_ = true;
    RefreshTitle();
  }
}

void DocumentWindow::CommitEdit() {
  events_.Send(kEvCommitEditors);
}

MsgAnswer DocumentWindow::AskSaveChanges(bool write_another) {
  // The pending cell edit is committed before the modified flag is read.
  CommitEdit();
  const std::string text =
      write_another ? CurrentTextStore().GetLine("GI_Mess_Confirm_WriteAnother", 0)
                    : Substitute(CurrentTextStore().GetLine("GI_Mess_Confirm_WriteFile", 0), "%s",
                                 FileNameOf(GetDocumentPath()));
  if (!modified_) return MsgAnswer::Yes;
  MsgAnswer answer =
      CurrentUi().ShowMessage(AppTitle(), text, MsgIcon::Warning, MsgButtons::YesNoCancel);
  if (answer == MsgAnswer::Yes) {
    // Any result other than 0 turns Yes into Cancel, so the caller stops instead of discarding the
    // changes.
    const int saved =
        IsUntitled() || write_another ? SaveDocumentAs() : SaveDocument(document_path_);
    if (saved != 0) answer = MsgAnswer::Cancel;
  }
  // Answers other than Yes and No, such as a closed dialog, are reported as Cancel.
  return answer == MsgAnswer::Yes || answer == MsgAnswer::No ? answer : MsgAnswer::Cancel;
}

int DocumentWindow::NewDocument() {
  if (AskSaveChanges(false) == MsgAnswer::Cancel) return kDocumentCancelled;
  // The baseline is copied from the working image after it receives the default image, so the two
  // start equal and the document is unmodified.
  controller_.working_image().CopyFrom(controller_.default_image());
  controller_.baseline_image().CopyFrom(controller_.working_image());
  modified_ = false;
  SetDocumentPath("");
  // The open sheet is closed after the image changed, and kEvRebuildChannelSheets lets the
  // controller prune the tree for the new image.
  CloseSheet();
  events_.Send(kEvRebuildChannelSheets);
  return 0;
}

FileDialogRequest DocumentWindow::DialogRequest(const std::string& proposed_name) const {
  FileDialogRequest request;
  request.default_extension = CurrentTextStore().GetLine("GI_Sys_Dialog_FOpen", 0);
  request.filter = CurrentTextStore().GetLine("GI_Sys_Dialog_FOpen", 1);
  request.folder = current_directory_;
  request.proposed_name = proposed_name;
  return request;
}

int DocumentWindow::OpenDocument() {
  CommitEdit();
  std::optional<std::string> chosen = CurrentUi().ChooseOpenFile(DialogRequest(""));
  if (!chosen) return kDocumentCancelled;
  return LoadDocument(*chosen);
}

std::string DocumentWindow::AbsolutePath(const std::string& path) const {
  std::error_code error;
  // When the absolute path cannot be formed, the given path is used as it is; otherwise lexical
  // normalisation turns "/a/./b/../c.icf" into "/a/c.icf".
  fs::path absolute = fs::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

void DocumentWindow::BecomeDocument(const std::string& path) {
  // The file's folder becomes both the dialogs' folder and the Current Directory setting, and the
  // path goes to the top of the recent list.
  current_directory_ = fs::path(path).parent_path().string();
  settings_.current_directory = current_directory_;
  SetDocumentPath(path);
  settings_.recent.AddToTop(path);
}

int DocumentWindow::LoadDocument(const std::string& path_given) {
  const std::string path = AbsolutePath(path_given);
  // Reopening the open document, with the paths compared regardless of case, asks the
  // write-another question, and Yes leads to Save As.
  const bool same_file = EqualsIgnoringCase(path, GetDocumentPath());
  if (AskSaveChanges(same_file) == MsgAnswer::Cancel) return kDocumentCancelled;

  // The file is read into a scratch image the size of the working image, so a failed read or a
  // refused image never touches the document.
  EepromImage scratch;
  scratch.SetSize(controller_.working_image().GetSize());
  // The busy cursor is created only after the save question has been answered.
  BusyCursor busy;
  IcfFile file;
  file.Attach(&scratch);
  file.SetModelCodeHigh(MainController::kModelCodeHigh);
  file.SetModelCodeLow(MainController::kModelCodeLow);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  int code = file.Read(path);
  // The checks stop at the first failure: the controller's refusal gives kIcfData, a newer image
  // gives kIcfNewer, and otherwise CheckCoverage tests the file against kIcfFileRanges.
  if (code == kIcfOk) {
    if (controller_.IsImageRefused(scratch)) {
      code = kIcfData;
    } else if (controller_.IsImageNewer(scratch)) {
      code = kIcfNewer;
    } else {
      code = file.CheckCoverage(kIcfFileRanges);
    }
  }
  if (code != kIcfOk) {
    ShowFileError(code);
    return code;
  }

  // Only an accepted file reaches this point. AdoptImage runs before the baseline copy, so the
  // baseline equals the working image as adoption left it.
  BecomeDocument(path);
  controller_.working_image().CopyFrom(scratch);
  controller_.AdoptImage(controller_.working_image());
  controller_.baseline_image().CopyFrom(controller_.working_image());
  modified_ = false;
  CloseSheet();
  events_.Send(kEvRebuildChannelSheets);
  return kIcfOk;
}

void DocumentWindow::ShowFileError(int code) {
  CurrentUi().ShowMessage(AppTitle(), IcfFile::ResultMessage(code), MsgIcon::Warning,
                          MsgButtons::Ok);
}

int DocumentWindow::SaveDocumentAs() {
  std::optional<std::string> chosen =
      CurrentUi().ChooseSaveFile(DialogRequest(FileNameOf(GetDocumentPath())));
  if (!chosen) return kDocumentCancelled;
  return SaveDocument(*chosen);
}

int DocumentWindow::SaveDocument(const std::string& path_given) {
  const std::string path = AbsolutePath(path_given);
  CommitEdit();
  EepromImage& working = controller_.working_image();
  // Factory values are merged into the working image before writing; after a failed write they
  // stay in the image.
  controller_.MergeDefaults(working, MergeMode::kBeforeSave);
  IcfFile file;
  file.Attach(&working);
  file.SetModelCodeHigh(MainController::kModelCodeHigh);
  file.SetModelCodeLow(MainController::kModelCodeLow);
  file.SetMapRevision(kIcfMapRevision);
  file.SetComment(CloneCommentOf(working));
  BusyCursor busy;
  const int code = file.Write(path, kIcfFileRanges);
  // On failure the path, baseline and modified flag keep their old values, and the file's own code
  // is returned.
  if (code != kIcfOk) {
    ShowFileError(code);
    return code;
  }
  BecomeDocument(path);
  // The baseline takes the image as written, merged values included, so the document counts as
  // unmodified.
  controller_.baseline_image().CopyFrom(working);
  modified_ = false;
  return kIcfOk;
}

int DocumentWindow::SaveCommand() {
  return IsUntitled() ? SaveDocumentAs() : SaveDocument(document_path_);
}

bool DocumentWindow::QueryClose() {
  if (AskSaveChanges(false) == MsgAnswer::Cancel) return false;
  if (form_ != nullptr) {
    // The window's normal placement goes to the settings only when the form can report one, and
    // only after the save question was not cancelled.
    if (std::optional<WindowPlacement> placement = form_->NormalPlacement()) {
      settings_.left = placement->left;
      settings_.top = placement->top;
      settings_.width = placement->width;
      settings_.height = placement->height;
      settings_.splitter_v = placement->left_panel_width;
    }
  }
  return true;
}

void DocumentWindow::DocumentReset() {
  // The images are not touched here; only the flag and the path start anew, and the title
  // refreshes.
  modified_ = false;
  SetDocumentPath("");
}

void DocumentWindow::ShowMakerPanel(const std::string& text) {
  if (form_ != nullptr) form_->AddMakerPanel(text);
}

// ---------------------------------------------------------------------------------------
// Sheets, tree and the warning check

std::string DocumentWindow::SheetKeyOf(const std::string& reference) {
  // Example: " [x] Ch A , 3" keeps " [x] Ch A " before the comma, drops everything through ']' to
  // leave " Ch A ", and trims blanks to give "Ch A". Without a '[' followed later by ']', nothing
  // is dropped; an all-blank key gives "".
  std::string key = reference.substr(0, reference.find(','));
  const size_t open = key.find('[');
  const size_t close = key.find(']', open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos) key = key.substr(close + 1);
  const size_t first = key.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return key.substr(first, key.find_last_not_of(' ') - first + 1);
}

void DocumentWindow::CloseSheet() {
  if (sheets_ != nullptr && sheets_->HasSheet()) {
    // Only a sheet that reports a grid position is remembered. Any older entry for the same key is
    // removed and the new one is put first, so saved_positions_ holds one entry per sheet, most
    // recent first.
    if (std::optional<GridPosition> position = sheets_->SheetPosition()) {
      std::erase_if(saved_positions_,
                    [this](const SavedPosition& saved) { return saved.sheet == current_sheet_; });
      saved_positions_.insert(saved_positions_.begin(), SavedPosition{current_sheet_, *position});
      // Records whether focus was on the sheet rather than on the tree, so that OpenSheet can
      // return it to the same place.
      focus_on_sheet_ = !(sheets_->HasTree() && sheets_->TreeIsActiveControl());
    }
    sheets_->DestroySheet();
  }
  current_sheet_.clear();
}

void DocumentWindow::OpenSheet(const std::string& reference) {
  CloseSheet();
  if (sheets_ == nullptr) return;
  const std::string key = SheetKeyOf(reference);
  std::optional<GridPosition> position;
  // The first entry with this key is its only one, since CloseSheet keeps one entry per key.
  for (const SavedPosition& saved : saved_positions_) {
    if (saved.sheet == key) {
      position = saved.position;
      break;
    }
  }
  // The font-size flag is handed to one sheet creation only and then cleared.
  sheets_->CreateSheet(reference, position, font_size_changed_);
  font_size_changed_ = false;
  current_sheet_ = key;
  // Focus goes to the sheet only if it was there before and FocusSheet succeeds; otherwise it goes
  // to the tree.
  if (!(focus_on_sheet_ && sheets_->FocusSheet())) sheets_->FocusTree();
}

void DocumentWindow::BuildTree() {
  if (sheets_ == nullptr) return;
  sheets_->BuildTree();
  // The warning check marks the new tree before the sheet is closed, and kEvRebuildChannelSheets
  // then lets the controller prune the tree.
  CheckWarnings();
  CloseSheet();
  events_.Send(kEvRebuildChannelSheets);
  sheets_->ShowTree();
}

void DocumentWindow::CheckWarnings(int* errors, int* warnings) {
  int error_count = 0;
  int warning_count = 0;
  if (sheets_ != nullptr && sheets_->HasTree()) {
    std::vector<std::string> error_sheets;
    std::vector<std::string> warning_sheets;
    bool last_names_sheet = false;
    // Reads GI_WarningCheckList line by line from 0 and stops at the first line starting with "#".
    // Each line is parsed as a cell whose event text names the sheet it concerns.
    for (int n = 0;; ++n) {
      const std::string line = CurrentTextStore().GetLine("GI_WarningCheckList", n);
      if (line.starts_with("#")) break;
      CellRecord cell;
      ParseCell(&cell, line, nullptr, nullptr, false);
      last_names_sheet = cell.event_text.has_value();
      // Without a check evaluator, every line yields 0 bits. The error bit wins over the warning
      // bit, so each line lists its sheet at most once.
      const int bits = check_ != nullptr ? check_->Evaluate(cell) : 0;
      if ((bits & kCheckError) != 0) {
        error_sheets.push_back(cell.event_text.value_or(""));
      } else if ((bits & kCheckWarning) != 0) {
        warning_sheets.push_back(cell.event_text.value_or(""));
      }
    }
    // Marks are redrawn only when the last line read named a sheet. Old marks are then cleared,
    // warnings are marked first and errors after, and the counts are what MarkSheets reports.
    if (last_names_sheet) {
      sheets_->ClearOverlayMarks();
      warning_count = sheets_->MarkSheets(warning_sheets, kOverlayMarkWarning);
      error_count = sheets_->MarkSheets(error_sheets, kOverlayMarkError);
    }
  }
  // Both counts stay 0 when there is no tree; a null pointer skips that output.
  if (errors != nullptr) *errors = error_count;
  if (warnings != nullptr) *warnings = warning_count;
}

void DocumentWindow::OnPeriodicTick(void* self) {
  static_cast<DocumentWindow*>(self)->PeriodicTick();
}

void DocumentWindow::PeriodicTick() {
  const bool has_sheet = sheets_ != nullptr && sheets_->HasSheet();
  // While no sheet is shown, the form is visible and sheets exist, the tree's selected node is
  // activated. Without a tree, the most recently remembered sheet is opened again.
  if (!has_sheet && form_ != nullptr && form_->IsFormVisible() && sheets_ != nullptr) {
    if (sheets_->HasTree()) {
      sheets_->ActivateSelectedNode();
    } else if (!saved_positions_.empty()) {
      OpenSheet(saved_positions_.front().sheet);
    }
  }
  // The check fires once the countdown started by NoteEdit reaches 0. The countdown is dropped
  // first, so the check runs once per burst of edits, and kEvWarningCheckDone is posted rather
  // than sent.
  if (warning_countdown_ && warning_countdown_->Remaining() == 0) {
    warning_countdown_.reset();
    CheckWarnings();
    events_.Post(kEvWarningCheckDone);
  }
}

// ---------------------------------------------------------------------------------------
// Clone commands

void DocumentWindow::HandleInformation(CloneResult& result) {
  if (result.operation != CloneDriver::kInformation || result.result != kCloneOk) return;
  const ByteBuffer& block = result.ident;
  // The answer is refused unless both model codes match the program's, the block is at least
  // kCloneInfoLength long and its first byte equals its length; a block of 40 bytes must start
  // with 40.
  if (result.model_high != static_cast<int>(MainController::kModelCodeHigh) ||
      result.model_low != static_cast<int>(MainController::kModelCodeLow) ||
      block.Length() < static_cast<size_t>(kCloneInfoLength) || block.At(0) != block.Length()) {
    result.result = kCloneInfoRefused;
    return;
  }
  // Byte 6 must be 1, else the identification is refused; nothing is stored from a refused answer.
  if (block.At(6) != 1) {
    result.result = kCloneIdRefused;
    return;
  }
  // Only an accepted block is copied into clone_info_, which the read and write continuations then
  // consult.
  for (size_t i = 0; i < clone_info_.size(); ++i) clone_info_[i] = block.At(i);
  has_clone_info_ = true;
  clone_model_high_ = result.model_high;
  clone_model_low_ = result.model_low;
}

void DocumentWindow::HandleRead(CloneResult& result) {
  if (result.operation != CloneDriver::kRead || result.result != kCloneOk) return;
  // A successful read becomes a refusal when the controller refuses the image or calls it newer,
  // the same tests LoadDocument applies to a file.
  if (controller_.IsImageRefused(result.image)) {
    result.result = kCloneContentRefused;
  } else if (controller_.IsImageNewer(result.image)) {
    result.result = kCloneNewerRefused;
  }
}

void DocumentWindow::EndCloneCommand(int outcome) {
  clone_outcome_ = outcome;
  clone_running_ = false;
}

void DocumentWindow::RefuseCloneCommand(int outcome) {
  // A command refused while another runs must not overwrite the running one's state.
  if (!clone_running_) clone_outcome_ = outcome;
}

void DocumentWindow::StartInformation(void (DocumentWindow::*next)(CloneResult&)) {
  // The model code is set, with its low part 0, before every information exchange; next is the
  // member that receives the answer.
  clone_.SetModelCode(static_cast<int>(MainController::kModelCodeHigh), 0);
  // If the driver does not take the command, it is refused as busy and clone_running_ stays false.
  if (!clone_.Information([this, next](CloneResult& result) { (this->*next)(result); })) {
    return RefuseCloneCommand(kCloneCommandBusy);
  }
  clone_running_ = true;
}

void DocumentWindow::CloneRead() {
  // Refused in order: by a cancelled save question, then by a busy driver.
  if (AskSaveChanges(false) == MsgAnswer::Cancel) return RefuseCloneCommand(kCloneCommandCancelled);
  if (clone_.IsBusy()) return RefuseCloneCommand(kCloneCommandBusy);
  StartInformation(&DocumentWindow::ReadAfterInformation);
}

void DocumentWindow::ReadAfterInformation(CloneResult& result) {
  // A failed exchange ends the command with its code. A radio whose kind byte carries kKindNoRead
  // gets the bad-frame error shown, and no read starts.
  if (result.result != kCloneOk) return EndCloneCommand(result.result);
  if ((clone_info_[kInfoKindByte] & kKindNoRead) != 0) {
    clone_.ShowError(kCloneBadFrame);
    return EndCloneCommand(kCloneBadFrame);
  }
  // The driver reads into an image the size of the working image.
  clone_.SetImageSize(controller_.working_image().GetSize());
  if (!clone_.Read(kCloneReadRanges, [this](CloneResult& read) { ReadDone(read); }))
    EndCloneCommand(kCloneCommandBusy);
}

void DocumentWindow::ReadDone(CloneResult& result) {
  // Only a successful read replaces the working image; every outcome, success or not, ends the
  // command.
  if (result.result == kCloneOk) {
    EepromImage& working = controller_.working_image();
    working.CopyFrom(result.image);
    controller_.AdoptImage(working);
    // The data came from the radio and are in no file yet.
    modified_ = true;
    // The read image becomes an untitled document; the sheet is then closed and the channel sheets
    // are rebuilt for it.
    SetDocumentPath("");
    CloseSheet();
    events_.Send(kEvRebuildChannelSheets);
  }
  EndCloneCommand(result.result);
}

int DocumentWindow::RadioVersionNumber() const {
  // Built from four bytes of the stored identification block, so it reflects the last accepted
  // information exchange.
  return VersionNumber(clone_info_[26], clone_info_[28], clone_info_[29], clone_info_[30], true);
}

std::span<const AddressRange> DocumentWindow::WriteRanges() const {
  // The wide range list is chosen in maker mode, or when the radio's version number is below the
  // data version of the default image; otherwise the narrow one is used.
  const bool wide = controller_.IsMakerMode() ||
                    RadioVersionNumber() < ImageDataVersion(controller_.default_image(), false);
  if (wide) return kCloneWriteWide;
  return kCloneWriteNarrow;
}

void DocumentWindow::CloneWrite() {
  CommitEdit();
  int errors = 0;
  // The warning check runs again right before the write; any error shows GI_Mess_DataError and
  // stops the command before the radio is contacted.
  CheckWarnings(&errors);
  if (errors > 0) {
    CurrentUi().ShowMessage(AppTitle(), CurrentTextStore().GetMultiLine("GI_Mess_DataError"),
                            MsgIcon::Error, MsgButtons::Ok);
    return RefuseCloneCommand(kCloneCommandDataError);
  }
  // After that, in order, a busy driver, the maker confirmation and the answer to
  // GI_Mess_Confirm_CloneWrite can each stop the command.
  if (clone_.IsBusy()) return RefuseCloneCommand(kCloneCommandBusy);
  if (!controller_.ConfirmMakerAction()) return RefuseCloneCommand(kCloneCommandCancelled);
  if (CurrentUi().ShowMessage(AppTitle(),
                              CurrentTextStore().GetMultiLine("GI_Mess_Confirm_CloneWrite"),
                              MsgIcon::Warning, MsgButtons::OkCancel) != MsgAnswer::Ok) {
    return RefuseCloneCommand(kCloneCommandCancelled);
  }
  StartInformation(&DocumentWindow::WriteAfterInformation);
}

void DocumentWindow::WriteAfterInformation(CloneResult& result) {
  if (result.result != kCloneOk) return EndCloneCommand(result.result);
  // The radio's mobile flag must agree with IsLowFamily for the selected model type; a mismatch
  // shows GI_Mess_ModelError and ends the command.
  const bool radio_mobile = (clone_info_[kInfoKindByte] & kKindMobile) != 0;
  if (radio_mobile != IsLowFamily(controller_.ModelType())) {
    result.result = kCloneKindMismatch;
    CurrentUi().ShowMessage(AppTitle(), CurrentTextStore().GetMultiLine("GI_Mess_ModelError"),
                            MsgIcon::Error, MsgButtons::Ok);
    return EndCloneCommand(kCloneKindMismatch);
  }
  // Busy is checked again before the write is handed to the driver.
  if (clone_.IsBusy()) return EndCloneCommand(kCloneCommandBusy);
  EepromImage& working = controller_.working_image();
  clone_.SetImageSize(working.GetSize());

  // The merge alone must never make a document modified.
  if (!modified_ && working.IsDifferent(controller_.baseline_image())) {
    modified_ = true;
    RefreshTitle();
  }
  // was_modified is taken after the comparison above. A document that really differs keeps its
  // flag, while one that changes only through the merge gets the merged image as its baseline.
  const bool was_modified = modified_;
  controller_.MergeDefaults(working, MergeMode::kBeforeSave);
  if (!was_modified) {
    controller_.baseline_image().CopyFrom(working);
    modified_ = false;
  }

  if (!clone_.Write(working, WriteRanges(), [this](CloneResult& write) { WriteDone(write); }))
    EndCloneCommand(kCloneCommandBusy);
}

void DocumentWindow::WriteDone(CloneResult& result) {
  // On success the sheet is closed before the success message is shown.
  if (result.result == kCloneOk) {
    CloseSheet();
    CurrentUi().ShowMessage(AppTitle(),
                            CurrentTextStore().GetMultiLine("GI_Mess_CloneWrite_Succeeded"),
                            MsgIcon::Information, MsgButtons::Ok);
  }
  EndCloneCommand(result.result);
}

void DocumentWindow::CloneInfo() {
  if (clone_.IsBusy()) return RefuseCloneCommand(kCloneCommandBusy);
  StartInformation(&DocumentWindow::InfoDone);
}

void DocumentWindow::InfoDone(CloneResult& result) {
  if (result.result == kCloneOk && form_ != nullptr)
    form_->ShowCloneInformation(AppTitle(), "GI_Sheet_CloneInfo");
  EndCloneCommand(result.result);
}

// ---------------------------------------------------------------------------------------
// Menu, toolbar and tree commands

void DocumentWindow::PrintCurrent() {
  // Pending cell edits are committed before printing.
  CommitEdit();
  if (form_ != nullptr) form_->PrintCurrentSheet();
}

void DocumentWindow::PrintAll() {
  CommitEdit();
  std::vector<std::string> names;
  // Without a tree the list stays empty, and PrintSheets receives no names.
  if (sheets_ != nullptr && sheets_->HasTree()) names = sheets_->SheetNames();
  if (form_ != nullptr) form_->PrintSheets(names);
}

bool DocumentWindow::CanPrintCurrent() const {
  return sheets_ != nullptr && sheets_->HasSheet() && sheets_->SheetCanPrint();
}

std::string DocumentWindow::RecentCaption(int position) const {
  // Position 0 gives "&1 " followed by the entry's text; ampersands in that text are doubled so
  // they show as characters rather than as accelerator marks.
  return "&" + std::to_string(position + 1) + " " +
         TextStore::DoubleAmpersands(settings_.recent.DisplayText(position, current_directory_));
}

bool DocumentWindow::IsRecentDisabled(int position) const {
  return settings_.recent.DisplayText(position, "").empty();
}

bool DocumentWindow::IsRecentHidden(int position) const {
  // Position 0 is never hidden, only disabled when empty, so the menu always keeps one recent
  // entry.
  return position != 0 && IsRecentDisabled(position);
}

int DocumentWindow::OpenRecent(int position) {
  // A copy: loading reorders the list.
  const std::string path = settings_.recent.DisplayText(position, "");
  if (path.empty()) return kDocumentCancelled;
  return LoadDocument(path);
}

void DocumentWindow::SetFontSize(int percentage) {
  settings_.font_size_percentage = percentage;
  // The sheet is closed so it is created again at the new size; font_size_changed_ tells the next
  // OpenSheet.
  font_size_changed_ = true;
  CloseSheet();
}

bool DocumentWindow::IsFontSize(int percentage) const {
  return settings_.font_size_percentage == percentage;
}

void DocumentWindow::ToggleToolbar() {
  settings_.toolbar_visible = !settings_.toolbar_visible;
  if (form_ != nullptr) form_->SetToolbarVisible(settings_.toolbar_visible);
}

bool DocumentWindow::IsToolbarVisible() const {
  return settings_.toolbar_visible;
}

void DocumentWindow::SelectComPort(int port) {
  // Kept within 1 to kMaxComPort, so 0 becomes 1; kEvPortChanged then refreshes the command and
  // toolbar states.
  settings_.com_port = std::clamp(port, 1, ProgramSettings::kMaxComPort);
  events_.Send(kEvPortChanged);
}

bool DocumentWindow::IsComPort(int port) const {
  return settings_.com_port == port;
}

bool DocumentWindow::IsUsbPortChosen() const {
  return settings_.com_port > 4;
}

void DocumentWindow::OpenPortDialog(int kind) {
  if (form_ != nullptr) form_->OpenPortDialog(kind);
}

void DocumentWindow::SetSpeedHigh(int high) {
  // Any value above 1 becomes 1, and any below 0 becomes 0.
  settings_.com_speed_high = std::clamp(high, 0, 1);
}

bool DocumentWindow::IsSpeedHigh(int high) const {
  return settings_.com_speed_high == high;
}

void DocumentWindow::SelectModel(int model_type) {
  controller_.ChangeModel(model_type, true);
}

bool DocumentWindow::IsModel(int model_type) const {
  return controller_.ModelType() == model_type;
}

void DocumentWindow::ShowAbout() {
  events_.Post(kEvAbout);
}

void DocumentWindow::OpenHelpContents() {
  // program_dir_ already ends in '/', so the help file name from the text store is appended
  // directly.
  if (form_ != nullptr)
    form_->ShowHelpFile(program_dir_ + CurrentTextStore().GetLine("GI_Sys_MyHelpFile", 0));
}

void DocumentWindow::CallSheet(const std::string& event_text) {
  // An empty event text opens nothing and leaves the current sheet open.
  if (!event_text.empty()) OpenSheet(event_text);
}

void DocumentWindow::Exit() {
  if (form_ != nullptr) form_->CloseForm();
}

// ---------------------------------------------------------------------------------------
// Events

void DocumentWindow::OnEvent(void* self, const Event& event) {
  // self is the window that the constructor passed to Subscribe.
  auto* window = static_cast<DocumentWindow*>(self);
  MainFormHost* form = window->form_;
  switch (event.type) {
    case kEvPortChanged:
      window->events_.Send(kEvCommandStates);
      window->events_.Send(kEvToolbarStates);
      break;
    case kEvAbout:
      if (form != nullptr) form->ShowAbout();
      break;
    case kEvStatusText:
      // The event carries the text colour in first and the background in second; the bar is
      // repainted to show them with the text.
      window->status_text_colour_ = static_cast<Colour>(event.first);
      window->status_background_ = static_cast<Colour>(event.second);
      window->status_text_ = std::string(event.Text());
      if (form != nullptr) form->RepaintStatusBar();
      break;
    case kEvFreeDebugWindow:
    case kEvEeDebugWindow:
      if (form != nullptr) form->OpenDebugWindow(event.type);
      break;
    case kEvDebugCompare: {
      EepromImage& reference = window->controller_.compare_image();
      // The lines compare the reference image with the working image, and the reference then takes
      // the working image, so the next compare lists only what changed since this one.
      std::vector<std::string> lines =
          DebugCompareLines(reference, window->controller_.working_image());
      reference.CopyFrom(window->controller_.working_image());
      if (form != nullptr) form->ShowDebugCompare(lines);
      break;
    }
    case kEvSetCompareReference:
      window->controller_.compare_image().CopyFrom(window->controller_.working_image());
      break;
    default:
      break;
  }
}
