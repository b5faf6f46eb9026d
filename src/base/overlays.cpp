#include "base/overlays.h"

namespace {
TextStore* g_main = nullptr;
}  // namespace

TextStore& CurrentTextStore() {
  if (g_main != nullptr) return *g_main;
  static TextStore no_source;
  return no_source;
}

void InstallTextStore(TextStore* store) {
  g_main = store;
}

std::string AppTitle() {
  return CurrentTextStore().GetLine("GI_Sys_AppTitle", 0);
}
