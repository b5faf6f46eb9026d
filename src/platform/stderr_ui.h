// A user-interface service for programs without a window: messages go to stderr.
#pragma once

#include "platform/ui_service.h"

class StderrUi : public UiService {
 public:
  // Writes "caption: text" to stderr. Questions are not asked: the answer is the safe
  // choice (Ok for an Ok box, Cancel where the box has one, otherwise No).
  MsgAnswer ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                        MsgButtons buttons) override;

  // There is no dialog to show: both answer "cancelled".
  std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;

  // Nothing to show.
  void SetBusyCursor(bool) override {}
};
