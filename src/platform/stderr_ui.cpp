/*
 * Answers the user-interface service without a window: messages are printed, questions get a fixed
 * answer, and file dialogs report "cancelled".
 */
#include "platform/stderr_ui.h"

#include <cstdio>

MsgAnswer StderrUi::ShowMessage(const std::string& caption, const std::string& text, MsgIcon,
                                MsgButtons buttons) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  // Flushes at once so the message appears before the program goes on or exits.
  std::fflush(stderr);
  switch (buttons) {
    case MsgButtons::Ok:
      return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
      return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
      // Yes/No has no Cancel button, so its answer is No.
      break;
  }
  return MsgAnswer::No;
}

std::optional<std::string> StderrUi::ChooseOpenFile(const FileDialogRequest&) {
  return std::nullopt;
}

std::optional<std::string> StderrUi::ChooseSaveFile(const FileDialogRequest&) {
  return std::nullopt;
}
