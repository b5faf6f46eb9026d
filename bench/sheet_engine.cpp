// Speed of the sheet engine on a channel sheet of 304 rows: building it, drawing the 40 rows a
// window shows, and drawing every cell once.
//
// The sheet is drawn on a canvas with the recording canvas's fixed metrics (characters half
// the font height wide) that records every call; benchmarks link only the core, so it is
// defined here. The handler answers draw requests with a short formatted text, as the real
// handler does for channel cells.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/text_store.h"
#include "bench_services.h"
#include "platform/canvas.h"
#include "sheet/cell_handler.h"
#include "sheet/sheet.h"

namespace {

constexpr int kChannels = 304;
constexpr int kVisibleRows = 40;

class BenchCanvas : public Canvas {
 public:
  struct Call {
    int kind;
    CanvasRect rect;
    std::string text;
    CanvasColour colour;
  };
  void FillRect(const CanvasRect& rect, CanvasColour colour) override {
    calls_.push_back({0, rect, {}, Resolve(colour)});
  }
  void Line(CanvasPoint from, CanvasPoint to, CanvasColour colour, int32_t) override {
    calls_.push_back({1, {from.x, from.y, to.x, to.y}, {}, Resolve(colour)});
  }
  void Polygon(const std::vector<CanvasPoint>&, CanvasColour fill, CanvasColour, int32_t) override {
    calls_.push_back({2, {}, {}, Resolve(fill)});
  }
  void Text(int32_t x, int32_t y, std::string_view text, const CanvasFont&,
            CanvasColour colour) override {
    calls_.push_back({3, {x, y, x, y}, std::string(text), Resolve(colour)});
  }
  void SetClip(const std::optional<CanvasRect>&) override {}
  CanvasSize TextExtent(std::string_view text, const CanvasFont& font) override {
    const int32_t height = std::max(std::abs(font.height), 1);
    int32_t chars = 0;
    for (const char c : text) chars += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    return {chars * ((height + 1) / 2), height};
  }
  void DrawImage(const ImageList&, int32_t, int32_t, int32_t) override {}

  size_t Count() const { return calls_.size(); }
  void Clear() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
};

// A channel table laid out as the program's: a heading row, then one row line repeated for
// every position, each cell taking its look from a cell model.
std::vector<std::string> ChannelSheetLines() {
  return {
      "#GI_Sheet_BenchCh_Style",
      "(TitleString=Channels)(FixedRows=1)(FixedCols=1)(MultiSelect=Line)(ColSizing)"
      "(ColorSelectLine)",
      "#GI_Sheet_BenchCh_BasicCell",
      "{<-(Color=clWindow)(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)(PopupMenu=GI_PMenu_"
      "BenchCh)}",
      "#GI_Sheet_BenchCh_Cells",
      "|{($Head)}Ch|{($Head)}Atr|{($Head)}Tag|{($Head)}TX Inh|{($Head)}Poc|{($Head)}Simplex|{("
      "$Head)}Comment|",
      ":(LoopFrom " + std::to_string(kChannels) + ")",
      "|{($No)(%CT_IntCh.CL_ChList_No[0])}|{($Sel)(%CT_IntCh.CL_ChList_Atr[0])}|{($Sel)(%CT_IntCh."
      "CL_ChList_Tag[0])}|{($Sel)(%CT_IntCh.CL_ChList_TxInh[0])}|{($Sel)(%CT_IntCh.CL_ChList_Poc["
      "0])}|{($Sel)(%CT_IntCh.CL_ChList_Simp[0])}|{($Com)(%CT_IntCh.CL_ChList_Comment[0])}"
      "XXXXXXXXXX|",
      ":(LoopTo)",
      "#",
      "#CellModel_Head",
      "^-WHB(Color=clBtnFace)(Font=,,,,,fsBold,)",
      "#CellModel_No",
      ">-WHBX(Color=clBtnFace)",
      "#CellModel_Sel",
      "S^-WHBXT",
      "#CellModel_Com",
      "S<-WHBX",
      "#GI_PMenu_BenchCh_BasicCell",
      "",
      "#GI_PMenu_BenchCh_Body",
      "+Edit{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}",
      "#",
      "#End_Of_Ovl",
  };
}

TextStore& Store() {
  static TextStore* store = [] {
    auto* s = new TextStore();
    s->SetLines(ChannelSheetLines());
    return s;
  }();
  return *store;
}

HandlerResult ChannelHandler(CellCapsule& capsule, HandlerMode mode) {
  if (mode != HandlerMode::kQuiet || capsule.cell == nullptr) return HandlerResult::kDone;
  const int32_t position = capsule.cell->index;
  switch (capsule.cell->label) {
    case CL_ChList_No:
      capsule.display_text = std::to_string(position / 2) + (position % 2 != 0 ? "A" : "  ");
      break;
    case CL_ChList_Comment:
      capsule.display_text = "CHANNEL" + std::to_string(position % 100);
      break;
    default:
      capsule.display_text = position % 3 == 0 ? "Yes" : "";
      break;
  }
  return HandlerResult::kDone;
}

// The context the benchmark's sheets are made in, on the sheet definition above.
const SheetContext& Context() {
  static BenchServices* bench = new BenchServices(Store());
  static SheetSettings* settings = new SheetSettings();
  static const CellHandler* handler = new CellHandler(ChannelHandler);
  static const SheetContext* context = new SheetContext{bench->services, *settings, *handler};
  return *context;
}

std::unique_ptr<Sheet> BuildSheet(BenchCanvas& canvas) {
  auto sheet = std::make_unique<Sheet>(Context(), "GI_Sheet_BenchCh");
  sheet->SetMeasureCanvas(&canvas);
  sheet->SetHandler(ChannelHandler);
  sheet->Build();
  return sheet;
}

void DrawRows(Sheet& sheet, BenchCanvas& canvas, int first, int last) {
  for (int r = first; r <= last; ++r) {
    for (int c = 0; c < sheet.Columns(); ++c) {
      if (const std::optional<CanvasRect> rect = sheet.Grid().CellRectOf(c, r)) {
        sheet.DrawCell(canvas, c, r, *rect);
      }
    }
  }
}

void BM_BuildChannelSheet(benchmark::State& state) {
  BenchCanvas canvas;
  for (auto _ : state) {
    std::unique_ptr<Sheet> sheet = BuildSheet(canvas);
    benchmark::DoNotOptimize(sheet->Rows());
  }
  state.counters["rows"] = kChannels + 1;
}
BENCHMARK(BM_BuildChannelSheet)->Unit(benchmark::kMillisecond);

void BM_DrawVisibleRows(benchmark::State& state) {
  BenchCanvas canvas;
  std::unique_ptr<Sheet> sheet = BuildSheet(canvas);
  sheet->FocusChanged(true);
  for (auto _ : state) {
    canvas.Clear();
    DrawRows(*sheet, canvas, 0, kVisibleRows);
    benchmark::DoNotOptimize(canvas.Count());
  }
  state.counters["calls"] = static_cast<double>(canvas.Count());
}
BENCHMARK(BM_DrawVisibleRows)->Unit(benchmark::kMillisecond);

void BM_DrawEveryCell(benchmark::State& state) {
  BenchCanvas canvas;
  std::unique_ptr<Sheet> sheet = BuildSheet(canvas);
  for (auto _ : state) {
    canvas.Clear();
    DrawRows(*sheet, canvas, 0, sheet->Rows() - 1);
    benchmark::DoNotOptimize(canvas.Count());
  }
  state.counters["calls"] = static_cast<double>(canvas.Count());
}
BENCHMARK(BM_DrawEveryCell)->Unit(benchmark::kMillisecond);

}  // namespace
