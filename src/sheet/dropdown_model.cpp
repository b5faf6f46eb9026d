#include "sheet/dropdown_model.h"

#include <algorithm>

#include "sheet/event_codes.h"

cuiFlector::cuiFlector(const cmcCellCapsule& requester, int32_t label, int32_t value,
                       cmcGTex& store, std::string list_name, Canvas* measure,
                       const ImageList* images)
    : list_name_(std::move(list_name)), opener_(requester.sheet) {
  sheet_ = std::make_unique<cuiSheet>(store, list_name_, &requester, InitialChoice{label, value},
                                      images);
  sheet_->SetDropDownMode(true);
  sheet_->SetScrollBars(false);
  sheet_->SetMeasureCanvas(measure);
  sheet_->SetChosenHandler([this] { Close(true); });
  sheet_->Build();
  EvMan().Subscribe(&cuiFlector::OnEvent, this);
  subscribed_ = true;
}

cuiFlector::~cuiFlector() {
  Unsubscribe();
}

void cuiFlector::Unsubscribe() {
  if (!subscribed_) return;
  EvMan().Unsubscribe(&cuiFlector::OnEvent, this);
  subscribed_ = false;
}

ScreenRect cuiFlector::Place(const ScreenRect& cell, const ScreenRect& work_area,
                             int32_t frame_width, int32_t frame_height) {
  int64_t width = sheet_->FullWidth(frame_width);
  int64_t height = sheet_->FullHeight(frame_height);
  if (width > work_area.Width() || height > work_area.Height()) {
    sheet_->SetScrollBars(true);
    width = std::min<int64_t>(width, work_area.Width());
    height = std::min<int64_t>(height, work_area.Height());
  }
  sheet_->MoveToTopLeft();
  return PlaceNextToCell(cell, static_cast<int32_t>(width), static_cast<int32_t>(height),
                         work_area);
}

void cuiFlector::KeyDown(int key, unsigned modifiers) {
  if (!open_) return;
  if (key == kKeyEscape) {
    Close(false);
    return;
  }
  sheet_->KeyDown(key, modifiers);
}

void cuiFlector::Close(bool chosen) {
  if (!open_) return;
  open_ = false;
  chosen_ = chosen;
  Unsubscribe();
  const std::function<void(bool)> closed = on_closed_;
  if (closed) closed(chosen);
}

void cuiFlector::OnEvent(void* self, const cmcEvent& event) {
  auto* flector = static_cast<cuiFlector*>(self);
  if (event.type == kEvCommitEditors) {
    flector->Close(false);
  } else if (event.type == kEvGoingAway && flector->opener_ != nullptr &&
             event.second == EvObjectArg(flector->opener_)) {
    flector->Close(false);
  }
}
