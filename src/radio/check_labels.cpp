// The check labels (CL_Check_*): one per sheet of the warning list, each drawing the cells of
// its sheet that can carry a mark and answering the worst mark found. The warning check of
// the main window runs them after every edit, so that the tree can flag the sheets that need
// attention before a clone write.

#include <cstdint>

#include "radio/handle_cell.h"
#include "radio/label_dispatch.h"
#include "radio/memory_map.h"
#include "radio/settings_labels.h"
#include "radio/value_format.h"

namespace {

// The mark of the cell (category, label) over the positions first..last: the error bit as
// soon as one position has it, else the warning bit when any position has that.
uint8_t WorstMark(CellHost& host, int32_t category, int32_t label, int32_t first, int32_t last) {
  uint8_t worst = 0;
  for (int32_t p = first; p <= last; ++p) {
    const uint8_t mark = CellCheckBits(host, category, label, p);
    if (mark & kCapsuleError) return kCapsuleError;
    worst |= mark;
  }
  return worst;
}

HandlerResult Answer(CellCall& call, uint8_t mark) {
  call.capsule.flags |= mark;
  ShowText(call.capsule, CellCaption(call.cell));
  return HandlerResult::kDone;
}

// A channel table: any priority or call channel that is skipped.
HandlerResult ChannelTable(CellCall& call, int32_t category) {
  const uint8_t mark =
      WorstMark(call.host, category, CL_ChList_Atr, 0, memory_map::kChannelPositions - 1);
  return Answer(call, mark & kCapsuleError);
}

HandlerResult IntChannels(CellCall& call) {
  return ChannelTable(call, CT_IntCh);
}

HandlerResult UsaChannels(CellCall& call) {
  return ChannelTable(call, CT_UsaCh);
}

HandlerResult CanChannels(CellCall& call) {
  return ChannelTable(call, CT_CanCh);
}

// Every weather channel skipped.
HandlerResult WeatherChannels(CellCall& call) {
  const uint8_t mark =
      WorstMark(call.host, CT_WxCh, CL_WX_ChAtr, 0, memory_map::kWxChannelCount - 1);
  return Answer(call, mark & kCapsuleError);
}

// The own MMSI is a group ID (an error), or another identity than a ship's (a warning).
HandlerResult SelfId(CellCall& call) {
  return Answer(call, CellCheckBits(call.host, kNoCategory, CL_ComDsc_SelfId, 0));
}

// A call type whose highest alarm volume is below its lowest.
HandlerResult DscCalls(CellCall& call) {
  uint8_t mark = 0;
  for (const int32_t label : {CL_DscCall_Alarm_Min, CL_DscCall_Alarm_Max}) {
    mark |= WorstMark(call.host, kNoCategory, label, 0, memory_map::kDscCallRows - 1);
  }
  mark &= kCapsuleError;
  return Answer(call, mark);
}

// DSC IDs: an ID held twice is a warning, a station without a name an error.
HandlerResult DscIds(CellCall& call) {
  const int32_t last = memory_map::kDscIdCount - 1;
  const uint8_t duplicate =
      WorstMark(call.host, CT_DscIndId, CL_DscIndId_Id, 0, last) & kCapsuleWarning;
  const uint8_t unnamed =
      WorstMark(call.host, CT_DscIndId, CL_DscIndId_Comment, 0, last) & kCapsuleError;
  return Answer(call, unnamed != 0 ? unnamed : duplicate);
}

// An ATIS ID that is no valid ATIS ID, or (outside the inland-waterways types) not the one
// made from the own MMSI: a warning.
HandlerResult AtisId(CellCall& call) {
  return Answer(call, CellCheckBits(call.host, kNoCategory, CL_ComAtis_AtisId, 0) &
                          (kCapsuleWarning | kCapsuleError));
}

inline constexpr int32_t kSoftKeyCount = 20;

// A soft key assigned a function the radio lacks.
HandlerResult SoftKeys(CellCall& call) {
  const uint8_t mark =
      WorstMark(call.host, kNoCategory, CL_ComConf_KeyAssign_SoftKey, 0, kSoftKeyCount - 1);
  return Answer(call, mark & kCapsuleError);
}

}  // namespace

void RegisterCheckLabels(LabelTable& table) {
  table.Set(CL_Check_Int_ChInh, IntChannels);
  table.Set(CL_Check_Usa_ChInh, UsaChannels);
  table.Set(CL_Check_Can_ChInh, CanChannels);
  table.Set(CL_Check_WX_ChInh, WeatherChannels);
  table.Set(CL_Check_Dsc_SelfId, SelfId);
  table.Set(CL_Check_Dsc_Call, DscCalls);
  table.Set(CL_Check_Dsc_Id, DscIds);
  table.Set(CL_Check_Conf_Softkey, SoftKeys);
  table.Set(CL_Check_Atis, AtisId);
}
