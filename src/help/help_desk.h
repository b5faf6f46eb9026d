// HelpDesk: what the help commands find in the help, and the messages when they find nothing.
//
// The help commands name the help file (the program's folder and GI_Sys_MyHelpFile) and a
// context number (the help overlay's number of a cell's topic, base/help_store.h), or ask for
// the contents. The desk reads the help (app/help_index.h) the first time it is asked, finds
// the page and place, and tells the user when there is none:
//   result 1: the help file is missing: line 0 of GI_Sys_HtmlHelp_Error with the file's path
//             for its "%s", error icon;
//   result 2: the help file is there but has no page for the topic (a cell without a topic,
//             a topic without a context number, a context number no page has): line 1 of
//             GI_Sys_HtmlHelp_Error, warning icon.
// Both go through the user-interface service with line 0 of GI_Sys_AppTitle as the caption.
// The window that shows the page is the caller's (the desktop program's help window and
// pop-up, the command-line tool's output).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "help/help_index.h"

class HelpStore;
class TextStore;
class UiService;

enum class HelpResult {
  kFound = 0,         // there is a page to show
  kFileMissing = 1,   // the help file cannot be read
  kTopicMissing = 2,  // the help has no page for what was asked
};

struct HelpTarget {
  HelpResult result = HelpResult::kFound;
  HelpLocation location;  // with kFound: the page and the topic's id (empty: the top)
};

class HelpDesk {
 public:
  // Topics and contexts come from `store`; failures are told through `ui` in the texts of
  // `texts`. All three must outlive the desk.
  HelpDesk(HelpStore& store, TextStore& texts, UiService& ui);

  // The start page of the help file. A missing file is reported (result 1).
  HelpTarget OpenContents(const std::string& help_file);

  // The page and place of the topic with this context number. A missing file (result 1) or
  // a topic without a page (result 2, also for context 0) is reported.
  HelpTarget OpenTopic(const std::string& help_file, int32_t context);

  // What the command-line tool can be asked for by name: a cell label ("CL_ComDsc_SelfId",
  // through its topic's context number as for a cell), a page ("dsc-settings" or
  // "dsc-settings.html") or a topic, i.e. a heading's id ("dsc_self_id"). A missing file
  // (result 1) or a name that is none of these or has no page (result 2) is reported.
  HelpTarget OpenName(const std::string& help_file, const std::string& name);

  // The help read by the last request that found the help file; null before. It stays
  // valid (shared) while a window shows it, even if a later request reads the help again.
  std::shared_ptr<const HelpIndex> Index() const { return index_; }

 private:
  // The index of the help file, read when it is not read yet or names another file; null
  // (and result 1 shown) when the file cannot be read.
  std::shared_ptr<const HelpIndex> Load(const std::string& help_file);
  HelpTarget Failure(HelpResult result, const std::string& help_file) const;
  HelpStore& Store() const;

  HelpStore& store_;
  TextStore& texts_;
  UiService& ui_;
  std::string loaded_file_;
  std::shared_ptr<const HelpIndex> index_;
};
