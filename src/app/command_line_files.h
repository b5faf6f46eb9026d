// The clone files named on the desktop program's command line ("ps-t58a FILE.icf", as the
// desktop's menu entry and file managers start it).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every argument after the program's own name (arguments[0]) that is not the maker switch for
// this access word (app/maker_access.h), in the order given. An absolute path such as
// "/home/user/boat.icf" is a file even though it starts with "/" like the switch.
std::vector<std::string> CommandLineFiles(std::span<const std::string> arguments,
                                          std::string_view maker_key);
