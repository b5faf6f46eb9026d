// Cells that show their own caption or a number, the bytes of the maker's memory window, the
// states of pop-up menu items, and the cells that paint instead of showing text.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "base/event_manager.h"
#include "radio/eeprom_image.h"
#include "radio/label_dispatch.h"
#include "radio/number_format.h"
#include "radio/value_format.h"

namespace {

// One grey for both painted marks: QuarterPillar's bar and CannotEdit's diagonal.
inline constexpr uint32_t kGrey = 0x808080;

// Answers kDone after showing nothing, whatever the action; registered for CL_Null and
// CL_Free_Byte_Hex.
HandlerResult NullCell(CellCall& call) {
  ShowText(call.capsule, "");
  return HandlerResult::kDone;
}

HandlerResult ShowCaption(CellCall& call) {
  ShowText(call.capsule, CellCaption(call.cell));
  return HandlerResult::kDone;
}

HandlerResult EeAddress(CellCall& call) {
  char text[16];
  // Each debug row holds 16 bytes, so this shows the row's first address: row 3 shows "  30".
  std::snprintf(text, sizeof text, "%4X", static_cast<unsigned>(call.position()) * 16u);
  ShowText(call.capsule, text);
  return HandlerResult::kDone;
}

bool Differs(const EepromImage& working, const EepromImage& compare, int32_t address) {
  // An address outside the working image never differs; one the compare image lacks always does,
  // so the search also stops there.
  if (!working.IsValidAddress(address)) return false;
  if (!compare.IsValidAddress(address)) return true;
  return working.GetByte(address) != compare.GetByte(address);
}

// The first address after (forward) or before (backward) `from` whose working and reference
// bytes differ, within the radio's address space: forward wraps at its end and looks at every
// other address of it, backward stops at 0.
std::optional<int32_t> FindDifference(const EepromImage& working, const EepromImage& compare,
                                      int32_t from, bool forward) {
  if (forward) {
    // Example in a space of 0x100, from 0x10: 0x11 through 0xFF, then 0x00 through 0x0F.
    for (int32_t i = 1; i < memory_map::kRadioAddressSpace; ++i) {
      const int32_t address = (from + i) % memory_map::kRadioAddressSpace;
      if (Differs(working, compare, address)) return address;
    }
  } else {
    // std::min keeps a start beyond the space inside it; from 5, the addresses checked are 4, 3,
    // 2, 1, 0.
    for (int32_t address = std::min(from, memory_map::kRadioAddressSpace) - 1; address >= 0;
         --address) {
      if (Differs(working, compare, address)) return address;
    }
  }
  return std::nullopt;
}

HandlerResult EeByte(CellCall& call) {
  EepromImage& working = call.data().WorkingImage();
  const EepromImage& compare = call.data().CompareImage();
  // Computed in 64 bits so a large row cannot overflow before the range test: row 2, column 5 is
  // address 37.
  const int64_t wide = int64_t{call.position()} * 16 + (call.label() - CL_EeDebugWin_0);
  // A column past the end of the image shows empty and read-only.
  if (wide < 0 || wide >= working.GetSize()) return ShowReadOnly(call, "");
  const auto address = static_cast<int32_t>(wide);

  if (call.action == kActionSearchForward || call.action == kActionSearchBack) {
    const bool forward = call.action == kActionSearchForward;
    // The cell is still drawn below; the found address travels in the posted event.
    if (const auto found = FindDifference(working, compare, address, forward)) {
      call.events().Post(kEvEeDebugGoTo, 0, *found);
    }
  }
  const uint8_t value = working.GetByte(address);
  // Where the reference lacks the address the byte is compared with itself, so it is not drawn in
  // the difference colour.
  const uint8_t reference = compare.IsValidAddress(address) ? compare.GetByte(address) : value;
  const FormatAnswer<uint8_t> answer = FormatHexByte(call.capsule, value, reference);
  // Only a changed byte is written, so an unchanged commit posts no repaint.
  if (answer.value && *answer.value != value) {
    working.SetByte(address, *answer.value);
    call.events().Post(kEvRepaintBound);
  }
  // Search keys answer kConsumed whatever the formatter returned.
  if (call.action == kActionSearchForward || call.action == kActionSearchBack) {
    return HandlerResult::kConsumed;
  }
  return answer.result;
}

HandlerResult FreeByteDec(CellCall& call) {
  EepromImage& working = call.data().WorkingImage();
  // Here the row position is the image address itself.
  if (!working.IsValidAddress(call.position())) return ShowReadOnly(call, "");
  const uint8_t value = working.GetByte(call.position());
  const FormatAnswer<uint8_t> answer = FormatByteInteger(call.capsule, value, 0, 255);
  if (answer.value) working.SetByte(call.position(), *answer.value);
  return answer.result;
}

HandlerResult ChannelNumber0(CellCall& call) {
  ShowText(call.capsule, std::to_string(call.position()));
  return HandlerResult::kDone;
}

HandlerResult ChannelNumber1(CellCall& call) {
  // Widened so that the largest position cannot overflow; position 0 shows "1".
  ShowText(call.capsule, std::to_string(int64_t{call.position()} + 1));
  return HandlerResult::kDone;
}

HandlerResult QuarterPillar(CellCall& call) {
  ShowText(call.capsule, "");
  if (call.capsule.canvas != nullptr) {
    CanvasRect pillar = call.capsule.rect;
    // The bar covers the bottom 3/10 of the cell: a cell from 100 to 140 gets a bar from 128.
    pillar.top = pillar.bottom - (pillar.bottom - pillar.top) * 3 / 10;
    call.painter().PaintRect(call.capsule, pillar, kGrey);
  }
  return HandlerResult::kDone;
}

HandlerResult CannotEdit(CellCall& call) {
  const HandlerResult result = ShowReadOnly(call, "");
  if (call.capsule.canvas != nullptr) {
    const CanvasRect& r = call.capsule.rect;
    // The line runs from the top-right corner to the bottom-left one and is painted only when
    // there is a canvas.
    call.painter().PaintLine(call.capsule, r.right, r.top, r.left, r.bottom, kGrey);
  }
  return result;
}

HandlerResult Dummy(CellCall& call) {
  // Unlike ShowCaption, the caption goes through ShowReadOnly and its result is answered.
  return ShowReadOnly(call, CellCaption(call.cell));
}

// --- Pop-up menu items. Their commands come to the sheet cell they were given on (HandleCell
// step 3); here they only take their state. ---

HandlerResult NoItem(CellCall& call) {
  SetFlag(call, kUserFlagDisabled, true);
  // Hidden unless the edit menu holds exactly one item.
  SetFlag(call, kUserFlagHidden, call.window().EditMenuItemCount() != 1);
  return ShowCaption(call);
}

HandlerResult PasteItem(CellCall& call) {
  const RowClipboard* clipboard = call.data().Clipboard();
  // Enabled only when a clipboard exists and it can paste into the record's category.
  const bool can = clipboard != nullptr && clipboard->CanPaste(call.record.category);
  SetFlag(call, kUserFlagDisabled, !can);
  return ShowCaption(call);
}

HandlerResult ClearItem(CellCall& call) {
  // Clear follows the kRangeMayClear flag of the range of the record's category.
  const bool can = (RangeOf(call.record.category).flags & kRangeMayClear) != 0;
  SetFlag(call, kUserFlagDisabled, !can);
  return ShowCaption(call);
}

// Carry up and down, delete and insert are not offered in this program.
HandlerResult NotOffered(CellCall& call) {
  SetFlag(call, kUserFlagDisabled, true);
  return ShowCaption(call);
}

}  // namespace

void RegisterMiscLabels(LabelTable& table) {
  table.Set(CL_Null, NullCell);
  table.Set(Flex0, ShowCaption);
  // CL_FlexMarking marks the soft-key functions a model lacks: soft_key_labels.cpp.
  table.Set(CL_EeDebugWin_Adr, EeAddress);
  // All 16 byte columns share EeByte, which tells them apart by the label's distance from
  // CL_EeDebugWin_0.
  table.SetRange(CL_EeDebugWin_0, CL_EeDebugWin_F, EeByte);
  table.Set(CL_Free_Byte_Dec, FreeByteDec);
  table.Set(CL_Free_Byte_Hex, NullCell);
  table.Set(CL_PMenu_NoItem, NoItem);
  table.Set(CL_PMenu_Paste, PasteItem);
  table.Set(CL_PMenu_Clear, ClearItem);
  table.SetRange(CL_PMenu_CarryUp, CL_PMenu_CarryDown, NotOffered);
  table.SetRange(CL_PMenu_Delete, CL_PMenu_Insert, NotOffered);
  table.Set(CL_Misc_ChNo_0Base, ChannelNumber0);
  table.Set(CL_Misc_ChNo_1Base, ChannelNumber1);
  table.Set(CL_Misc_QuarterPillar, QuarterPillar);
  table.Set(CL_CannotEdit, CannotEdit);
  table.Set(CL_Dummy, Dummy);
}
