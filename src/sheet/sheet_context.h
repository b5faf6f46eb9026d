// What every sheet, menu, toolbar, tree and drop-down of one window is given when it is made.
#pragma once

#include "base/services.h"
#include "sheet/cell_handler.h"
#include "sheet/column_width_store.h"

// The services, plus what the sheets of one window share: their settings (font size, width
// store, where pop-up items are mirrored) and the cell handler used by every model that is
// not given one of its own. References only: whoever builds the context (a workspace, a
// dialog, a test) keeps the settings and the handler alive for as long as any model made
// with it lives, and may change the settings between builds.
struct SheetContext : Services {
  SheetSettings& settings;
  const CellHandler& handler;
};
