// How test failures show the program's result enums: as their numbers (the documented exit
// statuses and message lines) instead of as raw bytes.
#pragma once

#include <ostream>

#include "comm/clone_driver.h"
#include "file/icf_file.h"

inline void PrintTo(IcfResult result, std::ostream* out) {
  *out << "IcfResult " << static_cast<int>(result);
}

inline void PrintTo(CloneResultCode result, std::ostream* out) {
  *out << "CloneResultCode " << static_cast<int>(result);
}
