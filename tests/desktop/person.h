// A person at the desktop: finds menus, items, buttons, fields and cells where the program
// shows them (asking its test probe) and works them with the mouse or the keyboard through
// XTest, the way a user does: a menu opened with Alt and its letter or clicked in the bar,
// an item chosen by its letter, by the arrow keys or by a click, a dialog answered with its
// buttons, Return or Escape, a file named in the file chooser.
//
// Every action waits for what it needs (a menu to open, a window to come) and fails with a
// problem in words when it does not come or the program stops answering.
#pragma once

#include <QJsonObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/program_under_test.h"
#include "desktop/x_test_input.h"

enum class Way { kKeys, kMouse };

// A caption as a person reads it: without the "&" of its hot key and without the shortcut
// after a tab.
std::string PlainCaption(const QString& caption);

// Whether a caption is the one a test names, letter case aside; a name ending in "*" names
// every caption that starts with what comes before it ("COM1*").
bool SameCaption(const std::string& caption, const std::string& name);

class Person {
 public:
  // Both must outlive the person.
  Person(XTestInput& hands, ProgramUnderTest& program);

  // How long an action waits for what it needs (a menu to open, a window to close) before it
  // fails; 5 s unless set.
  void SetPatience(int ms) { patience_ms_ = ms; }

  // Why the last action failed.
  const std::string& Problem() const { return problem_; }

  // The program's state (see gui/test_probe.h), or nothing when it does not answer.
  std::optional<QJsonObject> State();
  // Asks the probe anything; nothing when it does not answer.
  std::optional<QJsonObject> Ask(const QJsonObject& request);
  // Waits until the state satisfies `holds`; false when the time is up or the program stopped
  // answering (Problem() says which).
  bool WaitFor(const std::function<bool(const QJsonObject&)>& holds, int timeout_ms,
               const std::string& what);

  // --- Menus ---
  // Chooses the item at the path (top-level menu, sub-menus, item; captions as PlainCaption
  // gives them) the given way, and waits for the menus to close.
  bool Choose(const std::vector<std::string>& path, Way way);
  // Opens the menus along the path and reads its last item (text, enabled, checked), then
  // closes them again; nothing when an item is not there.
  std::optional<QJsonObject> LookAtItem(const std::vector<std::string>& path, Way way);
  // Opens a menu of the menu bar (by Alt and its letter, or a click) and waits for it.
  bool OpenTopMenu(const std::string& caption, Way way);
  // The open menu that has the keyboard (the innermost), with its items; its title when not
  // empty. Nothing when no such menu opens in the time.
  std::optional<QJsonObject> ActiveMenu(const std::string& title, int timeout_ms);
  // Chooses the item in the open menu: opens it when it is a sub-menu (last false), or
  // triggers it (last true).
  bool ChooseInMenu(const QJsonObject& menu, const std::string& caption, bool last, Way way);
  // Every visible item of every menu, sub-menus walked: its path and whether it is enabled.
  // The bar's menus are opened with the mouse.
  struct MenuEntry {
    std::vector<std::string> path;
    bool enabled = false;
  };
  std::optional<std::vector<MenuEntry>> AllMenuItems();
  // Chooses the item with this caption in the pop-up menu that is open (a cell's menu).
  bool ChooseInPopup(const std::string& caption, Way way);
  // After a step that went wrong: closes every menu and window but the main window with
  // Escape and Alt+F4, so that the next step starts from the main window.
  bool Recover();
  // Presses Escape until no menu is open.
  bool CloseMenus();

  // --- Windows ---
  // The window a command opened: the modal window, else the active window when it is not the
  // main window, else another visible window that is no menu; nothing when there is none.
  std::optional<QJsonObject> OtherWindow();
  // The same, in a state the probe gave.
  static std::optional<QJsonObject> OtherWindowOf(const QJsonObject& state);
  // Waits for OtherWindow to show up, stand still and, when it is modal, take the focus.
  std::optional<QJsonObject> WaitForOtherWindow(int timeout_ms);
  // Waits until no window but the main window is shown (and no menu).
  bool WaitForMainWindowAlone(int timeout_ms);
  // The controls of a window ("modal", "active", "class:<name>").
  std::optional<QJsonObject> Controls(const std::string& window);
  // Presses the button with this caption in the window: clicked, or from the keyboard with
  // Escape (Cancel), Return (the default button), Alt and its letter, or Tab and Space.
  bool PressButton(const std::string& window, const std::string& caption, Way way);
  // Names a file in the open file chooser and accepts it.
  bool EnterFile(const std::string& path, Way way);
  // Sets the text of the window's first field (or the field named so) and accepts the
  // window with its default button.
  bool EnterText(const std::string& window, const std::string& text, Way way);
  // Closes a window that is no dialog (help, memory, log): with its own Close or OK button
  // when it has one; else with the mouse on the close box of the window manager's title bar,
  // or from the keyboard with Escape and, when that does not close it, Alt+F4.
  bool CloseWindow(const std::string& window, Way way);
  // A key or a key combination, as XTestInput::Key.
  bool Key(const std::string& combo);
  bool Type(const QString& text);

  // Clicks the toolbar button with this hint.
  bool ClickToolbar(const std::string& hint);

  // --- Tree and cells ---
  // Clicks the navigation tree's item with this caption and waits for its sheet.
  bool ClickTreeItem(const std::string& caption, const std::string& sheet_key);
  // The visible cells of the open sheet ("main") or of a pop-up's grid ("popup").
  std::optional<QJsonObject> Grid(const std::string& window);
  // The rectangle of the visible cell with this label in the row whose first cell shows
  // row_text (any row when empty); nothing when none is shown.
  std::optional<QJsonObject> FindCell(const std::string& window, const std::string& label,
                                      const std::string& row_text = {});
  // Clicks the middle of a cell of a Grid reply, count times, with the button.
  void ClickCell(const QJsonObject& cell, int button = 1, int count = 1);

  XTestInput& Hands() { return hands_; }

 private:
  bool CollectItems(const QJsonObject& menu, std::vector<std::string> path,
                    std::vector<MenuEntry>* entries);
  // Where the tree shows the item with this caption (or a caption starting with it).
  std::optional<QRect> TreeItemRect(const std::string& caption);
  bool Fail(std::string problem);

  XTestInput& hands_;
  ProgramUnderTest& program_;
  std::string problem_;
  int patience_ms_ = 5000;
};
