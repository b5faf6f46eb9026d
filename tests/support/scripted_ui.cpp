#include "support/scripted_ui.h"

ScriptedUi::ScriptedUi() : previous_(&CurrentUi()) {
  SetUiService(this);
}

ScriptedUi::~ScriptedUi() {
  SetUiService(nullptr);
}

MsgAnswer ScriptedUi::ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                                  MsgButtons buttons) {
  shown_.push_back(Shown{caption, text, icon, buttons});
  if (!answers_.empty()) {
    MsgAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}
