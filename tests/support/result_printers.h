// How test failures show the program's result enums instead of as raw bytes: the documented
// exit statuses and message lines as their numbers, the cell handler's answer and mode by
// name.
#pragma once

#include <ostream>

#include "comm/clone_driver.h"
#include "file/icf_file.h"
#include "sheet/cell_capsule.h"
#include "sheet/cell_handler.h"

inline void PrintTo(IcfResult result, std::ostream* out) {
  *out << "IcfResult " << static_cast<int>(result);
}

inline void PrintTo(CloneResultCode result, std::ostream* out) {
  *out << "CloneResultCode " << static_cast<int>(result);
}

inline void PrintTo(HandlerResult result, std::ostream* out) {
  switch (result) {
    case HandlerResult::kDone:
      *out << "HandlerResult::kDone";
      return;
    case HandlerResult::kConsumed:
      *out << "HandlerResult::kConsumed";
      return;
    case HandlerResult::kOpenEditor:
      *out << "HandlerResult::kOpenEditor";
      return;
  }
  *out << "HandlerResult " << static_cast<int>(result);
}

inline void PrintTo(HandlerMode mode, std::ostream* out) {
  switch (mode) {
    case HandlerMode::kQuiet:
      *out << "HandlerMode::kQuiet";
      return;
    case HandlerMode::kReportChanges:
      *out << "HandlerMode::kReportChanges";
      return;
  }
  *out << "HandlerMode " << static_cast<int>(mode);
}
