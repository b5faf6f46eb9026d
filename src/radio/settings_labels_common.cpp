// The common settings (CL_ComCom_*): the clone comment, the channel plans with their display
// symbols, the functions the radio offers, the transmit time-out, the remote microphone ID,
// inactivity timers, beeps and battery saving.

#include <string>
#include <string_view>

#include "base/event_codes.h"
#include "base/event_manager.h"
#include "radio/list_format.h"
#include "radio/setting_cells.h"
#include "radio/settings_labels.h"
#include "radio/text_format.h"
#include "radio/value_format.h"

namespace {

using namespace memory_map;

std::string ReadBytes(const EepromImage& image, int32_t address, int32_t length) {
  std::string bytes;
  for (int32_t i = 0; i < length; ++i)
    bytes.push_back(static_cast<char>(image.GetByte(address + i)));
  return bytes;
}

void WriteBytes(EepromImage& image, int32_t address, std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    image.SetByte(address + static_cast<int32_t>(i), static_cast<uint8_t>(bytes[i]));
  }
}

// The comment a clone file carries, 16 printable characters.
HandlerResult CloneComment(CellCall& call) {
  EepromImage& image = call.data().WorkingImage();
  const std::string stored = ReadBytes(image, kCloneComment, kCloneCommentLength);
  const FormatAnswer<std::string> answer =
      FormatText(call.capsule, stored, TextCharSet::kPrintable);
  if (answer.value && *answer.value != stored) WriteBytes(image, kCloneComment, *answer.value);
  return answer.result;
}

// The symbol the radio shows for a channel plan, chosen from the plan's list of the model.
HandlerResult LcdSymbol(CellCall& call) {
  const int32_t row = call.position();
  if (row < 0 || row >= kLcdSymbolRows) return RefuseInput(call, "");
  EepromImage& image = call.data().WorkingImage();
  const int32_t address = kLcdSymbols + kLcdSymbolLength * row;
  const int value = GroupCodeValue(ReadBytes(image, address, kLcdSymbolLength));
  const FormatAnswer<int32_t> answer =
      FormatSelection(call.capsule, call.data().SelectionLists(),
                      LcdUserSetListKey(call.data().ModelType(), row), value);
  if (answer.value && *answer.value != value) {
    WriteBytes(image, address, GroupCodeText(*answer.value));
  }
  return answer.result;
}

// A switch that other cells of the same sheet depend on: they change colour with it.
void RepaintDependants(CellCall& call, bool changed) {
  if (changed) call.events().Post(kEvRepaintBound);
}

constexpr auto kNoBeep = BitClear<kBeepVolume>;
constexpr auto kNoTimeOut = BitClear<kTimeOutFunction>;

const SettingEntry kCommonSettings[] = {
    OnOff(CL_ComCom_VolBeep, Bit(kBeepVolume)).After(RepaintDependants),
    Timer(CL_ComCom_VolTimer, Byte(kBeepLength), 1000, 120, 255).Grey(kNoBeep),

    Fixed(CL_ComCom_Int, "On"),
    OnOff(CL_ComCom_Usa, Bit(kUsaPlanOn)),
    OnOff(CL_ComCom_Canada, Bit(kCanPlanOn)),
    OnOff(CL_ComCom_Wx, Bit(kWxPlanOn)),
    Fixed(CL_ComCom_LcdWx, "WX"),

    OnOff(CL_ComCom_InterComF, Bit(kIntercom)),
    OnOff(CL_ComCom_PublicAddressF, Bit(kPublicAddress)),
    OnOff(CL_ComCom_HornF, Bit(kHorn)),
    OnOff(CL_ComCom_RxSpeakerF, Bit(kRxSpeaker)),
    OnOff(CL_ComCom_AquaQuakeF, Bit(kAquaQuake)),
    OnOff(CL_ComCom_ScanF, Bit(kScanFunction)),
    OnOff(CL_ComCom_DualWatchF, Bit(kDualWatch)),
    OnOff(CL_ComCom_TriWatchF, Bit(kTriWatch)),

    OnOff(CL_ComCom_TotF, Bit(kTimeOutFunction)).After(RepaintDependants),
    Integer(CL_ComCom_TotTimer, Word(kTimeOutTimer), 0, 600).Grey(kNoTimeOut),
    OnOff(CL_ComCom_TotAlarm, Bit(kTimeOutAlarm)).Grey(kNoTimeOut),

    List(CL_ComCom_PttScan, Bit(kPttScan), "GI_Sheet_Sel_Misc_I_Accept"),
    OnOff(CL_ComCom_BandEx, Bit(kBandExchange)),
    // The byte holds the ID less one: 0-68 for the IDs 1-69.
    Integer(CL_ComCom_RemoteID, Byte(kRemoteId), 0, 68).Offset(1),
    List(CL_ComCom_InactivityTimer, Byte(kInactivityTimer), "GI_Sheet_Sel_Inactivity_Timer"),
    List(CL_ComCom_InactivityTimer_Dsc, Byte(kInactivityTimerDsc),
         "GI_Sheet_Sel_Inactivity_Timer_Dsc"),

    OnOff(CL_ComCom_PowSaveCh, Bit(kPowerSaveChannel)),
    OnOff(CL_ComCom_PowSaveScan, Bit(kPowerSaveScan)),
    OnOff(CL_ComCom_PowSaveDw, Bit(kPowerSaveWatch)),
    // Kept in milliseconds, edited in tenths of a second.
    Timer(CL_ComCom_PowSave1st, Word(kPowerSaveFirst).Scaled(1, 100), 10, 50, 255),
    Timer(CL_ComCom_PowSave2nd, Word(kPowerSaveSecond), 1, 0, 255).OffAllowed(),
};

}  // namespace

void RegisterCommonSettingLabels(LabelTable& table) {
  table.Set(CL_ComCom_CloneComment, CloneComment);
  table.Set(CL_ComCom_LcdSymbol, LcdSymbol);
  RegisterSettings(table, kCommonSettings);
}
