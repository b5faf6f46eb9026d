// DropDownModel: the drop-down list of a cell whose value is chosen from a selection list.
//
// The drop-down is a sheet in drop-down mode built from the selection list's definition, with
// the cell that opened it as owner and the cell's current value made current. Moving the
// mouse over a choice makes it current; Enter, a double click or releasing the left button
// passes the choice to the owner's handler (the sheet does that) and closes the drop-down.
// Escape closes it without a choice; so do losing the activation (the widget calls Close),
// kEvCommitEditors, and kEvGoingAway naming the sheet that opened it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/event_manager.h"
#include "base/text_store.h"
#include "platform/canvas.h"
#include "sheet/cell_capsule.h"
#include "sheet/sheet.h"
#include "sheet/window_placement.h"

class DropDownModel {
 public:
  // Builds the drop-down for the requesting cell (its capsule is copied): the list
  // list_name from the context's store (the context must outlive it), with the cell of this
  // label and value
  // current. measure: the canvas the list's cells are measured on (may be null). A missing
  // list is fatal.
  DropDownModel(const CellCapsule& requester, int32_t label, int32_t value,
                const SheetContext& context, std::string list_name, Canvas* measure = nullptr,
                const ImageList* images = nullptr);
  ~DropDownModel();
  DropDownModel(const DropDownModel&) = delete;
  DropDownModel& operator=(const DropDownModel&) = delete;

  Sheet& SheetModel() { return *sheet_; }
  const std::string& ListName() const { return list_name_; }

  // The window's place: the sheet's full size plus the window frame, next to the cell (screen
  // coordinates) within the work area. When the list does not fit the work area it gets
  // scroll bars and the work area's size in that direction. Scrolls the list to its top-left.
  ScreenRect Place(const ScreenRect& cell, const ScreenRect& work_area, int32_t frame_width,
                   int32_t frame_height);

  // Escape closes without a choice; other keys go to the sheet.
  void KeyDown(int key, unsigned modifiers);

  // Closes the drop-down (once); chosen says whether a choice was passed on. The closed
  // handler runs last and may free the drop-down, but only after the input call that led
  // here has returned (the widget frees it later, as toolkits do with windows).
  void Close(bool chosen);
  bool IsOpen() const { return open_; }
  bool Cancelled() const { return !open_ && !chosen_; }
  void SetClosedHandler(std::function<void(bool chosen)> handler) {
    on_closed_ = std::move(handler);
  }

 private:
  static void OnEvent(void* self, const Event& event);
  void Unsubscribe();

  EventManager& events_;

  std::string list_name_;
  const void* opener_;
  std::unique_ptr<Sheet> sheet_;
  bool open_ = true;
  bool chosen_ = false;
  bool subscribed_ = false;
  std::function<void(bool)> on_closed_;
};
