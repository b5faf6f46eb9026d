/*
 * Keeps at most one pop-up menu alive. Show frees the old menu and sends kEvUnmirror before
 * building the new one and sending kEvMirror.
 */
#include "sheet/sheet_popup_menu.h"

#include "base/event_codes.h"

void SheetPopupMenu::Show(const std::string& name, const CellHandler& handler) {
  // Asking again for the same name does nothing once its menu exists.
  if (name == name_ && (name.empty() || menu_)) return;
  const int32_t mirror = context_.settings.popup_mirror_label;
  // kEvUnmirror is sent even when there was no menu.
  menu_.reset();
  if (mirror != kNoLabel) context_.events.Send(kEvUnmirror, 0, mirror);
  name_ = name;
  if (name.empty()) return;
  menu_ = std::make_unique<MenuModel>(context_, name, [this](MenuItem& item) {
    // Items without a cell do nothing.
    if (item.cell) command_(item.cell->label);
  });
  menu_->SetHandler(handler);
  menu_->Build();
  if (mirror != kNoLabel) {
    context_.events.SendText(kEvMirror, EvObjectArg(menu_.get()), mirror, name);
  }
}

void SheetPopupMenu::Destroy() {
  if (!menu_) return;
  menu_.reset();
  name_.clear();
  const int32_t mirror = context_.settings.popup_mirror_label;
  if (mirror != kNoLabel) context_.events.Send(kEvUnmirror, 0, mirror);
}
