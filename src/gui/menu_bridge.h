// Qt menus over the core's menu models (MenuModel): the main menu bar and a sheet's cell
// pop-up menu.
//
// The model decides every item: caption, shortcut, check mark, hidden and disabled state, and
// what choosing it does. The Qt menus follow it in place: when its items may have changed
// (kEvCommandStates) and just before a menu opens, every action takes its item's caption and
// state anew. Only when the items themselves change (the Edit menu mirroring a cell's pop-up
// menu through kEvMirror and kEvUnmirror) is a menu filled again, and never while it is open.
//
// A chosen item never runs inside the menu's own event handler: it runs once the menu has
// closed and the handler has returned. A command may open a modal window, whose event loop
// would otherwise run, and free things, under the menu's mouse or key handler.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "base/event_manager.h"
#include "sheet/menu_model.h"

class QMenu;
class QMenuBar;
class QAction;

// The shortcut of an item's shortcut name ("Ctrl+S", "F5", "Enter", "Del"...); an empty
// sequence for a name the toolkit does not know.
QKeySequence ShortcutOf(const std::string& name);

// The shortcuts of an item whose shortcut names are separated by ";" ("Ctrl+Shift+Z;Ctrl+Y"),
// the first the one the menu shows; names the toolkit does not know are left out.
QList<QKeySequence> ShortcutsOf(const std::string& names);

// What a menu does with a chosen item: it gets the item (which may be gone by the time the
// command runs: compare it, do not use it before RunChosenItem has checked it) and the label
// of the item's record (kNoLabel without one).
using MenuChooser = std::function<void(MenuItem* item, int32_t label)>;

// Fills the menu with actions for the items below parent: captions with their "&" hot keys,
// shortcuts shown (and active when with_shortcuts), check marks, separators for "-" captions
// and sub-menus. Hidden items get hidden actions, so that a
// later UpdateMenu can show them without filling the menu again. Each action carries the item
// it was made for, so that it is found again by identity, never by its caption. Choosing an
// item calls choose; the chooser decides when the command runs (see RunChosenItem).
void FillMenu(QMenu* menu, MenuItem& parent, bool with_shortcuts, const MenuChooser& choose);

// Whether the menu's actions were made by FillMenu for exactly the items below parent, in
// order, sub-menus included. When so, UpdateMenu can bring it up to date in place.
bool MenuMatches(const QMenu* menu, const MenuItem& parent);

// Gives every action of a menu filled for parent (MenuMatches holds) its item's caption,
// check mark, hidden and disabled state and shortcuts.
void UpdateMenu(QMenu* menu, const MenuItem& parent, bool with_shortcuts);

// Takes every action and sub-menu out of the menu; those the menu owns are freed once no
// handler of theirs can be running (gui/deferred_delete.h).
void EmptyMenu(QMenu* menu);

// Runs a chosen item's command if the item is still part of the model and may be chosen now:
// the states are asked afresh first, and the item must still carry the label it was chosen
// with. False when nothing ran.
bool RunChosenItem(MenuModel& model, MenuItem* item, int32_t label);

// The main menu: the model's top-level items as the menu bar's menus.
class MainMenuBridge : public QObject {
  Q_OBJECT
 public:
  // Both must outlive the bridge. Builds the bar at once and subscribes to kEvCommandStates,
  // kEvUnmirror and kEvMirror, after which it follows the model.
  MainMenuBridge(MenuModel& model, QMenuBar* bar);
  ~MainMenuBridge() override;

  // Asks every item's state and shows it; fills again the menus whose items changed, except
  // one that is open (it follows once it has closed).
  void Sync();
  // Syncs once the current event is done (the model refreshes its items on the same events;
  // it must go first).
  void ScheduleSync();

  // The action of the first item with this label, for tests; null when none is shown.
  QAction* ActionForLabel(int32_t label) const;
  // The menu of a top-level item (null when the item has none), for tests and the probe.
  QMenu* MenuOf(const MenuItem& top) const;

 private:
  static void OnEvent(void* self, const Event& event);
  // Builds the bar's menus for the model's top-level items afresh.
  void RebuildBar();
  // Runs a chosen item once control is back in the event loop.
  void Choose(MenuItem* item, int32_t label);

  MenuModel& model_;
  QPointer<QMenuBar> bar_;
  // The bar's menus, one per top-level item of the model, in order.
  struct TopMenu {
    const MenuItem* item;
    QPointer<QMenu> menu;
  };
  std::vector<TopMenu> menus_;
  bool scheduled_ = false;
};
