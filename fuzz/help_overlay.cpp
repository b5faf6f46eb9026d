// Feeds arbitrary bytes as the help overlay (which ties cell labels to topics and topics to
// context numbers) and, after a NUL byte, a name as the command-line tool's help takes it,
// then looks them up in the shipped help pages.
//
// Properties checked: a label whose topic has a context number gets a topic back for that
// number; every lookup ends with the page found or "no page for the topic", never with the
// help file missing (it is there); a page found is one of the help's pages, and the place in
// it one of its ids. An overlay without the two lists is the store's fatal fault, expected
// here: the message service turns it into an exception so that the run goes on.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/help_store.h"
#include "base/overlays.h"
#include "base/text_store.h"
#include "help/help_desk.h"
#include "help/help_index.h"
#include "help/help_page.h"
#include "platform/fatal.h"
#include "platform/ui_service.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct FatalFault {};

// Errors stop the lookup (only the store's fatal fault is expected); warnings are answered.
class ThrowingUi : public UiService {
 public:
  MsgAnswer ShowMessage(const std::string&, const std::string& text, MsgIcon icon,
                        MsgButtons) override {
    // The help file is there: "missing" would be a wrong answer, not an expected fault.
    Check(text.rfind("FILE MISSING", 0) != 0);
    if (icon == MsgIcon::Error) throw FatalFault{};
    return MsgAnswer::Ok;
  }
  std::optional<std::string> ChooseOpenFile(const FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override {
    return std::nullopt;
  }
  void SetBusyCursor(bool) override {}
};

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

const std::string kHelpFile = std::string(PST_SOURCE_DATA_DIR) + "/help/index.html";

void CheckTarget(const HelpDesk& desk, const HelpTarget& target) {
  Check(target.result == HelpResult::kFound || target.result == HelpResult::kTopicMissing);
  if (target.result != HelpResult::kFound) return;
  const HelpPage* page = desk.Index()->Page(target.location.page);
  Check(page != nullptr);
  Check(target.location.anchor.empty() || page->HasId(target.location.anchor));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ThrowingUi ui;
  static TextStore overlay;
  static const bool installed = [] {
    overlay.SetLines({"#GI_Sys_AppTitle", "PS-T58A/T312", "#GI_Sys_HtmlHelp_Error",
                      "FILE MISSING %s", "NO TOPIC", "#End_Of_Ovl"});
    SetFatalMessageUi(&ui);
    return true;
  }();
  (void)installed;

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\0');
  const std::vector<std::string> lines = Split(bytes.substr(0, split));
  const std::string name(split == std::string_view::npos ? "" : bytes.substr(split + 1));

  HelpStore store;
  store.SetLines(lines);
  HelpDesk desk(store, overlay, ui);
  try {
    // Every label the topic list names, as a cell or the command-line tool asks for it.
    bool in_topics = false;
    int asked = 0;
    for (const std::string& line : lines) {
      if (!line.empty() && line[0] == '#') {
        in_topics = line == "#GI_AppItem_Topic_ID";
        continue;
      }
      if (!in_topics || ++asked > 8) continue;
      const std::string label = line.substr(0, line.find('\t'));
      const int32_t context = store.TopicContextOfName(label);
      if (context != 0) Check(!store.TopicOfContext(context).empty());
      CheckTarget(desk, desk.OpenTopic(kHelpFile, context));
      CheckTarget(desk, desk.OpenName(kHelpFile, label));
    }
    CheckTarget(desk, desk.OpenName(kHelpFile, name));
  } catch (const FatalFault&) {
  }
  return 0;
}
