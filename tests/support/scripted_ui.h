// A user-interface double: records every message shown and answers from a queue.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/ui_service.h"

class ScriptedUi : public UiService {
 public:
  struct Shown {
    std::string caption;
    std::string text;
    MsgIcon icon;
    MsgButtons buttons;
  };

  // Installs itself as the current service for the life of the object.
  ScriptedUi();
  ~ScriptedUi() override;

  // Answers the next question with this; when the queue is empty the answer is Ok for an
  // Ok box and Cancel otherwise.
  void QueueAnswer(MsgAnswer answer) { answers_.push_back(answer); }

  MsgAnswer ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                        MsgButtons buttons) override;

  const std::vector<Shown>& shown() const { return shown_; }
  void Clear() { shown_.clear(); }

 private:
  UiService* previous_ = nullptr;
  std::deque<MsgAnswer> answers_;
  std::vector<Shown> shown_;
};
