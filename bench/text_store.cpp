// Speed of the overlay text store on a generated overlay of about 1 MB with 5,000 entries.
#include "base/text_store.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kEntries = 5000;
constexpr int kLinesPerEntry = 4;

std::string Key(int i) {
  return "GI_Bench_Entry_" + std::to_string(i);
}

// Writes the overlay once per process and returns its path.
const std::string& OverlayPath() {
  static const std::string path = [] {
    std::string p = "/tmp/pst-bench-overlay-" + std::to_string(getpid()) + ".OVL";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    for (int i = 0; i < kEntries; ++i) {
      std::fprintf(f, "#%s\r\n", Key(i).c_str());
      for (int n = 0; n < kLinesPerEntry; ++n) {
        std::fprintf(f, "%d|Line %d of entry %d, a cell definition of a typical size|\r\n", n, n,
                     i);
      }
    }
    // One long entry for sequential reading.
    std::fprintf(f, "#GI_Bench_Long\r\n");
    for (int n = 0; n < 1000; ++n) std::fprintf(f, "row %d|{CT_Sheet,CL_Name,%d}|\r\n", n, n);
    std::fprintf(f, "#End_Of_Ovl\r\n");
    std::fclose(f);
    static char to_remove[128];
    std::snprintf(to_remove, sizeof to_remove, "%s", p.c_str());
    std::atexit([] { std::remove(to_remove); });
    return p;
  }();
  return path;
}

void BM_IndexWholeFile(benchmark::State& state) {
  for (auto _ : state) {
    TextStore store;
    store.SetFile(OverlayPath());
    benchmark::DoNotOptimize(store.GetText(Key(kEntries - 1)));
  }
  std::FILE* f = std::fopen(OverlayPath().c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_IndexWholeFile)->Unit(benchmark::kMillisecond);

// A store over the overlay with every entry indexed.
std::unique_ptr<TextStore> IndexedStore() {
  auto store = std::make_unique<TextStore>();
  store->SetFile(OverlayPath());
  store->HasKey("GI_Bench_Long");
  return store;
}

void BM_RandomKeyLookup(benchmark::State& state) {
  auto store = IndexedStore();
  std::mt19937 random(42);
  std::uniform_int_distribution<int> pick(0, kEntries - 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetLine(Key(pick(random)), 2));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomKeyLookup);

// Lines 0 .. n-1 of one entry, over and over: with n = 1000 every read goes to the file
// (sequential reading through the entry's cursor), with n = 40 every read hits the cache.
void BM_LinesOfOneEntry(benchmark::State& state) {
  auto store = IndexedStore();
  const int lines = static_cast<int>(state.range(0));
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetLine("GI_Bench_Long", n));
    n = n + 1 == lines ? 0 : n + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinesOfOneEntry)->Arg(1000)->Arg(40);

}  // namespace
