// Feeds arbitrary bytes to the cell parser and to the cells-entry layout: every line as a row
// line, all lines as a cells entry (with a hook that adds skipping words), as a body entry,
// and the first line as a style line and a font description. The fatal faults of a definition
// (unknown names, bad channel variables, "Illegal Cell assign"...) are expected results: the
// message service here turns them into an exception so that the run goes on.
#include "sheet/cell_parser.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_store.h"
#include "platform/fatal.h"
#include "platform/ui_service.h"
#include "sheet/body_definition.h"
#include "sheet/cells_entry.h"
#include "sheet/font_record.h"
#include "sheet/sheet_style.h"

namespace {

struct FatalFault {};

class ThrowingUi : public UiService {
 public:
  MsgAnswer ShowMessage(const std::string&, const std::string&, MsgIcon, MsgButtons) override {
    throw FatalFault{};
  }
  std::optional<std::string> ChooseOpenFile(const FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override {
    return std::nullopt;
  }
  void SetBusyCursor(bool) override {}
};

class SkippingHook : public CellsControlHook {
 public:
  int DefaultLoopCount() override { return 7; }
  int OnControlWord(std::string_view word, std::string_view argument) override {
    if (word.substr(0, 4) != "Only") return 0;
    return argument.empty() ? 0 : static_cast<unsigned char>(argument[0]) % 5;
  }
};

TextStore& Models() {
  static TextStore store;
  static const bool filled = store.SetLines({
      "#CellModel_A",
      "S<_WHB(Color=clGray)",
      "#CellModel_B",
      "($A)^(Font=,,clWhite,%90,,fsBold,)(%CT_Null.CL_Misc_QuarterPillar)",
      "#CellModel_Loop",
      "($Loop)",
      "#End_Of_Ovl",
  });
  (void)filled;
  return store;
}

std::vector<std::string> Split(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

template <typename F>
void Guarded(F&& step) {
  try {
    step();
  } catch (const FatalFault&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ThrowingUi ui;
  SetFatalMessageUi(&ui);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = Split(bytes);
  CellRecord base;
  Guarded([&] { ApplyAttributes(&base, "($B)(PopupMenu=P)", &Models()); });
  ChannelVars vars{};

  for (const std::string& line : lines) {
    Guarded([&] {
      std::string_view rest = line;
      while (!rest.empty()) {
        CellRecord cell;
        rest = ParseCell(&cell, rest, &base, &vars, false, &Models());
      }
    });
  }

  Guarded([&] {
    SkippingHook hook;
    const CellsLayout layout = LayOutCells(lines, &hook);
    // Large layouts are legal; building all their cells only slows the search down.
    if (static_cast<int64_t>(layout.rows.size()) * layout.columns <= 4096) {
      BuildCellRows(layout, &base, &vars, &Models());
    }
  });
  Guarded([&] { ParseBodyLines(lines, &base, &Models()); });
  Guarded([&] {
    ParseStyle(lines[0]);
    FontRecord font;
    ParseFont(lines[0], &font);
  });
  return 0;
}
