// The services a part of the program is given when it is made.
//
// Nothing in the core reaches for a process-wide service: the desktop program's main, the
// command-line tool's, the simulator's and each test build these and hand them down by
// reference. Two documents with their own event managers can then live in one process, and
// a test builds only what the part it tries needs.
#pragma once

#include "base/event_manager.h"
#include "base/help_store.h"
#include "base/text_store.h"
#include "platform/screen_query.h"
#include "platform/serial_port_scanner.h"
#include "platform/timer_service.h"
#include "platform/ui_service.h"

// References only: whoever builds a Services keeps every service alive for as long as any
// object made with it lives.
struct Services {
  TextStore& texts;      // the main overlay: every text and definition the user sees
  EventManager& events;  // how the windows of one document talk to each other
  TimerService& timers;
  UiService& ui;  // messages, questions and file choosers
  HelpStore& help;
  const ScreenQuery& screen;
  SerialPortScanner& ports;
};
