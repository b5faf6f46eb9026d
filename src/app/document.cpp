/*
 * Keeps the document the user works on. It holds the working and baseline images, which it lends
 * to the controller, along with the path, the modified flag, the edit history and the image's
 * origin. Each file command first calls AskSaveChanges. Open reads into a scratch image and
 * replaces the working image only after every check passes; save merges the factory values and
 * writes the working image. On success, BecomeDocument updates the path, folder and recent list,
 * and the baseline is copied so that the flag clears. The observer is told before an image is
 * replaced, and kEvRebuildChannelSheets is sent afterwards.
 */
#include "app/document.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "app/factory_merge.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "base/event_codes.h"
#include "base/overlays.h"
#include "base/placeholders.h"
#include "platform/file_identity.h"
#include "platform/user_folders.h"
#include "radio/image_fields.h"
#include "radio/model_types.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUntitled = "Untitled";

// Returns the part after the last '/'; a path without one is returned whole.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  // When std::filesystem cannot form an absolute path, the given one is used; otherwise
  // "./a/../b.icf" under "/data" becomes "/data/b.icf".
  fs::path absolute = fs::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

// The busy cursor for the life of the object.
class BusyCursor {
 public:
  // Every early return in a file command restores the cursor through the destructor.
  explicit BusyCursor(UiService& ui) : ui_(ui) { ui_.SetBusyCursor(true); }
  ~BusyCursor() { ui_.SetBusyCursor(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  UiService& ui_;
};

// Shows the message of a clone-file result code (not 0) with the warning icon.
void ShowFileError(const Services& services, IcfResult code) {
  services.ui.ShowMessage(AppTitle(services.texts), IcfFile::ResultMessage(services.texts, code),
                          MsgIcon::Warning, MsgButtons::Ok);
}

// Shows the file error and returns kFileError with the clone-file code; the read path of
// LoadDocument uses it.
DocumentFileResult FileFailure(const Services& services, IcfResult code) {
  ShowFileError(services, code);
  return {DocumentResult::kFileError, code};
}

// A save that failed: the message says why, as the system reported it, and names the file.
DocumentFileResult SaveFailure(const Services& services, const IcfFile& file, IcfResult code,
                               const std::string& path) {
  // Unlike FileFailure, the message also carries the write error the file recorded and the path.
  services.ui.ShowMessage(AppTitle(services.texts),
                          IcfFile::ResultMessage(services.texts, code, file.WriteError(), path),
                          MsgIcon::Warning, MsgButtons::Ok);
  return {DocumentResult::kFileError, code};
}

}  // namespace

Document::Document(MainController& controller, ProgramSettings& settings, const Services& services)
    : controller_(controller), settings_(settings), services_(services), events_(services.events) {
  // Both images get the program's size before the controller receives pointers to them; the
  // destructor hands back nulls.
  working_.SetSize(kImageSize);
  baseline_.SetSize(kImageSize);
  controller_.AttachImages(&working_, &baseline_);
  current_directory_ = settings_.current_directory;
  if (current_directory_.empty()) current_directory_ = DocumentsFolder();
  if (current_directory_.empty()) current_directory_ = WorkingDirectory();
}

Document::~Document() {
  controller_.AttachImages(nullptr, nullptr);
}

std::string Document::GetDocumentPath() const {
  if (!path_.empty()) return path_;
  std::string folder = current_directory_;
  // A new document's path is the folder plus "Untitled": "/data" gives "/data/Untitled", and
  // "/data/" gets no second '/'.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + kUntitled;
}

void Document::SetDocumentPath(const std::string& path) {
  path_ = path;
  RefreshTitle();
}

void Document::SetModified(bool modified) {
  modified_ = modified;
  RefreshTitle();
}

std::string Document::TitleText() const {
  // A star in front marks unsaved changes, as desktop programs show them.
  return (modified_ ? "*" : "") + FileNameOf(GetDocumentPath()) + " - " + AppTitle(services_.texts);
}

void Document::RefreshTitle() {
  if (observer_ != nullptr) observer_->TitleChanged(TitleText());
}

void Document::NoteEdit(const std::function<EditStepInfo()>& describe) {
  // The history records first, so each change becomes a step even when the document already counts
  // as modified. The comparison is skipped once the flag is set.
  history_.Record(controller_.working_image(), describe);
  if (!modified_ && controller_.working_image().IsDifferent(controller_.baseline_image())) {
    modified_ = true;
    RefreshTitle();
  }
}

const EditStep* Document::Undo() {
  EepromImage& working = controller_.working_image();
  // Recording first turns a change not yet noted into its own step, so Undo takes back that change
  // rather than an older one.
  history_.Record(working);
  const EditStep* step = history_.Undo(working);
  // The flag follows the comparison only when a step was applied, so undoing back to the saved
  // bytes clears it.
  if (step != nullptr) SetModified(working.IsDifferent(controller_.baseline_image()));
  return step;
}

const EditStep* Document::Redo() {
  EepromImage& working = controller_.working_image();
  history_.Record(working);
  const EditStep* step = history_.Redo(working);
  if (step != nullptr) SetModified(working.IsDifferent(controller_.baseline_image()));
  return step;
}

void Document::StartHistory() {
  history_.Reset(controller_.working_image());
}

void Document::NoteProgramChange() {
  history_.Follow(controller_.working_image());
}

void Document::CommitEdit() {
  events_.Send(kEvCommitEditors);
}

MsgAnswer Document::AskSaveChanges(bool write_another) {
  CommitEdit();
  // The commit comes first; an unmodified document then answers Yes without a question.
  if (!modified_) return MsgAnswer::Yes;
  const std::string text =
      write_another ? services_.texts.GetLine("GI_Mess_Confirm_WriteAnother", 0)
                    : FillPlaceholders(services_.texts.GetLine("GI_Mess_Confirm_WriteFile", 0),
                                       {FileNameOf(GetDocumentPath())});
  MsgAnswer answer = services_.ui.ShowMessage(AppTitle(services_.texts), text, MsgIcon::Warning,
                                              MsgButtons::YesNoCancel);
  if (answer == MsgAnswer::Yes) {
    // Saves through the dialog when there is no path or the same file is about to be reopened;
    // otherwise saves to the current path.
    const DocumentResult saved =
        IsUntitled() || write_another ? SaveDocumentAs() : SaveDocument(path_).result;
    if (saved != DocumentResult::kDone) answer = MsgAnswer::Cancel;
  }
  // Any other answer, such as a closed dialog, counts as Cancel.
  return answer == MsgAnswer::Yes || answer == MsgAnswer::No ? answer : MsgAnswer::Cancel;
}

void Document::Replacing() {
  if (observer_ != nullptr) observer_->DocumentReplacing();
}

DocumentResult Document::NewDocument() {
  if (AskSaveChanges(false) == MsgAnswer::Cancel) return DocumentResult::kCancelled;
  // The observer hears of the replacement before the working image changes. The baseline is then
  // copied from the new working image, so both start equal.
  Replacing();
  controller_.working_image().CopyFrom(controller_.default_image());
  controller_.baseline_image().CopyFrom(controller_.working_image());
  modified_ = false;
  StartHistory();
  origin_ = ImageOrigin{};
  SetDocumentPath("");
  events_.Send(kEvRebuildChannelSheets);
  return DocumentResult::kDone;
}

FileDialogRequest Document::DialogRequest(const std::string& proposed_name) const {
  FileDialogRequest request;
  request.default_extension = services_.texts.GetLine("GI_Sys_Dialog_FOpen", 0);
  request.filter = services_.texts.GetLine("GI_Sys_Dialog_FOpen", 1);
  request.folder = current_directory_;
  request.proposed_name = proposed_name;
  return request;
}

DocumentResult Document::OpenDocument() {
  CommitEdit();
  std::optional<std::string> chosen = services_.ui.ChooseOpenFile(DialogRequest(""));
  if (!chosen) return DocumentResult::kCancelled;
  return LoadDocument(*chosen).result;
}

DocumentResult Document::OpenBackup(const std::string& folder) {
  CommitEdit();
  std::string reason;
  (void)CreatePrivateFolder(folder, &reason);  // the dialog starts elsewhere when it fails
  FileDialogRequest request = DialogRequest("");
  request.folder = folder;
  std::optional<std::string> chosen = services_.ui.ChooseOpenFile(request);
  if (!chosen) return DocumentResult::kCancelled;
  // The recent list, the dialogs' folder and the Current Directory setting are copied before
  // loading, because BecomeDocument inside LoadDocument changes all three. They are put back only
  // when the load succeeds.
  const RecentFiles recent = settings_.recent;
  const std::string directory = current_directory_;
  const std::string directory_setting = settings_.current_directory;
  const DocumentResult result = LoadDocument(*chosen).result;
  if (result == DocumentResult::kDone) {
    settings_.recent = recent;
    current_directory_ = directory;
    settings_.current_directory = directory_setting;
    // Clearing the path leaves the backup untitled, while origin_ keeps the backup's path as
    // BecomeDocument set it.
    SetDocumentPath("");
  }
  return result;
}

void Document::BecomeDocument(const std::string& path) {
  origin_ = ImageOrigin{ImageOrigin::Kind::kFile, path, "", 0};
  current_directory_ = fs::path(path).parent_path().string();
  settings_.current_directory = current_directory_;
  SetDocumentPath(path);
  settings_.recent.AddToTop(path);
}

DocumentFileResult Document::LoadDocument(const std::string& path_given) {
  const std::string path = AbsolutePath(path_given);
  // SameFile decides whether the chosen file is the open document; if it is, Yes in the save
  // question leads to Save As.
  const bool same_file = SameFile(path, GetDocumentPath());
  if (AskSaveChanges(same_file) == MsgAnswer::Cancel)
    return {DocumentResult::kCancelled, IcfResult::kOk};

  // Reading into a scratch image leaves the working image untouched when the file fails any check.
  EepromImage scratch;
  scratch.SetSize(controller_.working_image().GetSize());
  BusyCursor busy(services_.ui);
  IcfFile file;
  file.Attach(&scratch);
  file.SetModelCodeHigh(kRadioModelCodeHigh);
  file.SetModelCodeLow(kRadioModelCodeLow);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  IcfResult code = file.Read(path);
  // The checks stop at the first failure: a refused image gives kData, a newer one gives kNewer,
  // and otherwise CheckCoverage against kIcfFileRanges decides.
  if (code == IcfResult::kOk) {
    if (controller_.IsImageRefused(scratch)) {
      code = IcfResult::kData;
    } else if (controller_.IsImageNewer(scratch)) {
      code = IcfResult::kNewer;
    } else {
      code = file.CheckCoverage(kIcfFileRanges);
    }
  }
  if (code != IcfResult::kOk) return FileFailure(services_, code);

  // The observer is warned first, then the path and folders change and the image is copied and
  // adopted. The baseline is copied after AdoptImage, so it equals the working image as adoption
  // left it.
  Replacing();
  BecomeDocument(path);
  controller_.working_image().CopyFrom(scratch);
  controller_.AdoptImage(controller_.working_image());
  controller_.baseline_image().CopyFrom(controller_.working_image());
  SetModified(false);
  StartHistory();
  events_.Send(kEvRebuildChannelSheets);
  return {DocumentResult::kDone, IcfResult::kOk};
}

DocumentResult Document::SaveDocumentAs() {
  std::optional<std::string> chosen =
      services_.ui.ChooseSaveFile(DialogRequest(FileNameOf(GetDocumentPath())));
  if (!chosen) return DocumentResult::kCancelled;
  return SaveDocument(*chosen).result;
}

DocumentFileResult Document::SaveDocument(const std::string& path_given) {
  const std::string path = AbsolutePath(path_given);
  CommitEdit();
  EepromImage& working = controller_.working_image();
  // The merge is passed to the history as a program change, so it never becomes an undo step of
  // the user's.
  controller_.MergeDefaults(working, MergeMode::kBeforeSave);
  NoteProgramChange();
  IcfFile file;
  file.Attach(&working);
  file.SetModelCodeHigh(kRadioModelCodeHigh);
  file.SetModelCodeLow(kRadioModelCodeLow);
  file.SetMapRevision(kIcfMapRevision);
  file.SetComment(ImageCloneComment(working));
  BusyCursor busy(services_.ui);
  const IcfResult code = file.Write(path, kIcfFileRanges);
  // A failed write returns before BecomeDocument, so path, baseline and flag stay as they were.
  if (code != IcfResult::kOk) return SaveFailure(services_, file, code, path);
  BecomeDocument(path);
  // The baseline takes the written image, merged values included.
  controller_.baseline_image().CopyFrom(working);
  SetModified(false);
  return {DocumentResult::kDone, IcfResult::kOk};
}

DocumentResult Document::SaveCommand() {
  return IsUntitled() ? SaveDocumentAs() : SaveDocument(path_).result;
}

void Document::Reset() {
  // The images are left as they are; only the flag, history, origin and path start anew.
  modified_ = false;
  StartHistory();
  origin_ = ImageOrigin{};
  SetDocumentPath("");
}

void Document::TakeRadioImage(const EepromImage& image, const std::string& device,
                              std::time_t when) {
  Replacing();
  EepromImage& working = controller_.working_image();
  working.CopyFrom(image);
  controller_.AdoptImage(working);
  // Set directly, without comparing the images, because the read data are in no file yet;
  // SetDocumentPath then refreshes the title.
  modified_ = true;
  StartHistory();
  origin_ = ImageOrigin{ImageOrigin::Kind::kRadio, "", device, when};
  SetDocumentPath("");
  events_.Send(kEvRebuildChannelSheets);
}
