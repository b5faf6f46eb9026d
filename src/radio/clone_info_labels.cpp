// The clone information cells (CL_CloneInfo_*): what the radio reported about itself in the
// last information exchange, kept by the main window as the clone-information record.
//
// The record is what the radio said; nothing typed here could change the radio, so the cells
// are shown read-only.

#include <span>
#include <string>

#include "base/overlays.h"
#include "radio/image_fields.h"
#include "radio/label_dispatch.h"
#include "radio/model_types.h"
#include "radio/settings_labels.h"
#include "radio/value_format.h"

namespace {

using namespace memory_map;

static_assert(kCloneInfoComment + kCloneInfoCommentLength <= kCloneInfoSize);
static_assert(kCloneInfoRevision + kCloneInfoRevisionLength <= kCloneInfoSize);

// The bytes first .. first + length - 1 of the record.
std::span<const uint8_t> RecordBytes(const CloneInfoRecord& record, size_t first, size_t length) {
  return std::span<const uint8_t>(record).subspan(first, length);
}

// The model's name from the model list; a number the list does not know is shown as it is,
// since it comes from the radio and not from this program.
HandlerResult Model(CellCall& call) {
  const int model = call.data().CloneInformation()[kCloneInfoModelByte];
  std::string text = std::to_string(model);
  if (model < kModelTypeCount) call.texts().TryGetLine("GI_AppInd_Model", model, &text);
  return RefuseInput(call, text);
}

HandlerResult Revision(CellCall& call) {
  return RefuseInput(call,
                     PrintableText(RecordBytes(call.data().CloneInformation(), kCloneInfoRevision,
                                               kCloneInfoRevisionLength)));
}

HandlerResult Comment(CellCall& call) {
  return RefuseInput(call, CommentText(RecordBytes(call.data().CloneInformation(),
                                                   kCloneInfoComment, kCloneInfoCommentLength)));
}

}  // namespace

void RegisterCloneInfoLabels(LabelTable& table) {
  table.Set(CL_CloneInfo_Model, Model);
  table.Set(CL_CloneInfo_Revision, Revision);
  table.Set(CL_CloneInfo_Comment, Comment);
}
