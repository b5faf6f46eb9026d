// The factory settings of the maker sheet (CL_MakerR_*): factory switches, the radio's
// internal timers and the synthesizer options.

#include "radio/setting_cells.h"
#include "radio/settings_labels.h"

namespace {

using namespace memory_map;

// The selection list shared by the three PLL option cells, so all three offer the same choices.
constexpr const char* kPllList = "GI_Sheet_Sel_PLLOpt";

// Each entry pairs a maker-sheet label with the image field it edits: OnOff entries a single bit,
// Timer entries a byte or word with its limits, and List entries a byte chosen from a named list.
// Unlike the power-save words, the GPS power-save words are not scaled.
const SettingEntry kMakerSettings[] = {
    OnOff(CL_MakerR_AdjMode, Bit(kAdjustMode)),
    OnOff(CL_MakerR_Initial, Bit(kInitialMode)),
    OnOff(CL_MakerR_TestMode, Bit(kTestMode)),
    OnOff(CL_MakerR_NoiseCancelF, Bit(kNoiseCancel)),

    Timer(CL_MakerR_TX_Mute_Timer, Byte(kTxMuteTimer), 1000, 0, 255),
    Timer(CL_MakerR_RX_Mute_Timer, Byte(kRxMuteTimer), 1000, 0, 255),
    Timer(CL_MakerR_Transient_Timer, Byte(kTransientTimer), 1000, 0, 255),
    // These words count milliseconds; the cells edit hundredths of a second.
    Timer(CL_MakerR_DwTw_Timer, Word(kWatchTimer).Scaled(1, 10), 100, 80, 150),
    Timer(CL_MakerR_Ch70w_Timer, Word(kCh70WatchTimer).Scaled(1, 10), 100, 50, 300),
    Timer(CL_MakerR_PS_OFF_Timer, Word(kPowerSaveOffTimer).Scaled(1, 10), 100, 1, 255),
    Timer(CL_MakerR_PS_ON_Timer1, Word(kPowerSaveOnTimer1).Scaled(1, 10), 100, 1, 255),
    Timer(CL_MakerR_PS_ON_Timer2, Word(kPowerSaveOnTimer2).Scaled(1, 10), 100, 1, 255),
    Timer(CL_MakerR_GpsPS_OFF_Timer1, Word(kGpsSaveOffTimer1), 1, 2, 10),
    Timer(CL_MakerR_GpsPS_ON_Timer1, Word(kGpsSaveOnTimer1), 1, 2, 10),
    Timer(CL_MakerR_GpsPS_OFF_Timer2, Word(kGpsSaveOffTimer2), 1, 10, 120),
    Timer(CL_MakerR_GpsPS_ON_Timer2, Word(kGpsSaveOnTimer2), 1, 10, 120),

    List(CL_MakerR_TX_PLLOpt1, Byte(kTxPllOption1), kPllList),
    List(CL_MakerR_TX_PLLOpt2, Byte(kTxPllOption2), kPllList),
    List(CL_MakerR_RX_PLLOpt1, Byte(kRxPllOption1), kPllList),
};

}  // namespace

// Registers every entry of kMakerSettings in the label table, so adding a cell to this sheet means
// adding an entry to that array.
void RegisterMakerSettingLabels(LabelTable& table) {
  RegisterSettings(table, kMakerSettings);
}
