// What a test of the whole program needs around it: the settings and the state folder
// ($XDG_STATE_HOME, where backups go) in a temporary folder (the settings read through a
// settings object that never takes the instance lock), and the services: the program's own
// overlay, a manual clock with the event manager on it, a scripted user interface, an empty
// help store, a fixed screen and a fake port scanner. Fixtures derive from it next to
// ::testing::Test, hand services_ to what they build on top of it (controller, window,
// workspace) and free that in their own destructors, before it goes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/program_settings.h"
#include "base/event_manager.h"
#include "base/help_store.h"
#include "base/services.h"
#include "base/text_store.h"
#include "platform/json_settings_file.h"
#include "platform/settings_store.h"
#include "support/fake_port_scanner.h"
#include "support/manual_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

class ProgramEnvironment {
 protected:
  ProgramEnvironment();
  ~ProgramEnvironment();
  ProgramEnvironment(const ProgramEnvironment&) = delete;
  ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;

  TempDir dir_;
  std::optional<std::string> old_state_home_;
  JsonSettingsFile user_;
  JsonSettingsFile machine_;
  std::unique_ptr<ProgramSettings> settings_;
  TextStore overlay_;
  ManualClock clock_;
  EventManager events_;
  ScriptedUi ui_;
  HelpStore help_;
  const FixedScreenQuery screen_{kFallbackScreenSize.width, kFallbackScreenSize.height};
  FakePortScanner ports_;
  const SettingsContext settings_context_{{user_, machine_}, ui_, screen_};
  const Services services_{overlay_, events_, clock_, ui_, help_, screen_, ports_};
};
