#include "base/help_store.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/cell_tables.h"

namespace {

constexpr const char* kTopicKey = "GI_AppItem_Topic_ID";
constexpr const char* kContextKey = "GI_AppItem_Context_ID";

// Field i of a line whose fields are separated by tabs; empty when there are fewer fields.
std::string_view Field(std::string_view line, int i) {
  for (; i > 0; --i) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return {};
    line.remove_prefix(tab + 1);
  }
  return line.substr(0, line.find('\t'));
}

// The decimal number at the start of the text (blanks before it skipped, a sign allowed);
// 0 when there is none or it does not fit 32 bits.
int32_t LeadingDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

std::string HelpStore::FileName(const std::string& program_dir, const std::string& base_name) {
  return program_dir + base_name + "H.OVL";
}

bool HelpStore::SetProgramFolder(const std::string& program_dir) {
  return SetFile(FileName(program_dir));
}

bool HelpStore::ListLine(const std::string& key, int n, std::string* line) {
  // A missing entry is the store's fatal lookup failure.
  if (n == 0 && !HasKey(key)) GetLine(key, 0);
  if (!TryGetLine(key, n, line)) return false;
  return line->empty() || (*line)[0] != '#';
}

int32_t HelpStore::TopicContext(int32_t label) {
  return TopicContextOfName(CellLabelName(label));
}

int32_t HelpStore::TopicContextOfName(const std::string& label_name) {
  // An empty name would match lines without a label name.
  if (label_name.empty()) return 0;
  std::string line;
  std::string topic;
  bool found = false;
  for (int n = 0; !found && ListLine(kTopicKey, n, &line); ++n) {
    if (Field(line, 0) == label_name) {
      topic = std::string(Field(line, 1));
      found = true;
    }
  }
  // A line without a topic name gives none, rather than the context of a nameless line.
  if (!found || topic.empty()) return 0;
  return ContextOfTopic(topic);
}

int32_t HelpStore::ContextOfTopic(const std::string& topic) {
  std::string line;
  std::string_view context;
  std::string context_line;
  for (int n = 0; ListLine(kContextKey, n, &line); ++n) {
    if (Field(line, 0) != topic) continue;
    context_line = line;
    context = Field(context_line, 1);
    if (context.empty()) break;
  }
  return LeadingDecimal(context);
}

std::string HelpStore::TopicOfContext(int32_t context) {
  if (context == 0) return "";
  std::vector<std::string> asked;
  std::string line;
  for (int n = 0; ListLine(kContextKey, n, &line); ++n) {
    const std::string topic(Field(line, 0));
    if (topic.empty() || std::find(asked.begin(), asked.end(), topic) != asked.end()) continue;
    asked.push_back(topic);
    // The list is read again from its start for each topic; it holds a few dozen lines.
    if (ContextOfTopic(topic) == context) return topic;
  }
  return "";
}
