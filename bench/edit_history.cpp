// The cost of the undo history: what every input pays (comparing the 16 KB image with the
// history's copy, and storing the changed bytes as a step), what one undo and redo cost, and the
// memory one step holds. An edit must stay instant: these run after every key the handler
// takes, so they have to be far below a millisecond. The last benchmark measures an undo as
// the user sees it in the program, where the open sheet is made afresh on the step's cell.
#include "app/edit_history.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "app/workspace.h"
#include "base/event_manager.h"
#include "base/overlays.h"
#include "base/text_store.h"
#include "bench_services.h"
#include "platform/program_path.h"
#include "platform/serial_device.h"
#include "platform/timer_service.h"

namespace {

// A channel comment: 10 bytes, as a typed cell edit changes them.
constexpr int32_t kComment = 0x0D60 + 10 * 32;
constexpr int32_t kCommentLength = 10;
// A paste of all 50 waypoints: 20 bytes each.
constexpr int32_t kWaypoints = 0x3AA0;
constexpr int32_t kWaypointBytes = 50 * 20;

EepromImage MakeImage() {
  EepromImage image;
  image.SetSize(kImageSize);
  for (int32_t a = 0; a < kImageSize; ++a) image.SetByte(a, static_cast<uint8_t>(a * 7));
  return image;
}

EditStepInfo CellName() {
  return EditStepInfo{"Comment of INT 16", {"GI_Sheet_IntCh", 2, 0, 32}};
}

// Writes a different value into every byte of the block, so that each call changes all of it.
void Change(EepromImage& image, int32_t first, int32_t length, uint8_t salt) {
  for (int32_t a = first; a < first + length; ++a) {
    image.SetByte(a, static_cast<uint8_t>(image.GetByte(a) + salt));
  }
}

// An input that changed nothing (a key the cell refused): the comparison alone.
void BM_NoteEditWithoutChange(benchmark::State& state) {
  EepromImage image = MakeImage();
  EditHistory history;
  history.Reset(image);
  for (auto _ : state) {
    benchmark::DoNotOptimize(history.Record(image, CellName));
  }
}
BENCHMARK(BM_NoteEditWithoutChange);

// A typed comment recorded as a step, with the memory it holds per step.
void BM_RecordCellEdit(benchmark::State& state) {
  EepromImage image = MakeImage();
  EditHistory history(EditHistory::kDefaultDepth);
  history.Reset(image);
  uint8_t salt = 1;
  for (auto _ : state) {
    Change(image, kComment, kCommentLength, salt);
    salt = static_cast<uint8_t>(salt == 255 ? 1 : salt + 1);
    benchmark::DoNotOptimize(history.Record(image, CellName));
  }
  state.counters["bytes_per_step"] =
      static_cast<double>(history.MemoryUsage()) / static_cast<double>(history.StepCount());
}
BENCHMARK(BM_RecordCellEdit);

// A paste over all 50 waypoints recorded as one step.
void BM_RecordPasteOfAllWaypoints(benchmark::State& state) {
  EepromImage image = MakeImage();
  EditHistory history(EditHistory::kDefaultDepth);
  history.Reset(image);
  uint8_t salt = 1;
  for (auto _ : state) {
    Change(image, kWaypoints, kWaypointBytes, salt);
    salt = static_cast<uint8_t>(salt == 255 ? 1 : salt + 1);
    benchmark::DoNotOptimize(history.Record(image, CellName));
  }
  state.counters["bytes_per_step"] =
      static_cast<double>(history.MemoryUsage()) / static_cast<double>(history.StepCount());
}
BENCHMARK(BM_RecordPasteOfAllWaypoints);

// One undo and one redo of a cell edit.
void BM_UndoAndRedoCellEdit(benchmark::State& state) {
  EepromImage image = MakeImage();
  EditHistory history;
  history.Reset(image);
  Change(image, kComment, kCommentLength, 1);
  history.Record(image, CellName);
  for (auto _ : state) {
    benchmark::DoNotOptimize(history.Undo(image));
    benchmark::DoNotOptimize(history.Redo(image));
  }
}
BENCHMARK(BM_UndoAndRedoCellEdit);

// The whole history at its depth of cell edits: the memory a long session can hold.
void BM_FullHistoryOfCellEdits(benchmark::State& state) {
  for (auto _ : state) {
    EepromImage image = MakeImage();
    EditHistory history(EditHistory::kDefaultDepth);
    history.Reset(image);
    for (size_t i = 0; i < EditHistory::kDefaultDepth; ++i) {
      Change(image, kComment, kCommentLength, static_cast<uint8_t>(1 + i % 200));
      history.Record(image, CellName);
    }
    state.counters["history_bytes"] = static_cast<double>(history.MemoryUsage());
  }
}
BENCHMARK(BM_FullHistoryOfCellEdits)->Unit(benchmark::kMillisecond);

// Undo and redo of a typed channel comment in the program without a window: the step taken
// back and re-applied, the INT sheet (304 rows) reopened each time with the cell current.
void BM_UndoAndRedoInTheProgram(benchmark::State& state) {
  TextStore overlay;
  overlay.SetFile(ProgramDirectory() + "PST58A_T312.OVL");
  BenchServices bench(overlay);
  {
    // A key no one uses: the defaults, and nothing is ever written.
    ProgramSettings settings(ProgramSettings::ReadOnly{}, "Software\\PST bench",
                             "Software\\PST bench", bench.settings_context);
    MainController controller(settings, ProgramDirectory(), bench.services);
    Document document(controller, settings, bench.services);
    WorkspaceOptions options;
    options.program_dir = ProgramDirectory();
    Workspace workspace(controller, document, settings, MakeSystemSerialDevice(), options,
                        bench.services);
    workspace.Attach();
    if (!workspace.OpenTreeSheet("GI_Sheet_IntCh")) {
      state.SkipWithError("no INT sheet");
    } else {
      Sheet& sheet = *workspace.CurrentSheet();
      for (int row = 0; row < sheet.Rows(); ++row) {
        for (int col = 0; col < sheet.Columns(); ++col) {
          const CellRecord& cell = sheet.Cell(col, row);
          if (cell.label == CL_ChList_Comment && cell.index == 32) sheet.SelectCell(col, row);
        }
      }
      sheet.Char('h');
      sheet.EditorTextChanged("harbour", 7, 0);
      sheet.EditorKeyDown(kKeyEnter, 0);
      if (!workspace.CanUndo()) state.SkipWithError("the edit made no step");
      for (auto _ : state) {
        workspace.Undo();
        workspace.Redo();
      }
    }
  }
}
BENCHMARK(BM_UndoAndRedoInTheProgram)->Unit(benchmark::kMicrosecond);

}  // namespace
