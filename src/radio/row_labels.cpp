// The cells of the other row tables: free channels (CL_Fch_*), DSC individual IDs
// (CL_DscIndId_*) and waypoints (CL_Waypt_*).
//
// Every cell works on the row's position record and commits a change by storing it.

#include <algorithm>
#include <string>
#include <string_view>

#include "base/event_manager.h"
#include "radio/frequency_format.h"
#include "radio/label_dispatch.h"
#include "radio/list_format.h"
#include "radio/maritime_id.h"
#include "radio/position_format.h"
#include "radio/text_format.h"
#include "radio/value_format.h"
#include "sheet/selection_list_cache.h"

namespace {

inline constexpr int kDscIdDigits = 9;

template <size_t N>
std::string_view Bytes(const std::array<uint8_t, N>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), N};
}

// A fixed-width text field of the record, edited with the character set. True when changed.
template <size_t N>
bool TextField(CellCall& call, std::array<uint8_t, N>& field, TextCharSet set,
               HandlerResult* result) {
  const FormatAnswer<std::string> answer = FormatText(call.capsule, Bytes(field), set);
  *result = answer.result;
  if (!answer.value) return false;
  for (size_t i = 0; i < N; ++i) {
    field[i] = i < answer.value->size() ? static_cast<uint8_t>((*answer.value)[i]) : ' ';
  }
  return true;
}

// --- Free channels ---

HandlerResult Frequency(CellCall& call, FrequencyCell which) {
  PositionRecord& record = call.record;
  const FrequencyAnswer answer =
      FormatFrequency(call.capsule, which, record.receive_hz, record.transmit_hz);
  if (answer.receive || answer.transmit) {
    record.receive_hz = answer.receive.value_or(record.receive_hz);
    record.transmit_hz = answer.transmit.value_or(record.transmit_hz);
    record.state &= static_cast<uint8_t>(~(kStateReceiveBlank | kStateTransmitBlank));
    record.Commit();
  }
  return answer.result;
}

HandlerResult ReceiveFrequency(CellCall& call) {
  return Frequency(call, FrequencyCell::kReceive);
}

HandlerResult TransmitFrequency(CellCall& call) {
  return Frequency(call, FrequencyCell::kTransmit);
}

HandlerResult FreeChannelName(CellCall& call) {
  HandlerResult result = HandlerResult::kDone;
  if (TextField(call, call.record.free_name, TextCharSet::kName, &result)) call.record.Commit();
  return result;
}

// --- DSC individual IDs ---

// Whether a row before this one holds the same ID in use.
bool EarlierHoldsSameId(const PositionRecord& record) {
  const std::string id = DigitIdText(record.dsc_id, kDscIdDigits);
  PositionRecord other;
  for (int32_t q = 0; q < record.position; ++q) {
    other.Load(*record.image, kPosDscIndId, q);
    if (other.InUse() && DigitIdText(other.dsc_id, kDscIdDigits) == id) return true;
  }
  return false;
}

// The 9-digit ID. An ID that an earlier row holds already is a warning: calls would go to the
// first of them.
HandlerResult DscId(CellCall& call) {
  PositionRecord& record = call.record;
  const FormatAnswer<DigitId> answer = FormatDigitId(call.capsule, record.dsc_id, kDscIdDigits);
  if (answer.value) {
    record.dsc_id = *answer.value;
    record.Commit();
    call.events().Post(kEvRepaintLabel, 0, CL_DscIndId_Id);
  }
  // What the entered ID stands for (ship, group, coast station...), on the status line; a
  // refused entry says why instead (the format's status text).
  if (call.capsule.edit_mode != kEditNone && call.capsule.status_text.empty()) {
    PostStatusText(call.events(),
                   MaritimeIdShownText(call.texts(), DigitIdText(record.dsc_id, kDscIdDigits)));
  }
  if (record.InUse() && record.image != nullptr &&
      channel_map::IsValidPosition(record.category, record.position) &&
      EarlierHoldsSameId(record)) {
    MarkCell(call, kCapsuleWarning, MarkReason::kSameIdEarlier);
  }
  return answer.result;
}

// Individual or group. An ID that starts with a digit other than 0 decides it by itself; then
// the cell is read-only.
HandlerResult DscIdKind(CellCall& call) {
  PositionRecord& record = call.record;
  SelectionListCache& lists = call.data().SelectionLists();
  const std::string list = "GI_Sheet_Sel_Misc_Dsc_AdrType";
  const auto value = static_cast<int32_t>(record.dsc_attribute);
  if (record.attribute_derived & 1) return ShowReadOnly(call, lists.Text(list, kListLabel, value));
  const FormatAnswer<int32_t> answer = FormatSelection(call.capsule, lists, list, value);
  if (answer.value && *answer.value != value) {
    record.dsc_attribute = static_cast<uint32_t>(*answer.value);
    record.Commit();
  }
  return answer.result;
}

// The station's name; an ID without a name is an error.
HandlerResult DscIdName(CellCall& call) {
  HandlerResult result = HandlerResult::kDone;
  if (TextField(call, call.record.text, TextCharSet::kComment, &result)) call.record.Commit();
  if (StoredTextView(Bytes(call.record.text)).empty()) {
    // Widened first: a request may name any position, even the largest number.
    MarkCell(call, kCapsuleError, MarkReason::kNameMissing, int64_t{call.record.position} + 1);
  }
  return result;
}

// --- Waypoints ---

// An edit puts an unused waypoint into use; stored unused, the edit would be thrown away.
void CommitWaypoint(PositionRecord& record) {
  record.state |= kStateInUse;
  record.Commit();
}

HandlerResult WaypointName(CellCall& call) {
  HandlerResult result = HandlerResult::kDone;
  if (TextField(call, call.record.waypoint_name, TextCharSet::kComment, &result)) {
    CommitWaypoint(call.record);
  }
  return result;
}

HandlerResult WaypointPosition(CellCall& call, PositionAxis axis) {
  PositionRecord& record = call.record;
  int32_t& value = axis == PositionAxis::kLatitude ? record.latitude : record.longitude;
  const FormatAnswer<int32_t> answer = FormatPosition(call.capsule, axis, value);
  if (answer.value) {
    value = *answer.value;
    CommitWaypoint(record);
  }
  return answer.result;
}

HandlerResult WaypointLatitude(CellCall& call) {
  return WaypointPosition(call, PositionAxis::kLatitude);
}

HandlerResult WaypointLongitude(CellCall& call) {
  return WaypointPosition(call, PositionAxis::kLongitude);
}

}  // namespace

void RegisterRowLabels(LabelTable& table) {
  table.Set(CL_Fch_FreqR, ReceiveFrequency);
  table.Set(CL_Fch_FreqT, TransmitFrequency);
  table.Set(CL_Fch_ChName, FreeChannelName);

  table.Set(CL_DscIndId_Id, DscId);
  table.Set(CL_DscIndId_Atr, DscIdKind);
  table.Set(CL_DscIndId_Comment, DscIdName);

  table.Set(CL_Waypt_Name, WaypointName);
  table.Set(CL_Waypt_Lat, WaypointLatitude);
  table.Set(CL_Waypt_Lon, WaypointLongitude);
}
