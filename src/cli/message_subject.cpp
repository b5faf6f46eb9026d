/*
 * Puts a subject in front of each message's text, with the subject held in the SubjectUi. Each
 * MessageSubject swaps its own subject in when it is built and restores the one it found when it
 * goes, so nested subjects unwind like a stack.
 */
#include "cli/message_subject.h"

#include <utility>

MsgAnswer SubjectUi::ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                                 MsgButtons buttons) {
  return inner_.ShowMessage(caption, subject_.empty() ? text : subject_ + ": " + text, icon,
                            buttons);
}

MessageSubject::MessageSubject(SubjectUi& ui, std::string subject)
    : ui_(ui), outer_(std::exchange(ui.subject_, std::move(subject))) {}

MessageSubject::~MessageSubject() {
  ui_.subject_ = std::move(outer_);
}
