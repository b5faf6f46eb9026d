// The user-interface service of the fuzz targets: no window, no output. Every question is
// answered "OK" when that is the only button and "Cancel" otherwise, every file dialog is
// cancelled, and the messages are counted so that a target can check how often it was told.
#pragma once

#include <optional>
#include <string>

#include "platform/ui_service.h"

class QuietUi : public UiService {
 public:
  MsgAnswer ShowMessage(const std::string&, const std::string&, MsgIcon,
                        MsgButtons buttons) override {
    ++messages;
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
  }
  std::optional<std::string> ChooseOpenFile(const FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override {
    return std::nullopt;
  }
  void SetBusyCursor(bool) override {}

  int messages = 0;  // shown since the target last set it
};
