#include "sheet/cell_handler.h"

#include <utility>

namespace {

CellHandler& Installed() {
  static CellHandler handler;
  return handler;
}

}  // namespace

const CellHandler& InstalledCellHandler() {
  return Installed();
}

void InstallCellHandler(CellHandler handler) {
  Installed() = std::move(handler);
}

int RunCellHandler(const CellHandler& handler, CellCapsule& capsule, int mode) {
  if (!handler) return kHandleDone;
  return handler(capsule, mode);
}
