/*
 * Records every message and dialog request before answering it from the front of its queues, so a
 * test can queue answers ahead of time and inspect the requests afterwards.
 */
#include "support/scripted_ui.h"

#include <utility>

MsgAnswer ScriptedUi::ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                                  MsgButtons buttons) {
  shown_.push_back(Shown{caption, text, icon, buttons});
  // meanwhile_ is cleared before it runs, so it runs only once even if it shows a message itself.
  if (meanwhile_) std::exchange(meanwhile_, nullptr)();
  if (!answers_.empty()) {
    MsgAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

std::optional<std::string> ScriptedUi::NextFile(bool save, const FileDialogRequest& request) {
  dialogs_.push_back(Dialog{save, request});
  if (files_.empty()) return std::nullopt;
  std::optional<std::string> path = files_.front();
  files_.pop_front();
  return path;
}

std::optional<std::string> ScriptedUi::ChooseOpenFile(const FileDialogRequest& request) {
  return NextFile(false, request);
}

std::optional<std::string> ScriptedUi::ChooseSaveFile(const FileDialogRequest& request) {
  return NextFile(true, request);
}

void ScriptedUi::SetBusyCursor(bool busy) {
  // Only an off-to-on switch counts: on, on, off, on gives 2.
  if (busy && !busy_) ++busy_count_;
  busy_ = busy;
}
