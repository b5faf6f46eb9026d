// Feeds arbitrary bytes to the help page reader as the start page of a help folder, then asks
// of it what the help window, the pop-up, the search and the command-line tool ask: every
// section as HTML and as plain text, the links resolved, the contents and a search.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "help/help_index.h"
#include "help/help_plain_text.h"

namespace {

std::string ScratchFolder() {
  return "/tmp/pst-fuzz-help-" + std::to_string(getpid()) + "/";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The page as the start page of a help folder: the index parses it once, and the sections,
  // links, contents and search below all use that one parse. A page the index refuses (too
  // large to be help) is still read on its own, as the pop-up help would.
  static const std::string folder = ScratchFolder();
  std::filesystem::create_directories(folder);
  if (FILE* file = std::fopen((folder + "index.html").c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  HelpIndex index;
  const bool loaded = index.Load(folder + "index.html");
  const HelpPage* indexed = loaded ? index.Page("index.html") : nullptr;
  const HelpPage own = indexed != nullptr ? HelpPage{} : HelpPage::Parse("index.html", bytes);
  const HelpPage& page = indexed != nullptr ? *indexed : own;

  for (const std::string& id : page.ids()) {
    if (const std::optional<HelpPage::BlockRange> range = page.SectionOf(id)) {
      (void)HelpPlainText(std::span<const HelpBlock>(page.blocks())
                              .subspan(range->first, range->end - range->first),
                          20);
      (void)page.SectionHtml(id);
    }
  }
  (void)HelpPlainText(page.blocks(), 1);

  if (loaded) {
    for (const std::string& link : page.links()) (void)index.ResolveLink("index.html", link);
    (void)index.ContentsText();
    const std::string query = bytes.substr(0, 40);
    (void)index.Search(query);
  }
  return 0;
}
