// What the program reads from its main overlay in many places.
#pragma once

#include <string>

#include "base/text_store.h"

// The caption of every message the user can act on: line 0 of GI_Sys_AppTitle.
std::string AppTitle(TextStore& texts);
