/*
 * Runs the clone Read, Write and Information commands as chains of callbacks on the clone manager.
 * Each command checks its preconditions and asks its questions, then StartInformation begins an
 * information exchange whose result goes to one continuation: ReadAfterInformation,
 * WriteAfterInformation or InfoDone. The two handlers set in the constructor judge the radio's
 * answers before any continuation sees them, and refuse a record or image by rewriting its result
 * code. running_ is set only once the manager accepts the first exchange; End clears it and stores
 * the outcome, while Refuse stores an outcome only when nothing runs. A verified write keeps
 * copies of what it sent and reads the radio back with verifying_ set, so the read handler leaves
 * that image unjudged.
 */
#include "app/clone_commands.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <utility>

#include "app/document.h"
#include "app/factory_merge.h"
#include "app/main_controller.h"
#include "base/overlays.h"
#include "base/placeholders.h"
#include "platform/ui_service.h"
#include "radio/memory_map.h"
#include "radio/model_types.h"

namespace {

// A one-button message from the multi-line overlay text `key`, under the application title.
void ShowOverlayMessage(const Services& services, const char* key, MsgIcon icon) {
  services.ui.ShowMessage(AppTitle(services.texts), services.texts.GetMultiLine(key), icon,
                          MsgButtons::Ok);
}

}  // namespace

CloneCommands::CloneCommands(MainController& controller, Document& document, CloneCommandHost& host,
                             ClonePortSource port, std::unique_ptr<SerialDevice> device,
                             const Services& services)
    : services_(services),
      controller_(controller),
      document_(document),
      host_(host),
      manager_(std::move(port), std::move(device), services) {
  // The two judges of the radio's answers.
  manager_.SetInformationHandler([this](CloneResult& result) { HandleInformation(result); });
  manager_.SetReadHandler([this](CloneResult& result) { HandleRead(result); });
}

void CloneCommands::HandleInformation(CloneResult& result) {
  // Only successful information exchanges are judged; a failed one keeps the code the manager gave
  // it.
  if (result.operation != CloneDriver::kInformation || result.result != CloneResultCode::kOk)
    return;
  const ByteBuffer& block = result.ident;
  // The record is refused when the reported model code differs from this radio's, when it is
  // shorter than the info size, or when its own length byte does not equal the number of bytes
  // received.
  if (result.model_high != static_cast<int>(kRadioModelCodeHigh) ||
      result.model_low != static_cast<int>(kRadioModelCodeLow) ||
      block.Length() < memory_map::kCloneInfoSize ||
      block.At(memory_map::kCloneInfoLengthByte) != block.Length()) {
    result.result = CloneResultCode::kInfoRefused;
    return;
  }
  // A well-formed record whose accept byte is not 1 is an identification refusal, told apart from
  // a malformed record.
  if (block.At(memory_map::kCloneInfoAcceptByte) != 1) {
    result.result = CloneResultCode::kIdRefused;
    return;
  }
  // The record is kept only once accepted, so info_, has_info_ and the model codes always describe
  // the last accepted exchange.
  for (size_t i = 0; i < info_.size(); ++i) info_[i] = block.At(i);
  has_info_ = true;
  model_high_ = result.model_high;
  model_low_ = result.model_low;
}

void CloneCommands::HandleRead(CloneResult& result) {
  if (result.operation != CloneDriver::kRead || result.result != CloneResultCode::kOk) return;
  // A read back holds only the ranges written, and is compared, not taken.
  if (verifying_) return;
  // The refusal check comes first, so an image that is both refused and newer reports
  // kContentRefused.
  if (controller_.IsImageRefused(result.image)) {
    result.result = CloneResultCode::kContentRefused;
  } else if (controller_.IsImageNewer(result.image)) {
    result.result = CloneResultCode::kNewerRefused;
  }
}

void CloneCommands::End(CloneOutcome outcome) {
  outcome_ = outcome;
  running_ = false;
}

void CloneCommands::Refuse(CloneOutcome outcome) {
  // A command refused while another runs must not overwrite the running one's state.
  if (!running_) outcome_ = outcome;
}

void CloneCommands::StartInformation(void (CloneCommands::*next)(CloneResult&)) {
  // The exchange starts with the expected high model code and a low code of 0; HandleInformation
  // compares what the radio reports.
  manager_.SetModelCode(static_cast<int>(kRadioModelCodeHigh), 0);
  // The continuation is a member-function pointer bound into the callback, so one start routine
  // serves all three commands; if the manager will not start, running_ stays false and the command
  // is refused as busy.
  if (!manager_.Information([this, next](CloneResult& result) { (this->*next)(result); })) {
    return Refuse(CloneOutcome::Kind::kBusy);
  }
  running_ = true;
}

void CloneCommands::Read() {
  // Cancel at the save-changes question stops the read before anything is sent.
  if (document_.AskSaveChanges(false) == MsgAnswer::Cancel)
    return Refuse(CloneOutcome::Kind::kCancelled);
  if (manager_.IsBusy()) return Refuse(CloneOutcome::Kind::kBusy);
  StartInformation(&CloneCommands::ReadAfterInformation);
}

void CloneCommands::ReadAfterInformation(CloneResult& result) {
  if (result.result != CloneResultCode::kOk) return End(result.result);
  // A radio whose option byte has the no-read bit is reported as a bad frame and the read ends
  // there.
  if ((info_[memory_map::kCloneInfoOptionByte] & memory_map::kOptionNoRead) != 0) {
    manager_.ShowError(CloneResultCode::kBadFrame);
    return End(CloneResultCode::kBadFrame);
  }
  // The read image is sized like the working image it will replace.
  manager_.SetImageSize(controller_.working_image().GetSize());
  if (!manager_.Read(memory_map::kCloneAreaRanges, [this](CloneResult& read) { ReadDone(read); }))
    End(CloneOutcome::Kind::kBusy);
}

void CloneCommands::ReadDone(CloneResult& result) {
  if (result.result == CloneResultCode::kOk) {
    // Before the factory values are merged in: the backup is the radio's memory as it was.
    const bool backup_kept = SaveBackup(result.image);
    // The document gets the image with the port's label and the current time.
    document_.TakeRadioImage(result.image, manager_.PortLabel(), std::time(nullptr));
    // A backup that failed keeps its warning on the status line instead.
    if (backup_kept) {
      host_.ShowNotice(TransferNotice("GI_AppMess_ReadDone", memory_map::kCloneAreaRanges));
    }
  } else if (result.result == CloneResultCode::kCancelled) {
    host_.ShowNotice(services_.texts.GetText("GI_AppMess_ReadCancelled"));
  }
  End(result.result);
}

std::string CloneCommands::TransferNotice(const char* key,
                                          std::span<const AddressRange> ranges) const {
  // Sums the sizes of the ranges; a range from 0x0000 to 0x00FF adds 256 bytes. Summing stops at
  // the first range whose last address is below its first.
  int64_t bytes = 0;
  for (const AddressRange& range : ranges) {
    if (range.last < range.first) break;
    bytes += int64_t{range.last} - range.first + 1;
  }
  const std::string count = CloneManager::GroupThousands(bytes);
  const int model = controller_.ModelType();
  // A model byte that is no known model type leaves the name empty.
  const std::string name =
      IsModelType(model) ? services_.texts.GetLine("GI_AppInd_Model", model) : "";
  // The model name fills the string placeholder and the grouped byte count the number placeholder.
  return FillPlaceholders(services_.texts.GetLine(key, 0), {name}, {count});
}

bool CloneCommands::SaveBackup(const EepromImage& image) {
  // Cleared first, so last_backup() is empty whenever this read saved nothing.
  last_backup_.clear();
  // Without a backup source nothing is saved, and that counts as success.
  if (!backups_) return true;
  const BackupResult saved = backups_().Save(image, std::time(nullptr));
  last_backup_ = saved.path;
  // A save that wrote nothing but reports no error is not a failure either.
  if (saved.saved || saved.error.empty()) return true;
  const std::string text =
      FillPlaceholders(services_.texts.GetLine("GI_AppMess_BackupFailed", 0), {saved.error});
  host_.ShowWarning(text);
  // The same warning also goes to stderr.
  std::fprintf(stderr, "%s\n", text.c_str());
  return false;
}

int CloneCommands::RadioVersionNumber() const {
  const size_t at = memory_map::kCloneInfoRevision;
  // Each digit is read at the revision offset plus the table's offset for digit i.
  const auto digit = [&](int i) {
    return info_[at + static_cast<size_t>(memory_map::kVersionTextDigits[i])];
  };
  return VersionNumber(digit(0), digit(1), digit(2), digit(3), true);
}

std::span<const AddressRange> CloneCommands::WriteRanges() const {
  // The wide list is used in maker mode or when the radio's firmware number is below the data
  // version of the default image.
  const bool wide = controller_.IsMakerMode() ||
                    RadioVersionNumber() < ImageDataVersion(controller_.default_image(), false);
  if (wide) return memory_map::kCloneWriteWideRanges;
  return memory_map::kCloneWriteNarrowRanges;
}

void CloneCommands::Write() {
  // The pending edit is committed first, so the error check and the write both see it.
  document_.CommitEdit();
  if (host_.CountSheetsWithErrors() > 0) {
    ShowOverlayMessage(services_, "GI_Mess_DataError", MsgIcon::Error);
    return Refuse(CloneOutcome::Kind::kDataError);
  }
  if (manager_.IsBusy()) return Refuse(CloneOutcome::Kind::kBusy);
  if (!controller_.ConfirmMakerAction()) return Refuse(CloneOutcome::Kind::kCancelled);
  std::string question = services_.texts.GetMultiLine("GI_Mess_Confirm_CloneWrite");
  if (std::string change = host_.DescribeWrite(); !change.empty()) {
    // The description's first letter is upper-cased and it is appended as its own sentence after a
    // blank line.
    change[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(change[0])));
    question += "\n\n" + change + ".";
  }
  if (services_.ui.ShowMessage(AppTitle(services_.texts), question, MsgIcon::Warning,
                               MsgButtons::OkCancel) != MsgAnswer::Ok) {
    return Refuse(CloneOutcome::Kind::kCancelled);
  }
  StartInformation(&CloneCommands::WriteAfterInformation);
}

void CloneCommands::WriteAfterInformation(CloneResult& result) {
  if (result.result != CloneResultCode::kOk) return End(result.result);
  // The radio's mobile option bit must agree with whether the document's model type is of the low
  // family.
  const bool radio_mobile =
      (info_[memory_map::kCloneInfoOptionByte] & memory_map::kOptionMobile) != 0;
  if (radio_mobile != IsLowFamily(controller_.ModelType())) {
    result.result = CloneResultCode::kKindMismatch;
    ShowOverlayMessage(services_, "GI_Mess_ModelError", MsgIcon::Error);
    return End(CloneResultCode::kKindMismatch);
  }
  // A radio of the same family but another region would silently get this model's channel
  // plans and model byte.
  if (info_[memory_map::kCloneInfoModelByte] != controller_.ModelType() && !ConfirmOtherModel()) {
    return End(CloneOutcome::Kind::kCancelled);
  }
  // Busy is checked again after the questions, just before the image is touched.
  if (manager_.IsBusy()) return End(CloneOutcome::Kind::kBusy);
  EepromImage& working = controller_.working_image();
  manager_.SetImageSize(working.GetSize());

  // The merge alone must never make a document modified.
  document_.NoteEdit();
  // The modified state is taken before the merge; if the document was unmodified, the baseline
  // becomes the merged image and the flag is cleared.
  const bool was_modified = document_.IsModified();
  controller_.MergeDefaults(working, MergeMode::kBeforeSave);
  document_.NoteProgramChange();
  if (!was_modified) {
    controller_.baseline_image().CopyFrom(working);
    document_.SetModified(false);
  }

  const std::span<const AddressRange> ranges = WriteRanges();
  // Verification is decided once per write; without a verify source it never happens.
  verify_ = verify_source_ && verify_source_();
  manager_.SetPhase(verify_ ? services_.texts.GetLine("GI_AppInd_ClonePhase", 0) : "");
  // The comparison after the write uses these copies of the ranges and the image, not the working
  // image.
  written_ranges_.assign(ranges.begin(), ranges.end());
  if (verify_) written_.CopyFrom(working);
  // A write that cannot start clears the phase text and ends as busy.
  if (!manager_.Write(working, ranges, [this](CloneResult& write) { WriteDone(write); })) {
    manager_.SetPhase("");
    End(CloneOutcome::Kind::kBusy);
  }
}

bool CloneCommands::ConfirmOtherModel() const {
  const auto name = [this](int model) {
    // A model byte that is no known model type is named "model N".
    std::string text = "model " + std::to_string(model);
    if (IsModelType(model)) text = services_.texts.GetLine("GI_AppInd_Model", model);
    return text;
  };
  const std::string text = FillPlaceholders(
      services_.texts.GetMultiLine("GI_Mess_Confirm_OtherModel"),
      {name(info_[memory_map::kCloneInfoModelByte]), name(controller_.ModelType())});
  return services_.ui.ShowMessage(AppTitle(services_.texts), text, MsgIcon::Warning,
                                  MsgButtons::YesNo) == MsgAnswer::Yes;
}

void CloneCommands::WriteSucceeded(const char* message_key) {
  host_.CloseSheet();
  host_.ShowNotice(TransferNotice("GI_AppMess_WriteDone", written_ranges_));
  ShowOverlayMessage(services_, message_key, MsgIcon::Information);
}

void CloneCommands::WriteDone(CloneResult& result) {
  // A failed write, or a good one without verification, ends here; only a good write to be
  // verified goes on to the read back.
  if (result.result != CloneResultCode::kOk || !verify_) {
    manager_.SetPhase("");
    if (result.result == CloneResultCode::kOk) WriteSucceeded("GI_Mess_CloneWrite_Succeeded");
    return End(result.result);
  }
  manager_.SetPhase(services_.texts.GetLine("GI_AppInd_ClonePhase", 1));
  // The read back is sized like the image that was sent.
  manager_.SetImageSize(written_.GetSize());
  verifying_ = true;
  // The radio always sends its whole memory; only the ranges written are compared.
  if (!manager_.Read(memory_map::kCloneAreaRanges,
                     [this](CloneResult& read) { VerifyDone(read); })) {
    verifying_ = false;
    manager_.SetPhase("");
    End(CloneOutcome::Kind::kBusy);
  }
}

void CloneCommands::VerifyDone(CloneResult& result) {
  // Cleared before any exit, so the next read is judged normally again.
  verifying_ = false;
  manager_.SetPhase("");
  // A read back that failed has had its message; the write itself was confirmed.
  if (result.result != CloneResultCode::kOk) return End(result.result);

  constexpr int kShownDifferences = 8;
  int differences = 0;
  std::string lines;
  for (const AddressRange& range : written_ranges_) {
    if (range.last < range.first) break;
    for (int32_t a = range.first; a <= range.last; ++a) {
      const uint8_t sent = written_.GetByte(a);
      // An address outside the image read back counts as holding 0.
      const uint8_t held = result.image.IsValidAddress(a) ? result.image.GetByte(a) : 0;
      if (sent == held) continue;
      // Every difference is counted but only the first eight are listed; with 11 differences the
      // text has 8 lines, then "...", and names 11.
      if (++differences > kShownDifferences) continue;
      char line[64];
      // One line per difference, such as "01A0: wrote 3C, radio has FF".
      std::snprintf(line, sizeof line, "%04X: wrote %02X, radio has %02X", static_cast<unsigned>(a),
                    static_cast<unsigned>(sent), static_cast<unsigned>(held));
      lines += (lines.empty() ? "" : "\n") + std::string(line);
    }
  }
  if (differences == 0) {
    WriteSucceeded("GI_Mess_CloneWrite_Verified");
    return End(CloneResultCode::kOk);
  }
  if (differences > kShownDifferences) lines += "\n...";
  const std::string text = FillPlaceholders(services_.texts.GetMultiLine("GI_Mess_VerifyError"),
                                            {lines}, {std::to_string(differences)});
  // The result becomes kVerifyFailed although the read back itself succeeded.
  result.result = CloneResultCode::kVerifyFailed;
  services_.ui.ShowMessage(AppTitle(services_.texts), text, MsgIcon::Error, MsgButtons::Ok);
  End(CloneResultCode::kVerifyFailed);
}

void CloneCommands::Information() {
  if (manager_.IsBusy()) return Refuse(CloneOutcome::Kind::kBusy);
  // Information needs no question before the exchange, only an idle manager.
  StartInformation(&CloneCommands::InfoDone);
}

void CloneCommands::InfoDone(CloneResult& result) {
  // The information window opens only after an accepted exchange.
  if (result.result == CloneResultCode::kOk) host_.ShowCloneInformation();
  End(result.result);
}
