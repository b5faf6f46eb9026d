// The ATIS settings (CL_ComAtis_*): the 10-digit ATIS ID with its check byte, and where and
// how the radio sends it.

#include "radio/setting_cells.h"
#include "radio/settings_labels.h"

namespace {

inline constexpr int32_t kAtisId = 0x19B0;
inline constexpr int kAtisIdDigits = 10;

int AtisId(CellCall& call) {
  return IdWithCheckByte(call, kAtisId, kAtisIdDigits, nullptr);
}

const SettingEntry kAtisSettings[] = {
    List(CL_ComAtis_TxnoAtis, Bit(0x19C0, 3), "GI_Sheet_Sel_Misc_Accept"),
    List(CL_ComAtis_AtisHiPow, Bit(0x19C0, 4), "GI_Sheet_Sel_AtisHiPow"),
    Able(CL_ComAtis_IntCh, Bit(0x19C0, 1)),
    Able(CL_ComAtis_UsaCh, Bit(0x19C0, 0)).Grey(BitClear<0x09E8, 0>),
    Able(CL_ComAtis_CanCh, Bit(0x19C0, 2)).Grey(BitClear<0x09E8, 2>),
};

}  // namespace

void RegisterAtisSettingLabels(LabelTable& table) {
  table.Set(CL_ComAtis_AtisId, AtisId);
  RegisterSettings(table, kAtisSettings);
}
