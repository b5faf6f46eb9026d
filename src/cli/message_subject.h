// Names what a message is about: while a MessageSubject lives, every message the program
// shows starts with the subject ("my-boat.icf: The clone file could not be used..."), so that
// a script's log says which file of many a message belongs to.
#pragma once

#include <string>

#include "platform/ui_service.h"

class MessageSubject : public UiService {
 public:
  // Installs itself in front of the current service, to which it passes everything on with the
  // subject in front of each message's text. The current service must outlive this object.
  explicit MessageSubject(std::string subject);
  // Puts the service it found back.
  ~MessageSubject() override;
  MessageSubject(const MessageSubject&) = delete;
  MessageSubject& operator=(const MessageSubject&) = delete;

  MsgAnswer ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                        MsgButtons buttons) override;
  std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override {
    return inner_.ChooseOpenFile(request);
  }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override {
    return inner_.ChooseSaveFile(request);
  }
  void SetBusyCursor(bool busy) override { inner_.SetBusyCursor(busy); }

 private:
  UiService& inner_;
  std::string subject_;
};
