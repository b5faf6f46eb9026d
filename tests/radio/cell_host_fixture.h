// A fixture for the per-cell handler: a recording CellHost over real images, settings and the
// program's own overlay, an event manager on a manual clock whose events are recorded, and a
// way to run one request on a cell.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/program_settings.h"
#include "app/settings_commands.h"
#include "base/event_manager.h"
#include "base/help_store.h"
#include "base/overlays.h"
#include "base/services.h"
#include "platform/json_settings_file.h"
#include "platform/settings_store.h"
#include "radio/cell_host.h"
#include "radio/eeprom_image.h"
#include "radio/format_capsules.h"
#include "radio/handle_cell.h"
#include "radio/position_record.h"
#include "sheet/cell_record.h"
#include "sheet/selection_list_cache.h"
#include "support/fake_port_scanner.h"
#include "support/manual_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

// A row clipboard that allows pasting into one position category only and logs every command it
// runs.
class FakeClipboard : public RowClipboard {
 public:
  // Only a category equal to `pastes` can be pasted into; with the default kPosNone, every other
  // category is refused.
  bool CanPaste(PositionCategory category) const override { return category == pastes; }
  // Logs the command's label name with the record's category and position, e.g. position 12 of
  // category 3 gives "<name> 3/12"; the capsule is not used.
  void RunCommand(int32_t command, CellCapsule&, const PositionRecord& record) override {
    commands.push_back(CellLabelName(command) + " " + std::to_string(record.category) + "/" +
                       std::to_string(record.position));
  }

  PositionCategory pastes = kPosNone;
  std::vector<std::string> commands;
};

// Records every operation it is asked for as one line ("LoadDocument /a.icf").
class FakeCellHost : public CellHost {
 public:
  // Settings and services must outlive the host.
  FakeCellHost(ProgramSettings& settings, const Services& services)
      : lists(services.texts),
        settings_(settings),
        services_(services),
        commands_(settings, [this] { return current_directory; }) {
    // Both images get kImageSize here, so every request finds full-size images without a document
    // being loaded.
    working.SetSize(kImageSize);
    compare.SetSize(kImageSize);
  }

  const Services& services() const override { return services_; }
  // Requests change this image; tests read it back through the fixture's image().
  EepromImage& WorkingImage() override { return working; }
  // Only sized by the host; a test fills the public `compare` field to set what the working image
  // is compared with.
  const EepromImage& CompareImage() const override { return compare; }
  // The user's choices live in real program settings, so that tests can set them directly.
  CommandSettings& Settings() override { return commands_; }
  SelectionListCache& SelectionLists() override { return lists; }
  int ModelType() const override { return model_type; }
  bool IsMakerMode() const override { return maker; }
  const CloneInfoRecord& CloneInformation() const override { return info; }
  // Always the host's own clipboard, never null.
  RowClipboard* Clipboard() override { return &clipboard; }
  // Only counted, for tests to check how many edits were reported.
  void NoteEdit() override { ++edits_noted; }

  // Each document, print, undo, clone and window operation only appends one line to `calls`, with
  // its argument where it has one, and changes nothing else.
  void NewDocument() override { Log("NewDocument"); }
  void OpenDocument() override { Log("OpenDocument"); }
  void LoadDocument(const std::string& path) override { Log("LoadDocument " + path); }
  void SaveDocument(const std::string& path) override { Log("SaveDocument " + path); }
  void SaveDocumentAs() override { Log("SaveDocumentAs"); }
  // Untitled exactly while document_path is empty.
  bool IsUntitled() const override { return document_path.empty(); }
  std::string GetDocumentPath() const override { return document_path; }
  // Only reports can_print; the print operations below log whether it is true or not.
  bool CanPrintCurrentSheet() const override { return can_print; }
  void PrintCurrent() override { Log("PrintCurrent"); }
  void PrintAll() override { Log("PrintAll"); }
  // One line tells the two ranges apart: "ExportPdf all" or "ExportPdf current".
  void ExportPdf(bool all) override { Log(all ? "ExportPdf all" : "ExportPdf current"); }
  void CloseMainForm() override { Log("CloseMainForm"); }
  std::string UndoStepName() const override { return undo_name; }
  std::string RedoStepName() const override { return redo_name; }
  bool CanUndo() const override { return can_undo; }
  bool CanRedo() const override { return can_redo; }
  void Undo() override { Log("Undo"); }
  void Redo() override { Log("Redo"); }
  void OpenBackup() override { Log("OpenBackup"); }
  void RelayoutSheet() override { Log("RelayoutSheet"); }
  void ToggleToolbar() override { Log("ToggleToolbar"); }
  void OpenPortDialog(int kind) override { Log("OpenPortDialog " + std::to_string(kind)); }
  void CloneRead() override { Log("CloneRead"); }
  void CloneWrite() override { Log("CloneWrite"); }
  void CloneInfo() override { Log("CloneInfo"); }
  // Model 5 asked for with a question logs "ChangeModel 5 ask", without one "ChangeModel 5".
  void ChangeModel(int model, bool ask) override {
    Log("ChangeModel " + std::to_string(model) + (ask ? " ask" : ""));
  }
  void OpenSheet(const std::string& reference) override { Log("OpenSheet " + reference); }
  // Answers the address of the `menu` field, so a test can compare it with &host().menu.
  const void* MainMenu() const override { return &menu; }
  int EditMenuItemCount() const override { return edit_items; }
  // Offers every feature except those in `missing`; an empty list offers all of them.
  bool Offers(WindowFeature feature) const override {
    return std::find(missing.begin(), missing.end(), feature) == missing.end();
  }
  std::string ProgramFolder() const override { return "/opt/pst/"; }
  // Context 1000 plus the cell's label, e.g. label 12 gives 1012, so a test can tell which cell
  // asked for help.
  int32_t HelpContext(const CellRecord& cell) const override { return 1000 + cell.label; }
  void ShowHelpTopic(const std::string& file, int32_t context) override {
    Log("ShowHelpTopic " + file + " " + std::to_string(context));
  }
  void ShowHelpContents(const std::string& file) override { Log("ShowHelpContents " + file); }
  void PaintRect(CellCapsule&, const CanvasRect& r, uint32_t colour) override {
    // The colour is widened to int64_t, so that every uint32_t value prints as a non-negative
    // number, e.g. "PaintRect 0 0 10 5 255".
    Log("PaintRect " + Numbers({r.left, r.top, r.right, r.bottom, static_cast<int64_t>(colour)}));
  }
  void PaintLine(CellCapsule&, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 uint32_t colour) override {
    Log("PaintLine " + Numbers({x1, y1, x2, y2, static_cast<int64_t>(colour)}));
  }

  // Hands over the lines logged so far and leaves `calls` empty, so each check sees only the calls
  // made since the last one.
  std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

  EepromImage working;
  EepromImage compare;
  SelectionListCache lists;
  int model_type = 7;
  bool maker = false;
  CloneInfoRecord info{};
  FakeClipboard clipboard;
  int edits_noted = 0;
  std::string document_path;
  std::string current_directory = "/home/u/radios";
  bool can_print = true;
  int menu = 0;
  int edit_items = 1;
  std::string undo_name;
  std::string redo_name;
  bool can_undo = false;
  bool can_redo = false;
  std::vector<WindowFeature> missing;  // what the window does not offer
  std::vector<std::string> calls;

 private:
  void Log(std::string line) { calls.push_back(std::move(line)); }
  // Joins the values with single spaces and no space at either end: {1, -2, 3} gives "1 -2 3".
  static std::string Numbers(std::initializer_list<int64_t> values) {
    std::string text;
    for (const int64_t v : values) {
      if (!text.empty()) text += ' ';
      text += std::to_string(v);
    }
    return text;
  }

  ProgramSettings& settings_;
  const Services& services_;
  // Reads current_directory each time the commands ask for it, so a test that changes the field
  // later is seen by them.
  SettingsCommands commands_;
};

// One event as a subscriber saw it.
struct SeenEvent {
  int32_t type;
  intptr_t first;
  intptr_t second;
  std::string text;
  // The defaulted comparison covers all four fields, so vectors of events can be checked with
  // EXPECT_EQ.
  bool operator==(const SeenEvent&) const = default;
};

// Lets gtest print a failing event as {type, first, second, "text"}.
inline void PrintTo(const SeenEvent& e, std::ostream* os) {
  *os << "{" << e.type << ", " << e.first << ", " << e.second << ", \"" << e.text << "\"}";
}

// The answer of one request.
struct CellRun {
  HandlerResult result = HandlerResult::kDone;
  CellCapsule capsule;  // its cell pointer is cleared; the record is `cell`
  CellRecord cell;
  std::vector<int> changes;  // change flags reported

  const std::string& text() const { return capsule.display_text; }
  // Error and warning are read from the capsule's flag bits; Flag(d) reads user flag d of the cell
  // record.
  bool Error() const { return (capsule.flags & kCapsuleError) != 0; }
  bool Warning() const { return (capsule.flags & kCapsuleWarning) != 0; }
  bool Flag(int d) const { return cell.UserFlag(d); }
};

class CellHostTest : public ::testing::Test {
 protected:
  // The two settings files live in a fresh temporary folder: the user file readable and writable,
  // the machine file read-only.
  CellHostTest()
      : user_((dir_.path() / "settings.json").string(), JsonSettingsFile::Access::kReadWrite),
        machine_((dir_.path() / "machine.json").string(), JsonSettingsFile::Access::kReadOnly),
        events_(clock_) {
    // Keeps the old value of XDG_RUNTIME_DIR, then points it at the temporary folder; the
    // destructor restores the value, or unsets the variable if it had none.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_runtime_ = old;
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    // Made in the body, after every member, settings_context_ included, has been built; that
    // context is declared after settings_ and could not be passed in an initializer.
    settings_ = std::make_unique<ProgramSettings>("PST handler test", "Software\\Test",
                                                  "Software\\Test", settings_context_);
    // The channel cases are written for the view of every position.
    settings_->ch_list_type = false;
    overlay_.SetFile(std::string(PST_SOURCE_DATA_DIR) + "/PST58A_T312.OVL");
    // Every event the manager delivers is appended to seen_ through OnEvent.
    events_.Subscribe(&CellHostTest::OnEvent, this);
    // The host comes last because it takes the settings and the services.
    host_ = std::make_unique<FakeCellHost>(*settings_, services_);
  }
  ~CellHostTest() override {
    // Unsubscribes first so that no delivery reaches a fixture being torn down, then frees the
    // host before the settings it refers to.
    events_.Unsubscribe(&CellHostTest::OnEvent, this);
    host_.reset();
    settings_.reset();
    if (old_runtime_) {
      setenv("XDG_RUNTIME_DIR", old_runtime_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  // Runs one request on a cell of an interactive sheet, with changes reported. `prepare` may
  // fill the capsule's request fields.
  template <typename Prepare>
  CellRun Run(int32_t category, int32_t label, int32_t index, Prepare prepare) {
    CellRun run;
    run.cell.category = category;
    run.cell.label = label;
    run.cell.index = index;
    CellCapsule capsule = DrawCapsule();
    // The capsule points at the run's own record, so whatever the request writes into the cell
    // ends up in run.cell.
    capsule.cell = &run.cell;
    prepare(capsule);
    // Set after `prepare`, so a prepare function cannot replace it; each call appends its flags in
    // order.
    capsule.on_change = [&run](int flags) { run.changes.push_back(flags); };
    run.result = HandleCell(*host_, capsule, HandlerMode::kReportChanges);
    // Cleared before the move: they point at run.cell, at a Chooser local to Choose and at a
    // lambda capturing run, and none of these stays valid in the returned copy.
    capsule.cell = nullptr;
    capsule.owner = nullptr;
    capsule.on_change = nullptr;
    run.capsule = std::move(capsule);
    return run;
  }
  CellRun Draw(int32_t category, int32_t label, int32_t index) {
    return Run(category, label, index, [](CellCapsule&) {});
  }
  CellRun Key(int32_t category, int32_t label, int32_t index, int action) {
    return Run(category, label, index, [action](CellCapsule& c) { c.action = action; });
  }
  CellRun Commit(int32_t category, int32_t label, int32_t index, const std::string& text) {
    return Run(category, label, index, [&text](CellCapsule& c) {
      c.edit_mode = kEditCommit;
      c.edit_text = text;
    });
  }
  // A value chosen in the cell's drop-down.
  CellRun Choose(int32_t category, int32_t label, int32_t index, int32_t value) {
    // `chooser` must live until Run returns, since the capsule's owner points into it.
    Chooser chooser(value);
    return Run(category, label, index, [&chooser](CellCapsule& c) {
      c.edit_mode = kEditChosen;
      c.owner = &chooser.capsule;
    });
  }

  // The events delivered so far, posted ones included (the clock runs one delivery tick).
  std::vector<SeenEvent> TakeEvents() {
    // Advances one post interval so that posted events are delivered before seen_ is handed over
    // and emptied.
    clock_.Advance(EventManager::kPostIntervalMs);
    return std::exchange(seen_, {});
  }
  // The same without the status-line clearing that every key posts.
  std::vector<SeenEvent> TakeEventsButClearing() {
    std::vector<SeenEvent> events;
    for (SeenEvent& e : TakeEvents()) {
      // Drops only type-4 events with empty text; type-4 events that carry text are kept.
      if (!(e.type == 4 && e.text.empty())) events.push_back(std::move(e));
    }
    return events;
  }

  EepromImage& image() { return host_->working; }
  FakeCellHost& host() { return *host_; }
  ProgramSettings& settings() { return *settings_; }
  TextStore& texts() { return overlay_; }
  ScriptedUi& ui() { return ui_; }
  const Services& services() const { return services_; }

 private:
  // Static so that it can be subscribed with a plain `this` pointer; it copies the text into a
  // std::string that the record owns.
  static void OnEvent(void* self, const Event& event) {
    static_cast<CellHostTest*>(self)->seen_.push_back(
        {event.type, event.first, event.second, std::string(event.Text())});
  }

  // Declared first, so the temporary folder exists before the settings files in it are opened and
  // is removed only after them.
  TempDir dir_;
  std::optional<std::string> old_runtime_;
  JsonSettingsFile user_;
  JsonSettingsFile machine_;
  std::unique_ptr<ProgramSettings> settings_;
  TextStore overlay_;
  ManualClock clock_;
  EventManager events_;
  ScriptedUi ui_;
  HelpStore help_;
  const FixedScreenQuery screen_{kFallbackScreenSize.width, kFallbackScreenSize.height};
  FakePortScanner ports_;
  // Declared after user_, machine_, ui_, screen_ and the other members they take by reference, so
  // all of those are built first.
  const SettingsContext settings_context_{{user_, machine_}, ui_, screen_};
  const Services services_{overlay_, events_, clock_, ui_, help_, screen_, ports_};
  std::unique_ptr<FakeCellHost> host_;
  std::vector<SeenEvent> seen_;
};
