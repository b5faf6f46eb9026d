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

inline constexpr int32_t kCloneComment = 0x0D3B;
inline constexpr int32_t kCloneCommentLength = 16;

// The 5-character display symbol of each channel plan: row 0 USA, 1 INT, 2 CAN.
inline constexpr int32_t kLcdSymbols = 0x09D0;
inline constexpr int32_t kLcdSymbolLength = 5;
inline constexpr int32_t kLcdSymbolRows = 3;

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
int CloneComment(CellCall& call) {
  EepromImage& image = call.data().WorkingImage();
  const std::string stored = ReadBytes(image, kCloneComment, kCloneCommentLength);
  const FormatAnswer<std::string> answer =
      FormatText(call.capsule, stored, TextCharSet::kPrintable);
  if (answer.value && *answer.value != stored) WriteBytes(image, kCloneComment, *answer.value);
  return answer.result;
}

// The symbol the radio shows for a channel plan, chosen from the plan's list of the model.
int LcdSymbol(CellCall& call) {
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
void RepaintDependants(CellCall&, bool changed) {
  if (changed) CurrentEventManager().Post(kEvRepaintBound);
}

constexpr auto kNoBeep = BitClear<0x0CD8, 1>;
constexpr auto kNoTimeOut = BitClear<0x09E9, 5>;

const SettingEntry kCommonSettings[] = {
    OnOff(CL_ComCom_VolBeep, Bit(0x0CD8, 1)).After(RepaintDependants),
    Timer(CL_ComCom_VolTimer, Byte(0x0CD9), 1000, 120, 255).Grey(kNoBeep),

    Fixed(CL_ComCom_Int, "ON"),
    OnOff(CL_ComCom_Usa, Bit(0x09E8, 0)),
    OnOff(CL_ComCom_Canada, Bit(0x09E8, 2)),
    OnOff(CL_ComCom_Wx, Bit(0x09E8, 1)),
    Fixed(CL_ComCom_LcdWx, "WX"),

    OnOff(CL_ComCom_InterComF, Bit(0x0CD0, 0)),
    OnOff(CL_ComCom_PublicAddressF, Bit(0x0CD0, 2)),
    OnOff(CL_ComCom_HornF, Bit(0x0CD0, 1)),
    OnOff(CL_ComCom_RxSpeakerF, Bit(0x0CD0, 4)),
    OnOff(CL_ComCom_AquaQuakeF, Bit(0x09E9, 2)),
    OnOff(CL_ComCom_ScanF, Bit(0x09E8, 4)),
    OnOff(CL_ComCom_DualWatchF, Bit(0x09E9, 6)),
    OnOff(CL_ComCom_TriWatchF, Bit(0x09E9, 7)),

    OnOff(CL_ComCom_TotF, Bit(0x09E9, 5)).After(RepaintDependants),
    Integer(CL_ComCom_TotTimer, Word(0x09EE), 0, 600).Grey(kNoTimeOut),
    OnOff(CL_ComCom_TotAlarm, Bit(0x09E9, 4)).Grey(kNoTimeOut),

    List(CL_ComCom_PttScan, Bit(0x09E8, 3), "GI_Sheet_Sel_Misc_I_Accept"),
    OnOff(CL_ComCom_BandEx, Bit(0x09E8, 5)),
    // The byte holds the ID less one: 0-68 for the IDs 1-69.
    Integer(CL_ComCom_RemoteID, Byte(0x093C), 0, 68).Offset(1),
    List(CL_ComCom_InactivityTimer, Byte(0x095C), "GI_Sheet_Sel_Inactivity_Timer"),
    List(CL_ComCom_InactivityTimer_Dsc, Byte(0x095D), "GI_Sheet_Sel_Inactivity_Timer_Dsc"),

    OnOff(CL_ComCom_PowSaveCh, Bit(0x0CD8, 5)),
    OnOff(CL_ComCom_PowSaveScan, Bit(0x0CD8, 4)),
    OnOff(CL_ComCom_PowSaveDw, Bit(0x0CD8, 3)),
    // Kept in milliseconds, edited in tenths of a second.
    Timer(CL_ComCom_PowSave1st, Word(0x0CDE).Scaled(1, 100), 10, 50, 255),
    Timer(CL_ComCom_PowSave2nd, Word(0x0CE0), 1, 0, 255).OffAllowed(),
};

}  // namespace

void RegisterCommonSettingLabels(LabelTable& table) {
  table.Set(CL_ComCom_CloneComment, CloneComment);
  table.Set(CL_ComCom_LcdSymbol, LcdSymbol);
  RegisterSettings(table, kCommonSettings);
}
