#include "sheet/cell_handler.h"

int RunCellHandler(const CellHandler& handler, CellCapsule& capsule, int mode) {
  if (!handler) return kHandleDone;
  return handler(capsule, mode);
}
