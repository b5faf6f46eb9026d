/*
 * Prints help pages for a terminal. A HelpDesk opens either the contents or the named page, topic
 * or label in the help file under the data folder, and the text comes from the desk's index,
 * wrapped to 78 columns. On failure nothing goes to context.out, and the help result's numeric
 * value becomes the exit code. Only a missing topic also gets a line on stderr here.
 */
#include "cli/help_command.h"

#include <filesystem>
#include <string>

#include "base/help_store.h"
#include "base/overlays.h"
#include "help/help_desk.h"
#include "help/help_plain_text.h"

namespace {

// Lines fit an ordinary terminal.
constexpr size_t kTextWidth = 78;

}  // namespace

int RunHelpCommand(const CliOptions& options, const CliContext& context) {
  const Services& services = *context.services;
  HelpDesk desk(services.help, services.texts, services.ui);
  // The file name from the overlay is joined to data_dir with no separator added, the same way
  // main.cpp builds the overlay's path.
  const std::string help_file = context.data_dir + services.texts.GetLine("GI_Sys_MyHelpFile", 0);
  const HelpTarget target = options.args.empty() ? desk.OpenContents(help_file)
                                                 : desk.OpenName(help_file, options.args[0]);
  if (target.result != HelpResult::kFound) {
    if (target.result == HelpResult::kTopicMissing) {
      std::fprintf(stderr, "ps-t58a-cli: no help for '%s' ('ps-t58a-cli help' lists the pages)\n",
                   options.args[0].c_str());
    }
    // A failed result's enum value is returned as it stands, so its numbering is the exit code
    // scripts see.
    return static_cast<int>(target.result);
  }
  const std::shared_ptr<const HelpIndex> index = desk.Index();
  std::string text;
  if (options.args.empty()) {
    text = index->ContentsText() + "\n" +
           WrapHelpText(
               "'ps-t58a-cli help NAME' prints the page NAME of this list, a topic of "
               "a page (a heading's id, as dsc_self_id) or the help of a cell label "
               "(CL_ComDsc_SelfId).",
               kTextWidth, "", "");
  } else {
    const HelpLocation& where = target.location;
    // An id that is no heading's has no section of its own: the whole page then.
    std::optional<std::string> section = index->PlainText(where, kTextWidth);
    // An empty anchor asks the index for the page itself rather than a section of it.
    if (!section) section = index->PlainText({where.page, ""}, kTextWidth);
    text = section.value_or(std::string());
    // The pointer to the full page is added only when a topic inside a page was printed. It names
    // the page by its file stem, so a page path like a/dsc.htm gives 'ps-t58a-cli help dsc'.
    if (section && !where.anchor.empty()) {
      const std::string page = std::filesystem::path(where.page).stem().string();
      text += "\n" + WrapHelpText("(From the page \"" + index->Page(where.page)->title() +
                                      "\": 'ps-t58a-cli help " + page + "' prints all of it.)",
                                  kTextWidth, "", "");
    }
  }
  std::fputs(text.c_str(), context.out);
  return 0;
}
