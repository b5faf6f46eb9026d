// The user-interface service of the desktop program: Qt message boxes, file dialogs and the
// busy cursor.
//
// Messages are modal over the window that is active (the main window while it is shown),
// their text shown as plain text whatever it holds (file names may look like markup).
// Fatal faults reach it through FatalError with the error icon and the program's file name
// as caption. Before the application object exists, or after it is gone, messages go to
// stderr as in the programs without a window.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

#include "platform/ui_service.h"

class QtUiService : public UiService {
 public:
  // The window messages are shown over when no other is active (may be null).
  void SetMainWindow(QWidget* window) { main_window_ = window; }

  MsgAnswer ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                        MsgButtons buttons) override;
  std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
  // The hourglass: an override cursor for the whole application.
  void SetBusyCursor(bool busy) override;

 private:
  QWidget* Owner() const;

  QPointer<QWidget> main_window_;
  bool busy_ = false;
};

// The toolkit's filter text of an overlay filter: pairs of a description and a pattern list
// separated by "|" ("Clone files (*.icf)|*.icf|All files (*)|*") become "Clone files (*.icf)
// (*.icf);;All files (*) (*)", with ";" between patterns turned into blanks.
QString QtFilterOf(const std::string& filter);

// Lets the user choose a file to open (it must exist) or to save (asking before an existing
// file is replaced); a typed name without an extension gets default_extension. The chosen
// full path, or nothing when cancelled.
std::optional<std::string> ChooseFileWithDialog(bool save, const std::string& default_extension,
                                                const std::string& filter,
                                                const std::string& folder,
                                                const std::string& proposed_name, QWidget* owner);
