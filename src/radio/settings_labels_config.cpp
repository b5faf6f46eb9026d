// The radio set and configuration settings (CL_RadioSet_*, CL_ComConf_*): scanning and watch,
// display and keys, speaker and horn, noise cancelling, the flash light and the microphone
// dial. The soft keys live in soft_key_labels.cpp.

#include "base/event_codes.h"
#include "base/event_manager.h"
#include "radio/setting_cells.h"
#include "radio/settings_labels.h"

namespace {

using namespace memory_map;

constexpr auto kNoScan = BitClear<kScanFunction>;
constexpr auto kNoWeather = BitClear<kWxPlanOn>;
constexpr auto kNoRxSpeaker = BitClear<kRxSpeaker>;
constexpr auto kNoHorn = BitClear<kHorn>;

// The watch mode chooses between dual and tri watch, so it matters only with both.
bool NotBothWatches(const EepromImage& image) {
  static_assert(kDualWatch.address == kTriWatch.address);
  const auto both = static_cast<uint8_t>(kDualWatch.mask() | kTriWatch.mask());
  return (image.GetByte(kDualWatch.address) & both) != both;
}

bool NoFlashLight(const EepromImage& image) {
  return image.GetByte(kFlashFunction) == 0;
}

void RepaintDependants(CellCall& call, bool changed) {
  if (changed) call.events().Post(kEvRepaintBound);
}

const SettingEntry kConfigSettings[] = {
    List(CL_RadioSet_ScanType, Byte(kScanType), "GI_Sheet_Sel_ScanType").Grey(kNoScan),
    OnOff(CL_RadioSet_ScanTimer, Byte(kScanTimer)).Grey(kNoScan),
    Timer(CL_RadioSet_ScanSpeed, Byte(kScanSpeed), 1000, 50, 200).Grey(kNoScan),
    List(CL_RadioSet_Dwtw, Byte(kWatchType), "GI_Sheet_Sel_DualTri").Grey(NotBothWatches),
    List(CL_RadioSet_WxAlert, Byte(kWxAlert), "GI_Sheet_Sel_WxAlert").Grey(kNoWeather),

    List(CL_ComConf_Backlight, Byte(kBacklight), "GI_Sheet_Sel_Backlight"),
    List(CL_ComConf_Contrast, Byte(kContrast), "GI_Sheet_Sel_Contrast"),
    OnOff(CL_ComConf_KeyBeep, Byte(kKeyBeep)),
    TimeOffset(CL_ComConf_UtcOffset, SignedWord(kUtcOffset)),
    List(CL_ComConf_RxSpeaker, Byte(kRxSpeakerOutput), "GI_Sheet_Sel_RxSp").Grey(kNoRxSpeaker),
    List(CL_ComConf_Monitor, Byte(kMonitorKey), "GI_Sheet_Sel_Monitor"),
    List(CL_ComConf_Unit, Byte(kDistanceUnit), "GI_Sheet_Sel_Unit"),
    List(CL_ComConf_Horn, Byte(kHornKind), "GI_Sheet_Sel_Horn").Grey(kNoHorn),
    // Kept in tens of hertz, set in steps of 50 Hz.
    Integer(CL_ComConf_HornFreq, Byte(kHornPitch).Scaled(10, 1), 200, 700).Step(50).Grey(kNoHorn),
    OnOff(CL_ComConf_NoiseCancel_Tx, Byte(kNoiseCancelTx)),
    List(CL_ComConf_NoiseCancel_Rx, Byte(kNoiseCancelRx), "GI_Sheet_Sel_NcRx"),

    OnOff(CL_ComConf_Flash_Function, Byte(kFlashFunction)).After(RepaintDependants),
    List(CL_ComConf_Flash_AutoOff, Byte(kFlashAutoOff), "GI_Sheet_Sel_Flash_AutoOFF")
        .Grey(NoFlashLight),
    List(CL_ComConf_Flash_Cycle, Byte(kFlashCycle), "GI_Sheet_Sel_Flash_Cycle").Grey(NoFlashLight),
    OnOff(CL_ComConf_Flash_Alarm, Byte(kFlashAlarm)).Grey(NoFlashLight),

    // The microphone dial's actions; the soft keys follow them (soft_key_labels.cpp).
    List(CL_ComConf_KeyAssign_Dial, Byte(kDialActions).Rows(kDialActionCount, 1),
         "GI_Sheet_Sel_KeyAs_Dial"),
};

}  // namespace

void RegisterConfigSettingLabels(LabelTable& table) {
  RegisterSettings(table, kConfigSettings);
}
