#include "base/overlays.h"

// Looks the caption up afresh on every call through the given store.
std::string AppTitle(TextStore& texts) {
  return texts.GetLine("GI_Sys_AppTitle", 0);
}
