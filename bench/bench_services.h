// The services a benchmark builds the program's parts with: a poll loop with an event manager
// on it, messages on standard error, an empty help store, a fixed screen, the system's serial
// ports and settings stores that hold nothing and keep nothing, around the texts the benchmark
// gives.
#pragma once

#include <memory>

#include "app/program_settings.h"
#include "base/event_manager.h"
#include "base/help_store.h"
#include "base/services.h"
#include "base/text_store.h"
#include "platform/json_settings_file.h"
#include "platform/poll_loop.h"
#include "platform/screen_query.h"
#include "platform/serial_port_scanner.h"
#include "platform/stderr_ui.h"

struct BenchServices {
  // The texts must outlive the services.
  explicit BenchServices(TextStore& texts)
      : services{texts, events, loop, ui, help, screen, *ports} {}

  PollLoop loop;
  EventManager events{loop};
  StderrUi ui;
  HelpStore help;
  const FixedScreenQuery screen{kFallbackScreenSize.width, kFallbackScreenSize.height};
  std::unique_ptr<SerialPortScanner> ports = MakeSystemSerialPortScanner();
  // A store without a file: it reads as empty and is never written.
  JsonSettingsFile no_settings{"", JsonSettingsFile::Access::kReadOnly};
  const SettingsContext settings_context{{no_settings, no_settings}, ui, screen};
  const Services services;
};
