/*
 * Picks the user-interface service in use: the one installed, otherwise a shared stderr fallback.
 */
#include "platform/ui_service.h"

#include "platform/stderr_ui.h"

namespace {
StderrUi& FallbackUi() {
  static StderrUi ui;
  return ui;
}
UiService* g_installed = nullptr;
}  // namespace

UiService& CurrentUi() {
  return g_installed ? *g_installed : FallbackUi();
}

void SetUiService(UiService* service) {
  g_installed = service;
}
