// The clone information cells (CL_CloneInfo_*): what the radio reported about itself in the
// last information exchange, kept by the main window as the clone-information record.
//
// The record is what the radio said; nothing typed here could change the radio, so the cells
// are shown read-only.

#include <string>

#include "base/overlays.h"
#include "radio/label_dispatch.h"
#include "radio/settings_labels.h"
#include "radio/value_format.h"

namespace {

// Where the record holds what these cells show.
inline constexpr size_t kCommentFirst = 7;  // the 16-character clone comment, bytes 7-22
inline constexpr size_t kCommentLength = 16;
inline constexpr size_t kModelByte = 24;      // the radio's model type, 0-14
inline constexpr size_t kRevisionFirst = 26;  // the firmware revision, "d.ddd", bytes 26-30
inline constexpr size_t kRevisionLength = 5;

inline constexpr int kModelTypes = 15;

// The bytes as text, each byte outside 32-126 shown as a blank.
std::string RecordText(const CloneInfoRecord& record, size_t first, size_t length) {
  std::string text;
  for (size_t i = first; i < first + length && i < record.size(); ++i) {
    const uint8_t b = record[i];
    text.push_back(b >= 32 && b <= 126 ? static_cast<char>(b) : ' ');
  }
  return text;
}

// The model's name from the model list; a number the list does not know is shown as it is,
// since it comes from the radio and not from this program.
int Model(CellCall& call) {
  const int model = call.data().CloneInformation()[kModelByte];
  std::string text = std::to_string(model);
  if (model < kModelTypes) CurrentTextStore().TryGetLine("GI_AppInd_Model", model, &text);
  return RefuseInput(call, text);
}

int Revision(CellCall& call) {
  return RefuseInput(call,
                     RecordText(call.data().CloneInformation(), kRevisionFirst, kRevisionLength));
}

int Comment(CellCall& call) {
  std::string text = RecordText(call.data().CloneInformation(), kCommentFirst, kCommentLength);
  text.erase(text.find_last_not_of(' ') + 1);
  return RefuseInput(call, text);
}

}  // namespace

void RegisterCloneInfoLabels(LabelTable& table) {
  table.Set(CL_CloneInfo_Model, Model);
  table.Set(CL_CloneInfo_Revision, Revision);
  table.Set(CL_CloneInfo_Comment, Comment);
}
