/*
 * Turns selection-list values into cell text and answers keys and drop-down choices on those
 * cells. FormatSelection and FormatDesignation act only on interactive requests: they take a
 * chosen value or a key, then show the text of the new value when one was produced, so the cell
 * already shows what the caller will store. AskForList fills the drop-down request both use. Fixed
 * tables map the LCD group codes and pick a list key by model and row.
 */
#include "radio/list_format.h"

#include <array>
#include <utility>

namespace {

void AskForList(CellCapsule& capsule, const std::string& list_name, int32_t list_label,
                int32_t value) {
  // Reset first so no field of an earlier request survives; key records the action that opened the
  // list.
  capsule.popup = PopupRequest{};
  capsule.popup.kind = kPopupSelectionList;
  capsule.popup.list_name = list_name;
  capsule.popup.list_label = list_label;
  capsule.popup.value = value;
  capsule.popup.key = capsule.action;
}

}  // namespace

FormatAnswer<int32_t> FormatSelection(CellCapsule& capsule, SelectionListCache& cache,
                                      const std::string& list_name, int32_t value,
                                      int32_t list_label) {
  FormatAnswer<int32_t> answer;
  if (Interactive(capsule)) {
    if (capsule.edit_mode == kEditChosen) {
      answer.value = ChosenValue(capsule);
    } else if (capsule.edit_mode == kEditNone) {
      const int action = capsule.action;
      if (action == kActionSpace || action == kActionBackspace) {
        // The cache steps through the list's choices: Space by +1, Backspace by -1.
        answer.value = cache.Step(list_name, list_label, value, action == kActionSpace ? +1 : -1);
        answer.result = HandlerResult::kConsumed;
      } else if (action == kActionEnter || action == kActionExecute) {
        AskForList(capsule, list_name, list_label, value);
        answer.result = HandlerResult::kConsumed;
      }
    }
  }
  // answer.value is set only by a choice or a step; otherwise the stored value is shown.
  ShowText(capsule, cache.Text(list_name, list_label, answer.value.value_or(value)));
  return answer;
}

DesignationAnswer FormatDesignation(CellCapsule& capsule, SelectionListCache& cache,
                                    const std::string& list_name, int32_t shown_value,
                                    uint8_t designation, bool usable_view) {
  DesignationAnswer answer;
  if (Interactive(capsule)) {
    if (capsule.edit_mode == kEditChosen) {
      // A missing chosen value counts as 0 and, like any item outside 1-4, gives no command.
      switch (ChosenValue(capsule).value_or(0)) {
        case 1:
          answer.command = DesignationCommand::kSetPriority;
          answer.designation = static_cast<uint8_t>(designation | kDesignationPriority);
          break;
        case 2:
          answer.command = DesignationCommand::kSetCall;
          answer.designation = static_cast<uint8_t>(designation | kDesignationCall);
          break;
        case 3:
          answer.command = DesignationCommand::kToggleInhibit;
          break;
        case 4:
          answer.command = DesignationCommand::kToggleView;
          break;
        default:
          break;
      }
    } else if (capsule.edit_mode == kEditNone) {
      if (capsule.action == kActionSpace) {
        // With the usable view on, Space is still consumed but gives no command.
        if (!usable_view) answer.command = DesignationCommand::kToggleInhibit;
        answer.result = HandlerResult::kConsumed;
      } else if (capsule.action == kActionEnter || capsule.action == kActionExecute) {
        AskForList(capsule, list_name, kListLabel, shown_value);
        answer.result = HandlerResult::kConsumed;
      }
    }
  }
  // The new bits show at once: designation 0x02 with item 1 chosen gives 0x03, so the text ends
  // "PC".
  const uint8_t shown = answer.designation.value_or(designation);
  std::string text = cache.Text(list_name, kListLabel, shown_value);
  if ((shown & kDesignationPriority) != 0) text += "P";
  if ((shown & kDesignationCall) != 0) text += "C";
  ShowText(capsule, std::move(text));
  return answer;
}

namespace {

constexpr std::array<std::string_view, 6> kGroupCodes = {"---  ", "USA  ", "INT  ",
                                                         "CAN  ", "DSC  ", "ATIS "};

}  // namespace

int GroupCodeValue(std::string_view code) {
  // Starts at 1, so "---  " gives 0 like an unknown code. The comparison is exact, so "USA"
  // without its two blanks also gives 0.
  for (size_t value = 1; value < kGroupCodes.size(); ++value) {
    if (code == kGroupCodes[value]) return static_cast<int>(value);
  }
  return 0;
}

std::string GroupCodeText(int value) {
  // 0, negative values and 6 or more all give "---  ".
  if (value < 1 || value >= static_cast<int>(kGroupCodes.size())) {
    return std::string(kGroupCodes[0]);
  }
  return std::string(kGroupCodes[static_cast<size_t>(value)]);
}

std::string LcdUserSetListKey(int model, int index) {
  std::string key = index == 0   ? "GI_Sheet_Sel_UserSetLcdUsa"
                    : index == 1 ? "GI_Sheet_Sel_UserSetLcdInt"
                                 : "GI_Sheet_Sel_UserSetLcdCan";
  // Model 3 with index 1 gives "GI_Sheet_Sel_UserSetLcdInt_E"; model 6 with index 5 gives
  // "GI_Sheet_Sel_UserSetLcdCan".
  const bool us_lists = model == 0 || model == 6 || model == 7 || model == 12 || model == 13;
  if (!us_lists) key += "_E";
  return key;
}
