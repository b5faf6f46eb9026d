#include "sheet/cell_handler.h"

HandlerResult RunCellHandler(const CellHandler& handler, CellCapsule& capsule, int mode) {
  if (!handler) return HandlerResult::kDone;
  return handler(capsule, mode);
}
