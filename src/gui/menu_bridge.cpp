#include "gui/menu_bridge.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "base/event_codes.h"
#include "gui/qt_canvas.h"

namespace {

// Whether the item is still part of the model's tree (a command may have rebuilt it).
bool Contains(const MenuItem& parent, const MenuItem* item) {
  for (const std::unique_ptr<MenuItem>& child : parent.items) {
    if (child.get() == item || Contains(*child, item)) return true;
  }
  return false;
}

QString Caption(const std::string& caption) {
  return QString::fromStdString(caption);
}

// The item an action of FillMenu was made for; null for any other action. The item may have
// gone since (a command can rebuild the model): it is compared, never used.
const MenuItem* ItemOfAction(const QAction* action) {
  bool ok = false;
  const quintptr item = action->data().toULongLong(&ok);
  return ok ? reinterpret_cast<const MenuItem*>(item) : nullptr;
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

void FillMenu(QMenu* menu, MenuModel& model, MenuItem& parent, bool with_shortcuts,
              const QtImageList* images) {
  for (const std::unique_ptr<MenuItem>& child : parent.items) {
    MenuItem* item = child.get();
    if (!item->visible) continue;
    if (item->caption == "-") {
      menu->addSeparator();
      continue;
    }
    if (!item->items.empty()) {
      QMenu* sub = menu->addMenu(Caption(item->caption));
      sub->setEnabled(item->enabled);
      FillMenu(sub, model, *item, with_shortcuts, images);
      continue;
    }
    QAction* action = menu->addAction(Caption(item->caption));
    action->setData(QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    action->setEnabled(item->enabled && item->click != nullptr);
    if (item->checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (images != nullptr && item->image_index >= 0) {
      const QPixmap image = images->Image(item->image_index);
      if (!image.isNull()) action->setIcon(QIcon(image));
    }
    const QList<QKeySequence> shortcuts = ShortcutsOf(item->shortcut);
    if (!shortcuts.isEmpty()) {
      if (with_shortcuts) {
        action->setShortcuts(shortcuts);
        action->setShortcutContext(Qt::WindowShortcut);
      } else {
        action->setText(action->text() + "\t" +
                        shortcuts.front().toString(QKeySequence::NativeText));
      }
    }
    QObject::connect(action, &QAction::triggered, menu, [&model, item] {
      // The item's state may have changed since the menu was built: ask again first.
      model.RefreshStates();
      if (!Contains(model.Root(), item) || !item->visible || !item->enabled) return;
      model.Click(*item);
    });
  }
}

MainMenuBridge::MainMenuBridge(MenuModel& model, QMenuBar* bar) : model_(model), bar_(bar) {
  bar_->setNativeMenuBar(false);
  CurrentEventManager().Subscribe(&MainMenuBridge::OnEvent, this);
  Sync();
}

MainMenuBridge::~MainMenuBridge() {
  CurrentEventManager().Unsubscribe(&MainMenuBridge::OnEvent, this);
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
    // Never rebuild a menu the user has open: its actions would vanish under the mouse.
    if (QApplication::activePopupWidget() != nullptr) {
      ScheduleSync();
      return;
    }
    Sync();
  });
}

void MainMenuBridge::Sync() {
  if (!bar_) return;
  model_.RefreshStates();
  // clear() only takes the actions off the bar: the menus stay the bar's children. Rebuilt on
  // every change of the command states, they would pile up for as long as the window lives.
  // They go once the current event is done, since one of their actions may be running now.
  const QList<QAction*> old = bar_->actions();
  bar_->clear();
  for (QAction* action : old) {
    QMenu* menu = action->menu();
    if (menu != nullptr && menu->parent() == bar_.data()) menu->deleteLater();
  }
  for (const std::unique_ptr<MenuItem>& top : model_.Root().items) {
    if (!top->visible) continue;
    QMenu* menu = bar_->addMenu(QString::fromStdString(top->caption));
    menu->setEnabled(top->enabled);
    FillMenu(menu, model_, *top, true);
    // A top-level item without sub-items (the Edit menu with no cell pop-up to mirror).
    if (top->items.empty()) menu->setEnabled(false);
  }
}

QAction* MainMenuBridge::ActionForLabel(int32_t label) const {
  if (!bar_) return nullptr;
  // By the item each action carries: two items may share a caption, and a caption can change
  // (a check mark, a shortcut shown in the text).
  const MenuItem* wanted = const_cast<MenuModel&>(model_).FindByLabel(label);
  if (wanted == nullptr) return nullptr;
  std::function<QAction*(const QList<QAction*>&)> search = [&](const QList<QAction*>& actions) {
    for (QAction* action : actions) {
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
