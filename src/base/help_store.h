// HelpStore: the help overlay, and the lookup of the help context that belongs to a cell.
//
// The help overlay is a second overlay file beside the program, in the format of the main
// one (base/text_store.h). Two entries tie cells to help pages:
//   GI_AppItem_Topic_ID    lines "<cell label name>\t<topic name>"
//   GI_AppItem_Context_ID  lines "<topic name>\t<decimal context number>"
// Each list runs from line 0 to a line that is exactly "#"; a line that opens the next entry
// (it starts with "#") ends it as well, and so does the end of the file, so a list without
// its closing "#" is never read into the entries after it.
#pragma once

#include <cstdint>
#include <string>

#include "base/text_store.h"

class HelpStore : public TextStore {
 public:
  // The base name of the program's overlay files.
  static constexpr const char* kBaseName = "PST58A_T312";

  // The help overlay's path: the program folder (with its trailing "/"), the base name and
  // "H.OVL", e.g. "/opt/ps-t58a/PST58A_T312H.OVL".
  static std::string FileName(const std::string& program_dir,
                              const std::string& base_name = kBaseName);

  // Sets the source to the help overlay in that folder (opened on the first lookup). False,
  // and nothing changes, when a source was set before.
  bool SetProgramFolder(const std::string& program_dir);

  // The help context number of a cell with this label (a CL_ index), 0 when there is none.
  // The topic is that of the first topic line for the label's name (none when that line
  // names no topic); the context is that of the last context line for the topic, except
  // that a matching line without a number ends the search with none; the number is the
  // decimal at the start of the field. A missing entry or help file is a fault of the
  // overlay, fatal as every lookup of the store.
  int32_t TopicContext(int32_t label);

  // The same for a label given by its identifier ("CL_...").
  int32_t TopicContextOfName(const std::string& label_name);

  // The topic name a context number stands for: of the topics in the order of the context
  // list, the first whose context (found as above) is the number. Empty for 0 or a number no
  // topic has. The help pages name their topics by these names.
  std::string TopicOfContext(int32_t context);

 private:
  // Line n of a help list, or false at its end.
  bool ListLine(const std::string& key, int n, std::string* line);
  // The context number of a topic name (0 when it has none).
  int32_t ContextOfTopic(const std::string& topic);
};
