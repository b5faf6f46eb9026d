// Where the running program lives: its file name and its folder.
#pragma once

#include <string>

// The running program's file name without its folder, e.g. "ps-t58a". Used as the caption
// of fatal messages. Falls back to "ps-t58a" when the system cannot tell.
std::string ProgramFileName();

// The folder that holds the running program, with a trailing "/". Falls back to "./".
std::string ProgramDirectory();
