#include "sheet/body_definition.h"

#include "sheet/cell_parser.h"
#include "sheet/cells_entry.h"
#include "sheet/sheet_definition.h"

namespace {

struct BodyReader {
  const std::vector<std::string>& lines;
  const CellRecord* base;
  TextStore* store;
  size_t next = 0;

  int LevelOf(size_t n) const {
    const size_t plus = lines[n].find('+');
    return static_cast<int>(plus == std::string::npos ? lines[n].size() : plus);
  }

  // Reads the items of one list at the given level, and their children, up to a line with a
  // smaller level or the end.
  std::vector<BodyItem> ReadList(int level, int depth) {
    std::vector<BodyItem> items;
    while (next < lines.size()) {
      const int line_level = LevelOf(next);
      if (line_level < level) break;
      if (line_level > level && !items.empty() && depth < kMaxBodyDepth) {
        std::vector<BodyItem> children = ReadList(line_level, depth + 1);
        for (BodyItem& child : children) items.back().children.push_back(std::move(child));
        continue;
      }
      // A deeper line with no item before it to hang from (or past the nesting limit) is
      // taken as a sibling rather than lost.
      items.push_back(ReadItem(next, line_level));
      ++next;
    }
    return items;
  }

  BodyItem ReadItem(size_t n, int line_level) const {
    BodyItem item;
    item.level = line_level;
    item.line = static_cast<int>(n);
    const std::string& text = lines[n];
    const size_t start = std::min(text.size(), static_cast<size_t>(line_level) + 1);
    ParseCell(&item.cell, std::string_view(text).substr(start), base, nullptr, false, store);
    return item;
  }

  // Nesting deeper than this is read flat, so that a damaged body cannot exhaust the stack.
  static constexpr int kMaxBodyDepth = 64;
};

}  // namespace

std::vector<BodyItem> ParseBodyLines(const std::vector<std::string>& lines, const CellRecord* base,
                                     TextStore* store) {
  if (lines.empty()) return {};
  BodyReader reader{lines, base, store};
  return reader.ReadList(reader.LevelOf(0), 0);
}

BodyDefinition ReadBody(TextStore& store, const std::string& name) {
  BodyDefinition body;
  body.base = std::make_unique<CellRecord>(ReadBaseCell(store, name));
  body.items = ParseBodyLines(ReadEntryLines(store, name + "_Body"), body.base.get(), &store);
  return body;
}
