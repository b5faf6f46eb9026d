/*
 * Builds the fixture's settings and services in a fresh temporary folder, and points
 * XDG_STATE_HOME into that folder until destruction. Members are made in declaration order, so
 * each one's inputs exist when it is built. The settings object is made in the body, after
 * settings_context_ exists.
 */
#include "support/program_environment.h"

#include <cstdlib>
#include <string>

ProgramEnvironment::ProgramEnvironment()
    : user_((dir_.path() / "settings.json").string(), JsonSettingsFile::Access::kReadWrite),
      machine_((dir_.path() / "machine.json").string(), JsonSettingsFile::Access::kReadOnly),
      events_(clock_) {
  // The automatic backups of clone reads go into the test's folder, never the user's.
  if (const char* old = std::getenv("XDG_STATE_HOME")) old_state_home_ = old;
  setenv("XDG_STATE_HOME", (dir_.path() / "state").c_str(), 1);
  settings_ = std::make_unique<ProgramSettings>(ProgramSettings::ReadOnly{}, "Software\\Test",
                                                "Software\\Test", settings_context_);
  settings_->current_directory = dir_.path().string();
  overlay_.SetFile(std::string(PST_SOURCE_DATA_DIR) + "/PST58A_T312.OVL");
}

ProgramEnvironment::~ProgramEnvironment() {
  // The settings object goes before the variable is put back, while the folder still exists.
  settings_.reset();
  if (old_state_home_) {
    setenv("XDG_STATE_HOME", old_state_home_->c_str(), 1);
  } else {
    unsetenv("XDG_STATE_HOME");
  }
}
