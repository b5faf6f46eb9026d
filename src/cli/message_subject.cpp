#include "cli/message_subject.h"

#include <utility>

MessageSubject::MessageSubject(std::string subject)
    : inner_(CurrentUi()), subject_(std::move(subject)) {
  SetUiService(this);
}

MessageSubject::~MessageSubject() {
  SetUiService(&inner_);
}

MsgAnswer MessageSubject::ShowMessage(const std::string& caption, const std::string& text,
                                      MsgIcon icon, MsgButtons buttons) {
  return inner_.ShowMessage(caption, subject_ + ": " + text, icon, buttons);
}
