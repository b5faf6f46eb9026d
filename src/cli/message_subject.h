// Names what a message is about: while a MessageSubject lives, every message shown through its
// SubjectUi starts with the subject ("my-boat.icf: The clone file could not be used..."), so
// that a script's log says which file of many a message belongs to.
#pragma once

#include <string>

#include "platform/ui_service.h"

// Passes everything on to another service, with the current subject (if any) in front of each
// message's text. The tool's parts are given this service, so that a subject set around a
// file's load reaches every message the load shows.
class SubjectUi : public UiService {
 public:
  // `inner` must outlive this object.
  explicit SubjectUi(UiService& inner) : inner_(inner) {}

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
  friend class MessageSubject;

  UiService& inner_;
  std::string subject_;  // empty: none
};

class MessageSubject {
 public:
  // Names the subject of the messages shown through `ui` (which must outlive this object)
  // until this object goes; the subject it found comes back then.
  MessageSubject(SubjectUi& ui, std::string subject);
  ~MessageSubject();
  MessageSubject(const MessageSubject&) = delete;
  MessageSubject& operator=(const MessageSubject&) = delete;

 private:
  SubjectUi& ui_;
  std::string outer_;
};
