// Folders of the user's desktop environment.
#pragma once

#include <string>

// The user's personal documents folder: $XDG_DOCUMENTS_DIR when it names a folder, else the
// DOCUMENTS entry of $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else ~/Documents;
// the first of these that exists as a folder. Empty when none does.
std::string DocumentsFolder();

// The process's current working directory; empty when the system cannot tell.
std::string WorkingDirectory();
