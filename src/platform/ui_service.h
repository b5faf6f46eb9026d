// The user-interface service: message boxes and questions, the file dialogs and the busy
// cursor, as the program asks for them.
//
// The core never talks to a window toolkit. It hands every message and question to the
// service it was given: the desktop program's is built on Qt, the command-line tool's writes
// to stderr, tests use a scripted double that records what was shown.
#pragma once

#include <optional>
#include <string>

enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// What a file dialog offers. The filter is the overlay's form: pairs of a description and a
// pattern list separated by "|" ("Clone files (*.icf)|*.icf|All files (*)|*").
struct FileDialogRequest {
  std::string default_extension;  // without the dot, added to a typed name that has none
  std::string filter;
  std::string folder;         // where the dialog starts
  std::string proposed_name;  // the file name filled in (save dialogs), may be empty
};

class UiService {
 public:
  virtual ~UiService() = default;

  // Shows a modal message with a caption, an icon and a set of buttons and returns the
  // button the user chose. An implementation that cannot ask answers with the safe choice
  // (Ok for Ok, Cancel where there is one, otherwise No). Yes/No questions are those whose
  // safe answer is No: it is their default button.
  virtual MsgAnswer ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                                MsgButtons buttons) = 0;

  // Lets the user choose an existing file to open (read-only box hidden, resizable). The
  // chosen file's full path, or nothing when the user cancelled or no dialog can be shown.
  virtual std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) = 0;

  // Lets the user choose where to save: asks before overwriting, refuses read-only files,
  // resizable. The chosen full path, or nothing when cancelled or no dialog can be shown.
  virtual std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) = 0;

  // Shows (true) or ends (false) the busy cursor around work that makes the user wait.
  // Calls come in pairs; they do not nest.
  virtual void SetBusyCursor(bool busy) = 0;
};
