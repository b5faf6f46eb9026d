// The ATIS settings (CL_ComAtis_*): the 10-digit ATIS ID with its check byte, and where and
// how the radio sends it.

#include "radio/setting_cells.h"
#include "radio/settings_labels.h"

namespace {

using namespace memory_map;

int AtisId(CellCall& call) {
  return IdWithCheckByte(call, kAtisId, kAtisIdDigits, nullptr);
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
