// The user's choices that menu items show with a check mark and change, kept in the program's
// settings: what the per-cell handler sees as CommandSettings.
#pragma once

#include <functional>
#include <string>

#include "app/program_settings.h"
#include "radio/cell_host.h"

class SettingsCommands : public CommandSettings {
 public:
  // Over the settings (which must outlive the object); `current_directory` answers the folder
  // a recent file's caption is shortened against (the document's).
  SettingsCommands(ProgramSettings& settings, std::function<std::string()> current_directory)
      : settings_(settings), current_directory_(std::move(current_directory)) {}

  int FontSizePercentage() const override { return settings_.font_size_percentage; }
  void SetFontSizePercentage(int percentage) override {
    settings_.font_size_percentage = percentage;
  }
  bool ToolbarVisible() const override { return settings_.toolbar_visible; }
  int ComPort() const override { return settings_.com_port; }
  // A port outside 1-256 is clamped.
  void SetComPort(int port) override;
  bool HighSpeed() const override { return settings_.com_speed_high != 0; }
  void SetHighSpeed(bool high) override { settings_.com_speed_high = high ? 1 : 0; }
  // The port map's path for the port, else its default device.
  std::string PortDevicePath(int port) const override;
  bool UsableChannelView() const override { return settings_.ch_list_type; }
  bool VerifyAfterWrite() const override { return settings_.verify_after_write; }
  void SetVerifyAfterWrite(bool verify) override { settings_.verify_after_write = verify; }
  std::string RecentFilePath(int n) const override;
  std::string RecentFileCaption(int n) const override;

 private:
  ProgramSettings& settings_;
  std::function<std::string()> current_directory_;
};
