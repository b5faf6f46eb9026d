// Feeds arbitrary bytes to the help page reader as a page, then asks of it what the help
// window, the pop-up, the search and the command-line tool ask: every section as HTML and as
// plain text, and the links resolved against a help folder holding that page.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "app/help_index.h"
#include "app/help_plain_text.h"

namespace {

std::string ScratchFolder() {
  return "/tmp/pst-fuzz-help-" + std::to_string(getpid()) + "/";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const HelpPage page = HelpPage::Parse("page.html", bytes);
  for (const std::string& id : page.ids()) {
    if (const std::optional<HelpPage::BlockRange> range = page.SectionOf(id)) {
      (void)HelpPlainText(std::span<const HelpBlock>(page.blocks())
                              .subspan(range->first, range->end - range->first),
                          20);
      (void)page.SectionHtml(id);
    }
  }
  (void)HelpPlainText(page.blocks(), 1);

  // The same page as the start page of a folder: contents, links, search.
  static const std::string folder = ScratchFolder();
  std::filesystem::create_directories(folder);
  if (FILE* file = std::fopen((folder + "index.html").c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  HelpIndex index;
  if (index.Load(folder + "index.html")) {
    for (const std::string& link : page.links()) (void)index.ResolveLink("index.html", link);
    (void)index.ContentsText();
    const std::string query = bytes.substr(0, 40);
    (void)index.Search(query);
  }
  return 0;
}
