// Values chosen from selection lists: the plain selection list, the designation list of the
// channel attribute cell, the 5-character channel-group codes of the LCD symbol cells and the
// keys of their lists.
//
// Protocol and answer: radio/value_format.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "radio/value_format.h"
#include "sheet/cell_capsule.h"
#include "sheet/selection_list_cache.h"

// The label code of the choice cells of an ordinary selection list (cells labelled Flex0).
inline constexpr int32_t kListLabel = 1;

// A value shown as the text of its choice in the list list_name (choices of the label code
// list_label). The list is read through the cache on first use; a list missing from the
// overlay is fatal there. A value without a choice shows "error".
// Keys: Space stores the next choice and Backspace the previous one (wrapping at both ends; a
// value without a choice steps to the first) and answer HandlerResult::kConsumed; Enter asks for
// the list as a drop-down (capsule.popup, kPopupSelectionList, starting on the value) and answers
// HandlerResult::kConsumed. A choice coming back (kEditChosen) becomes the new value.
FormatAnswer<int32_t> FormatSelection(CellCapsule& capsule, SelectionListCache& cache,
                                      const std::string& list_name, int32_t value,
                                      int32_t list_label = kListLabel);

// Designation bits of a channel: bit 0 priority ("P"), bit 1 call channel ("C").
inline constexpr uint8_t kDesignationPriority = 0x01;
inline constexpr uint8_t kDesignationCall = 0x02;

// What the user asked of a channel's attribute cell.
enum class DesignationCommand {
  kNone,
  kSetPriority,    // list item 1: make the channel the priority channel
  kSetCall,        // list item 2: make it the call channel
  kToggleInhibit,  // list item 3, or Space while the usable view is off
  kToggleView,     // list item 4: switch the usable view
};

struct DesignationAnswer {
  DesignationCommand command = DesignationCommand::kNone;
  // With kSetPriority and kSetCall: the designation bits with the new bit set.
  std::optional<uint8_t> designation;
  HandlerResult result = HandlerResult::kDone;
};

// The attribute cell of a channel: the text of the choice shown_value of list_name, followed
// by "P" and "C" for the set designation bits. The caller acts on the command (the bits,
// inhibit and the view live in the channel tables and the main window).
// Keys: Enter asks for the list as a drop-down starting on shown_value (HandlerResult::kConsumed);
// Space toggles inhibit while the usable view is off (a channel taken out of use would
// vanish from the usable view under the cursor); a choice coming back gives the command of
// its item, other items nothing.
DesignationAnswer FormatDesignation(CellCapsule& capsule, SelectionListCache& cache,
                                    const std::string& list_name, int32_t shown_value,
                                    uint8_t designation, bool usable_view);

// The channel group of a 5-character LCD symbol code: "USA  " 1, "INT  " 2, "CAN  " 3,
// "DSC  " 4, "ATIS " 5, anything else (a text of another length too) 0.
int GroupCodeValue(std::string_view code);

// The 5 characters stored for a channel group: the code of 1-5, "---  " for any other value.
std::string GroupCodeText(int value);

// The selection list of the LCD symbol cell of row index for a model number: the USA list
// for index 0, the INT list for 1, the CAN list otherwise; the lists without ending for the
// US and Australian export models (0, 6, 7, 12, 13), those ending "_E" for the others.
// The cell shows FormatSelection of GroupCodeValue(stored code) with this list and stores
// GroupCodeText of a new value.
std::string LcdUserSetListKey(int model, int index);
