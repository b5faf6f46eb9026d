#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "platform/program_path.h"
#include "platform/stderr_ui.h"
#include "platform/ui_service.h"

namespace {
UiService* g_fatal_ui = nullptr;
}  // namespace

void SetFatalMessageUi(UiService* ui) {
  g_fatal_ui = ui;
}

void FatalError(const std::string& text) {
  StderrUi fallback;
  UiService& ui = g_fatal_ui != nullptr ? *g_fatal_ui : fallback;
  ui.ShowMessage(ProgramFileName(), text, MsgIcon::Error, MsgButtons::Ok);
  std::fflush(nullptr);
  // Leave at once: the state that led here must not be saved by destructors or exit handlers.
  std::_Exit(kFatalExitStatus);
}
