/*
 * Keeps the label functions in a fixed array indexed by label code, filled once by the Register...
 * groups. Also supplies the helpers label functions share: showing read-only text, refusing input,
 * marking cells with a warning or error tooltip, and posting status-line texts.
 */
#include "radio/label_dispatch.h"

#include <utility>

#include "base/event_manager.h"
#include "base/overlays.h"
#include "base/placeholders.h"
#include "platform/fatal.h"
#include "radio/settings_labels.h"
#include "radio/value_format.h"
#include "sheet/colour_table.h"

void LabelTable::Set(int32_t label, LabelHandler handler) {
  if (label < 0 || label >= kLabelCount) {
    FatalError("Cell handler for an unknown cell. (" + std::to_string(label) + ")");
  }
  // handlers_ starts all null, so a non-null slot means an earlier Set, whether from the same
  // group or another one.
  auto& slot = handlers_[static_cast<size_t>(label)];
  if (slot != nullptr) {
    FatalError("Cell handler set twice. (" + CellLabelName(label) + ")");
  }
  slot = handler;
}

void LabelTable::SetRange(int32_t first, int32_t last, LabelHandler handler) {
  for (int32_t label = first; label <= last; ++label) Set(label, handler);
}

LabelHandler LabelTable::Get(int32_t label) const {
  if (label < 0 || label >= kLabelCount) return nullptr;
  return handlers_[static_cast<size_t>(label)];
}

const LabelTable& Labels() {
  // A function-local static: the lambda runs on the first call only, and a label claimed by two
  // groups stops the program there.
  static const LabelTable table = [] {
    LabelTable built;
    RegisterCommandLabels(built);
    RegisterMiscLabels(built);
    RegisterChannelLabels(built);
    RegisterRowLabels(built);
    RegisterDscSettingLabels(built);
    RegisterCommonSettingLabels(built);
    RegisterConfigSettingLabels(built);
    RegisterSoftKeyLabels(built);
    RegisterAtisSettingLabels(built);
    RegisterMakerSettingLabels(built);
    RegisterCheckLabels(built);
    RegisterCloneInfoLabels(built);
    RegisterOverviewLabels(built);
    return built;
  }();
  return table;
}

HandlerResult ShowReadOnly(CellCall& call, std::string text) {
  ShowText(call.capsule, std::move(text));
  call.capsule.text_colour = kReadOnlyColour;
  return IsTypedCharacter(call.action) ? HandlerResult::kConsumed : HandlerResult::kDone;
}

HandlerResult RefuseInput(CellCall& call, std::string text) {
  const HandlerResult result = ShowReadOnly(call, std::move(text));
  // Whatever ShowReadOnly answered, the begin-editing key is consumed as well, so no editor opens
  // on the refused text.
  return call.action == kActionBeginEdit ? HandlerResult::kConsumed : result;
}

HandlerResult ShowUnhandled(CellCall& call) {
  ShowText(call.capsule, std::to_string(call.label()) + " *Yet*");
  return HandlerResult::kDone;
}

std::string CellCaption(const CellRecord& cell) {
  return cell.display_text.value_or(std::string());
}

void SetFlag(CellCall& call, int flag, bool on) {
  call.cell.SetUserFlag(flag, on);
}

void MarkCell(CellCall& call, uint8_t flag, const std::string& why) {
  const bool had_error = (call.capsule.flags & kCapsuleError) != 0;
  const bool had_mark = (call.capsule.flags & (kCapsuleWarning | kCapsuleError)) != 0;
  call.capsule.flags |= flag;
  // Once an error is marked, its tip stays. Otherwise the new reason is taken when the cell had no
  // mark, when the new flag is an error, or when the tip is still empty. Warning "A" then warning
  // "B" keeps "A"; a following error "C" replaces it.
  if (!had_error && (!had_mark || (flag & kCapsuleError) != 0 || call.capsule.tip_text.empty())) {
    call.capsule.tip_text = why;
  }
}

void MarkCell(CellCall& call, uint8_t flag, MarkReason reason, int64_t number) {
  MarkCell(call, flag,
           FillPlaceholders(call.texts().GetLine("GI_Sheet_MarkTips", static_cast<int>(reason)), {},
                            {std::to_string(number)}));
}

void PostStatusText(EventManager& events, const std::string& text) {
  // The colours travel as the event's two integer parameters, text colour first.
  events.PostText(kEvStatusText, static_cast<intptr_t>(clWindowText),
                  static_cast<intptr_t>(clBtnFace), text);
}
