/*
 * Turns help requests into a page and anchor in a loaded HelpIndex, or into a message box and a
 * failure result. Load caches one index together with the file name it came from, and reuses it
 * while the same path is asked for and still exists. Each Open method calls Load first, so a
 * missing file gives kFileMissing before any topic lookup. Failure picks the message line and icon
 * from the result.
 */
#include "help/help_desk.h"

#include <filesystem>
#include <system_error>

#include "base/help_store.h"
#include "base/overlays.h"
#include "base/placeholders.h"
#include "platform/ui_service.h"

namespace {

constexpr const char* kErrorKey = "GI_Sys_HtmlHelp_Error";
constexpr const char* kPageExtension = ".html";

}  // namespace

HelpDesk::HelpDesk(HelpStore& store, TextStore& texts, UiService& ui)
    : store_(store), texts_(texts), ui_(ui) {}

HelpStore& HelpDesk::Store() const {
  return store_;
}

std::shared_ptr<const HelpIndex> HelpDesk::Load(const std::string& help_file) {
  // A file that went away since it was read is missing now, whatever is left in memory.
  std::error_code error;
  // The error_code overload keeps filesystem errors from throwing; any error counts as a missing
  // file.
  if (!std::filesystem::is_regular_file(help_file, error)) return nullptr;
  // The cache matches the path string exactly, so another spelling of the same file is read again.
  if (index_ && loaded_file_ == help_file) return index_;
  auto index = std::make_shared<HelpIndex>();
  // A failed read leaves the previous index and its file name in place.
  if (!index->Load(help_file)) return nullptr;
  index_ = std::move(index);
  loaded_file_ = help_file;
  return index_;
}

HelpTarget HelpDesk::Failure(HelpResult result, const std::string& help_file) const {
  const int line = result == HelpResult::kFileMissing ? 0 : 1;
  const std::string text = FillPlaceholders(texts_.GetLine(kErrorKey, line), {help_file});
  ui_.ShowMessage(AppTitle(texts_), text,
                  result == HelpResult::kFileMissing ? MsgIcon::Error : MsgIcon::Warning,
                  MsgButtons::Ok);
  return HelpTarget{result, {}};
}

HelpTarget HelpDesk::OpenContents(const std::string& help_file) {
  const std::shared_ptr<const HelpIndex> index = Load(help_file);
  if (!index) return Failure(HelpResult::kFileMissing, help_file);
  // An empty anchor means the top of the start page.
  return HelpTarget{HelpResult::kFound, {index->start_page(), ""}};
}

HelpTarget HelpDesk::OpenTopic(const std::string& help_file, int32_t context) {
  const std::shared_ptr<const HelpIndex> index = Load(help_file);
  if (!index) return Failure(HelpResult::kFileMissing, help_file);
  // FindId returns nothing for an empty id, so a context without a topic ends as kTopicMissing.
  const std::string topic = Store().TopicOfContext(context);
  const std::optional<HelpLocation> where = index->FindId(topic);
  if (!where) return Failure(HelpResult::kTopicMissing, help_file);
  return HelpTarget{HelpResult::kFound, *where};
}

HelpTarget HelpDesk::OpenName(const std::string& help_file, const std::string& name) {
  const std::shared_ptr<const HelpIndex> index = Load(help_file);
  if (!index) return Failure(HelpResult::kFileMissing, help_file);
  // Names are tried in order: a label with a nonzero topic context, then a page as given or with
  // ".html" added (so "dsc-settings" also finds "dsc-settings.html"), and then a heading id.
  if (const int32_t context = Store().TopicContextOfName(name); context != 0) {
    return OpenTopic(help_file, context);
  }
  for (const std::string& page : {name, name + kPageExtension}) {
    if (index->Page(page) != nullptr) return HelpTarget{HelpResult::kFound, {page, ""}};
  }
  if (const std::optional<HelpLocation> where = index->FindId(name)) {
    return HelpTarget{HelpResult::kFound, *where};
  }
  return Failure(HelpResult::kTopicMissing, help_file);
}
