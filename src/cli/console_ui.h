// The command-line tool's user-interface service: messages go to stderr; questions are
// answered yes by --yes, asked on the terminal when there is one, and otherwise answered
// with the safe choice (no, cancel).
#pragma once

#include <cstdio>
#include <string>

#include "platform/ui_service.h"

class ConsoleUi : public UiService {
 public:
  // `assume_yes`: every question is answered Yes (OK for OK/Cancel). `input` is where
  // typed answers come from and `interactive` whether a person is there to type them.
  ConsoleUi(bool assume_yes, FILE* input, FILE* output, bool interactive);

  // A ConsoleUi on stdin and stderr, interactive when both are terminals.
  static ConsoleUi ForTerminal(bool assume_yes);

  MsgAnswer ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                        MsgButtons buttons) override;

  // No dialogs in a terminal: the file names come from the command line.
  std::optional<std::string> ChooseOpenFile(const FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override {
    return std::nullopt;
  }
  void SetBusyCursor(bool) override {}

 private:
  MsgAnswer Ask(MsgButtons buttons);

  bool assume_yes_;
  FILE* input_;
  FILE* output_;
  bool interactive_;
};
