// CloneCommands: Clone > Read, Write and Information, with their questions and checks.
//
// Each command runs a sequence through the clone manager on the timer service: an
// information exchange first (whose identification record it judges and keeps), then the
// read or write. Read asks about unsaved changes and makes the radio's image an Untitled,
// modified document; Write refuses a document with errors, asks the maker caution and the
// write confirmation, refuses a radio of the other family, merges the factory values and
// writes the ranges the radio's firmware takes. What needs the sheets or a window goes
// through a CloneCommandHost.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/backup_folder.h"
#include "comm/clone_manager.h"
#include "platform/serial_device.h"
#include "platform/timer_service.h"
#include "radio/cell_host.h"

class Document;
class MainController;

// How a clone command ended: either the clone manager ran its operation to a result, or the
// command stopped before anything was sent, for one of the reasons of Kind.
struct CloneOutcome {
  enum class Kind {
    kFinished,   // the clone manager ran the operation; `result` says how it ended
    kCancelled,  // the user said no to a question
    kBusy,       // a clone operation was running
    kDataError,  // the warning check found errors
  };

  // A command that ran to this result (kOk by default). Implicit, so that a driver's result
  // stands for the outcome of the command that ran it.
  constexpr CloneOutcome(CloneResultCode code = CloneResultCode::kOk) : result(code) {}
  // A command that ended for this reason; with Kind::kFinished the result is kOk.
  constexpr CloneOutcome(Kind why) : kind(why) {}

  // True for a command that ran and whose result was kOk.
  constexpr bool Succeeded() const {
    return kind == Kind::kFinished && result == CloneResultCode::kOk;
  }
  bool operator==(const CloneOutcome&) const = default;

  Kind kind = Kind::kFinished;
  CloneResultCode result = CloneResultCode::kOk;  // kOk unless kind is kFinished
};

// What the clone commands need from the sheets and the window.
class CloneCommandHost {
 public:
  virtual ~CloneCommandHost() = default;
  // Runs the warning check; the number of sheets with errors.
  virtual int CountSheetsWithErrors() = 0;
  // Closes the open sheet (its position is remembered).
  virtual void CloseSheet() = 0;
  // Opens the clone information window after a successful exchange.
  virtual void ShowCloneInformation() = 0;
  // Tells the user of something that went wrong without stopping the command (a backup that
  // could not be written), in the status line.
  virtual void ShowWarning(const std::string& text) = 0;
  // Tells the user how a command ended, in the status line ("Read 16,144 bytes ...").
  virtual void ShowNotice(const std::string& text) = 0;
  // What a write of the document would change in the radio, for the write's question
  // ("compared with the read of 2026-12-13 14:30: 7 values change"); empty: nothing is said.
  virtual std::string DescribeWrite() { return ""; }
};

// Where the automatic backups of reads go and how many are kept; asked at every read, so that
// a change of the setting applies to the next one.
using BackupSource = std::function<BackupFolder()>;

class CloneCommands {
 public:
  // Commands over the controller's images and the document; both, the host and the services
  // must outlive them. The clone manager's driver works on `device` (owned) and asks `port`
  // for the user's port before every operation.
  CloneCommands(MainController& controller, Document& document, CloneCommandHost& host,
                ClonePortSource port, std::unique_ptr<SerialDevice> device,
                const Services& services);
  CloneCommands(const CloneCommands&) = delete;
  CloneCommands& operator=(const CloneCommands&) = delete;

  // Each runs its sequence and ends with LastOutcome set: the final clone result, or the
  // reason (cancelled, busy, data error) when it sent nothing.
  // A command refused while another one runs leaves the running one's state alone. Messages
  // are shown as the clone manager and the commands decide.
  // Read: asks about unsaved changes, exchanges information, refuses a radio that does not
  // allow reading (the no-read option bit: code 6), reads the clone area, saves it as
  // it came into the backups (a backup that cannot be written is a warning on the status
  // line and stderr, never a failed read); the image becomes an Untitled, modified document
  // of the radio's model type.
  void Read();
  // Write: refuses when the warning check finds errors (GI_Mess_DataError, nothing sent),
  // asks the maker caution in maker mode and the write confirmation, exchanges information,
  // refuses a radio of the other family (code 13, GI_Mess_ModelError), asks before writing
  // into a radio of another model type of the same family (Kind::kCancelled on No,
  // nothing sent), merges the factory values (before-save mode; the merge alone never marks
  // the document modified) and writes the wide range list in maker mode or to older radio
  // firmware, else the narrow list. With the verify source saying so, a good write is
  // followed by a read of the radio (the progress window shows the two steps) whose ranges
  // written are compared byte for byte with what was sent: a difference ends with
  // CloneResultCode::kVerifyFailed and GI_Mess_VerifyError naming how many bytes and the first
  // addresses; the document is left as it was either way.
  void Write();
  // Information: exchanges information and opens the clone information window.
  void Information();

  // Reads save what the radio sent into these backups (app/backup_folder.h); without a
  // source (the default) no backups are made.
  void SetBackupSource(BackupSource source) { backups_ = std::move(source); }
  // The backup the last successful read saved; empty when it saved none.
  const std::string& last_backup() const { return last_backup_; }

  // Asked at every write whether to read the radio back and compare (the user's setting);
  // none (the default): never.
  void SetVerifySource(std::function<bool()> source) { verify_source_ = std::move(source); }

  bool IsRunning() const { return running_; }
  // How the last command ended (a kOk result before the first).
  CloneOutcome LastOutcome() const { return outcome_; }
  // The radio's identification record of the last accepted information exchange (zeros
  // before one), and the model code it reported.
  const CloneInfoRecord& info() const { return info_; }
  bool HasInfo() const { return has_info_; }
  int model_high() const { return model_high_; }
  int model_low() const { return model_low_; }
  // The radio's firmware number from the revision digits of the identification record (0
  // when one is not a digit).
  int RadioVersionNumber() const;
  // The write range list for the radio of the last information exchange: the wide list in
  // maker mode or for older radio firmware, else the narrow one.
  std::span<const AddressRange> WriteRanges() const;

  CloneManager& manager() { return manager_; }

 private:
  void HandleInformation(CloneResult& result);
  void HandleRead(CloneResult& result);
  void ReadAfterInformation(CloneResult& result);
  void ReadDone(CloneResult& result);
  void WriteAfterInformation(CloneResult& result);
  void WriteDone(CloneResult& result);
  void VerifyDone(CloneResult& result);
  void WriteSucceeded(const char* message_key);
  void InfoDone(CloneResult& result);
  void End(CloneOutcome outcome);
  void Refuse(CloneOutcome outcome);
  void StartInformation(void (CloneCommands::*next)(CloneResult&));
  // Saves the backup of a read; false when it failed (the warning is then on the status line).
  bool SaveBackup(const EepromImage& image);
  // The status-line notice of a finished transfer: the overlay line `key` with the bytes of
  // the ranges for %d and the model type's name for %s.
  std::string TransferNotice(const char* key, std::span<const AddressRange> ranges) const;
  // Asks whether to write into a radio that reports another model type than the document's
  // (GI_Mess_Confirm_OtherModel, Yes/No, No the default); true on Yes.
  bool ConfirmOtherModel() const;

  const Services& services_;
  MainController& controller_;
  Document& document_;
  CloneCommandHost& host_;
  CloneManager manager_;
  bool running_ = false;
  CloneOutcome outcome_;
  CloneInfoRecord info_{};
  bool has_info_ = false;
  int model_high_ = 0;
  int model_low_ = 0;
  BackupSource backups_;
  std::string last_backup_;
  std::function<bool()> verify_source_;
  // What the running write sends, kept to compare the radio's memory with afterwards.
  bool verify_ = false;
  bool verifying_ = false;  // the read back of a write runs
  EepromImage written_;
  std::vector<AddressRange> written_ranges_;
};
