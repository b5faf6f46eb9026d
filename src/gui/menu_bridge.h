// Qt menus over the core's menu models (MenuModel): the main menu bar and a sheet's cell
// pop-up menu.
//
// The model decides every item: caption, shortcut, check mark, hidden and disabled state, and
// what choosing it does. The Qt menus are rebuilt from it whenever its items may have
// changed (kEvCommandStates, the Edit menu mirroring a cell's pop-up menu through kEvMirror
// and kEvUnmirror)
// and just before a menu opens, so that what the user sees is what the model holds now.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "base/event_manager.h"
#include "sheet/menu_model.h"

class QMenu;
class QMenuBar;
class QAction;
class QtImageList;

// The shortcut of an item's shortcut name ("Ctrl+S", "F5", "Enter", "Del"...); an empty
// sequence for a name the toolkit does not know.
QKeySequence ShortcutOf(const std::string& name);

// The shortcuts of an item whose shortcut names are separated by ";" ("Ctrl+Shift+Z;Ctrl+Y"),
// the first the one the menu shows; names the toolkit does not know are left out.
QList<QKeySequence> ShortcutsOf(const std::string& names);

// Fills the menu with the items below parent: captions with their "&" hot keys, shortcuts
// shown (and active when with_shortcuts), check marks, separators for "-" captions, hidden
// items left out and disabled items greyed. Each action carries the item it was made for, so
// that it is found again by identity, never by its caption.
// Choosing an item runs the model's Click on it after its state was asked afresh. The menu
// model must outlive the menu's actions.
void FillMenu(QMenu* menu, MenuModel& model, MenuItem& parent, bool with_shortcuts,
              const QtImageList* images = nullptr);

// The main menu: the model's top-level items as the menu bar's menus.
class MainMenuBridge : public QObject {
  Q_OBJECT
 public:
  // Both must outlive the bridge. Builds the bar at once and subscribes to kEvCommandStates,
  // kEvUnmirror and kEvMirror, after which it follows the model.
  MainMenuBridge(MenuModel& model, QMenuBar* bar);
  ~MainMenuBridge() override;

  // Asks every item's state and rebuilds the bar now.
  void Sync();
  // Rebuilds once the current event is done (the model refreshes its items on the same
  // events; it must go first).
  void ScheduleSync();

  // The action of the first item with this label, for tests; null when none is shown.
  QAction* ActionForLabel(int32_t label) const;

 private:
  static void OnEvent(void* self, const Event& event);

  MenuModel& model_;
  QPointer<QMenuBar> bar_;
  bool scheduled_ = false;
};
