// Feeds arbitrary bytes to the overlay text store as a file and as lines in memory, then
// looks up the keys the bytes contain, lines in both directions and multi-line bodies.
#include "base/text_store.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One scratch file per process, overwritten by each input, so that parallel fuzzing processes do
// not share a file.
std::string ScratchPath() {
  return "/tmp/pst-fuzz-overlay-" + std::to_string(getpid()) + ".OVL";
}

// Because the loop runs while start <= size, a trailing newline adds a final empty line and empty
// input gives one empty line: "a\n" gives {"a", ""}. Carriage returns stay in the lines.
std::vector<std::string> Split(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void Exercise(TextStore& store, const std::vector<std::string>& lines) {
  std::string text;
  int asked = 0;
  for (const std::string& line : lines) {
    // A key is what follows '#'. The '\r' of a CRLF line is dropped, so such a file's keys are
    // asked for as the store would name them.
    if (line.size() < 2 || line[0] != '#') continue;
    std::string key = line.substr(1);
    if (!key.empty() && key.back() == '\r') key.pop_back();
    store.TryGetLine(key, 3, &text);
    store.TryGetLine(key, 0, &text);
    store.TryGetMultiLine(key, &text);
    // The count rises after the lookups, so at most 51 keys are asked for.
    if (++asked > 50) break;
  }
  // The end marker and a key most inputs lack are asked for whatever the input holds.
  store.TryGetLine("End_Of_Ovl", 0, &text);
  store.TryGetLine("missing", 0, &text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = Split(bytes);

  const std::string path = ScratchPath();
  // When the scratch file cannot be opened, only the store built from lines in memory is
  // exercised.
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    TextStore from_file;
    from_file.SetFile(path);
    Exercise(from_file, lines);
  }

  TextStore from_lines;
  from_lines.SetLines(lines);
  Exercise(from_lines, lines);
  return 0;
}
