// The cells of channel rows: the INT, USA and CAN channel tables (CL_ChList_*), the DSC
// channel list (CL_DSC_*) and the weather channels (CL_WX_*).
//
// Every cell works on the row's position record and commits a change by storing it; the
// category gates of HandleCell have already dealt with skipped channels in the three tables.

#include <string>
#include <string_view>

#include "base/event_manager.h"
#include "radio/channel_frequencies.h"
#include "radio/frequency_format.h"
#include "radio/label_dispatch.h"
#include "radio/list_format.h"
#include "radio/text_format.h"
#include "radio/value_format.h"
#include "sheet/selection_list_cache.h"

namespace {

using memory_map::kMarinePositions;

inline constexpr int32_t kAppearingDscChannel = 16;  // the radio always offers channel 16

// A choice of a two-valued list over one channel bit (0 clear, 1 set). Returns whether the
// bit changed; the change is stored.
bool BitList(CellCall& call, const std::string& list, uint8_t bit, HandlerResult* result) {
  SelectionListCache& lists = call.data().SelectionLists();
  PositionRecord& record = call.record;
  const bool set = (record.channel_bits & bit) != 0;
  if (call.read_only) {
    *result = ShowReadOnly(call, lists.Text(list, kListLabel, set ? 1 : 0));
    return false;
  }
  const FormatAnswer<int32_t> answer = FormatSelection(call.capsule, lists, list, set ? 1 : 0);
  *result = answer.result;
  if (!answer.value || (*answer.value != 0) == set) return false;
  record.channel_bits =
      static_cast<uint8_t>(set ? record.channel_bits & ~bit : record.channel_bits | bit);
  record.Commit();
  return true;
}

HandlerResult BitCell(CellCall& call, const char* list, uint8_t bit) {
  HandlerResult result = HandlerResult::kDone;
  BitList(call, list, bit, &result);
  return result;
}

// A 10-character comment in the row's text, with the comment character set.
HandlerResult Comment(CellCall& call) {
  PositionRecord& record = call.record;
  const std::string_view stored(reinterpret_cast<const char*>(record.text.data()),
                                record.text.size());
  const FormatAnswer<std::string> answer = FormatText(call.capsule, stored, TextCharSet::kComment);
  if (answer.value) {
    for (size_t i = 0; i < record.text.size(); ++i) {
      record.text[i] = i < answer.value->size() ? static_cast<uint8_t>((*answer.value)[i]) : ' ';
    }
    record.Commit();
  }
  return answer.result;
}

// --- INT, USA and CAN channel tables ---

// "1  " for channel 1, "1A" for 1A; a free-channel position shows the free channel's name.
HandlerResult ChannelNumber(CellCall& call) {
  const PositionRecord& record = call.record;
  const int32_t p = record.position;
  if (!channel_map::IsValidPosition(record.category, p)) {
    ShowText(call.capsule, "");
    return HandlerResult::kDone;
  }
  if (p < kMarinePositions) {
    ShowText(call.capsule, std::to_string(p / 2) + (p % 2 == 1 ? "A" : "  "));
    return HandlerResult::kDone;
  }
  PositionRecord free_channel;
  free_channel.Load(*record.image, kPosFreeCh, p - kMarinePositions);
  std::string name;
  for (const uint8_t b : free_channel.free_name) {
    name += (b >= 32 && b <= 126) ? static_cast<char>(b) : ' ';
  }
  ShowText(call.capsule, name + " ");
  return HandlerResult::kDone;
}

std::string DesignationText(SelectionListCache& lists, const std::string& list,
                            const PositionRecord& r) {
  std::string text = lists.Text(list, kListLabel, r.Inhibited() ? 3 : 0);
  if (r.designation & kDesignateP) text += "P";
  if (r.designation & kDesignateC) text += "C";
  return text;
}

// The channel's use: in use or skipped, followed by "P" and "C" when it is the table's
// priority or call channel. Skipping the priority or call channel is an error.
HandlerResult ChannelUse(CellCall& call) {
  PositionRecord& record = call.record;
  SelectionListCache& lists = call.data().SelectionLists();
  const bool usable_view = call.settings().UsableChannelView();
  const std::string list = usable_view ? "GI_Sheet_Sel_ChATRUse" : "GI_Sheet_Sel_ChATRAll";
  const DesignationAnswer answer =
      FormatDesignation(call.capsule, lists, list, record.Inhibited() ? 3 : 0,
                        record.designation & (kDesignateP | kDesignateC), usable_view);
  switch (answer.command) {
    case DesignationCommand::kSetPriority:
    case DesignationCommand::kSetCall:
      // A priority or call channel must be in use.
      record.designation = answer.designation.value_or(record.designation);
      record.channel_bits &= static_cast<uint8_t>(~kChInhibit);
      record.Commit();
      call.change_flags |= kChangeChannelAttributes;
      call.events().Post(kEvReopenChannelSheet, 0, 0);
      break;
    case DesignationCommand::kToggleInhibit:
      record.channel_bits ^= kChInhibit;
      record.Commit();
      call.change_flags |= kChangeChannelAttributes;
      break;
    case DesignationCommand::kToggleView:
      call.events().Post(kEvReopenChannelSheet, 0, 1);
      break;
    case DesignationCommand::kNone:
      break;
  }
  if (answer.command != DesignationCommand::kNone) {
    ShowText(call.capsule, DesignationText(lists, list, record));
  }
  if (record.Inhibited() && (record.designation & (kDesignateP | kDesignateC)) != 0) {
    MarkCell(call, kCapsuleError, MarkReason::kSkippedPriorityOrCall);
  }
  return answer.result;
}

HandlerResult ChannelTag(CellCall& call) {
  return BitCell(call, "GI_Sheet_Sel_ChTag", kChTag);
}

HandlerResult ChannelTxInhibit(CellCall& call) {
  return BitCell(call, "GI_Sheet_Sel_ChTxInh", kChTxInhibit);
}

HandlerResult ChannelPoc(CellCall& call) {
  return BitCell(call, "GI_Sheet_Sel_ChPoc", kChPoc);
}

HandlerResult ChannelSimplex(CellCall& call) {
  HandlerResult result = HandlerResult::kDone;
  // The receive frequency of the row follows the switch.
  if (BitList(call, "GI_Sheet_Sel_ChSimp", kChSimplex, &result) && call.capsule.repaint) {
    call.capsule.repaint(kRepaintIndex);
  }
  return result;
}

// The ship's transmit or receive frequency of the row, read-only: what the channel number and
// the simplex or duplex setting give, so that the table reads like a channel chart.
template <bool kTransmit>
HandlerResult ChannelFrequency(CellCall& call) {
  const std::optional<ChannelFrequencies> frequencies = RowFrequencies(call.record);
  if (!frequencies) return RefuseInput(call, "");
  return RefuseInput(
      call, FrequencyText(kTransmit ? frequencies->ship_transmit_hz : frequencies->receive_hz));
}

// --- DSC channels ---

HandlerResult DscUse(CellCall& call) {
  if (call.record.position == kAppearingDscChannel) return ShowReadOnly(call, "Appear");
  HandlerResult result = HandlerResult::kDone;
  if (BitList(call, "GI_Sheet_Sel_DscChAtr", kChInhibit, &result)) {
    call.change_flags |= kChangeChannelAttributes;
    call.events().Post(kEvRepaintLabel, 0, CL_DSC_ChAtr);
  }
  return result;
}

// The other cells of a DSC channel show "---" while it is not offered.
template <HandlerResult (*Cell)(CellCall&)>
HandlerResult WhileOffered(CellCall& call) {
  if (call.record.Inhibited()) return RefuseInput(call, "---");
  return Cell(call);
}

// --- Weather channels ---

bool AllWeatherChannelsSkipped(const EepromImage& image) {
  const uint32_t word = channel_map::Word(image, memory_map::kWxInhibitWord);
  const uint32_t all = (1u << memory_map::kWxChannelCount) - 1;
  return (word & all) == all;
}

HandlerResult WeatherUse(CellCall& call) {
  HandlerResult result = HandlerResult::kDone;
  if (BitList(call, "GI_Sheet_Sel_WxChAtr", kChInhibit, &result)) {
    call.change_flags |= kChangeChannelAttributes;
    call.events().Post(kEvRepaintLabel, 0, CL_WX_ChAtr);
  }
  // With every weather channel skipped the radio has none to listen to.
  if (call.record.image != nullptr && AllWeatherChannelsSkipped(*call.record.image)) {
    MarkCell(call, kCapsuleError, MarkReason::kAllWeatherSkipped);
  }
  return result;
}

}  // namespace

void RegisterChannelLabels(LabelTable& table) {
  table.Set(CL_ChList_No, ChannelNumber);
  table.Set(CL_ChList_Atr, ChannelUse);
  table.Set(CL_ChList_Tag, ChannelTag);
  table.Set(CL_ChList_TxInh, ChannelTxInhibit);
  table.Set(CL_ChList_Poc, ChannelPoc);
  table.Set(CL_ChList_Simp, ChannelSimplex);
  table.Set(CL_ChList_Comment, Comment);
  table.Set(CL_ChList_FreqTx, ChannelFrequency<true>);
  table.Set(CL_ChList_FreqRx, ChannelFrequency<false>);

  table.Set(CL_DSC_ChAtr, DscUse);
  table.Set(CL_DSC_TxInh, WhileOffered<ChannelTxInhibit>);
  table.Set(CL_DSC_Poc, WhileOffered<ChannelPoc>);
  table.Set(CL_DSC_ChSimp, WhileOffered<ChannelSimplex>);
  table.Set(CL_DSC_Comment, WhileOffered<Comment>);

  table.Set(CL_WX_ChAtr, WeatherUse);
  table.Set(CL_WX_ChComment, WhileOffered<Comment>);
}
