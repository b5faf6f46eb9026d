// The request record of one cell: what the sheet engine, a menu, the toolbar or a dialog
// asks the per-cell handler to do with a cell, and what the handler answers.
//
// The engine fills the request fields, calls the handler, and reads the answer fields. The
// capsule owns none of the objects it points to: they belong to the caller and live at
// least as long as the call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/canvas.h"

class CellRecord;

// {category, label, index} of a cell, as copied from its cell record.
struct CellKey {
  int32_t category = 0;
  int32_t label = 0;
  int32_t index = 0;
  bool operator==(const CellKey&) const = default;
};

// Action codes: the engine's translation of keys and commands.
inline constexpr int kActionDraw = 0;       // draw only
inline constexpr int kActionBackspace = 8;  // previous value of a list
inline constexpr int kActionEnter = 13;     // Enter, or a menu command
inline constexpr int kActionSpace = 32;     // next value of a list
inline constexpr int kActionExecute = 256;  // double click on the current cell (as Enter)
inline constexpr int kActionLeftEdge = 0x2500;
inline constexpr int kActionRightEdge = 0x2700;
inline constexpr int kActionHelp = 0x7000;           // F1: help on the cell
inline constexpr int kActionBeginEdit = 0x7100;      // F2
inline constexpr int kActionSearchForward = 0x7200;  // F3 (debug cells)
inline constexpr int kActionSearchBack = 0x7300;     // F4 (debug cells)

// Capsule flag bits.
inline constexpr uint8_t kCapsuleSelected = 0x01;  // current, or drawn selected
inline constexpr uint8_t kCapsulePrinting = 0x02;
inline constexpr uint8_t kCapsuleWarning = 0x04;  // answer: draw the warning mark
inline constexpr uint8_t kCapsuleError = 0x08;    // answer: draw the error mark (wins)
// The call only asks what the cell would do with a key (which list or dialog it takes): the
// window it asks for is not for the user, and a view opens none.
inline constexpr uint8_t kCapsuleQuery = 0x10;

// Edit modes.
inline constexpr int kEditNone = 0;
inline constexpr int kEditCommit = 1;  // edit_text carries the in-place editor's text
inline constexpr int kEditChosen = 2;  // a value was chosen in a drop-down opened here

// Range flags.
inline constexpr uint8_t kRangeActive = 0x01;   // request: a range of rows is selected
inline constexpr uint8_t kRangeRequest = 0x02;  // answer: select the range in the bounds

// What the per-cell handler answers for a call, next to the answer fields of the capsule. The
// sheet engine acts on it after a key, commit or command on a cell; the sheet exchange asks it
// whether a cell takes typed text; draws and menu or toolbar state queries ignore it.
enum class HandlerResult {
  // Nothing more to do: the call was a draw or query, or the cell did not use the key.
  kDone,
  // The key or command was used (a value stepped, a list or dialog asked for, a command run):
  // the engine ends the range selection.
  kConsumed,
  // The engine is to open the in-cell editor on the capsule's display text, caret and
  // selection, limited by editor_limits.
  kOpenEditor,
};

// Text colour meaning "the cell's own colour".
inline constexpr int32_t kOwnTextColour = -1;

// Windows a handler can ask for (CellCapsule::popup). The core has no windows of its own:
// the handler names the window and the engine opens it next to the cell once the call has
// returned. Whatever the window yields comes back to the same cell as a later call with
// edit_mode kEditChosen.
inline constexpr int kPopupNone = 0;
inline constexpr int kPopupSelectionList = 1;  // the drop-down list of a selection list
inline constexpr int kPopupValueDialog = 2;    // the masked value-edit dialog
inline constexpr int kPopupBitEditor = 3;      // the bit-field dialog of a debug byte

// Mask kinds of the value-edit dialog.
inline constexpr int kMaskLatitude = 6;
inline constexpr int kMaskLongitude = 7;

// What window the handler wants opened, and what to open it with.
struct PopupRequest {
  int kind = kPopupNone;
  std::string list_name;   // kPopupSelectionList: the list ("GI_Sheet_Sel_...")
  int32_t list_label = 0;  // kPopupSelectionList: the label code of the list's choice cells
  // kPopupSelectionList: the value whose choice starts current; kPopupBitEditor: the value
  // with the edited bits in place.
  int32_t value = 0;
  std::string text;   // kPopupValueDialog: the starting text
  int mask_kind = 0;  // kPopupValueDialog: kMaskLatitude or kMaskLongitude
  int key = 0;        // the action code that opened it (a digit goes into the dialog's text)
};

// What the in-place editor a handler opens lets the user type, so that a field's limits show
// while typing instead of cutting the text without a word at the commit.
struct EditorLimits {
  int max_chars = 0;        // the most characters; 0: no limit of the field's own
  std::string chars;        // the characters it takes (after upper-casing); empty: any
  bool upper_case = false;  // typed letters become capitals, as the field stores them
  bool operator==(const EditorLimits&) const = default;
};

struct CellCapsule {
  // --- Request ---
  // The capsule of the cell that opened the drop-down or dialog this cell lives in; null
  // for a cell of an ordinary sheet.
  CellCapsule* owner = nullptr;
  CellRecord* cell = nullptr;  // the cell being handled
  void* sheet = nullptr;       // the sheet the cell belongs to, if any (opaque here)
  // Set while the cell sits in an interactive sheet; null when it is drawn for printing or
  // off-screen. Formatters react to action codes only while it is set.
  void* editing_host = nullptr;
  Canvas* canvas = nullptr;  // while drawing
  CanvasRect rect;           // while drawing; also where dialogs are placed
  uint8_t flags = 0;         // kCapsule* bits
  int action = kActionDraw;  // kAction* or a typed character 1-126
  int popup_command = 0;     // label of the chosen pop-up item (64-72), else 0
  std::string edit_text;     // with edit_mode kEditCommit or kEditChosen
  int edit_mode = kEditNone;
  uint8_t range_flags = 0;  // kRangeActive while a range of rows is selected
  int32_t range_low = 0;    // lowest and highest index of the selected rows
  int32_t range_high = 0;

  // --- Answer ---
  std::string display_text;
  int caret = 0;             // in characters, for HandlerResult::kOpenEditor
  int selection_length = 0;  // in characters
  int32_t text_colour = kOwnTextColour;
  int colour_index = 0;       // 3 marks an item in a drop-down list
  int mark_position = 0;      // 0 default, 1 left, 3 after the text
  bool move_request = false;  // make move_to the current cell ...
  CellKey move_to;
  int repeat_code = 0;  // ... and send this action code again (0: none)
  // A drop-down or dialog to open next to the cell after the call (kind kPopupNone: none).
  // Added for the value formats, which open lists and dialogs on Enter.
  PopupRequest popup;
  // Why the input was refused or changed ("An MMSI has 9 digits"), for the status bar; empty
  // when the input was taken as typed.
  std::string status_text;
  // Why the cell carries its warning or error mark, or is greyed ("Name missing for ID 12"),
  // for the cell's tooltip; empty when there is nothing to explain.
  std::string tip_text;
  // With HandlerResult::kOpenEditor: what the editor lets the user type.
  EditorLimits editor_limits;

  // --- Callbacks (may be empty) ---
  // Repaints the visible cells that match the flag bits, compared with this capsule's cell.
  std::function<void(uint8_t repaint_flags)> repaint;
  // Reopens the in-place editor with new text and selection.
  std::function<void(const std::string& text, int caret, int length)> reopen_editor;
  // Called after handling with the change flags, when the handler reports changes.
  std::function<void(int change_flags)> on_change;
};
