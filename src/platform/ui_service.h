// The user-interface service: message boxes and questions, as the program asks them.
//
// The core never talks to a window toolkit. It hands every message and question to the
// service installed here: the desktop program installs one built on Qt, the command-line
// tool one that writes to stderr, tests a scripted double that records what was shown.
#pragma once

#include <string>

enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class UiService {
 public:
  virtual ~UiService() = default;

  // Shows a modal message with a caption, an icon and a set of buttons and returns the
  // button the user chose. An implementation that cannot ask answers with the safe choice
  // (Ok for Ok, Cancel where there is one, otherwise No).
  virtual MsgAnswer ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                                MsgButtons buttons) = 0;
};

// The service currently installed; a stderr service until someone installs another.
// The caller keeps ownership of what it installs and must uninstall it (SetUiService(nullptr)
// restores the stderr service) before destroying it.
UiService& CurrentUi();
void SetUiService(UiService* service);
