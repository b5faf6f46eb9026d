/*
 * Forwards the capsule to the handler; an empty handler answers kDone.
 */
#include "sheet/cell_handler.h"

HandlerResult RunCellHandler(const CellHandler& handler, CellCapsule& capsule, HandlerMode mode) {
  if (!handler) return HandlerResult::kDone;
  return handler(capsule, mode);
}
