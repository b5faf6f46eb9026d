// The cell pop-up menu of a sheet: the menu the current cell names, made when the current
// cell names another one, and mirrored into the main menu's item that the sheet settings name
// (popup_mirror_label) for as long as it lives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sheet/menu_model.h"
#include "sheet/sheet_context.h"

class SheetPopupMenu {
 public:
  // Menus are made in the context (which must outlive this object); choosing an item calls
  // `command` with the item's cell label.
  SheetPopupMenu(const SheetContext& context, std::function<void(int32_t label)> command)
      : context_(context), command_(std::move(command)) {}
  // Takes the menu back out of the main menu.
  ~SheetPopupMenu() { Destroy(); }
  SheetPopupMenu(const SheetPopupMenu&) = delete;
  SheetPopupMenu& operator=(const SheetPopupMenu&) = delete;

  // Makes the menu named `name` (empty: none), its items run through `handler`, unless that
  // menu is there already; the old one leaves the main menu (kEvUnmirror) and the new one
  // joins it (kEvMirror).
  void Show(const std::string& name, const CellHandler& handler);
  // Frees the menu and takes it out of the main menu; nothing when there is none.
  void Destroy();

  MenuModel* Menu() const { return menu_.get(); }
  const std::string& Name() const { return name_; }

 private:
  const SheetContext& context_;
  std::function<void(int32_t)> command_;
  std::unique_ptr<MenuModel> menu_;
  std::string name_;
};
