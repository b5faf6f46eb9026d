#include "support/program_environment.h"

#include <string>

ProgramEnvironment::ProgramEnvironment()
    : user_((dir_.path() / "settings.json").string(), JsonSettingsFile::Access::kReadWrite),
      machine_((dir_.path() / "machine.json").string(), JsonSettingsFile::Access::kReadOnly),
      events_(clock_) {
  InstallSettingsStores(&user_, &machine_);
  settings_ = std::make_unique<ProgramSettings>(ProgramSettings::ReadOnly{}, "Software\\Test",
                                                "Software\\Test");
  settings_->current_directory = dir_.path().string();
  overlay_.SetFile(std::string(PST_SOURCE_DATA_DIR) + "/PST58A_T312.OVL");
  InstallTextStore(&overlay_);
  InstallEventManager(&events_);
}

ProgramEnvironment::~ProgramEnvironment() {
  InstallEventManager(nullptr);
  InstallTextStore(nullptr);
  settings_.reset();
  InstallSettingsStores(nullptr, nullptr);
}
