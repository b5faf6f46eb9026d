/*
 * Collects the files named on a command line: every argument after the program's name that is
 * neither empty nor the maker switch, in the given order.
 */
#include "app/command_line_files.h"

#include "debug/maker_access.h"

std::vector<std::string> CommandLineFiles(std::span<const std::string> arguments,
                                          std::string_view maker_key) {
  std::vector<std::string> files;
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i].empty() || IsMakerSwitch(arguments[i], maker_key)) continue;
    files.push_back(arguments[i]);
  }
  return files;
}
