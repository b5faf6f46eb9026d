#include "radio/handle_cell.h"

#include "base/overlays.h"
#include "radio/label_dispatch.h"
#include "radio/memory_map.h"
#include "radio/value_format.h"

namespace {

// The channel tables: a skipped channel shows "---" in every cell but its number and use;
// no input reaches the label, so editor commits and chosen values are dropped as well. The
// simplex cell is fixed for the "A" channels and follows the frequencies for the free
// channels.
bool ChannelTableGate(CellCall& call, HandlerResult* result) {
  const int32_t label = call.label();
  // The frequencies are read-only and worth seeing on a skipped channel as well.
  if (label == CL_ChList_No || label == CL_ChList_Atr || label == CL_ChList_FreqTx ||
      label == CL_ChList_FreqRx) {
    return false;
  }
  if (call.record.Inhibited()) {
    *result = RefuseInput(call, "---");
    if (label == CL_ChList_Comment && call.action == kActionBeginEdit) call.restricted = true;
    return true;
  }
  if (label == CL_ChList_Simp) {
    const int32_t p = call.record.position;
    if (p < memory_map::kMarinePositions && p % 2 == 1) {
      *result = RefuseInput(call, "---");
      return true;
    }
    if (p >= memory_map::kMarinePositions) call.read_only = true;
  }
  return false;
}

// A DSC ID row without an ID shows nothing but the ID cell, and typing anywhere in it goes to
// the ID cell.
bool UnusedIdGate(CellCall& call, HandlerResult* result) {
  if (call.record.InUse() || call.label() == CL_DscIndId_Id) return false;
  ShowText(call.capsule, "");
  if (IsTypedCharacter(call.action) || call.action == kActionBeginEdit) {
    call.capsule.move_request = true;
    call.capsule.move_to.label = CL_DscIndId_Id;
    call.capsule.repeat_code = call.action;
    *result = HandlerResult::kConsumed;
  }
  return true;
}

// The rules of the cell's category. True when they produced the cell's answer, so that the
// label's function does not run.
bool ApplyGates(CellCall& call, HandlerResult* result) {
  switch (call.cell.category) {
    case CT_PopupMenu: {
      // A pop-up item acts on the row of the cell the menu was opened on.
      const CellCapsule* owner = call.capsule.owner;
      if (owner != nullptr && owner->cell != nullptr) {
        call.record.Load(call.data().WorkingImage(), PositionCategoryOf(owner->cell->category),
                         owner->cell->index);
      }
      return false;
    }
    case CT_IntCh:
    case CT_UsaCh:
    case CT_CanCh:
      return ChannelTableGate(call, result);
    case CT_DscIndId:
      return UnusedIdGate(call, result);
    default:
      return false;
  }
}

void RunRowCommand(CellCall& call, int32_t command) {
  const PositionRange range = RangeOf(call.record.category);
  const int32_t p = call.record.position;
  if (p < range.first || p > range.last) return;
  if (RowClipboard* clipboard = call.data().Clipboard()) {
    clipboard->RunCommand(command, call.capsule, call.record);
  }
  call.record.Load(call.data().WorkingImage(), call.record.category, p);
}

void ShowCellHelp(CellCall& call) {
  const std::string file =
      call.help().ProgramFolder() + call.texts().GetLine("GI_Sys_MyHelpFile", 0);
  // A choice in a drop-down list is part of the value that opened the list: its help is
  // that value's.
  const CellCapsule* owner = call.capsule.owner;
  const CellRecord& cell = owner != nullptr && owner->cell != nullptr ? *owner->cell : call.cell;
  call.help().ShowHelpTopic(file, call.help().HelpContext(cell));
}

}  // namespace

HandlerResult HandleCell(CellHost& host, CellCapsule& capsule, HandlerMode mode) {
  if (capsule.cell == nullptr) {
    ShowText(capsule, "");
    return HandlerResult::kDone;
  }
  CellRecord& cell = *capsule.cell;
  const bool had_input =
      capsule.action != kActionDraw || capsule.edit_mode != kEditNone || capsule.popup_command != 0;

  // 1. The row of the cell.
  PositionRecord record;
  record.Load(host.WorkingImage(), PositionCategoryOf(cell.category), cell.index);

  // 2. A fresh answer.
  if (capsule.action != kActionDraw) PostStatusText(host.services().events, "");
  capsule.display_text.clear();
  capsule.status_text.clear();
  capsule.flags &= static_cast<uint8_t>(~(kCapsuleWarning | kCapsuleError));
  capsule.move_to = CellKey{cell.category, cell.label, cell.index};
  if (capsule.action == kActionExecute) capsule.action = kActionEnter;

  CellCall call{host, capsule, cell, record};
  HandlerResult result = HandlerResult::kDone;
  bool run_label = true;

  // 3. Pop-up menu commands given on this cell.
  const int popup = capsule.popup_command;
  if (popup == CL_PMenu_Edit) {
    capsule.action = kActionEnter;
    capsule.popup_command = 0;
  } else if (popup >= CL_PMenu_Copy && popup <= CL_PMenu_Insert) {
    RunRowCommand(call, popup);
    capsule.action = kActionDraw;
    run_label = false;
  } else if (popup == CL_PMenu_Help) {
    ShowCellHelp(call);
  } else if (capsule.action == kActionHelp && host.Offers(WindowFeature::kHelp)) {
    // F1 is the key of the pop-up's help command; the cell itself only draws.
    ShowCellHelp(call);
    capsule.action = kActionDraw;
  }
  call.action = capsule.action;

  // 4 and 5. The category's rules, then the label.
  if (run_label && !ApplyGates(call, &result)) {
    const LabelHandler handler = Labels().Get(cell.label);
    result = handler != nullptr ? handler(call) : ShowUnhandled(call);
  }

  // 6. Change report.
  if (record.category != kPosNone) call.change_flags |= kChangePositionCell;
  if (mode == HandlerMode::kReportChanges && call.change_flags != 0 && capsule.on_change) {
    capsule.on_change(call.change_flags);
  }

  // 7. The window refreshes and re-checks its modified state after any input.
  if (had_input) host.NoteEditOf(capsule);

  // 8.
  if (call.restricted)
    PostStatusText(call.events(), call.texts().GetLine("GI_Botttom_EditRestrected", 0));
  // Input that was refused or changed says why, after the clearing text of step 2.
  if (!capsule.status_text.empty()) PostStatusText(call.events(), capsule.status_text);
  return result;
}

std::string CellDisplayText(CellHost& host, const CellRecord& cell, int action) {
  CellRecord copy = cell;
  CellCapsule capsule;
  capsule.cell = &copy;
  capsule.action = action;
  HandleCell(host, capsule, HandlerMode::kQuiet);
  return capsule.display_text;
}

HandlerResult ExecuteCell(CellHost& host, CellRecord& cell, int action) {
  CellCapsule capsule;
  capsule.cell = &cell;
  capsule.action = action;
  return HandleCell(host, capsule, HandlerMode::kQuiet);
}

uint8_t CellCheckBits(CellHost& host, int32_t category, int32_t label, int32_t position) {
  CellRecord cell;
  cell.category = category;
  cell.label = label;
  cell.index = position;
  CellCapsule capsule;
  capsule.cell = &cell;
  HandleCell(host, capsule, HandlerMode::kQuiet);
  if (capsule.flags & kCapsuleError) return kCapsuleError;
  return capsule.flags & kCapsuleWarning;
}
