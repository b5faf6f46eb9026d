/*
 * Keeps the one installed text store; until InstallGTex runs, GTex returns a default-constructed
 * store.
 */
#include "overlay/overlays.h"

namespace {
cmcGTex* g_main = nullptr;
}  // namespace

cmcGTex& GTex() {
  if (g_main != nullptr) return *g_main;
  static cmcGTex no_source;
  return no_source;
}

void InstallGTex(cmcGTex* store) {
  g_main = store;
}

std::string AppTitle() {
  return GTex().GetLine("GI_Sys_AppTitle", 0);
}
