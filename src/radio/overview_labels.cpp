// The overview cells (CL_Overview_*): the page the tree's root shows, what is in the radio at a
// glance. The application gathers the texts (app/radio_overview.h) and the host hands them
// out; the cells only show them. Nothing here is a value of the image, so nothing can be
// typed; a line of the warning check is a link that Enter or a double click follows to the
// cell it is about.

#include "radio/label_dispatch.h"
#include "radio/settings_labels.h"
#include "radio/value_format.h"

namespace {

HandlerResult Value(CellCall& call) {
  return RefuseInput(call, call.data().OverviewCellAt(call.label(), call.position()).text);
}

HandlerResult Finding(CellCall& call) {
  OverviewCell cell = call.data().OverviewCellAt(call.label(), call.position());
  call.capsule.flags |= cell.mark;
  if (cell.link && call.action == kActionEnter) {
    // Following the link closes this sheet: nothing of the call is touched after it.
    call.window().FollowOverviewLink(call.position());
    return HandlerResult::kConsumed;
  }
  ShowText(call.capsule, std::move(cell.text));
  if (IsTypedCharacter(call.action) || call.action == kActionBeginEdit)
    return HandlerResult::kConsumed;
  return HandlerResult::kDone;
}

}  // namespace

void RegisterOverviewLabels(LabelTable& table) {
  table.Set(CL_Overview_Value, Value);
  table.Set(CL_Overview_Finding, Finding);
}
