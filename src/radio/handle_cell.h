// HandleCell: the one per-cell handler. Every cell of every sheet, menu item, toolbar button,
// tree node and pop-up menu item is drawn and operated through it.
//
// A request (the capsule, sheet/cell_capsule.h) names a cell record and what happened to it:
// a draw, a key, an editor commit, a value chosen from a drop-down, or a pop-up menu command.
// The handler finds the row the cell belongs to (radio/position_record.h), applies the rules
// of its category (skipped channels are read-only, an unused DSC ID row sends input to its ID
// cell), and runs the function of the cell's label (radio/label_dispatch.h), which reads and
// writes the working image through the value formats or calls the main window's commands.
//
// Answers: the capsule's display text, colours, result bits (kCapsuleWarning,
// kCapsuleError), a cursor redirect, and the return value: HandlerResult::kDone, kConsumed (the key
// or command was used) or kOpenEditor (open the in-cell editor on the display text).
#pragma once

#include <cstdint>
#include <string>

#include "radio/cell_host.h"
#include "sheet/cell_capsule.h"
#include "sheet/cell_handler.h"

class CellRecord;

// Handles one request on the capsule's cell with the host's images, settings and commands.
// With HandlerMode::kReportChanges the capsule's change callback (on_change) is called with the
// change flags (radio/label_dispatch.h). A capsule without a cell gets an empty text. An unknown
// category is a program fault (fatal, PositionCategoryOf).
HandlerResult HandleCell(CellHost& host, CellCapsule& capsule, HandlerMode mode);

// The display text of a cell record for an action code, as a cell drawn outside a sheet shows
// it. The record is copied; the original is not touched.
std::string CellDisplayText(CellHost& host, const CellRecord& cell, int action = kActionDraw);

// Runs a cell record with an action code (menu and toolbar commands) and returns the result.
// The handler sets the record's user flags (checked, hidden, disabled, own caption).
HandlerResult ExecuteCell(CellHost& host, CellRecord& cell, int action);

// Draws the cell (category, label, position) and returns its error bit (kCapsuleError) when
// set, else its warning bit (kCapsuleWarning), else 0.
uint8_t CellCheckBits(CellHost& host, int32_t category, int32_t label, int32_t position);
