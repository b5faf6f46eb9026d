// The per-label part of the cell handler: one function per cell label, found in a table.
//
// HandleCell (radio/handle_cell.h) prepares a call (the row's position record, the category
// gates) and then runs the function registered for the cell's label. Each group of labels
// lives in a file of its own and registers its functions in a Register... function below;
// Labels() builds the table from all of them the first time it is asked. A label without a
// function shows "<label> *Yet*".
//
// To add a group: write its functions and a Register... function that Set()s them, declare it
// here and call it from the table's build in label_dispatch.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "radio/cell_host.h"
#include "radio/position_record.h"
#include "sheet/cell_capsule.h"
#include "sheet/cell_record.h"

// Change flags handed to the capsule's change callback.
inline constexpr int kChangeAlways = 0x01;
inline constexpr int kChangePositionCell = 0x08;       // a cell of a row table
inline constexpr int kChangeChannelAttributes = 0x20;  // inhibit or P/C of a channel changed

// The text colour of a read-only cell (0x00BBGGRR).
inline constexpr int32_t kReadOnlyColour = 0x008080;

// One request on its way through the handler.
struct CellCall {
  // The whole host, only for running the handler again on other cells (the warning marks);
  // a label's function reaches what it needs through the roles below.
  CellHost& host;
  CellCapsule& capsule;
  CellRecord& cell;
  PositionRecord& record;    // the row the cell belongs to (kPosNone for other cells)
  int action = kActionDraw;  // the capsule's action code, 256 already turned into 13
  bool read_only = false;    // a category gate made the cell read-only
  int change_flags = kChangeAlways;
  bool restricted = false;  // an edit was refused because the channel is skipped

  CellData& data() { return host; }
  TextStore& texts() { return host.services().texts; }
  EventManager& events() { return host.services().events; }
  UiService& ui() { return host.services().ui; }
  CommandSettings& settings() { return host.Settings(); }
  DocumentCommands& document() { return host; }
  WindowCommands& window() { return host; }
  HelpCommands& help() { return host; }
  CellPainter& painter() { return host; }

  int32_t label() const { return cell.label; }
  int32_t position() const { return cell.index; }
};

// A label's function. Returns the handler's result (sheet/cell_capsule.h) and writes its answer
// into the capsule.
using LabelHandler = HandlerResult (*)(CellCall& call);

class LabelTable {
 public:
  // Registers the function of a label (or of every label first..last). A label outside
  // 0-331, or one registered twice, is a program fault and fatal.
  void Set(int32_t label, LabelHandler handler);
  void SetRange(int32_t first, int32_t last, LabelHandler handler);

  // The function of the label; null when it has none (or is outside 0-331).
  LabelHandler Get(int32_t label) const;

 private:
  std::array<LabelHandler, kLabelCount> handlers_{};
};

// The table of every handled label, built on first use.
const LabelTable& Labels();

// The groups of labels (each in its own file).
void RegisterCommandLabels(LabelTable& table);  // menu, toolbar and tree commands
void RegisterMiscLabels(LabelTable& table);     // captions, debug bytes, pop-up item states
void RegisterChannelLabels(LabelTable& table);  // INT, USA, CAN, DSC and WX channel rows
void RegisterRowLabels(LabelTable& table);      // free channels, DSC IDs, waypoints

// --- Helpers for label functions ---

// A typed character, backspace, Enter and space included (action codes 1-126).
inline bool IsTypedCharacter(int action) {
  return action >= 1 && action <= 126;
}

// Shows the text in the read-only colour. A typed character is consumed (HandlerResult::kConsumed);
// anything else is left alone (HandlerResult::kDone).
HandlerResult ShowReadOnly(CellCall& call, std::string text);

// Shows the text read-only and takes no input at all: typed characters and the begin-editing
// key are consumed (HandlerResult::kConsumed); the caller writes nothing.
HandlerResult RefuseInput(CellCall& call, std::string text);

// Shows "<label> *Yet*": the text of a label without handling.
HandlerResult ShowUnhandled(CellCall& call);

// The cell's own caption (its display text), or "".
std::string CellCaption(const CellRecord& cell);

// Sets or clears a user flag of the cell record (kUserFlag*).
void SetFlag(CellCall& call, int flag, bool on);

// Why a cell is marked: the lines of the overlay's GI_Sheet_MarkTips.
enum class MarkReason : int {
  kSkippedPriorityOrCall = 0,
  kAllWeatherSkipped = 1,
  kSameIdEarlier = 2,
  kNameMissing = 3,  // "%d": the row's number
  kVolumesCrossed = 4,
  kKeyNotAvailable = 5,
  kGroupSelfId = 6,
  kNoEffect = 7,
};

// Marks the cell with kCapsuleWarning or kCapsuleError and gives the mark's reason as the
// cell's tooltip: `why` itself, or the overlay's line of the reason with "%d" replaced by
// `number`. An error's reason replaces a warning's; a second warning keeps the first reason.
void MarkCell(CellCall& call, uint8_t flag, const std::string& why);
void MarkCell(CellCall& call, uint8_t flag, MarkReason reason, int64_t number = 0);

// Posts a status-line text (kEvStatusText) in window text on button face; the empty text clears the
// line.
void PostStatusText(EventManager& events, const std::string& text);
