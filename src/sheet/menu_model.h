// MenuModel: a menu or pop-up menu built from a body definition, as a model without a window.
//
// Each item is a cell record: its caption the display text, its shortcut the event text
// (a shortcut name such as "Enter"), its image the image index, and its command the
// category and label that the per-cell handler carries out. The handler also decides the
// item's state: on kEvCommandStates every item asks it and takes checked (user flag 0), hidden
// (user flag 1), disabled (user flag 2) and, with user flag 3, the handler's text as its caption.
//
// A sheet's cell pop-up menu is a MenuModel too. The main menu mirrors it: on kEvMirror the item
// whose label is the event's code receives the pop-up definition's items after its own, which
// run the pop-up menu's click; kEvUnmirror removes them again and leaves its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/event_manager.h"
#include "base/text_store.h"
#include "sheet/body_definition.h"
#include "sheet/cell_handler.h"
#include "sheet/cell_record.h"
#include "sheet/sheet_context.h"

struct MenuItem;

// What choosing an item does.
using MenuClick = std::function<void(MenuItem& item)>;

struct MenuItem {
  std::string caption;
  std::string shortcut;  // a shortcut name in the toolkit's text form, or empty
  int32_t image_index = -1;
  bool checked = false;
  bool visible = true;
  bool enabled = true;
  // The item's record, owned by the item; null for the root.
  std::unique_ptr<CellRecord> cell;
  std::vector<std::unique_ptr<MenuItem>> items;
  MenuClick click;  // empty for an item with sub-items only
  // The menu root whose sheet answers kEvAskCurrentCell (the current cell) for this item's state.
  const void* state_root = nullptr;
  // The parent of the records of the sub-items when they came from another definition
  // (mirrored pop-up items).
  std::unique_ptr<CellRecord> items_base;
};

class MenuModel {
 public:
  // The context the model was made with.
  const SheetContext& Context() const { return context_; }

  // A menu named name (its "_BasicCell" and "_Body" entries) read from the context's store;
  // the context must outlive it. click: what choosing an item does; empty: the default click (the
  // handler with Enter on the item's record, then every state refreshed). Subscribes to
  // kEvCommandStates, kEvUnmirror and kEvMirror.
  MenuModel(const SheetContext& context, std::string name, MenuClick click = {});
  ~MenuModel();
  MenuModel(const MenuModel&) = delete;
  MenuModel& operator=(const MenuModel&) = delete;

  // The handler states and the default click ask; empty: the context's handler.
  void SetHandler(CellHandler handler) { handler_ = std::move(handler); }

  // Removes every item and makes them again from the definition. Missing entries and faults
  // of the definition are fatal.
  void Build();

  const std::string& Name() const { return name_; }
  MenuItem& Root() { return root_; }
  const MenuItem& Root() const { return root_; }
  // The identity the menu's owner answers kEvAskCurrentCell for.
  const void* RootId() const { return &root_; }

  // The first item (depth first) whose record has this label; null when none has.
  MenuItem* FindByLabel(int32_t label);

  // Asks the handler for the state of every item with a record (kEvCommandStates does the same).
  void RefreshStates();

  // Chooses an item: runs its click.
  void Click(MenuItem& item);

  // The click that items mirrored from this menu into another run.
  MenuClick MirrorClick() const;

  // Whether the item came from another menu's definition (mirrored through kEvMirror) rather
  // than from this menu's own.
  bool IsMirrored(const MenuItem& item) const { return item.state_root != &root_; }

 private:
  static void OnEvent(void* self, const Event& event);
  void HandleEvent(const Event& event);
  void Mirror(const MenuModel& sender, int32_t label, const std::string& definition);
  void Unmirror(int32_t label);
  void RemoveMirrored(MenuItem& host);
  void Deferrable(std::function<void()> change);
  // Items made from body items; their records hang from base, which must outlive them.
  void AddItems(MenuItem& parent, const std::vector<BodyItem>& items, const CellRecord* base,
                const MenuClick& click, const void* state_root);
  void RefreshItems(MenuItem& parent);
  MenuClick DefaultClick() const;

  // The handler items run through: the menu's own, or the context's.
  const CellHandler& Handler() const;

  const SheetContext& context_;
  TextStore* store_;
  std::string name_;
  MenuClick click_;
  CellHandler handler_;
  MenuItem root_;
  std::unique_ptr<CellRecord> base_;
  // The current cells the owners answered while states are refreshed, by menu root.
  std::vector<std::pair<const void*, std::unique_ptr<CellRecord>>> owners_;
  bool refreshing_ = false;
  bool refresh_again_ = false;
  std::vector<std::function<void()>> deferred_;
  static constexpr int kMaxRefreshPasses = 4;
};
