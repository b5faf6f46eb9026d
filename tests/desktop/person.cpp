/*
 * Implements Person: each action asks the program's test probe for a JSON picture ("state",
 * "menus", "menubar", "controls", "toolbar", "tree", "grid"), finds the wanted element in it by
 * caption, and works it with clicks and keys through XTestInput. Menu choices run OpenTopMenu,
 * then ActiveMenu and ChooseInMenu once per level of the path, then wait for no pop-up to be open.
 * Waits poll the probe every kPollMs until a condition holds or a timeout, usually patience_ms_,
 * runs out. Every failure goes through Fail or Ask and overwrites problem_, so Problem() only
 * describes the latest failure.
 */
#include "desktop/person.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>
#include <algorithm>

namespace {

// Pause between two probe questions in every polling loop; with the default 5000 ms patience a
// wait makes at most about 160 polls, fewer when the probe is slow.
constexpr int kPollMs = 30;

// The hot key letter of a caption ("&Open..." gives "o"); empty without one.
std::string Mnemonic(const QString& caption) {
  // Stops one short of the end because a trailing "&" has no letter after it; "Save && &Quit"
  // skips the "&&" pair and gives "q".
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    // Lower-cased so that it can be appended to "alt+" or passed to Key as it stands.
    return QString(caption[i + 1].toLower()).toStdString();
  }
  return {};
}

// The point every click on a probe rectangle aims at.
QPoint Centre(const QJsonValue& rect) {
  return RectOf(rect).center();
}

// Builds the menu path for failure messages: {"File", "Export"} gives "File > Export".
std::string Join(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& part : path) out += (out.empty() ? "" : " > ") + part;
  return out;
}

// The visible items of a menu reply, separators left out.
std::vector<QJsonObject> ShownItems(const QJsonObject& menu) {
  // Indices in this list differ from those in menu["items"], which still holds hidden items and
  // separators.
  std::vector<QJsonObject> items;
  for (const QJsonValue& value : menu["items"].toArray()) {
    const QJsonObject item = value.toObject();
    if (item["visible"].toBool() && !item["separator"].toBool()) items.push_back(item);
  }
  return items;
}

bool IsMenuOrTip(const QJsonValue& window) {
  const QString name = window.toObject()["class"].toString();
  // The main window counts here with menus and tips, so none of the three is ever taken as a
  // window a command opened.
  return name == "QMenu" || name == "QTipLabel" || name == "MainForm";
}

}  // namespace

std::string PlainCaption(const QString& caption) {
  // Drops everything from the first tab on, i.e. the shortcut text; "&Save\tCtrl+S" gives "Save"
  // and "Fish && &Chips" gives "Fish & Chips". A lone "&" at the end is dropped.
  QString text = caption.section(QLatin1Char('\t'), 0, 0);
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
      out += QLatin1Char('&');  // "&&" shows one "&"
      ++i;
    }
  }
  return out.toStdString();
}

bool SameCaption(const std::string& caption, const std::string& name) {
  const QString text = QString::fromStdString(caption);
  QString wanted = QString::fromStdString(name);
  // "COM1*" matches "com1 (usb)" as a prefix; without the star the whole caption must match,
  // letter case aside.
  if (wanted.endsWith(QLatin1Char('*'))) {
    wanted.chop(1);
    return text.startsWith(wanted, Qt::CaseInsensitive);
  }
  return text.compare(wanted, Qt::CaseInsensitive) == 0;
}

Person::Person(XTestInput& hands, ProgramUnderTest& program) : hands_(hands), program_(program) {}

bool Person::Fail(std::string problem) {
  problem_ = std::move(problem);
  return false;
}

std::optional<QJsonObject> Person::Ask(const QJsonObject& request) {
  // problem_ is only written when no reply comes; a reply leaves an earlier problem in place.
  std::optional<QJsonObject> reply = program_.Probe().Ask(request);
  if (!reply) {
    problem_ = "the program does not answer (" + program_.Probe().LastError() + "); " +
               program_.HowItEnded();
  }
  return reply;
}

std::optional<QJsonObject> Person::State() {
  return Ask(QJsonObject{{"q", "state"}});
}

bool Person::WaitFor(const std::function<bool(const QJsonObject&)>& holds, int timeout_ms,
                     const std::string& what) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the clock, so a state that already holds returns true even with
  // a timeout of 0, and every call asks the probe at least once.
  for (;;) {
    const std::optional<QJsonObject> state = State();
    // The problem is the one Ask left: the program no longer answers.
    if (!state) return false;
    if (holds(*state)) return true;
    if (clock.elapsed() > timeout_ms) {
      return Fail("waited " + std::to_string(timeout_ms) + " ms in vain for " + what);
    }
    QThread::msleep(kPollMs);
  }
}

bool Person::Key(const std::string& combo) {
  if (!hands_.Key(combo)) return Fail("no key " + combo + " on the keyboard");
  return true;
}

bool Person::Type(const QString& text) {
  if (!hands_.Type(text)) return Fail("cannot type " + text.toStdString());
  return true;
}

// --- Menus ---

std::optional<QJsonObject> Person::ActiveMenu(const std::string& title, int timeout_ms) {
  // An empty title accepts any active menu, which is how a pop-up menu without a known title is
  // found; the first active menu in the reply wins.
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    const std::optional<QJsonObject> reply = Ask(QJsonObject{{"q", "menus"}});
    if (!reply) return std::nullopt;
    for (const QJsonValue& value : (*reply)["menus"].toArray()) {
      const QJsonObject menu = value.toObject();
      if (menu["active"].toBool() &&
          (title.empty() || SameCaption(PlainCaption(menu["title"].toString()), title))) {
        return menu;
      }
    }
    if (clock.elapsed() > timeout_ms) {
      Fail("the menu " + title + " did not open");
      return std::nullopt;
    }
    QThread::msleep(kPollMs);
  }
}

bool Person::OpenTopMenu(const std::string& caption, Way way) {
  const std::optional<QJsonObject> bar = Ask(QJsonObject{{"q", "menubar"}});
  if (!bar) return false;
  for (const QJsonValue& value : (*bar)["menus"].toArray()) {
    // Only the first visible menu with this caption is acted on: a disabled match fails at once
    // instead of looking further.
    const QJsonObject menu = value.toObject();
    if (!menu["visible"].toBool() || !SameCaption(PlainCaption(menu["text"].toString()), caption))
      continue;
    if (!menu["enabled"].toBool()) return Fail("the menu " + caption + " is disabled");
    if (way == Way::kKeys) {
      const std::string letter = Mnemonic(menu["text"].toString());
      if (letter.empty()) return Fail("the menu " + caption + " has no hot key");
      if (!Key("alt+" + letter)) return false;
    } else {
      hands_.Click(Centre(menu["rect"]));
    }
    // Success means a menu with the caption became active in time, not only that the key or click
    // was sent.
    return ActiveMenu(caption, patience_ms_).has_value();
  }
  return Fail("no menu " + caption + " in the menu bar");
}

bool Person::ChooseInMenu(const QJsonObject& menu, const std::string& caption, bool last, Way way) {
  const std::vector<QJsonObject> items = ShownItems(menu);
  const auto found = std::find_if(items.begin(), items.end(), [&](const QJsonObject& item) {
    return SameCaption(PlainCaption(item["text"].toString()), caption);
  });
  if (found == items.end()) {
    std::string shown;
    for (const QJsonObject& item : items)
      shown += " '" + PlainCaption(item["text"].toString()) + "'";
    return Fail("no item " + caption + " in the menu " + PlainCaption(menu["title"].toString()) +
                "; it shows" + shown);
  }
  const QJsonObject& item = *found;
  if (!item["enabled"].toBool()) return Fail("the item " + caption + " is disabled");
  if (way == Way::kMouse) {
    // A click returns at once; the caller learns whether it worked from the next wait.
    hands_.Click(Centre(item["rect"]));
    return true;
  }
  // A hot key that no other item of the menu shares chooses the item at once; otherwise the
  // arrow keys walk to it.
  const std::string letter = Mnemonic(item["text"].toString());
  // The item counts itself, so a count of 1 means its letter is unique in the visible items; two
  // items with "&Save" and "&Search" both count 2 and fall back to the arrow keys.
  const auto sharing = std::count_if(items.begin(), items.end(), [&](const QJsonObject& other) {
    return Mnemonic(other["text"].toString()) == letter;
  });
  if (!letter.empty() && sharing == 1) return Key(letter);
  const std::string title = PlainCaption(menu["title"].toString());
  // Twice the count of all items, hidden ones and separators included, lets the walk go round the
  // menu once more than needed; 5 items allow 11 looks before giving up.
  const qsizetype steps = 2 * menu["items"].toArray().size();
  for (qsizetype step = 0; step <= steps; ++step) {
    // Asked anew on each step because every Down key moves the highlighted item.
    const std::optional<QJsonObject> now = ActiveMenu(title, patience_ms_);
    if (!now) return false;
    for (const QJsonObject& shown : ShownItems(*now)) {
      if (shown["active"].toBool() &&
          SameCaption(PlainCaption(shown["text"].toString()), caption)) {
        // Return triggers the final item; Right opens a sub-menu so the next level can be read.
        return Key(last ? "Return" : "Right");
      }
    }
    if (!Key("Down")) return false;
  }
  return Fail("the arrow keys did not reach " + caption);
}

bool Person::Choose(const std::vector<std::string>& path, Way way) {
  if (path.size() < 2) return Fail("a menu path needs a menu and an item");
  if (!OpenTopMenu(path[0], way)) return false;
  for (size_t i = 1; i < path.size(); ++i) {
    // For i = 1 this is the top menu OpenTopMenu opened; deeper, the sub-menu named by the
    // previous path entry.
    const std::optional<QJsonObject> menu = ActiveMenu(path[i - 1], patience_ms_);
    if (!menu) return false;
    const bool last = i + 1 == path.size();
    if (!ChooseInMenu(*menu, path[i], last, way)) {
      CloseMenus();
      // The path is put in front of the inner problem, e.g. "File > Export: no item CSV ...".
      return Fail(Join(path) + ": " + problem_);
    }
  }
  // A null "popup" in the state means no menu is open any more.
  return WaitFor([](const QJsonObject& state) { return state["popup"].isNull(); }, patience_ms_,
                 "the menus to close after " + Join(path));
}

bool Person::ChooseInPopup(const std::string& caption, Way way) {
  // Empty title: whichever menu has the keyboard, the cell's menu being unnamed.
  const std::optional<QJsonObject> menu = ActiveMenu("", patience_ms_);
  if (!menu) return false;
  if (!ChooseInMenu(*menu, caption, true, way)) {
    CloseMenus();
    return false;
  }
  return WaitFor([](const QJsonObject& state) { return state["popup"].isNull(); }, patience_ms_,
                 "the pop-up menu to close after " + caption);
}

std::optional<QJsonObject> Person::LookAtItem(const std::vector<std::string>& path, Way way) {
  // The top menu is opened the given way too, so this also checks that its letter or click works.
  if (path.size() < 2 || !OpenTopMenu(path[0], way)) return std::nullopt;
  std::optional<QJsonObject> seen;
  for (size_t i = 1; i < path.size(); ++i) {
    const std::optional<QJsonObject> menu = ActiveMenu(path[i - 1], patience_ms_);
    if (!menu) break;
    const std::vector<QJsonObject> items = ShownItems(*menu);
    const auto found = std::find_if(items.begin(), items.end(), [&](const QJsonObject& item) {
      return SameCaption(PlainCaption(item["text"].toString()), path[i]);
    });
    // A missing item breaks out with nothing seen; the menus are still closed below.
    if (found == items.end()) break;
    // The last item is only read, never triggered; the levels before it are opened as sub-menus.
    if (i + 1 == path.size()) {
      seen = *found;
    } else if (!ChooseInMenu(*menu, path[i], false, way)) {
      break;
    }
  }
  CloseMenus();
  return seen;
}

bool Person::CollectItems(const QJsonObject& menu, std::vector<std::string> path,
                          std::vector<MenuEntry>* entries) {
  for (const QJsonObject& item : ShownItems(menu)) {
    std::vector<std::string> item_path = path;
    item_path.push_back(PlainCaption(item["text"].toString()));
    if (!item["submenu"].toBool()) {
      entries->push_back({item_path, item["enabled"].toBool()});
      continue;
    }
    // Disabled sub-menus are skipped whole: neither they nor their items appear in entries.
    if (!item["enabled"].toBool()) continue;
    // Sub-menus are opened with the mouse whatever way the top menu was.
    hands_.Click(Centre(item["rect"]));
    const std::optional<QJsonObject> sub = ActiveMenu(item_path.back(), patience_ms_);
    if (!sub) return false;
    if (!CollectItems(*sub, item_path, entries)) return false;
    // Escape closes the sub-menu only.
    if (!Key("Escape")) return false;
    // path.back() is this menu's own caption, so this waits until the parent is the active menu
    // again before the next item is clicked.
    if (!ActiveMenu(path.back(), patience_ms_)) return false;
  }
  return true;
}

std::optional<std::vector<Person::MenuEntry>> Person::AllMenuItems() {
  const std::optional<QJsonObject> bar = Ask(QJsonObject{{"q", "menubar"}});
  if (!bar) return std::nullopt;
  std::vector<MenuEntry> entries;
  // Each top menu is opened, walked and closed before the next; any failure drops the whole list.
  for (const QJsonValue& value : (*bar)["menus"].toArray()) {
    const QJsonObject top = value.toObject();
    if (!top["visible"].toBool() || !top["enabled"].toBool()) continue;
    const std::string caption = PlainCaption(top["text"].toString());
    if (!OpenTopMenu(caption, Way::kMouse)) return std::nullopt;
    const std::optional<QJsonObject> menu = ActiveMenu(caption, patience_ms_);
    if (!menu || !CollectItems(*menu, {caption}, &entries)) return std::nullopt;
    if (!CloseMenus()) return std::nullopt;
  }
  return entries;
}

bool Person::Recover() {
  if (!CloseMenus()) return false;
  // Presses alternate Escape, Alt+F4, Escape, ... up to 8 in all, 300 ms apart so a closing window
  // is gone before the next look.
  for (int i = 0; i < 8; ++i) {
    const std::optional<QJsonObject> window = OtherWindow();
    if (!window) return true;
    if (!Key(i % 2 == 0 ? "Escape" : "alt+F4")) return false;
    QThread::msleep(300);
  }
  return Fail("the windows do not close");
}

bool Person::CloseMenus() {
  // Each Escape closes one level of menu, so at most 6 nested levels are closed before giving up.
  for (int i = 0; i < 6; ++i) {
    const std::optional<QJsonObject> state = State();
    if (!state) return false;
    if ((*state)["popup"].isNull()) return true;
    if (!Key("Escape")) return false;
    QThread::msleep(kPollMs);
  }
  return Fail("the menus do not close");
}

// --- Windows ---

std::optional<QJsonObject> Person::OtherWindow() {
  const std::optional<QJsonObject> state = State();
  if (!state) return std::nullopt;
  return OtherWindowOf(*state);
}

std::optional<QJsonObject> Person::OtherWindowOf(const QJsonObject& state) {
  // Order of choice: the modal window, then the active window if it is no menu, tip or main
  // window, then the first such window in the reply's list.
  if (state["modal"].isObject()) return state["modal"].toObject();
  if (state["active"].isObject() && !IsMenuOrTip(state["active"])) {
    return state["active"].toObject();
  }
  for (const QJsonValue& window : state["windows"].toArray()) {
    if (!IsMenuOrTip(window)) return window.toObject();
  }
  return std::nullopt;
}

std::optional<QJsonObject> Person::WaitForOtherWindow(int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  std::optional<QJsonObject> last;
  for (;;) {
    std::optional<QJsonObject> window = OtherWindow();
    // A new window is placed by the window manager and given the focus a moment after it
    // shows: a person answers it once it stands still and has the focus.
    if (window && last && (*window)["class"] == (*last)["class"] &&
        (*window)["rect"] == (*last)["rect"]) {
      const std::optional<QJsonObject> state = State();
      if (!state) return std::nullopt;
      // A non-modal window is taken once it stands still; a modal one also needs to be the active
      // window so that keys reach it.
      const bool takes_keys = !(*window)["modal"].toBool() ||
                              (*state)["active"].toObject()["class"] == (*window)["class"];
      if (takes_keys) return window;
    }
    // Stored even when nothing is shown, so a window that vanishes and comes back must stand still
    // again.
    last = window;
    // Checked before the timeout so that a crash is reported as such and not as a missing window.
    if (!program_.Running()) {
      Fail("the program ended: " + program_.HowItEnded());
      return std::nullopt;
    }
    if (clock.elapsed() > timeout_ms) {
      Fail("no window came up within " + std::to_string(timeout_ms) + " ms");
      return std::nullopt;
    }
    QThread::msleep(kPollMs);
  }
}

bool Person::WaitForMainWindowAlone(int timeout_ms) {
  return WaitFor(
      [](const QJsonObject& state) {
        // A pop-up or modal window open counts as not alone even when the window list shows only
        // the main window.
        if (!state["modal"].isNull() || !state["popup"].isNull()) return false;
        for (const QJsonValue& window : state["windows"].toArray()) {
          if (!IsMenuOrTip(window)) return false;
        }
        return true;
      },
      timeout_ms, "every window but the main window to close");
}

std::optional<QJsonObject> Person::Controls(const std::string& window) {
  return Ask(QJsonObject{{"q", "controls"}, {"window", QString::fromStdString(window)}});
}

bool Person::PressButton(const std::string& window, const std::string& caption, Way way) {
  const std::optional<QJsonObject> controls = Controls(window);
  if (!controls) return false;
  std::optional<QJsonObject> button;
  std::string shown;
  for (const QJsonValue& value : (*controls)["controls"].toArray()) {
    const QJsonObject control = value.toObject();
    if (control["kind"].toString() != "button") continue;
    const std::string text = PlainCaption(control["text"].toString());
    shown += " '" + text + "'";
    // The loop does not stop at a match, so of several enabled buttons with this caption the last
    // one is pressed; shown lists every button for the failure message.
    if (SameCaption(text, caption) && control["enabled"].toBool()) button = control;
  }
  if (!button) return Fail("no enabled button " + caption + " in the window; it shows" + shown);
  if (way == Way::kMouse) {
    hands_.Click(Centre((*button)["rect"]));
    return true;
  }
  // Escape is used for Cancel without checking that Cancel is the button Escape reaches.
  if (SameCaption(caption, "Cancel")) return Key("Escape");
  if ((*button)["default"].toBool()) return Key("Return");
  const std::string letter = Mnemonic((*button)["text"].toString());
  if (!letter.empty()) return Key("alt+" + letter);
  // No letter: Tab walks the focus to the button, Space presses it.
  for (int i = 0; i < 30; ++i) {
    const std::optional<QJsonObject> now = Controls(window);
    if (!now) return false;
    for (const QJsonValue& value : (*now)["controls"].toArray()) {
      const QJsonObject control = value.toObject();
      if (control["kind"].toString() == "button" && control["focus"].toBool() &&
          SameCaption(PlainCaption(control["text"].toString()), caption)) {
        return Key("space");
      }
    }
    if (!Key("Tab")) return false;
  }
  return Fail("Tab did not reach the button " + caption);
}

bool Person::EnterFile(const std::string& path, Way way) {
  const std::optional<QJsonObject> controls = Controls("modal");
  if (!controls) return false;
  std::optional<QJsonObject> field;
  std::optional<QJsonObject> accept;
  for (const QJsonValue& value : (*controls)["controls"].toArray()) {
    const QJsonObject control = value.toObject();
    // The field is found by its object name and the accept button as the default button; a modal
    // window lacking either is refused.
    if (control["name"].toString() == "fileNameEdit") field = control;
    if (control["kind"].toString() == "button" && control["default"].toBool()) accept = control;
  }
  if (!field || !accept) return Fail("the open window is no file chooser");
  if (way == Way::kMouse) {
    hands_.Click(Centre((*field)["rect"]));
  } else if (!(*field)["focus"].toBool() && !Key("alt+n")) {
    return false;
  }
  // Ctrl+A selects any text already in the field so the typed path replaces it.
  if (!Key("ctrl+a") || !Type(QString::fromStdString(path))) return false;
  const QString wanted = QString::fromStdString(path);
  // The state handed in is ignored: the check reads the field's text itself and waits until it
  // equals the path exactly, since typed keys arrive after Type returns.
  const bool typed = WaitFor(
      [&](const QJsonObject&) {
        const std::optional<QJsonObject> now = Controls("modal");
        if (!now) return false;
        for (const QJsonValue& value : (*now)["controls"].toArray()) {
          if (value.toObject()["name"].toString() == "fileNameEdit") {
            return value.toObject()["text"].toString() == wanted;
          }
        }
        return false;
      },
      patience_ms_, "the file name to be typed");
  if (!typed) return false;
  // The chooser may be offering completions in a pop-up list, which takes the first key or
  // click: it goes first.
  const std::optional<QJsonObject> state = State();
  if (!state) return false;
  // Escape is only sent when a pop-up is open, so it cannot close the chooser itself.
  if (!(*state)["popup"].isNull() && !Key("Escape")) return false;
  if (way == Way::kKeys) return Key("Return");
  hands_.Click(Centre((*accept)["rect"]));
  return true;
}

bool Person::EnterText(const std::string& window, const std::string& text, Way way) {
  const std::optional<QJsonObject> controls = Controls(window);
  if (!controls) return false;
  std::optional<QJsonObject> field;
  std::optional<QJsonObject> accept;
  for (const QJsonValue& value : (*controls)["controls"].toArray()) {
    const QJsonObject control = value.toObject();
    // Only the first enabled field is kept; the last default button found is the accept button.
    if (!field && control["kind"].toString() == "field" && control["enabled"].toBool()) {
      field = control;
    }
    if (control["kind"].toString() == "button" && control["default"].toBool()) accept = control;
  }
  if (!field) return Fail("the window has no field to type into");
  // Clicked with the mouse always, and from the keyboard only when the field does not have the
  // focus yet.
  if (way == Way::kMouse || !(*field)["focus"].toBool()) hands_.Click(Centre((*field)["rect"]));
  if (!Key("ctrl+a") || !Type(QString::fromStdString(text))) return false;
  // Without a default button Return is pressed even when the mouse was asked for.
  if (way == Way::kKeys || !accept) return Key("Return");
  hands_.Click(Centre((*accept)["rect"]));
  return true;
}

bool Person::CloseWindow(const std::string& window, Way way) {
  const std::optional<QJsonObject> controls = Controls(window);
  if (!controls) return false;
  for (const QJsonValue& value : (*controls)["controls"].toArray()) {
    const QJsonObject control = value.toObject();
    const std::string text = PlainCaption(control["text"].toString());
    // The first button captioned Close or OK is pressed through PressButton, which also picks the
    // key for the keyboard way.
    if (control["kind"].toString() == "button" &&
        (SameCaption(text, "Close") || SameCaption(text, "OK"))) {
      return PressButton(window, text, way);
    }
  }
  const QJsonObject shown = (*controls)["window"].toObject();
  const QRect client = RectOf(shown["rect"]);
  const QRect frame = RectOf(shown["frame"]);
  // Title bar height as frame top to client top: client top 130 and frame top 100 give 30, and the
  // click lands at frame.right() - 17, frame.top() + 15.
  const int title = client.top() - frame.top();
  // A title bar of 4 pixels or less is taken as none and the keyboard way is used.
  if (way == Way::kMouse && title > 4) {
    // The close box at the right end of the window manager's title bar.
    hands_.Click(QPoint(frame.right() - title / 2 - 2, frame.top() + title / 2));
    return true;
  }
  // Escape closes the program's own windows; the window manager closes any window on
  // Alt+F4.
  if (!Key("Escape")) return false;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    const std::optional<QJsonObject> state = State();
    if (!state) return false;
    bool open = false;
    for (const QJsonValue& other : (*state)["windows"].toArray()) {
      // The window counts as open while any listed window has its class.
      open = open || other.toObject()["class"] == shown["class"];
    }
    if (!open) return true;
    // After Escape the window gets at most 1 s (less when patience is shorter) to close; Alt+F4 is
    // then sent and its effect not waited for.
    if (clock.elapsed() > std::min(1000, patience_ms_)) {
      // Alt+F4 closes the active window: only when that is this one, never the main window.
      if ((*state)["active"].toObject()["class"] != shown["class"]) {
        return Fail("the window does not close with Escape and does not have the focus");
      }
      return Key("alt+F4");
    }
    QThread::msleep(kPollMs);
  }
}

bool Person::ClickToolbar(const std::string& hint) {
  const std::optional<QJsonObject> bar = Ask(QJsonObject{{"q", "toolbar"}});
  if (!bar) return false;
  for (const QJsonValue& value : (*bar)["buttons"].toArray()) {
    const QJsonObject button = value.toObject();
    // The first toolbar button whose text matches is used; a disabled match fails without looking
    // further.
    if (!SameCaption(PlainCaption(button["text"].toString()), hint)) continue;
    if (!button["enabled"].toBool()) return Fail("the toolbar button " + hint + " is disabled");
    hands_.Click(Centre(button["rect"]));
    return true;
  }
  return Fail("no toolbar button " + hint);
}

// --- Tree and cells ---

std::optional<QRect> Person::TreeItemRect(const std::string& caption) {
  const std::optional<QJsonObject> tree = Ask(QJsonObject{{"q", "tree"}});
  if (!tree) return std::nullopt;
  std::string shown;
  for (const QJsonValue& value : (*tree)["items"].toArray()) {
    const QJsonObject item = value.toObject();
    const std::string text = item["text"].toString().toStdString();
    // Unlike SameCaption this compares with letter case and always accepts a prefix; the first
    // item in the reply's order wins, and an empty caption matches the first item.
    if (text == caption || text.rfind(caption, 0) == 0) return RectOf(item["rect"]);
    shown += " '" + text + "'";
  }
  Fail("no item " + caption + " in the tree; it shows" + shown);
  return std::nullopt;
}

bool Person::ClickTreeItem(const std::string& caption, const std::string& sheet_key) {
  const auto open = [&](const QJsonObject& state) {
    // The sheet is taken as open when the state's "sheet" equals sheet_key exactly.
    return state["sheet"].toString().toStdString() == sheet_key;
  };
  // A click the tree missed while it was being filled anew (a file just opened) is made
  // again, as a person would.
  for (const int wait_ms : {patience_ms_ / 2, patience_ms_}) {
    const std::optional<QRect> item = TreeItemRect(caption);
    if (!item) return false;
    hands_.Click(item->center());
    if (WaitFor(open, wait_ms, "the sheet " + sheet_key + " to open")) return true;
  }
  return false;
}

std::optional<QJsonObject> Person::Grid(const std::string& window) {
  return Ask(QJsonObject{{"q", "grid"}, {"window", QString::fromStdString(window)}});
}

std::optional<QJsonObject> Person::FindCell(const std::string& window, const std::string& label,
                                            const std::string& row_text) {
  const std::optional<QJsonObject> grid = Grid(window);
  if (!grid) return std::nullopt;
  const QJsonArray cells = (*grid)["cells"].toArray();
  for (const QJsonValue& value : cells) {
    const QJsonObject cell = value.toObject();
    // The label must match exactly; the first matching cell in the reply's order is returned.
    if (cell["label"].toString().toStdString() != label) continue;
    if (!row_text.empty()) {
      // The row's first cell, as a person reads a table from the left.
      const int row = cell["row"].toInt();
      // The cell with the lowest column in the row; the labelled cell is itself in that row, so
      // first is never left empty.
      QJsonObject first;
      for (const QJsonValue& other : cells) {
        const QJsonObject candidate = other.toObject();
        if (candidate["row"].toInt() == row &&
            (first.isEmpty() || candidate["col"].toInt() < first["col"].toInt())) {
          first = candidate;
        }
      }
      // The first cell's text is trimmed before it is compared, with letter case, to row_text.
      if (first["text"].toString().trimmed().toStdString() != row_text) continue;
    }
    return cell;
  }
  Fail("no cell " + label + (row_text.empty() ? "" : " in row " + row_text) + " is shown");
  return std::nullopt;
}

void Person::ClickCell(const QJsonObject& cell, int button, int count) {
  // button and count go to the input unchanged, so count 2 gives a double click.
  hands_.Click(Centre(cell["rect"]), button, count);
}
