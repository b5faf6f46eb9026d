// The radio set and configuration settings (CL_RadioSet_*, CL_ComConf_*): scanning and watch,
// display and keys, speaker and horn, noise cancelling, the flash light and the microphone
// dial. The soft keys live in soft_key_labels.cpp.

#include "base/event_codes.h"
#include "base/event_manager.h"
#include "radio/setting_cells.h"
#include "radio/settings_labels.h"

namespace {

constexpr auto kNoScan = BitClear<0x09E8, 4>;
constexpr auto kNoWeather = BitClear<0x09E8, 1>;
constexpr auto kNoRxSpeaker = BitClear<0x0CD0, 4>;
constexpr auto kNoHorn = BitClear<0x0CD0, 1>;

// The watch mode chooses between dual and tri watch, so it matters only with both.
bool NotBothWatches(const EepromImage& image) {
  return (image.GetByte(0x09E9) & 0xC0) != 0xC0;
}

bool NoFlashLight(const EepromImage& image) {
  return image.GetByte(0x0949) == 0;
}

void RepaintDependants(CellCall&, bool changed) {
  if (changed) CurrentEventManager().Post(kEvRepaintBound);
}

// The microphone dial's four actions at 0x0922-0x0925; the soft keys follow at 0x0926.
inline constexpr int32_t kDialActions = 4;

const SettingEntry kConfigSettings[] = {
    List(CL_RadioSet_ScanType, Byte(0x091E), "GI_Sheet_Sel_ScanType").Grey(kNoScan),
    OnOff(CL_RadioSet_ScanTimer, Byte(0x091F)).Grey(kNoScan),
    Timer(CL_RadioSet_ScanSpeed, Byte(0x09F1), 1000, 50, 200).Grey(kNoScan),
    List(CL_RadioSet_Dwtw, Byte(0x0920), "GI_Sheet_Sel_DualTri").Grey(NotBothWatches),
    List(CL_RadioSet_WxAlert, Byte(0x0921), "GI_Sheet_Sel_WxAlert").Grey(kNoWeather),

    List(CL_ComConf_Backlight, Byte(0x090F), "GI_Sheet_Sel_Backlight"),
    List(CL_ComConf_Contrast, Byte(0x0910), "GI_Sheet_Sel_Contrast"),
    OnOff(CL_ComConf_KeyBeep, Byte(0x0912)),
    TimeOffset(CL_ComConf_UtcOffset, SignedWord(0x0942)),
    List(CL_ComConf_RxSpeaker, Byte(0x0946), "GI_Sheet_Sel_RxSp").Grey(kNoRxSpeaker),
    List(CL_ComConf_Monitor, Byte(0x094D), "GI_Sheet_Sel_Monitor"),
    List(CL_ComConf_Unit, Byte(0x0950), "GI_Sheet_Sel_Unit"),
    List(CL_ComConf_Horn, Byte(0x0945), "GI_Sheet_Sel_Horn").Grey(kNoHorn),
    // Kept in tens of hertz, set in steps of 50 Hz.
    Integer(CL_ComConf_HornFreq, Byte(0x09F2).Scaled(10, 1), 200, 700).Step(50).Grey(kNoHorn),
    OnOff(CL_ComConf_NoiseCancel_Tx, Byte(0x093B)),
    List(CL_ComConf_NoiseCancel_Rx, Byte(0x093A), "GI_Sheet_Sel_NcRx"),

    OnOff(CL_ComConf_Flash_Function, Byte(0x0949)).After(RepaintDependants),
    List(CL_ComConf_Flash_AutoOff, Byte(0x094A), "GI_Sheet_Sel_Flash_AutoOFF").Grey(NoFlashLight),
    List(CL_ComConf_Flash_Cycle, Byte(0x094B), "GI_Sheet_Sel_Flash_Cycle").Grey(NoFlashLight),
    OnOff(CL_ComConf_Flash_Alarm, Byte(0x094C)).Grey(NoFlashLight),

    List(CL_ComConf_KeyAssign_Dial, Byte(0x0922).Rows(kDialActions, 1), "GI_Sheet_Sel_KeyAs_Dial"),
};

}  // namespace

void RegisterConfigSettingLabels(LabelTable& table) {
  RegisterSettings(table, kConfigSettings);
}
