/*
 * Keeps one installed query pointer; CurrentScreen answers from a fixed fallback-size query while
 * it is null.
 */
#include "platform/screen_query.h"

namespace {
const ScreenQuery* g_installed = nullptr;
}  // namespace

const ScreenQuery& CurrentScreen() {
  static const FixedScreenQuery fallback(kFallbackScreenSize.width, kFallbackScreenSize.height);
  return g_installed ? *g_installed : fallback;
}

void InstallScreenQuery(const ScreenQuery* query) {
  g_installed = query;
}
