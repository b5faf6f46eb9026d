#include "sheet/menu_model.h"

#include <algorithm>
#include <utility>

#include "base/event_codes.h"
#include "base/event_manager.h"
#include "sheet/cell_capsule.h"
#include "sheet/cells_entry.h"
#include "sheet/sheet_definition.h"

namespace {

MenuItem* FindIn(MenuItem& parent, int32_t label) {
  for (const std::unique_ptr<MenuItem>& item : parent.items) {
    if (item->cell && item->cell->label == label) return item.get();
    if (MenuItem* found = FindIn(*item, label)) return found;
  }
  return nullptr;
}

// Runs the handler on an item's record with Enter, the way a menu command is carried out.
void RunCommand(const CellHandler& handler, MenuItem& item) {
  if (!item.cell) return;
  CellCapsule capsule;
  capsule.cell = item.cell.get();
  capsule.action = kActionEnter;
  RunCellHandler(handler, capsule, HandlerMode::kQuiet);
}

}  // namespace

MenuModel::MenuModel(const SheetContext& context, std::string name, MenuClick click)
    : context_(context), store_(&context.texts), name_(std::move(name)), click_(std::move(click)) {
  root_.state_root = &root_;
  context_.events.Subscribe(&MenuModel::OnEvent, this);
}

MenuModel::~MenuModel() {
  context_.events.Unsubscribe(&MenuModel::OnEvent, this);
}

const CellHandler& MenuModel::Handler() const {
  return handler_ ? handler_ : context_.handler;
}

MenuClick MenuModel::DefaultClick() const {
  MenuModel* self = const_cast<MenuModel*>(this);
  return [self](MenuItem& item) {
    RunCommand(self->Handler(), item);
    self->RefreshStates();
  };
}

MenuClick MenuModel::MirrorClick() const {
  if (click_) return click_;
  // The items live in another menu, which may outlive this one: carry the handler, not the
  // menu (the event manager outlives both), and let every menu refresh.
  CellHandler handler = Handler();
  EventManager* events = &context_.events;
  return [handler, events](MenuItem& item) {
    RunCommand(handler, item);
    events->Send(kEvCommandStates);
  };
}

void MenuModel::Build() {
  root_.items.clear();
  root_.items_base.reset();
  const BodyDefinition body = ReadBody(*store_, name_);
  base_ = std::make_unique<CellRecord>(*body.base);
  AddItems(root_, body.items, base_.get(), click_ ? click_ : DefaultClick(), &root_);
}

void MenuModel::AddItems(MenuItem& parent, const std::vector<BodyItem>& items,
                         const CellRecord* base, const MenuClick& click, const void* state_root) {
  for (const BodyItem& body_item : items) {
    auto item = std::make_unique<MenuItem>();
    item->cell = std::make_unique<CellRecord>(body_item.cell);
    item->cell->parent = base;
    item->caption = body_item.cell.display_text.value_or("");
    item->shortcut = body_item.cell.event_text.value_or("");
    item->image_index = body_item.cell.image_index;
    item->state_root = state_root;
    if (body_item.children.empty()) item->click = click;
    MenuItem& added = *item;
    parent.items.push_back(std::move(item));
    if (!body_item.children.empty()) {
      AddItems(added, body_item.children, base, click, state_root);
    }
  }
}

MenuItem* MenuModel::FindByLabel(int32_t label) {
  return FindIn(root_, label);
}

void MenuModel::Click(MenuItem& item) {
  if (!item.enabled || !item.click) return;
  // A command may rebuild the menu the item is in (a sheet's pop-up menu follows its
  // current cell): run a copy of the click.
  const MenuClick click = item.click;
  click(item);
}

void MenuModel::RefreshStates() {
  // A handler that asks for another refresh while one runs gets it once this one is done,
  // rather than a nested pass over the items being refreshed.
  if (refreshing_) {
    refresh_again_ = true;
    return;
  }
  refreshing_ = true;
  for (int pass = 0; pass < kMaxRefreshPasses; ++pass) {
    refresh_again_ = false;
    owners_.clear();
    RefreshItems(root_);
    owners_.clear();
    if (!refresh_again_) break;
  }
  refreshing_ = false;
  // Mirroring asked for meanwhile changes the items only now.
  std::vector<std::function<void()>> deferred;
  deferred.swap(deferred_);
  for (const std::function<void()>& change : deferred) change();
}

void MenuModel::RefreshItems(MenuItem& parent) {
  for (const std::unique_ptr<MenuItem>& item_ptr : parent.items) {
    MenuItem& item = *item_ptr;
    if (!item.cell) {
      item.checked = false;
    } else {
      // The current cell of the sheet whose menu the item belongs to, asked once per
      // refresh.
      auto owner = std::find_if(owners_.begin(), owners_.end(),
                                [&](const auto& entry) { return entry.first == item.state_root; });
      if (owner == owners_.end()) {
        std::unique_ptr<CellRecord> copy;
        const EventAnswer* answer =
            context_.events.Ask(kEvAskCurrentCell, EvObjectArg(item.state_root));
        if (answer != nullptr && answer->First() != 0) {
          copy = std::make_unique<CellRecord>(*EvObject<const CellRecord>(answer->First()));
        }
        owners_.emplace_back(item.state_root, std::move(copy));
        owner = owners_.end() - 1;
      }
      CellCapsule owner_capsule;
      CellCapsule capsule;
      if (owner->second) {
        owner_capsule.cell = owner->second.get();
        capsule.owner = &owner_capsule;
      }
      for (int flag = 0; flag < 4; ++flag) item.cell->SetUserFlag(flag, false);
      capsule.cell = item.cell.get();
      RunCellHandler(Handler(), capsule, HandlerMode::kQuiet);
      item.checked = item.cell->UserFlag(kUserFlagChecked);
      item.visible = !item.cell->UserFlag(kUserFlagHidden);
      item.enabled = !item.cell->UserFlag(kUserFlagDisabled);
      if (item.cell->UserFlag(kUserFlagOwnCaption)) item.caption = capsule.display_text;
      item.image_index = item.cell->image_index;
    }
    RefreshItems(item);
    // A sub-menu whose every item is hidden (separators aside) would open on nothing, or on a
    // lone separator: it is hidden with them (the Maker menu outside maker mode).
    if (!item.items.empty() &&
        std::none_of(item.items.begin(), item.items.end(),
                     [](const auto& child) { return child->visible && child->caption != "-"; })) {
      item.visible = false;
    }
  }
}

void MenuModel::Mirror(const MenuModel& sender, int32_t label, const std::string& definition) {
  // Everything of the sender is taken now: it may be gone when the items are attached.
  auto body = std::make_shared<BodyDefinition>(ReadBody(*sender.store_, definition));
  const MenuClick click = sender.MirrorClick();
  const void* root = sender.RootId();
  Deferrable([this, label, body, click, root] {
    MenuItem* host = FindByLabel(label);
    if (host == nullptr) return;
    RemoveMirrored(*host);
    host->items_base = std::make_unique<CellRecord>(*body->base);
    AddItems(*host, body->items, host->items_base.get(), click, root);
  });
}

void MenuModel::Unmirror(int32_t label) {
  Deferrable([this, label] {
    if (MenuItem* host = FindByLabel(label)) {
      RemoveMirrored(*host);
      host->items_base.reset();
    }
  });
}

void MenuModel::RemoveMirrored(MenuItem& host) {
  // The host's own items (the Edit menu's Undo and Redo) stay in front of the mirrored ones.
  std::erase_if(host.items,
                [this](const std::unique_ptr<MenuItem>& item) { return IsMirrored(*item); });
}

void MenuModel::Deferrable(std::function<void()> change) {
  // Items must not go while their states are being asked for.
  if (refreshing_) {
    deferred_.push_back(std::move(change));
  } else {
    change();
  }
}

void MenuModel::OnEvent(void* self, const Event& event) {
  static_cast<MenuModel*>(self)->HandleEvent(event);
}

void MenuModel::HandleEvent(const Event& event) {
  switch (event.type) {
    case kEvCommandStates:
      RefreshStates();
      break;
    case kEvUnmirror:
      Unmirror(static_cast<int32_t>(event.second));
      break;
    case kEvMirror: {
      const MenuModel* sender = EvObject<const MenuModel>(event.first);
      if (sender == nullptr || sender == this) break;
      Mirror(*sender, static_cast<int32_t>(event.second), std::string(event.Text()));
      break;
    }
    default:
      break;
  }
}
