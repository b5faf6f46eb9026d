// The per-cell handler as the sheet engine, menus, toolbar and tree call it.
//
// Every display and every action of a cell bound to a cell reference goes to one handler
// function: it reads the request from the capsule, carries it out on the radio image and
// writes its answer back into the capsule. A window hands its handler (HandleCell) to its
// models through their SheetContext; a sheet or menu may be given another (a dialog's own
// handler, a test's fake).
#pragma once

#include <functional>

#include "sheet/cell_capsule.h"

// Whether the handler reports the changes a call makes. The caller picks it; the handler
// (HandleCell) and the grid widget, which opens a drop-down or dialog a handler asks for only
// on such a call, look at it.
enum class HandlerMode {
  // Changes are not reported: drawing a cell, asking a menu item or toolbar button for its
  // state, or a menu, toolbar or tree command run through its cell.
  kQuiet,
  // The handler calls the capsule's change callback (on_change) with the change flags: keys,
  // editor commits and choices on a sheet's cell, and the replies of its drop-downs and
  // dialogs.
  kReportChanges,
};

// Takes the capsule and the mode; returns what the caller is to do next (HandlerResult).
// A handler object (the cell the request stands for) is whatever the function captures.
using CellHandler = std::function<HandlerResult(CellCapsule& capsule, HandlerMode mode)>;

// Calls the handler; an empty handler answers HandlerResult::kDone and leaves the capsule
// unchanged.
HandlerResult RunCellHandler(const CellHandler& handler, CellCapsule& capsule, HandlerMode mode);
