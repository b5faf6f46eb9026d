// A user-interface double: records every message and file dialog shown and answers from
// queues.
#pragma once

#include <deque>
#include <functional>
#include <optional>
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
  struct Dialog {
    bool save;  // a save dialog, else an open dialog
    FileDialogRequest request;
  };

  // Answers the next question with this; when the queue is empty the answer is Ok for an
  // Ok box and Cancel otherwise.
  void QueueAnswer(MsgAnswer answer) { answers_.push_back(answer); }

  // Runs while the next message is shown, as the event loop of a real message box would run
  // what is due meanwhile (timers, posted events); once.
  void WhileNextShown(std::function<void()> meanwhile) { meanwhile_ = std::move(meanwhile); }

  // Answers the next file dialog (open or save) with this path, or with a cancel for
  // nothing; when the queue is empty every dialog is cancelled.
  void QueueFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }

  MsgAnswer ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                        MsgButtons buttons) override;
  std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
  void SetBusyCursor(bool busy) override;

  const std::vector<Shown>& shown() const { return shown_; }
  const std::vector<Dialog>& dialogs() const { return dialogs_; }
  // Whether the busy cursor shows now, and how often it was switched on.
  bool busy() const { return busy_; }
  int busy_count() const { return busy_count_; }
  void Clear() {
    shown_.clear();
    dialogs_.clear();
  }

 private:
  std::optional<std::string> NextFile(bool save, const FileDialogRequest& request);

  std::deque<MsgAnswer> answers_;
  std::deque<std::optional<std::string>> files_;
  std::vector<Shown> shown_;
  std::function<void()> meanwhile_;
  std::vector<Dialog> dialogs_;
  bool busy_ = false;
  int busy_count_ = 0;
};
