/*
 * Holds the state of the serial port dialog and turns it into a ComPort setting. Refill builds the
 * list from a PortCatalog of the scanner's ports and the port map. For the device list, it also
 * hands out numbers to unnumbered devices and restores the selection from wanted_key_ or
 * wanted_number_. StartWatching drives RefillDevices from a PeriodicTask tick and reports changes
 * through the stored callback. Accept writes com_port and possibly a port_map entry.
 */
#include "app/port_dialog_model.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <utility>

#include "app/program_settings.h"
#include "base/event_codes.h"
#include "base/overlays.h"
#include "base/text_store.h"

namespace {

// Numbers offered to devices without one start above the default numbering's 1-96.
constexpr int kFirstFreeNumber = 97;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

// An unknown kind falls back to number entry. wanted_number_ starts as ComPort, so the first
// device refill selects the line holding the current port as its own number.
PortDialogModel::PortDialogModel(int kind, ProgramSettings& settings, const Services& services)
    : kind_(kind == kPortList || kind == kDeviceList ? static_cast<Kind>(kind) : kNumberEntry),
      settings_(settings),
      texts_(services.texts),
      ui_(services.ui),
      scanner_(services.ports),
      timers_(services.timers),
      events_(services.events),
      field_(std::to_string(settings.com_port)),
      wanted_number_(settings.com_port) {}

PortDialogModel::~PortDialogModel() {
  // Destroyed from inside the watch's own tick, the task is stopped and handed to DestroyLater
  // rather than deleted while its callback is still running.
  if (watch_ && watch_->InCallback()) {
    watch_->Stop();
    PeriodicTask::DestroyLater(std::move(watch_));
  }
}

std::string PortDialogModel::Caption() const {
  return texts_.GetLine("GI_AppInd_Opt_ComSel_Caption", 0);
}

std::string PortDialogModel::Notice() const {
  return texts_.GetMultiLine(kind_ == kDeviceList ? "GI_AppInd_Opt_ComSel_DeviceNotice"
                                                  : "GI_AppInd_Opt_ComSel_Notice");
}

std::string PortDialogModel::OkCaption() const {
  return texts_.GetLine("GI_AppInd_Opt_ComSel_Buttons", 0);
}

std::string PortDialogModel::CancelCaption() const {
  return texts_.GetLine("GI_AppInd_Opt_ComSel_Buttons", 1);
}

std::string PortDialogModel::ButtonSizeSample() const {
  return texts_.GetLine("GI_AppInd_Opt_ComSel_SizeOfButtons", 0);
}

std::string PortDialogModel::EmptyListText() const {
  if (kind_ != kDeviceList) return "";
  return texts_.GetMultiLine("GI_AppInd_Opt_ComSel_NoDevice");
}

std::string PortDialogModel::OutOfRangeMessage() const {
  return texts_.GetMultiLine("GI_AppInd_Opt_ComSel_OutofRange");
}

std::string PortDialogModel::MessageCaption() const {
  return AppTitle(texts_);
}

void PortDialogModel::Select(int index) {
  // An invalid choice also forgets the wanted device and number, so later refills keep nothing
  // selected.
  if (kind_ != kDeviceList || index < 0 || index >= static_cast<int>(lines_.size())) {
    selected_ = -1;
    wanted_key_.clear();
    wanted_number_ = 0;
    return;
  }
  selected_ = index;
  wanted_key_ = lines_[static_cast<size_t>(index)].key;
  wanted_number_ = lines_[static_cast<size_t>(index)].number;
}

bool PortDialogModel::Refill() {
  switch (kind_) {
    case kPortList:
      return RefillNumbers();
    case kDeviceList:
      return RefillDevices();
    case kNumberEntry:
      break;
  }
  return false;
}

bool PortDialogModel::RefillNumbers() {
  const PortCatalog catalog(scanner_.Scan(), settings_.port_map);
  std::vector<std::string> items;
  for (const PortEntry& entry : catalog.entries()) {
    // Ports with no number under the numbering (0) and ports without hardware are left out.
    if (entry.number > 0 && entry.record.has_hardware)
      items.push_back(std::to_string(entry.number));
  }
  if (items == items_) return false;
  items_ = std::move(items);
  return true;
}

bool PortDialogModel::RefillDevices() {
  const PortCatalog catalog(scanner_.Scan(), settings_.port_map);
  // Numbers that already mean something: a device's, or a mapping's even when its device
  // is not here (it may come back).
  std::set<int> taken;
  for (const PortEntry& entry : catalog.entries()) taken.insert(entry.number);
  for (const auto& mapping : settings_.port_map) taken.insert(mapping.first);

  std::vector<Line> lines;
  std::vector<std::string> items;
  int next_free = kFirstFreeNumber;
  for (const PortEntry& entry : catalog.entries()) {
    if (!entry.record.has_hardware || entry.name.empty()) continue;
    Line line;
    line.number = entry.number;
    if (line.number == 0) {
      while (next_free <= ProgramSettings::kMaxComPort && taken.count(next_free) != 0) ++next_free;
      if (next_free > ProgramSettings::kMaxComPort) continue;
      line.number = next_free++;
      line.free_number = true;
    }
    // The by-id link stays the same when the cable moves to another socket, so it is preferred as
    // the key.
    line.key = entry.record.by_id.empty() ? entry.record.device : entry.record.by_id;
    line.record = entry.record;
    items.push_back(PortCatalog::ListLabel(line.number, entry));
    lines.push_back(std::move(line));
  }
  // Free numbers may fall between mapped ones: the list is in number order all the same.
  std::vector<size_t> order(lines.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorting an index order keeps items and lines in step; the stable sort keeps catalog order
  // among equal numbers.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return lines[a].number < lines[b].number; });
  lines_.clear();
  std::vector<std::string> sorted_items;
  for (size_t i : order) {
    lines_.push_back(std::move(lines[i]));
    sorted_items.push_back(std::move(items[i]));
  }

  bool changed = false;
  if (sorted_items != items_) {
    items_ = std::move(sorted_items);
    changed = true;
  }

  // The previous choice: the same device when it is known, else (the chosen port was not
  // present when the dialog opened) the first line with the chosen number.
  int found = -1;
  for (size_t i = 0; i < lines_.size() && found < 0; ++i) {
    // Without a known device, only a line holding the chosen number as its own counts; an offered
    // free number is not the user's port.
    if (wanted_key_.empty() ? !lines_[i].free_number && lines_[i].number == wanted_number_
                            : lines_[i].key == wanted_key_) {
      found = static_cast<int>(i);
    }
  }
  // Once found, the device's key is remembered, so it stays selected later even if its number
  // changes.
  if (found >= 0) wanted_key_ = lines_[static_cast<size_t>(found)].key;
  // A selection that moved to another index, or was lost, counts as a change even when the items
  // are the same.
  if (found != selected_) changed = true;
  selected_ = found;
  return changed;
}

void PortDialogModel::StartWatching(std::function<void()> changed) {
  if (kind_ != kDeviceList) return;
  changed_ = std::move(changed);
  if (!watch_) {
    watch_ = std::make_unique<PeriodicTask>(timers_);
    // The task is created once and reused across StartWatching calls; the static OnWatchTick gets
    // this as its argument.
    watch_->SetCallback(&PortDialogModel::OnWatchTick, this);
  }
  scanner_.TakeChangeNotice();  // what happened before the list was filled is in it
  since_scan_ms_ = 0;
  watch_->SetInterval(kNoticeIntervalMs);
}

void PortDialogModel::StopWatching() {
  if (watch_) watch_->SetInterval(-1);
  changed_ = nullptr;
}

void PortDialogModel::OnWatchTick(void* self) {
  static_cast<PortDialogModel*>(self)->WatchTick();
}

void PortDialogModel::WatchTick() {
  since_scan_ms_ += kNoticeIntervalMs;
  // Example: with no notices, ticks at 250, 500 and 750 ms return here; the tick reaching 1000 ms
  // rescans.
  if (!scanner_.TakeChangeNotice() && since_scan_ms_ < kRescanIntervalMs) return;
  since_scan_ms_ = 0;
  if (RefillDevices() && changed_) changed_();
}

bool PortDialogModel::CanAccept() const {
  return kind_ != kDeviceList || selected_ >= 0;
}

bool PortDialogModel::Accept() {
  int number = 0;
  const Line* line = nullptr;
  if (kind_ == kDeviceList) {
    if (selected_ >= 0) line = &lines_[static_cast<size_t>(selected_)];
    // No selected line leaves number 0, which the range check below refuses.
    number = line != nullptr ? line->number : 0;
  } else {
    number = NumberOfField(field_);
  }
  if (number < 1 || number > ProgramSettings::kMaxComPort) return false;

  settings_.com_port = number;
  if (line != nullptr) {
    // The stable link keeps the number on this cable in any socket; a device without a
    // number of its own gets the one it was offered.
    if (!line->record.by_id.empty()) {
      settings_.port_map[number] = line->record.by_id;
    } else if (line->free_number) {
      settings_.port_map[number] = line->record.device;
    }
  }
  events_.Send(kEvPortChanged);
  return true;
}

int PortDialogModel::NumberOfField(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // Leading digits only: "COM12" in a number field is no number.
  if (text.empty() || text[0] < '0' || text[0] > '9') return 0;
  // Example: "  12 " is trimmed to "12" and read as 12; the digits are read by
  // PortCatalog::NumberOfText.
  return PortCatalog::NumberOfText(text);
}

void PortDialogModel::ShowOutOfRange() const {
  ui_.ShowMessage(MessageCaption(), OutOfRangeMessage(), MsgIcon::Error, MsgButtons::Ok);
}
