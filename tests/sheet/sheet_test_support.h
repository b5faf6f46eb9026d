// Doubles and a fixture shared by the tests of the sheet engine and its models: an event
// manager on a manual clock, a recording handler, a view that records what the sheet asks
// of it, and an in-memory column width store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/event_manager.h"
#include "base/text_store.h"
#include "sheet/cell_handler.h"
#include "sheet/column_width_store.h"
#include "sheet/sheet.h"
#include "sheet/sheet_context.h"
#include "support/fake_port_scanner.h"
#include "support/manual_clock.h"
#include "support/recording_canvas.h"
#include "support/scripted_ui.h"

// One call of the handler as it was made.
struct HandlerCall {
  HandlerMode mode = HandlerMode::kQuiet;
  CellKey key;
  int action = 0;
  int popup_command = 0;
  int edit_mode = 0;
  std::string edit_text;
  uint8_t flags = 0;
  uint8_t range_flags = 0;
  int32_t range_low = 0;
  int32_t range_high = 0;
  bool has_canvas = false;
  uint64_t time = 0;        // the clock's elapsed milliseconds
  CellKey owner_key;        // the owner capsule's cell, when there is one
  CellKey owner_owner_key;  // the owner capsule's owner's cell (drop-down replies)
  bool has_owner = false;
  bool has_owner_owner = false;
};

// A handler that records every call and answers through a function the test sets. Without
// one it answers draw requests with "L<label>:<index>" and does nothing else.
class FakeHandler {
 public:
  explicit FakeHandler(ManualClock* clock = nullptr) : clock_(clock) {}

  std::function<HandlerResult(CellCapsule&, HandlerMode mode)> respond;
  std::vector<HandlerCall> calls;

  CellHandler Handler() {
    return [this](CellCapsule& capsule, HandlerMode mode) { return Call(capsule, mode); };
  }

  // The calls that report their changes (HandlerMode::kReportChanges), in order.
  std::vector<HandlerCall> Actions() const {
    std::vector<HandlerCall> out;
    for (const HandlerCall& call : calls) {
      if (call.mode == HandlerMode::kReportChanges) out.push_back(call);
    }
    return out;
  }
  void Clear() { calls.clear(); }

 private:
  static CellKey KeyOf(const CellRecord* cell) {
    return cell == nullptr ? CellKey{} : CellKey{cell->category, cell->label, cell->index};
  }

  HandlerResult Call(CellCapsule& capsule, HandlerMode mode) {
    HandlerCall call;
    call.mode = mode;
    call.key = KeyOf(capsule.cell);
    call.action = capsule.action;
    call.popup_command = capsule.popup_command;
    call.edit_mode = capsule.edit_mode;
    call.edit_text = capsule.edit_text;
    call.flags = capsule.flags;
    call.range_flags = capsule.range_flags;
    call.range_low = capsule.range_low;
    call.range_high = capsule.range_high;
    call.has_canvas = capsule.canvas != nullptr;
    call.time = clock_ != nullptr ? clock_->Elapsed() : 0;
    if (capsule.owner != nullptr) {
      call.has_owner = true;
      call.owner_key = KeyOf(capsule.owner->cell);
      if (capsule.owner->owner != nullptr) {
        call.has_owner_owner = true;
        call.owner_owner_key = KeyOf(capsule.owner->owner->cell);
      }
    }
    calls.push_back(call);
    if (respond) return respond(capsule, mode);
    if (mode == HandlerMode::kQuiet && capsule.cell != nullptr) {
      std::string text = "L";
      text += std::to_string(capsule.cell->label);
      text += ':';
      text += std::to_string(capsule.cell->index);
      capsule.display_text = text;
    }
    return HandlerResult::kDone;
  }

  ManualClock* clock_;
};

// Records what a sheet asks of its widget.
class FakeView : public SheetView {
 public:
  void InvalidateCell(int col, int row) override { invalid.insert({col, row}); }
  void InvalidateAll() override { ++invalidate_all; }
  void RepaintNow() override { ++repaint_now; }
  void GeometryChanged() override { ++geometry; }
  void EditorChanged() override { ++editor; }
  void ShowPopupMenu(int32_t x, int32_t y) override { popups.emplace_back(x, y); }

  std::set<std::pair<int, int>> invalid;
  int invalidate_all = 0;
  int repaint_now = 0;
  int geometry = 0;
  int editor = 0;
  std::vector<std::pair<int32_t, int32_t>> popups;
};

// Column widths in memory: key path -> value name -> value.
class MemoryWidthStore : public ColumnWidthStore {
 public:
  int ReadInteger(const std::string& key_path, const std::string& value_name) override {
    ++reads;
    const auto key = keys.find(key_path);
    if (key == keys.end()) return -1;
    const auto value = key->second.find(value_name);
    return value == key->second.end() ? -1 : value->second;
  }
  bool WriteIntegers(const std::string& key_path,
                     const std::vector<std::pair<std::string, int>>& values) override {
    ++writes;
    for (const auto& [name, value] : values) keys[key_path][name] = value;
    return true;
  }
  bool DeleteKey(const std::string& key_path, const std::string& subkey_name) override {
    deleted.push_back(key_path + "\\" + subkey_name);
    return keys.erase(key_path + "\\" + subkey_name) > 0;
  }

  std::map<std::string, std::map<std::string, int>> keys;
  std::vector<std::string> deleted;
  int reads = 0;
  int writes = 0;  // calls of WriteIntegers: writes of the settings file
};

// An event as a subscriber saw it.
struct SeenEvent {
  int32_t type = 0;
  EventMode mode = EventMode::kSent;
  intptr_t first = 0;
  intptr_t second = 0;
  std::vector<uint8_t> data;
  std::string text;
};

// A manual clock with an event manager on it, the sheet settings with the width store, and the
// recording handler: the context the test's sheets and models are made in. Records every
// event.
class SheetTest : public ::testing::Test {
 protected:
  SheetTest() {
    man_.Subscribe(&SheetTest::Record, this);
    settings_.widths = &widths_;
  }
  ~SheetTest() override { man_.Unsubscribe(&SheetTest::Record, this); }

  // Uses the lines (an overlay file without its end line) as the store, and makes the
  // context on it.
  void SetOverlay(std::vector<std::string> lines) {
    lines.push_back("#End_Of_Ovl");
    // Models made on an earlier overlay may live until the end of the test.
    if (context_) retired_.emplace_back(std::move(store_), std::move(context_));
    store_ = std::make_unique<TextStore>();
    store_->SetLines(std::move(lines));
    context_ = std::make_unique<SheetContext>(
        SheetContext{{*store_, man_, clock_, ui_, help_, screen_, ports_}, settings_, handler_fn_});
  }
  TextStore& store() { return *store_; }
  const SheetContext& context() { return *context_; }

  // A sheet on the recording canvas and the fake view, built.
  std::unique_ptr<Sheet> Build(const std::string& name,
                               const std::function<void(Sheet&)>& setup = nullptr) {
    auto sheet = std::make_unique<Sheet>(*context_, name);
    sheet->SetView(&view_);
    sheet->SetMeasureCanvas(&canvas_);
    if (setup) setup(*sheet);
    sheet->Build();
    return sheet;
  }

  // Events of one type seen since the last TakeEvents.
  std::vector<SeenEvent> EventsOf(int32_t type) const {
    std::vector<SeenEvent> out;
    for (const SeenEvent& event : events_) {
      if (event.type == type) out.push_back(event);
    }
    return out;
  }
  void ClearEvents() { events_.clear(); }
  // Delivers posted events.
  void Tick() { clock_.Advance(EventManager::kPostIntervalMs); }

  static void Record(void* self, const Event& event) {
    SeenEvent seen{event.type,   event.mode, event.first,
                   event.second, event.data, std::string(event.Text())};
    static_cast<SheetTest*>(self)->events_.push_back(std::move(seen));
  }

  ManualClock clock_;
  EventManager man_{clock_};
  FakeHandler handler_{&clock_};
  CellHandler handler_fn_ = handler_.Handler();
  MemoryWidthStore widths_;
  SheetSettings settings_;
  ScriptedUi ui_;
  HelpStore help_;
  const FixedScreenQuery screen_{kFallbackScreenSize.width, kFallbackScreenSize.height};
  FakePortScanner ports_;
  RecordingCanvas canvas_;
  FakeView view_;
  std::unique_ptr<TextStore> store_;
  std::unique_ptr<SheetContext> context_;
  std::vector<std::pair<std::unique_ptr<TextStore>, std::unique_ptr<SheetContext>>> retired_;
  std::vector<SeenEvent> events_;
};
