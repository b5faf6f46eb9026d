/*
 * Builds and runs the drop-down list a cell opens. The constructor builds a sheet in drop-down
 * mode for the list; Place then sizes it and puts it next to the cell, KeyDown passes keys to it,
 * and Close ends it only once, on a choice, on Escape or on a broadcast event. The model
 * subscribes to the event manager in its constructor and drops the subscription on close or
 * destruction, whichever comes first.
 */
#include "sheet/dropdown_model.h"

#include <algorithm>

#include "base/event_codes.h"

DropDownModel::DropDownModel(const CellCapsule& requester, int32_t label, int32_t value,
                             const SheetContext& context, std::string list_name, Canvas* measure,
                             const ImageList* images)
    : events_(context.events), list_name_(std::move(list_name)), opener_(requester.sheet) {
  sheet_ =
      std::make_unique<Sheet>(context, list_name_, &requester, InitialChoice{label, value}, images);
  sheet_->SetDropDownMode(true);
  sheet_->SetScrollBars(false);
  sheet_->SetMeasureCanvas(measure);
  // A choice made in the sheet closes the drop-down as chosen; the lambda holds this, and the
  // sheet is a member, so it does not outlive the model.
  sheet_->SetChosenHandler([this] { Close(true); });
  sheet_->Build();
  events_.Subscribe(&DropDownModel::OnEvent, this);
  // This flag lets Close and the destructor both call Unsubscribe without unsubscribing twice.
  subscribed_ = true;
}

DropDownModel::~DropDownModel() {
  Unsubscribe();
}

void DropDownModel::Unsubscribe() {
  if (!subscribed_) return;
  events_.Unsubscribe(&DropDownModel::OnEvent, this);
  subscribed_ = false;
}

ScreenRect DropDownModel::Place(const ScreenRect& cell, const ScreenRect& work_area,
                                int32_t frame_width, int32_t frame_height) {
  int64_t width = sheet_->FullWidth(frame_width);
  int64_t height = sheet_->FullHeight(frame_height);
  // Example: a list 600 high in a work area 500 high gets scroll bars and the height 500; a width
  // that fits stays at full size.
  if (width > work_area.Width() || height > work_area.Height()) {
    sheet_->SetScrollBars(true);
    width = std::min<int64_t>(width, work_area.Width());
    height = std::min<int64_t>(height, work_area.Height());
  }
  sheet_->MoveToTopLeft();
  return PlaceNextToCell(cell, static_cast<int32_t>(width), static_cast<int32_t>(height),
                         work_area);
}

void DropDownModel::KeyDown(int key, unsigned modifiers) {
  if (!open_) return;
  if (key == kKeyEscape) {
    Close(false);
    return;
  }
  sheet_->KeyDown(key, modifiers);
}

void DropDownModel::Close(bool chosen) {
  if (!open_) return;
  open_ = false;
  chosen_ = chosen;
  Unsubscribe();
  // The handler is copied before the call because it may free this model; after it only the local
  // copy is touched.
  const std::function<void(bool)> closed = on_closed_;
  if (closed) closed(chosen);
}

void DropDownModel::OnEvent(void* self, const Event& event) {
  auto* dropdown = static_cast<DropDownModel*>(self);
  if (event.type == kEvCommitEditors) {
    dropdown->Close(false);
  } else if (event.type == kEvGoingAway && dropdown->opener_ != nullptr &&
             event.second == EvObjectArg(dropdown->opener_)) {
    dropdown->Close(false);
  }
}
