// The factory settings of the maker sheet (CL_MakerR_*): factory switches, the radio's
// internal timers and the synthesizer options.

#include "radio/setting_cells.h"
#include "radio/settings_labels.h"

namespace {

constexpr const char* kPllList = "GI_Sheet_Sel_PLLOpt";

const SettingEntry kMakerSettings[] = {
    OnOff(CL_MakerR_AdjMode, Bit(0x09E8, 6)),
    OnOff(CL_MakerR_Initial, Bit(0x09E8, 7)),
    OnOff(CL_MakerR_TestMode, Bit(0x0CD8, 0)),
    OnOff(CL_MakerR_NoiseCancelF, Bit(0x09E9, 3)),

    Timer(CL_MakerR_TX_Mute_Timer, Byte(0x09F6), 1000, 0, 255),
    Timer(CL_MakerR_RX_Mute_Timer, Byte(0x09F7), 1000, 0, 255),
    Timer(CL_MakerR_Transient_Timer, Byte(0x09F3), 1000, 0, 255),
    // These words count milliseconds; the cells edit hundredths of a second.
    Timer(CL_MakerR_DwTw_Timer, Word(0x09F4).Scaled(1, 10), 100, 80, 150),
    Timer(CL_MakerR_Ch70w_Timer, Word(0x0CDC).Scaled(1, 10), 100, 50, 300),
    Timer(CL_MakerR_PS_OFF_Timer, Word(0x0CE6).Scaled(1, 10), 100, 1, 255),
    Timer(CL_MakerR_PS_ON_Timer1, Word(0x0CE2).Scaled(1, 10), 100, 1, 255),
    Timer(CL_MakerR_PS_ON_Timer2, Word(0x0CE4).Scaled(1, 10), 100, 1, 255),
    Timer(CL_MakerR_GpsPS_OFF_Timer1, Word(0x0CE8), 1, 2, 10),
    Timer(CL_MakerR_GpsPS_ON_Timer1, Word(0x0CEA), 1, 2, 10),
    Timer(CL_MakerR_GpsPS_OFF_Timer2, Word(0x0CEC), 1, 10, 120),
    Timer(CL_MakerR_GpsPS_ON_Timer2, Word(0x0CEE), 1, 10, 120),

    List(CL_MakerR_TX_PLLOpt1, Byte(0x0A12), kPllList),
    List(CL_MakerR_TX_PLLOpt2, Byte(0x0A13), kPllList),
    List(CL_MakerR_RX_PLLOpt1, Byte(0x0A14), kPllList),
};

}  // namespace

void RegisterMakerSettingLabels(LabelTable& table) {
  RegisterSettings(table, kMakerSettings);
}
