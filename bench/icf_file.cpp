// Saving and opening a full clone file (0x0000-0x3F0F, 1,009 data lines). The save includes
// everything a real save does: the temporary file, the sync to disk and the rename; its wall
// time is mostly the sync and follows the disk's load. A second save measures the program's
// own part with a writer that drops the bytes.
#include "file/icf_file.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A folder for the benchmark's files, removed at the end. The files go where the user's
// would: on the disk under the system's temporary folder.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pst-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const char* name) const { return path_ + "/" + name; }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

void FillImage(EepromImage* image) {
  image->SetSize(kImageSize);
  for (int32_t a = 0; a < kImageSize; ++a) image->SetByte(a, static_cast<uint8_t>(a * 37 + 11));
  image->SetByte(0x0D3A, 1);
}

void BM_WriteFullImage(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.ok()) return state.SkipWithError("no temporary folder");
  EepromImage image;
  FillImage(&image);
  IcfFile icf;
  icf.Attach(&image);
  icf.SetComment("BENCH");
  icf.SetMapRevision(kIcfMapRevision);
  const std::string path = folder.File("bench.icf");
  for (auto _ : state) {
    if (icf.Write(path, kIcfFileRanges) != IcfResult::kOk)
      return state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_WriteFullImage)->Unit(benchmark::kMicrosecond);

// Takes the bytes and drops them: what a save costs apart from the disk.
class DiscardingWriter : public AtomicFileWriter {
 public:
  bool Open(const std::string&) override { return true; }
  bool Write(std::string_view bytes) override {
    benchmark::DoNotOptimize(bytes.data());
    return true;
  }
  bool Commit() override { return true; }
  void Abandon() override {}
};

void BM_WriteFullImageWithoutDisk(benchmark::State& state) {
  EepromImage image;
  FillImage(&image);
  IcfFile icf;
  icf.Attach(&image);
  icf.SetMapRevision(kIcfMapRevision);
  icf.SetWriterFactory([] { return std::make_unique<DiscardingWriter>(); });
  for (auto _ : state) {
    if (icf.Write("unused", kIcfFileRanges) != IcfResult::kOk)
      return state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteFullImageWithoutDisk)->Unit(benchmark::kMicrosecond);

void BM_ReadFullImage(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.ok()) return state.SkipWithError("no temporary folder");
  EepromImage source;
  FillImage(&source);
  IcfFile writer;
  writer.Attach(&source);
  writer.SetMapRevision(kIcfMapRevision);
  const std::string path = folder.File("bench.icf");
  if (writer.Write(path, kIcfFileRanges) != IcfResult::kOk)
    return state.SkipWithError("write failed");

  EepromImage image;
  image.SetSize(kImageSize);
  IcfFile icf;
  icf.Attach(&image);
  icf.SetMapRevisionCheck(IcfFile::AcceptsProgramRevision);
  for (auto _ : state) {
    if (icf.Read(path, kIcfFileRanges) != IcfResult::kOk) return state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadFullImage)->Unit(benchmark::kMicrosecond);

}  // namespace
