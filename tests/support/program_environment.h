// What a test of the whole program needs installed around it: the settings and the state
// folder ($XDG_STATE_HOME, where backups go) in a temporary folder (the settings read through
// a settings object that never takes the instance lock), the program's
// own overlay, a manual clock with the event manager on it, and a scripted user interface.
// Fixtures derive from it next to ::testing::Test and free what they build on top of it
// (controller, window, workspace) in their own destructors, before it uninstalls.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/program_settings.h"
#include "base/event_manager.h"
#include "base/overlays.h"
#include "base/text_store.h"
#include "platform/json_settings_file.h"
#include "platform/settings_store.h"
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
};
