/*
 * Picks the timer service in use: the one installed, otherwise the default poll loop.
 */
#include "platform/timer_service.h"

#include "platform/poll_loop.h"

namespace {
TimerService* g_installed = nullptr;
}  // namespace

TimerService& CurrentTimers() {
  return g_installed != nullptr ? *g_installed : DefaultPollLoop();
}

void SetTimerService(TimerService* service) {
  g_installed = service;
}
