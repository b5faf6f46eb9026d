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

// Handler modes: a draw or state request that reports no changes, and an action whose
// changes are reported (the handler calls the capsule's change callback).
inline constexpr int kHandlerDraw = 0;
inline constexpr int kHandlerAction = 1;

// Takes the capsule and the mode; returns what the caller is to do next (HandlerResult).
// A handler object (the cell the request stands for) is whatever the function captures.
using CellHandler = std::function<HandlerResult(CellCapsule& capsule, int mode)>;

// Calls the handler; an empty handler answers HandlerResult::kDone and leaves the capsule
// unchanged.
HandlerResult RunCellHandler(const CellHandler& handler, CellCapsule& capsule, int mode);
