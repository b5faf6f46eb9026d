// Feeds arbitrary bytes to the ICF reader, once without and once with the clone file's range
// list. Besides what the sanitizers catch, it aborts when a read fails but leaves the image
// changed, or returns a code the reader never gives.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/overlays.h"
#include "base/text_store.h"
#include "file/icf_file.h"
#include "platform/ui_service.h"
#include "quiet_ui.h"

namespace {

struct Setup {
  Setup() {
    overlay.SetLines({"#GI_Sys_AppTitle",
                      "PS-T58A/T312",
                      "#GI_Mess_FileErr_Headline",
                      "head",
                      "#GI_Mess_FileErr_FileOpen",
                      "1",
                      "#GI_Mess_FileErr_FileAccess",
                      "2",
                      "#GI_Mess_FileErr_Model",
                      "3",
                      "#GI_Mess_FileErr_Extra",
                      "4",
                      "#GI_Mess_FileErr_MapRev",
                      "5",
                      "#GI_Mess_FileErr_Format",
                      "6",
                      "#GI_Mess_FileErr_Coverage",
                      "7",
                      "#GI_Mess_FileErr_Data",
                      "8",
                      "#GI_Mess_FileErr_Newer",
                      "9",
                      "#End_Of_Ovl"});
    char name[] = "/tmp/fuzz-icf-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    path = name;
    std::atexit([] { unlink(Instance().path.c_str()); });
  }
  static Setup& Instance() {
    static Setup setup;
    return setup;
  }
  TextStore overlay;
  QuietUi ui;
  std::string path;
};

const EepromImage& PatternImage() {
  static const EepromImage pattern = [] {
    EepromImage image;
    image.SetSize(kImageSize);
    for (int32_t a = 0; a < kImageSize; ++a) image.SetByte(a, static_cast<uint8_t>(a * 131 + 7));
    return image;
  }();
  return pattern;
}

void ReadOnce(const std::string& path, bool with_ranges) {
  const EepromImage& before = PatternImage();
  EepromImage image;
  image.CopyFrom(before);
  IcfFile icf;
  icf.Attach(&image);
  icf.SetMapRevisionCheck(IcfFile::AcceptsProgramRevision);
  const IcfResult code = with_ranges ? icf.Read(path, kIcfFileRanges) : icf.Read(path);
  // A read never fails writing and never judges the content: that is the caller's check.
  if (code == IcfResult::kFileAccess || code == IcfResult::kNewer) std::abort();
  if (code != IcfResult::kOk && image.IsDifferent(before)) std::abort();
  if (code == IcfResult::kOk && with_ranges) {
    // Everything above the clone area is outside the ranges: a successful read never
    // touches it.
    for (int32_t a = kCloneAreaLast + 1; a < kImageSize; ++a) {
      if (image.GetByte(a) != before.GetByte(a)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup& setup = Setup::Instance();
  std::FILE* file = std::fopen(setup.path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  ReadOnce(setup.path, false);
  ReadOnce(setup.path, true);
  return 0;
}
