// The DSC settings (CL_ComDsc_*): the own station's ID, DSC on the channel plans, replies,
// channel 70, the alarm table, and the DSC call table (CL_DscCall_*), whose 59 rows of 7
// bytes set per call type what is sent and received and how its alarm sounds.

#include <string>

#include "base/event_codes.h"
#include "base/event_manager.h"
#include "radio/list_format.h"
#include "radio/maritime_id.h"
#include "radio/model_types.h"
#include "radio/setting_cells.h"
#include "radio/settings_labels.h"
#include "radio/value_format.h"
#include "sheet/selection_list_cache.h"

namespace {

using namespace memory_map;

// A field of the DSC call table, in every row.
constexpr SettingField CallByte(int32_t offset) {
  return Byte(DscCallByte(0, offset)).Rows(kDscCallRows, kDscCallRowSize);
}
constexpr SettingField CallBits(int32_t offset, uint8_t mask) {
  return Bits(DscCallByte(0, offset), mask).Rows(kDscCallRows, kDscCallRowSize);
}

// A byte of an alarm record.
constexpr SettingField AlarmVolume(DscAlarm alarm) {
  return Byte(DscAlarmByte(alarm, kDscAlarmVolume));
}
constexpr SettingField AlarmStop(DscAlarm alarm) {
  return Bits(DscAlarmByte(alarm, kDscAlarmStop), kDscAlarmStopMask);
}

// The MMSI of the own station. An MMSI starting with one 0 is a group's ID, which a station
// cannot have as its own.
// Any other identity than a ship's MMSI (or a handheld's on a handheld set) is a warning,
// told on the status line when the ID is entered.
HandlerResult SelfId(CellCall& call) {
  std::string id;
  const HandlerResult result = IdWithCheckByte(call, kDscSelfId, kDscSelfIdDigits, &id);
  if (id.size() >= 2 && id[0] == '0' && id[1] != '0') {
    MarkCell(call, kCapsuleError, MarkReason::kGroupSelfId);
  }
  const std::string warning =
      SelfIdWarningText(call.texts(), id, IsHighFamily(call.data().ModelType()));
  if (!warning.empty() && (call.capsule.flags & kCapsuleError) == 0) {
    MarkCell(call, kCapsuleWarning, warning);
  }
  if (call.capsule.edit_mode != kEditNone && call.capsule.status_text.empty()) {
    PostStatusText(call.events(), warning);
  }
  return result;
}

// Channel 70 watch is kept in two bytes: a mode byte and, for mode 0, a power-saving switch.
// List value 0 off, 1 on, 2 on with power saving, 3 always on.
int Ch70WatchValue(const EepromImage& image) {
  const uint8_t mode = image.GetByte(kCh70WatchMode);
  if (mode == 0) return image.GetByte(kCh70WatchSaving) == 1 ? 1 : 0;
  return mode == 2 ? 3 : 2;
}

HandlerResult Ch70Watch(CellCall& call) {
  EepromImage& image = call.data().WorkingImage();
  const int model = call.data().ModelType();
  const bool us_list = model == 7 || model == 12 || model == 13;
  const std::string list = us_list ? "GI_Sheet_Sel_Ch70WatchU" : "GI_Sheet_Sel_Ch70WatchE";
  const int value = Ch70WatchValue(image);
  const FormatAnswer<int32_t> answer =
      FormatSelection(call.capsule, call.data().SelectionLists(), list, value);
  if (answer.value && *answer.value != value) {
    struct Bytes {
      uint8_t mode;
      uint8_t saving;
    };
    constexpr Bytes kStored[] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}};
    // A value the radio has no setting for is not written.
    if (*answer.value >= 0 && *answer.value < 4) {
      const Bytes& stored = kStored[*answer.value];
      image.SetByte(kCh70WatchMode, stored.mode);
      image.SetByte(kCh70WatchSaving, stored.saving);
    }
  }
  return answer.result;
}

// The alarm volume of a call type may range from its lowest to its highest volume; a highest
// below the lowest is an error, shown on both cells of the row.
void AlarmVolumeRange(CellCall& call, bool changed) {
  const int32_t row = call.position();
  if (row < 0 || row >= kDscCallRows) return;
  if (changed) {
    call.change_flags |= kChangeChannelAttributes;
    const int32_t partner =
        call.label() == CL_DscCall_Alarm_Min ? CL_DscCall_Alarm_Max : CL_DscCall_Alarm_Min;
    call.events().Post(kEvRepaintLabel, 0, partner);
  }
  const EepromImage& image = call.data().WorkingImage();
  if (image.GetByte(DscCallByte(row, kDscCallHighest)) <
      image.GetByte(DscCallByte(row, kDscCallLowest))) {
    MarkCell(call, kCapsuleError, MarkReason::kVolumesCrossed);
  }
}

constexpr const char* kShutdownList = "GI_Sheet_Sel_DSC_ALM_Shutdown";
constexpr const char* kChCallList = "GI_Sheet_Sel_ChCall";

const SettingEntry kDscSettings[] = {
    Able(CL_ComDsc_IntCh, Bit(kDscOnInt)),
    Able(CL_ComDsc_UsaCh, Bit(kDscOnUsa)).Grey(BitClear<kUsaPlanOn>),
    Able(CL_ComDsc_CanCh, Bit(kDscOnCan)).Grey(BitClear<kCanPlanOn>),
    Timer(CL_ComDsc_TScanTimer, Byte(kDscScanTimer), 1, 60, 180),
    List(CL_ComDsc_IndAutoAck, Bit(kAutoAckIndividual), "GI_Sheet_Sel_AutoAckInd"),
    List(CL_ComDsc_PosAutoAck, Bit(kAutoAckPosition), "GI_Sheet_Sel_AutoAck"),
    List(CL_ComDsc_TestAutoAck, Bit(kAutoAckTest), "GI_Sheet_Sel_AutoAck"),
    List(CL_ComDsc_Ch16Switch, Byte(kCh16Switch), "GI_Sheet_Sel_Ch16Sw"),
    List(CL_ComDsc_DscDataOutput, Byte(kDscDataOutput), "GI_Sheet_Sel_DscDataOutput"),
    List(CL_ComDsc_Ch70SqlLv, Byte(kCh70Squelch), "GI_Sheet_Sel_Ch70SqlLevel"),

    OnOff(CL_ComDsc_Alarm_OnOff_Safety, Bit(kAlarmSoundSafety)),
    OnOff(CL_ComDsc_Alarm_OnOff_Routine, Bit(kAlarmSoundRoutine)),
    OnOff(CL_ComDsc_Alarm_OnOff_Warning, Bit(kAlarmSoundWarning)),
    OnOff(CL_ComDsc_Alarm_OnOff_SelfTerm, Bit(kAlarmSoundSelfTerm)),
    OnOff(CL_ComDsc_Alarm_OnOff_Discrete, Bit(kAlarmSoundDiscrete)),

    // The alarm table: sound, volume, how it stops and whether the display flashes.
    Fixed(CL_ComDsc_Alarm_Kind_Tx, "TX"),
    Fixed(CL_ComDsc_Alarm_Kind_DistressTx, "Count + TX"),
    Fixed(CL_ComDsc_Alarm_Kind_NoMmsi, "Warning"),
    Fixed(CL_ComDsc_Alarm_Kind_PosCeases, "Warning"),
    Fixed(CL_ComDsc_Alarm_Kind_Pos4hr, "Warning"),
    Fixed(CL_ComDsc_Alarm_Kind_Pos23hr, "Warning"),
    Fixed(CL_ComDsc_Alarm_Kind_SelfTerm, "Self-Terminate"),
    Fixed(CL_ComDsc_Alarm_Kind_Discrete1, "Discrete1"),
    Fixed(CL_ComDsc_Alarm_Kind_Discrete2, "Discrete2"),
    Fixed(CL_ComDsc_Alarm_Kind_Inactivity, "Discrete1"),

    Integer(CL_ComDsc_Alarm_Vol_Tx, AlarmVolume(kAlarmTransmitting), 0, 100),
    Integer(CL_ComDsc_Alarm_Vol_DistressTx, AlarmVolume(kAlarmDistressSent), 0, 100),
    Integer(CL_ComDsc_Alarm_Vol_NoMmsi, AlarmVolume(kAlarmNoMmsi), 0, 100),
    Integer(CL_ComDsc_Alarm_Vol_PosCeases, AlarmVolume(kAlarmPositionLost), 0, 100),
    Integer(CL_ComDsc_Alarm_Vol_Pos4hr, AlarmVolume(kAlarmPosition4h), 0, 100),
    Integer(CL_ComDsc_Alarm_Vol_Pos23hr, AlarmVolume(kAlarmPosition23h), 0, 100),
    Integer(CL_ComDsc_Alarm_Vol_SelfTerm, AlarmVolume(kAlarmSelfTerminating), 0, 100),
    Integer(CL_ComDsc_Alarm_Vol_Discrete1, AlarmVolume(kAlarmDiscrete1), 0, 100),
    Integer(CL_ComDsc_Alarm_Vol_Discrete2, AlarmVolume(kAlarmDiscrete2), 0, 100),
    Integer(CL_ComDsc_Alarm_Vol_Inactivity, AlarmVolume(kAlarmInactivity), 0, 100),

    Fixed(CL_ComDsc_Alarm_Shutdown_Tx, "---"),
    Fixed(CL_ComDsc_Alarm_Shutdown_DistressTx, "---"),
    Fixed(CL_ComDsc_Alarm_Shutdown_NoMmsi, "Automatic"),
    // The high 4 bits of these bytes belong to the factory.
    List(CL_ComDsc_Alarm_Shutdown_PosCeases, AlarmStop(kAlarmPositionLost), kShutdownList),
    List(CL_ComDsc_Alarm_Shutdown_Pos4hr, AlarmStop(kAlarmPosition4h), kShutdownList),
    List(CL_ComDsc_Alarm_Shutdown_Pos23hr, AlarmStop(kAlarmPosition23h), kShutdownList),
    Fixed(CL_ComDsc_Alarm_Shutdown_SelfTerm, "Automatic"),
    Fixed(CL_ComDsc_Alarm_Shutdown_Discrete1, "Automatic"),
    Fixed(CL_ComDsc_Alarm_Shutdown_Discrete2, "Automatic"),
    Fixed(CL_ComDsc_Alarm_Shutdown_Inactivity, "Automatic"),

    Fixed(CL_ComDsc_Alarm_Visual_Tx, "Off"),
    Fixed(CL_ComDsc_Alarm_Visual_DistressTx, "On"),
    Fixed(CL_ComDsc_Alarm_Visual_NoMmsi, "Off"),
    Fixed(CL_ComDsc_Alarm_Visual_PosCeases, "Off"),
    Fixed(CL_ComDsc_Alarm_Visual_Pos4hr, "Off"),
    Fixed(CL_ComDsc_Alarm_Visual_Pos23hr, "Off"),
    Fixed(CL_ComDsc_Alarm_Visual_SelfTerm, "Off"),
    Fixed(CL_ComDsc_Alarm_Visual_Discrete1, "Off"),
    Fixed(CL_ComDsc_Alarm_Visual_Discrete2, "Off"),
    Fixed(CL_ComDsc_Alarm_Visual_Inactivity, "Off"),

    List(CL_ComDsc_AllCall_ChCall, Bit(kChannelCallAllShips), "GI_Sheet_Sel_ChCall_AllShips"),
    List(CL_ComDsc_GroupCall_ChCall, Bit(kChannelCallGroup), kChCallList),
    List(CL_ComDsc_IndvCall_ChCall, Bit(kChannelCallIndividual), kChCallList),

    // The call table, one row per call type and priority.
    OnOff(CL_DscCall_Tx, CallByte(kDscCallSend)),
    Fixed(CL_DscCall_Tx_ON, "On"),
    Fixed(CL_DscCall_Tx_OFF, "Off"),
    OnOff(CL_DscCall_Rx, CallByte(kDscCallReceive)),
    Fixed(CL_DscCall_Rx_ON, "On"),
    Fixed(CL_DscCall_Rx_OFF, "Off"),
    List(CL_DscCall_TxPow, CallByte(kDscCallPower), "GI_Sheet_Sel_DscCall_Power"),
    Fixed(CL_DscCall_Alarm_Distress, "Two tone"),
    Fixed(CL_DscCall_Alarm_Distress_ACK, "Distress ACK"),
    Fixed(CL_DscCall_Alarm_Urgency, "Urgency"),
    Fixed(CL_DscCall_Alarm_Urgency_ACK, "Urgency ACK"),
    Fixed(CL_DscCall_Alarm_Safety, "Routine"),
    Fixed(CL_DscCall_Alarm_Safety_ACK, "Routine ACK"),
    Integer(CL_DscCall_Alarm_Min, CallByte(kDscCallLowest), 0, 100).After(AlarmVolumeRange),
    Integer(CL_DscCall_Alarm_Max, CallByte(kDscCallHighest), 0, 100).After(AlarmVolumeRange),
    List(CL_DscCall_Alarm_Shutdown, CallBits(kDscCallAlarm, kDscCallStopMask), kShutdownList),
    OnOff(CL_DscCall_Alarm_Visual, CallBits(kDscCallAlarm, kDscCallFlashMask)),
};

}  // namespace

void RegisterDscSettingLabels(LabelTable& table) {
  table.Set(CL_ComDsc_SelfId, SelfId);
  table.Set(CL_ComDsc_Ch70Watch, Ch70Watch);
  RegisterSettings(table, kDscSettings);
}
