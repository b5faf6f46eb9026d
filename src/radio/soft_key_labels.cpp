// The soft keys (CL_ComConf_KeyAssign_SoftKey): twenty keys, each assigned one function from a
// list that depends on the model, and the marks of that list (CL_FlexMarking).
//
// A function the radio lacks, because the feature it belongs to is switched off or missing
// on the model, is still offered but marked: the key's cell carries the error mark, and in
// the drop-down list the function is drawn in the marked colour.

#include <string>

#include "radio/list_format.h"
#include "radio/setting_cells.h"
#include "radio/settings_labels.h"
#include "radio/value_format.h"
#include "sheet/selection_list_cache.h"

namespace {

using namespace memory_map;

// The colour index of a marked item in a drop-down list.
inline constexpr int kMarkedItem = 3;

// Function values whose feature can be missing.
enum SoftKeyFunction : int32_t {
  kFnScan = 0,
  kFnWatch = 1,
  kFnPublicAddress = 4,
  kFnRxSpeaker = 5,
  kFnHorn = 6,
  kFnIntercom = 7,
  kFnAquaQuake = 9,
  kFnScanType = 10,
};

bool IsHandheld(int model) {
  return model >= 7;
}

// The list of soft-key functions for the model: handheld USA, handheld others, mobile USA
// and Australia, mobile others.
std::string SoftKeyList(int model) {
  if (model == 7 || model == 12 || model == 13) return "GI_Sheet_Sel_KeyAs_SkeyHU";
  if (IsHandheld(model)) return "GI_Sheet_Sel_KeyAs_SkeyHE";
  if (model == 0 || model == 6) return "GI_Sheet_Sel_KeyAs_SkeyMU";
  return "GI_Sheet_Sel_KeyAs_SkeyME";
}

bool BitSet(const EepromImage& image, ImageBit bit) {
  return (image.GetByte(bit.address) & bit.mask()) != 0;
}

// Whether the radio can carry out the function with the image's feature switches.
bool Available(const EepromImage& image, int model, int32_t function) {
  switch (function) {
    case kFnScan:
      return BitSet(image, kScanFunction);
    case kFnWatch:
      return BitSet(image, kDualWatch) || BitSet(image, kTriWatch);
    case kFnAquaQuake:
      return BitSet(image, kAquaQuake);
    case kFnScanType:
      return !IsHandheld(model) || BitSet(image, kScanFunction);
    case kFnIntercom:
      return BitSet(image, kIntercom);
    case kFnPublicAddress:
      return BitSet(image, kPublicAddress);
    case kFnRxSpeaker:
      return BitSet(image, kRxSpeaker);
    case kFnHorn:
      return BitSet(image, kHorn);
    default:
      return true;
  }
}

HandlerResult SoftKey(CellCall& call) {
  const int32_t key = call.position();
  if (key < 0 || key >= kSoftKeyCount) return RefuseInput(call, "");
  EepromImage& image = call.data().WorkingImage();
  const int model = call.data().ModelType();
  const int32_t address = kSoftKeys + key;
  const int32_t value = image.GetByte(address);
  const FormatAnswer<int32_t> answer = FormatSelection(call.capsule, call.data().SelectionLists(),
                                                       SoftKeyList(model), value, CL_FlexMarking);
  int32_t assigned = value;
  if (answer.value && *answer.value != value) {
    assigned = *answer.value & 0xFF;
    image.SetByte(address, static_cast<uint8_t>(assigned));
  }
  if (!Available(image, model, assigned)) {
    MarkCell(call, kCapsuleError, MarkReason::kKeyNotAvailable);
  }
  return answer.result;
}

// An item of a list: its caption, marked when the list belongs to a soft key and the radio
// lacks the item's function.
HandlerResult FlexMarking(CellCall& call) {
  ShowText(call.capsule, CellCaption(call.cell));
  const CellCapsule* owner = call.capsule.owner;
  if (owner == nullptr || owner->cell == nullptr) return HandlerResult::kDone;
  if (owner->cell->label != CL_ComConf_KeyAssign_SoftKey) return HandlerResult::kDone;
  if (!Available(call.data().WorkingImage(), call.data().ModelType(), call.cell.index)) {
    call.capsule.colour_index = kMarkedItem;
    MarkCell(call, kCapsuleError, MarkReason::kKeyNotAvailable);
  }
  return HandlerResult::kDone;
}

}  // namespace

void RegisterSoftKeyLabels(LabelTable& table) {
  table.Set(CL_ComConf_KeyAssign_SoftKey, SoftKey);
  table.Set(CL_FlexMarking, FlexMarking);
}
