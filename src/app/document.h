// Document: the clone file the user works on.
//
// It knows the path of the document's clone file (empty: "Untitled"), whether the working
// image differs from what was last saved or opened (the modified flag; the images are the
// controller's), the window title that follows from both, the folder the file dialogs start
// in, and the file commands New, Open, Save and Save As with the question asked before
// unsaved changes would be lost. A successful open or save enters the file into the
// recent-file list of the settings.
//
// What needs the window or the sheets goes through a DocumentObserver: the title to show,
// and the moment before the document's image is replaced (the open sheet is closed then, so
// that it never shows a half-replaced image). Events: sends 21 (commit editors) before every
// command and 27 (rebuild the channel sheets) after the image was replaced.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "app/edit_history.h"
#include "base/event_manager.h"
#include "base/services.h"
#include "file/icf_file.h"
#include "platform/ui_service.h"
#include "radio/eeprom_image.h"

class MainController;
class ProgramSettings;

// How a file command ended.
enum class DocumentResult {
  kDone,       // the command did what it was asked
  kCancelled,  // the user cancelled a question or a dialog: nothing changed
  kFileError,  // the clone file could not be read or written; its message was shown
};

// How opening or saving a clone file ended: the command's result and, when the file could not
// be read or written, the clone file's own code that says why.
struct DocumentFileResult {
  DocumentResult result = DocumentResult::kDone;
  IcfResult file = IcfResult::kOk;  // kOk unless result is kFileError
  bool operator==(DocumentResult other) const { return result == other; }
};

// Where the working image came from, for the overview page.
struct ImageOrigin {
  enum class Kind {
    kDefaultImage,  // the default image of the model type (a new document)
    kFile,          // a clone file, opened or last saved
    kRadio,         // a clone read
  };
  Kind kind = Kind::kDefaultImage;
  std::string path;      // kFile: the file (a backup's too, though it opens Untitled)
  std::string device;    // kRadio: how the port was named ("/dev/ttyUSB0"); may be empty
  std::time_t when = 0;  // kRadio: when the read ended
};

// What the document tells the window around it.
class DocumentObserver {
 public:
  virtual ~DocumentObserver() = default;
  // The window title changed (the file name, " - " and the application title).
  virtual void TitleChanged(const std::string& title) = 0;
  // The working image is about to be replaced by another document's.
  virtual void DocumentReplacing() = 0;
};

class Document {
 public:
  // A new "Untitled" document; its working and baseline images (the program's image size, all
  // 0x00 until the controller starts the document) are attached to the controller, which works
  // on them. Controller, settings and services must outlive it. The dialogs' folder is the
  // Current Directory setting, else the user's documents folder, else the process's working
  // directory.
  Document(MainController& controller, ProgramSettings& settings, const Services& services);
  // Takes its images back from the controller.
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Where the title and the replacing of the image are reported; null for nowhere. The
  // caller keeps ownership and sets null before destroying it.
  void SetObserver(DocumentObserver* observer) { observer_ = observer; }

  // The document path, or the dialogs' folder followed by "/Untitled" for a new document.
  std::string GetDocumentPath() const;
  bool IsUntitled() const { return path_.empty(); }
  // Stores the path (empty: "Untitled") and refreshes the title.
  void SetDocumentPath(const std::string& path);
  bool IsModified() const { return modified_; }
  // Sets the modified flag as it is, without comparing the images (a clone read, whose data
  // are in no file yet; the write merge, which must not mark a document modified).
  void SetModified(bool modified);
  // The title: the file name of GetDocumentPath, " - " and the application title. It does
  // not show the modified state.
  std::string TitleText() const;
  void RefreshTitle();
  // The folder the file dialogs start in.
  const std::string& current_directory() const { return current_directory_; }

  // After every change of a value: what changed in the working image since the last step
  // becomes one undo step, described by `describe` (asked only when bytes changed; empty: an
  // unnamed step); then, while the document is not modified, compares the working image with
  // the baseline image.
  void NoteEdit(const std::function<EditStepInfo()>& describe = {});

  // --- Undo and redo of the user's edits ---
  // Takes back the last step (Redo: re-applies the last step taken back) in the working image;
  // a change not yet noted becomes a step first. The modified flag follows the image: clear
  // when it equals what was last opened or saved. Returns the step (owned by the history,
  // valid until the next change of it), or null when there is nothing to take back.
  const EditStep* Undo();
  const EditStep* Redo();
  const EditHistory& history() const { return history_; }
  // Starts a fresh history on the working image as it is now (a new document; done by New,
  // Open, a clone read and Reset themselves).
  void StartHistory();
  // The program changed the working image on its own (factory values merged before a
  // write): not a step of the user's.
  void NoteProgramChange();

  // Commits a pending cell edit (kEvCommitEditors).
  void CommitEdit();

  // Before unsaved changes would be lost: Yes without a question when the document is not
  // modified; otherwise asks (Yes/No/Cancel) whether to save, with GI_Mess_Confirm_WriteAnother
  // when the same file is about to be opened again (`write_another`), else
  // GI_Mess_Confirm_WriteFile naming the file. Yes saves first (Save As when untitled or
  // `write_another`); a save that fails or is cancelled turns the answer into Cancel.
  // Callers stop on Cancel; No discards the changes.
  MsgAnswer AskSaveChanges(bool write_another);

  // The file commands. A failed or cancelled command leaves the document as it was.
  // New: the default image of the model type, Untitled, not modified.
  [[nodiscard]] DocumentResult NewDocument();
  // The open dialog, then LoadDocument.
  [[nodiscard]] DocumentResult OpenDocument();
  // The open dialog in the folder of the automatic backups (made when missing), then
  // LoadDocument; the backup opens as an Untitled document, so that a later Save never
  // overwrites it, and neither the recent-file list nor the dialogs' folder follow it.
  [[nodiscard]] DocumentResult OpenBackup(const std::string& folder);
  // Reads the file into a scratch image (same model code, map revision 1, no range list),
  // refuses images the controller refuses (data error) or calls newer, checks that exactly
  // the clone-file ranges are covered, each with its message; then the file becomes the
  // document: not modified, in the recent-file list, its folder the dialogs' folder (and the
  // Current Directory setting), its image adopted by the controller (model type and factory
  // values follow it). Opening the open file again offers to save it under another name
  // first. A kFileError result carries the clone-file code of the failure.
  [[nodiscard]] DocumentFileResult LoadDocument(const std::string& path);
  // The save dialog (proposing the document's file name), then SaveDocument.
  [[nodiscard]] DocumentResult SaveDocumentAs();
  // Merges the factory values into the working image (before-save mode), writes the
  // clone-file ranges with the image's clone comment as the file's comment; on success the
  // file becomes the document path and enters the recent list, and the document is not
  // modified. A failed save leaves path, baseline and flag unchanged (the merged values stay
  // in the image). A kFileError result carries the clone-file code of the failure.
  [[nodiscard]] DocumentFileResult SaveDocument(const std::string& path);
  // File > Save: Save As when untitled, else a save to the document path.
  [[nodiscard]] DocumentResult SaveCommand();

  // The document starts anew (a model type change): Untitled, not modified.
  void Reset();

  // An image read from the radio becomes the document: adopted by the controller (model
  // type and factory values follow it), Untitled and modified, since its data are in no
  // file yet.
  // `device` and `when` say where and when it was read (the overview shows them).
  void TakeRadioImage(const EepromImage& image, const std::string& device = "",
                      std::time_t when = 0);
  // Where the working image came from: the default image until a file is opened or saved or
  // the radio is read.
  const ImageOrigin& origin() const { return origin_; }

 private:
  void BecomeDocument(const std::string& path);
  void Replacing();
  FileDialogRequest DialogRequest(const std::string& proposed_name) const;

  MainController& controller_;
  ProgramSettings& settings_;
  const Services& services_;
  EventManager& events_;
  // What the sheets show and edit, and what was last saved or opened.
  EepromImage working_;
  EepromImage baseline_;
  DocumentObserver* observer_ = nullptr;
  EditHistory history_;
  std::string current_directory_;
  std::string path_;
  ImageOrigin origin_;
  bool modified_ = false;
};
