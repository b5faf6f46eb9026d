/*
 * Implements the command settings directly over ProgramSettings fields, clamping the COM port and
 * answering recent-file paths and captions from the settings' recent list.
 */
#include "app/settings_commands.h"

#include <algorithm>
#include <vector>

#include "app/port_choice.h"

void SettingsCommands::SetComPort(int port) {
  // For example, 0 becomes 1, and anything above kMaxComPort becomes kMaxComPort.
  settings_.com_port = std::clamp(port, 1, ProgramSettings::kMaxComPort);
}

std::string SettingsCommands::PortDevicePath(int port) const {
  return ::PortDevicePath(settings_, port);
}

std::string SettingsCommands::RecentFilePath(int n) const {
  const std::vector<std::string>& entries = settings_.recent.entries();
  // An index outside the stored entries gives "".
  return n >= 0 && static_cast<size_t>(n) < entries.size() ? entries[static_cast<size_t>(n)] : "";
}

std::string SettingsCommands::RecentFileCaption(int n) const {
  // Without a directory callback the folder is "", and the full stored path is shown.
  return settings_.recent.DisplayText(n, current_directory_ ? current_directory_() : "");
}
