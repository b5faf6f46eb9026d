// Folders of the user's desktop environment.
#pragma once

#include <string>

// The user's personal documents folder: $XDG_DOCUMENTS_DIR when it names a folder, else the
// DOCUMENTS entry of $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else ~/Documents;
// the first of these that exists as a folder. Empty when none does.
std::string DocumentsFolder();

// The process's current working directory; empty when the system cannot tell.
std::string WorkingDirectory();

// The user's folder for state that programs keep between runs: $XDG_STATE_HOME when it is an
// absolute path, else ~/.local/state. Empty when neither can be told (no home). The folder
// need not exist.
std::string StateFolder();

// Makes the folder, with the folders above it that are missing, so that only its owner can
// use it (mode 0700; the folders above get the usual modes). A folder that exists already
// keeps its mode. False, with the system's reason in *error, when it cannot be made or is not
// a folder.
bool CreatePrivateFolder(const std::string& path, std::string* error);
