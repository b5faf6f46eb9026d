// The ATIS settings (CL_ComAtis_*): the 10-digit ATIS ID with its check byte, and where and
// how the radio sends it.

#include <string>

#include "radio/maritime_id.h"
#include "radio/model_types.h"
#include "radio/setting_cells.h"
#include "radio/settings_labels.h"
#include "radio/text_format.h"

namespace {

using namespace memory_map;

// An ATIS ID that is not "9" and a European MID, or (outside the inland types) not "9" and the
// DSC self ID, is a warning, told on the status line when the ID is entered.
HandlerResult AtisId(CellCall& call) {
  std::string atis;
  const HandlerResult result = IdWithCheckByte(call, kAtisId, kAtisIdDigits, &atis);
  const EepromImage& image = call.data().WorkingImage();
  DigitId self{};
  for (size_t i = 0; i < self.size(); ++i) {
    self[i] = image.GetByte(kDscSelfId + kIdentityId + static_cast<int32_t>(i));
  }
  const std::string warning =
      AtisIdWarningText(call.texts(), atis, DigitIdText(self, kDscSelfIdDigits),
                        IsInlandType(call.data().ModelType()));
  if (!warning.empty()) MarkCell(call, kCapsuleWarning, warning);
  if (call.capsule.edit_mode != kEditNone && call.capsule.status_text.empty()) {
    PostStatusText(call.events(), warning);
  }
  return result;
}

const SettingEntry kAtisSettings[] = {
    List(CL_ComAtis_TxnoAtis, Bit(kAtisTxWithoutId), "GI_Sheet_Sel_Misc_Accept"),
    List(CL_ComAtis_AtisHiPow, Bit(kAtisHighPower), "GI_Sheet_Sel_AtisHiPow"),
    Able(CL_ComAtis_IntCh, Bit(kAtisOnInt)),
    Able(CL_ComAtis_UsaCh, Bit(kAtisOnUsa)).Grey(BitClear<kUsaPlanOn>),
    Able(CL_ComAtis_CanCh, Bit(kAtisOnCan)).Grey(BitClear<kCanPlanOn>),
};

}  // namespace

void RegisterAtisSettingLabels(LabelTable& table) {
  table.Set(CL_ComAtis_AtisId, AtisId);
  RegisterSettings(table, kAtisSettings);
}
