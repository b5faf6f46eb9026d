#include "gui/menu_bridge.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "gui/deferred_delete.h"

namespace {

// How long a menu whose items changed while it was open waits before looking again.
constexpr int kOpenMenuRetryMs = 100;

// Whether the item is still part of the model's tree (a command may have rebuilt it).
bool Contains(const MenuItem& parent, const MenuItem* item) {
  for (const std::unique_ptr<MenuItem>& child : parent.items) {
    if (child.get() == item || Contains(*child, item)) return true;
  }
  return false;
}

int32_t LabelOf(const MenuItem& item) {
  return item.cell ? item.cell->label : kNoLabel;
}

bool IsSeparator(const MenuItem& item) {
  return item.caption == "-";
}

// The item an action of FillMenu was made for; null for any other action. The item may have
// gone since (a command can rebuild the model): it is compared, never used.
const MenuItem* ItemOfAction(const QAction* action) {
  bool ok = false;
  const quintptr item = action->data().toULongLong(&ok);
  return ok ? reinterpret_cast<const MenuItem*>(item) : nullptr;
}

void MarkAction(QAction* action, const MenuItem& item) {
  action->setData(QVariant::fromValue(reinterpret_cast<quintptr>(&item)));
}

// The caption of a leaf item as its action shows it. Without active shortcuts (a pop-up
// menu) the shortcut is only written after a tab, as a reminder.
QString ActionText(const MenuItem& item, bool with_shortcuts) {
  QString text = QString::fromStdString(item.caption);
  const QList<QKeySequence> shortcuts = ShortcutsOf(item.shortcut);
  if (!with_shortcuts && !shortcuts.isEmpty()) {
    text += QLatin1Char('\t') + shortcuts.front().toString(QKeySequence::NativeText);
  }
  return text;
}

void UpdateAction(QAction* action, const MenuItem& item, bool with_shortcuts) {
  action->setVisible(item.visible);
  if (IsSeparator(item)) return;
  if (QMenu* sub = action->menu()) {
    action->setText(QString::fromStdString(item.caption));
    sub->setEnabled(item.enabled);
    return;
  }
  action->setText(ActionText(item, with_shortcuts));
  action->setEnabled(item.enabled && item.click != nullptr);
  action->setCheckable(item.checked);
  action->setChecked(item.checked);
  if (with_shortcuts) {
    const QList<QKeySequence> shortcuts = ShortcutsOf(item.shortcut);
    if (action->shortcuts() != shortcuts) action->setShortcuts(shortcuts);
  }
}

}  // namespace

QKeySequence ShortcutOf(const std::string& name) {
  if (name.empty()) return {};
  // The overlay names keys the way the desktop system spells them.
  if (name == "Enter") return QKeySequence(Qt::Key_Return);
  if (name == "Del") return QKeySequence(Qt::Key_Delete);
  if (name == "Ins") return QKeySequence(Qt::Key_Insert);
  return QKeySequence::fromString(QString::fromStdString(name), QKeySequence::PortableText);
}

QList<QKeySequence> ShortcutsOf(const std::string& names) {
  QList<QKeySequence> shortcuts;
  size_t from = 0;
  while (from <= names.size()) {
    const size_t end = std::min(names.find(';', from), names.size());
    const QKeySequence shortcut = ShortcutOf(names.substr(from, end - from));
    if (!shortcut.isEmpty()) shortcuts.append(shortcut);
    from = end + 1;
  }
  return shortcuts;
}

void FillMenu(QMenu* menu, MenuItem& parent, bool with_shortcuts, const MenuChooser& choose) {
  for (const std::unique_ptr<MenuItem>& child : parent.items) {
    MenuItem* item = child.get();
    QAction* action = nullptr;
    if (IsSeparator(*item)) {
      action = menu->addSeparator();
    } else if (!item->items.empty()) {
      QMenu* sub = menu->addMenu(QString::fromStdString(item->caption));
      FillMenu(sub, *item, with_shortcuts, choose);
      action = sub->menuAction();
    } else {
      action = menu->addAction(QString());
      if (with_shortcuts) action->setShortcutContext(Qt::WindowShortcut);
      const int32_t label = LabelOf(*item);
      QObject::connect(action, &QAction::triggered, menu,
                       [choose, item, label] { choose(item, label); });
    }
    MarkAction(action, *item);
    UpdateAction(action, *item, with_shortcuts);
  }
}

bool MenuMatches(const QMenu* menu, const MenuItem& parent) {
  const QList<QAction*> actions = menu->actions();
  if (actions.size() != static_cast<qsizetype>(parent.items.size())) return false;
  for (size_t i = 0; i < parent.items.size(); ++i) {
    const MenuItem& item = *parent.items[i];
    const QAction* action = actions[static_cast<qsizetype>(i)];
    if (ItemOfAction(action) != &item || action->isSeparator() != IsSeparator(item)) return false;
    const bool has_items = !item.items.empty() && !IsSeparator(item);
    if (has_items != (action->menu() != nullptr)) return false;
    if (has_items && !MenuMatches(action->menu(), item)) return false;
  }
  return true;
}

void UpdateMenu(QMenu* menu, const MenuItem& parent, bool with_shortcuts) {
  const QList<QAction*> actions = menu->actions();
  for (size_t i = 0; i < parent.items.size() && i < static_cast<size_t>(actions.size()); ++i) {
    const MenuItem& item = *parent.items[i];
    QAction* action = actions[static_cast<qsizetype>(i)];
    UpdateAction(action, item, with_shortcuts);
    if (QMenu* sub = action->menu()) UpdateMenu(sub, item, with_shortcuts);
  }
}

void EmptyMenu(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    menu->removeAction(action);
    if (QMenu* sub = action->menu(); sub != nullptr && sub->parent() == menu) {
      DeleteWhenIdle(sub);
    } else if (action->parent() == menu) {
      DeleteWhenIdle(action);
    }
  }
}

bool RunChosenItem(MenuModel& model, MenuItem* item, int32_t label) {
  // The item's state may have changed since the menu was built: ask again first.
  model.RefreshStates();
  if (!Contains(model.Root(), item) || LabelOf(*item) != label) return false;
  if (!item->visible || !item->enabled || !item->click) return false;
  model.Click(*item);
  return true;
}

MainMenuBridge::MainMenuBridge(MenuModel& model, QMenuBar* bar) : model_(model), bar_(bar) {
  bar_->setNativeMenuBar(false);
  model_.Context().events.Subscribe(&MainMenuBridge::OnEvent, this);
  Sync();
}

MainMenuBridge::~MainMenuBridge() {
  model_.Context().events.Unsubscribe(&MainMenuBridge::OnEvent, this);
}

void MainMenuBridge::OnEvent(void* self, const Event& event) {
  if (event.type == kEvCommandStates || event.type == kEvMirror || event.type == kEvUnmirror) {
    static_cast<MainMenuBridge*>(self)->ScheduleSync();
  }
}

void MainMenuBridge::ScheduleSync() {
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    scheduled_ = false;
    Sync();
  });
}

void MainMenuBridge::Choose(MenuItem* item, int32_t label) {
  // Queued: the menu's mouse or key handler that emitted the choice returns first.
  QMetaObject::invokeMethod(
      this, [this, item, label] { RunChosenItem(model_, item, label); }, Qt::QueuedConnection);
}

void MainMenuBridge::RebuildBar() {
  for (const TopMenu& old : menus_) {
    if (old.menu) {
      bar_->removeAction(old.menu->menuAction());
      DeleteWhenIdle(old.menu.data());
    }
  }
  menus_.clear();
  const MenuChooser choose = [this](MenuItem* item, int32_t label) { Choose(item, label); };
  for (const std::unique_ptr<MenuItem>& top : model_.Root().items) {
    auto* menu = new QMenu(QString::fromStdString(top->caption), bar_);
    bar_->addMenu(menu);
    MarkAction(menu->menuAction(), *top);
    FillMenu(menu, *top, true, choose);
    // Just before it opens, the menu shows what the model holds now.
    MenuItem* item = top.get();
    connect(menu, &QMenu::aboutToShow, this, [this, item] {
      model_.RefreshStates();
      for (const TopMenu& shown : menus_) {
        if (shown.item == item && shown.menu && MenuMatches(shown.menu, *item)) {
          UpdateMenu(shown.menu, *item, true);
        }
      }
    });
    menus_.push_back({top.get(), menu});
  }
}

void MainMenuBridge::Sync() {
  if (!bar_) return;
  model_.RefreshStates();
  const std::vector<std::unique_ptr<MenuItem>>& tops = model_.Root().items;
  bool same_tops = menus_.size() == tops.size();
  for (size_t i = 0; same_tops && i < tops.size(); ++i) {
    same_tops = menus_[i].item == tops[i].get() && menus_[i].menu;
  }
  const auto open = [](const TopMenu& top) { return top.menu && top.menu->isVisible(); };
  if (!same_tops) {
    if (std::any_of(menus_.begin(), menus_.end(), open)) {
      QTimer::singleShot(kOpenMenuRetryMs, this, [this] { ScheduleSync(); });
      return;
    }
    RebuildBar();
  }
  bool refill_waits = false;
  const MenuChooser choose = [this](MenuItem* item, int32_t label) { Choose(item, label); };
  for (const TopMenu& top : menus_) {
    QMenu* menu = top.menu.data();
    const MenuItem& item = *top.item;
    if (!MenuMatches(menu, item)) {
      // Never refill a menu the user has open: its actions would vanish under the mouse.
      if (menu->isVisible()) {
        refill_waits = true;
        continue;
      }
      EmptyMenu(menu);
      FillMenu(menu, const_cast<MenuItem&>(item), true, choose);
    }
    UpdateMenu(menu, item, true);
    menu->menuAction()->setText(QString::fromStdString(item.caption));
    menu->menuAction()->setVisible(item.visible);
    // A top-level item without sub-items (the Edit menu with no cell pop-up to mirror).
    menu->setEnabled(item.enabled && !item.items.empty());
  }
  if (refill_waits) QTimer::singleShot(kOpenMenuRetryMs, this, [this] { ScheduleSync(); });
}

QMenu* MainMenuBridge::MenuOf(const MenuItem& top) const {
  for (const TopMenu& menu : menus_) {
    if (menu.item == &top) return menu.menu.data();
  }
  return nullptr;
}

QAction* MainMenuBridge::ActionForLabel(int32_t label) const {
  if (!bar_) return nullptr;
  // By the item each action carries: two items may share a caption, and a caption can change
  // (a check mark, a shortcut shown in the text).
  const MenuItem* wanted = const_cast<MenuModel&>(model_).FindByLabel(label);
  if (wanted == nullptr) return nullptr;
  std::function<QAction*(const QList<QAction*>&)> search = [&](const QList<QAction*>& actions) {
    for (QAction* action : actions) {
      // Hidden actions, and those of hidden menus, are not shown.
      if (!action->isVisible()) continue;
      if (action->menu() != nullptr) {
        if (QAction* found = search(action->menu()->actions())) return found;
      } else if (ItemOfAction(action) == wanted) {
        return action;
      }
    }
    return static_cast<QAction*>(nullptr);
  };
  return search(bar_->actions());
}
