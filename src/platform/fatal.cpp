#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "platform/program_path.h"
#include "platform/ui_service.h"

void FatalError(const std::string& text) {
  CurrentUi().ShowMessage(ProgramFileName(), text, MsgIcon::Error, MsgButtons::Ok);
  std::fflush(nullptr);
  // Leave at once: the state that led here must not be saved by destructors or exit handlers.
  std::_Exit(kFatalExitStatus);
}
