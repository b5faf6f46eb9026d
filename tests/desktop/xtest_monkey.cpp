// The GUI monkey through the window system: seeded random input sent to the desktop program
// through XTest on a display of its own with a window manager, as a person's hands send it.
// Menus are opened by Alt and a letter or by a click in the bar and an item is chosen by
// letter, arrow keys or a click; whatever window opens is answered through its buttons, its
// fields or a file of the run's own folder; cells are clicked, double-clicked, right-clicked
// and typed into; tree items and toolbar buttons are clicked. A simulated radio is on port 1,
// so the clone commands run too.
//
//   PST_MONKEY_EVENTS  events to send (default 2000)
//   PST_MONKEY_SEED    the seed (default: from the clock); printed at the start, so that a
//                      failing run can be replayed with the same seed and event count
//   PST_MONKEY_TRACE   when set, every event is printed as it is sent
//
// The run fails when the program crashes, hangs (its probe stops answering), prints a
// sanitizer report, or changes a file outside the run's folder. File > Exit is left out; a
// program that ends well anyway (a close box) is started again.
#include <QCoreApplication>
#include <QJsonArray>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/virtual_desktop.h"

namespace {

// How long a program that stopped answering may take to end before it counts as hanging.
constexpr int kWayOutMs = 20000;

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtol(text, nullptr, 10);
}

// Keys a person presses on a sheet, the tree or a window.
const std::vector<const char*> kKeys = {
    "Up",     "Down",      "Left",     "Right",  "Prior",     "Next",       "Home",
    "End",    "ctrl+Home", "ctrl+End", "Tab",    "shift+Tab", "Return",     "Escape",
    "Delete", "BackSpace", "Insert",   "space",  "F1",        "F2",         "F5",
    "ctrl+z", "ctrl+y",    "ctrl+c",   "ctrl+v", "ctrl+s",    "shift+Down", "shift+Right",
    "Menu",   "shift+F10", "alt+Down", "alt+Up",
};

// Text a person types into a cell or a field.
const std::vector<const char*> kTexts = {
    "0",    "16",      "156.800", "366123456", "ABC", "hello world", "-1",  "99999999999",
    "12.5", "N 45 30", "FF",      "1E",        "2",   "50305000",    "   ", "\"';|{}",
};

// File names the monkey gives file choosers: inside the run's folder only.
const std::vector<const char*> kFiles = {"boat.icf",  "copy.icf",   "sheet.csv",
                                         "marks.gpx", "sheets.pdf", "odd name.icf"};

class XTestMonkey {
 public:
  XTestMonkey(DesktopSession& session, unsigned long seed) : session_(session), random_(seed) {
    // Random input often asks for what is not there (a menu while another window has the
    // keyboard): the monkey gives up sooner than a test of one command does.
    session_.Hands().SetPatience(1500);
  }

  // Sends `events` events; false, with what went wrong printed, when the program failed.
  bool Run(long events) {
    for (event_ = 0; event_ < events; ++event_) {
      Step();
      if (!Healthy()) return false;
      if (event_ + 1 == events) {
        // The last look is a full one.
        event_ = 0;
        const bool well = Healthy();
        event_ = events;
        return well;
      }
      if ((event_ + 1) % 500 == 0) {
        std::printf("monkey: %ld events\n", event_ + 1);
        std::fflush(stdout);
      }
    }
    return true;
  }

  void PrintRecent() const {
    std::fprintf(stderr, "monkey: the last events:\n");
    for (const std::string& line : recent_) std::fprintf(stderr, "  %s\n", line.c_str());
  }

 private:
  Person& Hands() { return session_.Hands(); }
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(random_() % n); }
  bool Chance(size_t in) { return Below(in) == 0; }
  Way AnyWay() { return Chance(2) ? Way::kKeys : Way::kMouse; }
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[Below(from.size())];
  }

  void Note(std::string text) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start_)
                        .count();
    text = std::to_string(event_) + " " + std::to_string(ms) + " ms " + text;
    if (std::getenv("PST_MONKEY_TRACE") != nullptr) std::fprintf(stderr, "%s\n", text.c_str());
    recent_.push_back(std::move(text));
    if (recent_.size() > 30) recent_.pop_front();
  }

  bool Healthy() {
    // Whether the program answers is seen by every step; the files and the log are looked at
    // now and then, and after the last event.
    const bool full = event_ % 25 == 0;
    const std::string trouble = full ? session_.Trouble() : QuickTrouble();
    if (trouble.empty()) return true;
    // The program may have ended well (the main window's close box, Alt+F4 on it): start it
    // again. It may still be on its way out, which takes seconds under the sanitizers.
    if (session_.Program().SanitizerReport().empty() &&
        session_.Program().WaitForExit(kWayOutMs) == 0) {
      Note("the program ended with status 0: started again");
      if (session_.Start()) return true;
    }
    // Now that it has ended, its log says more than an unanswered question: a sanitizer
    // report written on the way out, or the last lines it wrote.
    const std::string ended = session_.Trouble();
    std::fprintf(stderr, "monkey: FAILED at event %ld: %s\n", event_,
                 (ended.empty() ? trouble : trouble + "\n" + ended).c_str());
    PrintRecent();
    return false;
  }

  std::string QuickTrouble() {
    if (!session_.Program().Running()) return session_.Trouble();
    if (!Hands().State()) return Hands().Problem();
    return {};
  }

  void Step() {
    const std::optional<QJsonObject> state = Hands().State();
    if (!state) return;
    if (!(*state)["popup"].isNull()) return WorkPopup(*state);
    if (const std::optional<QJsonObject> window = Person::OtherWindowOf(*state)) {
      // A window beside the main window (help, the maker's windows) is used, closed, or left
      // open while the person goes on in the main window.
      const bool beside = !(*window)["modal"].toBool();
      if (!beside || Chance(3)) return WorkWindow(*window);
      if (Chance(2)) {
        Note((*window)["class"].toString().toStdString() + ": close");
        Hands().CloseWindow("class:" + (*window)["class"].toString().toStdString(), AnyWay());
        return;
      }
    }
    switch (Below(10)) {
      case 0:
      case 1:
      case 2:
        return ChooseMenuItem();
      case 3:
        return ClickTree();
      case 4:
      case 5:
        return ClickCell();
      case 6:
        return PressKeys();
      case 7:
        return ClickToolbar();
      default:
        return TypeText();
    }
  }

  // A pop-up: a menu (choose or leave), a drop-down or a value window (click, keys).
  void WorkPopup(const QJsonObject& state) {
    const QString kind = state["popup"].toObject()["class"].toString();
    if (kind == "QMenu") {
      const std::optional<QJsonObject> menus = Hands().Ask(QJsonObject{{"q", "menus"}});
      if (!menus) return;
      for (const QJsonValue& value : (*menus)["menus"].toArray()) {
        const QJsonObject menu = value.toObject();
        if (!menu["active"].toBool()) continue;
        std::vector<QJsonObject> items;
        for (const QJsonValue& item : menu["items"].toArray()) {
          const QJsonObject entry = item.toObject();
          if (entry["visible"].toBool() && !entry["separator"].toBool()) items.push_back(entry);
        }
        if (items.empty() || Chance(8)) {
          Note("menu: Escape");
          Hands().Key("Escape");
          return;
        }
        const QJsonObject& item = Pick(items);
        const std::string caption = PlainCaption(item["text"].toString());
        if (caption == "Exit") {
          Note("menu: Escape instead of Exit");
          Hands().Key("Escape");
          return;
        }
        Note("menu: click " + caption);
        Hands().Hands().Click(RectOf(item["rect"]).center());
        return;
      }
      Hands().Key("Escape");
      return;
    }
    const std::string window = "class:" + kind.toStdString();
    if (Chance(3)) return PressKeys();
    if (const std::optional<QJsonObject> grid = Hands().Grid("popup")) {
      const QJsonArray cells = (*grid)["cells"].toArray();
      if (!cells.isEmpty() && Chance(2)) {
        const QJsonObject cell = cells[static_cast<qsizetype>(Below(cells.size()))].toObject();
        Note(kind.toStdString() + ": click cell " + cell["text"].toString().toStdString());
        Hands().ClickCell(cell, 1, Chance(3) ? 2 : 1);
        return;
      }
    }
    ClickButtonOf(window, kind.toStdString());
  }

  // A window: a file chooser gets a file of the run's folder or Cancel; any other window a
  // button, a field's text, or keys.
  void WorkWindow(const QJsonObject& window) {
    const std::string kind = window["class"].toString().toStdString();
    const std::string name = window["modal"].toBool() ? "modal" : "class:" + kind;
    if (kind == "QFileDialog") {
      if (Chance(3)) {
        Note("file chooser: Cancel");
        Hands().PressButton(name, "Cancel", AnyWay());
        return;
      }
      const std::string file = session_.File(Pick(kFiles)).string();
      Note("file chooser: " + file);
      Hands().EnterFile(file, AnyWay());
      return;
    }
    if (kind == "CloneProgressWindow" || kind == "PrintingDialog") {
      // These go by themselves; Cancel now and then.
      if (Chance(4)) ClickButtonOf(name, kind);
      QThread::msleep(50);
      return;
    }
    if (Chance(4)) {
      const char* text = Pick(kTexts);
      Note(kind + ": type " + text + " into the field");
      if (Hands().EnterText(name, text, AnyWay())) return;
    }
    if (Chance(4)) return PressKeys();
    ClickButtonOf(name, kind);
  }

  void ClickButtonOf(const std::string& window, const std::string& kind) {
    const std::optional<QJsonObject> controls = Hands().Controls(window);
    if (!controls) return;
    std::vector<std::string> buttons;
    for (const QJsonValue& value : (*controls)["controls"].toArray()) {
      const QJsonObject control = value.toObject();
      const std::string text = PlainCaption(control["text"].toString());
      if (control["kind"].toString() == "button" && control["enabled"].toBool() && !text.empty()) {
        buttons.push_back(text);
      }
    }
    if (buttons.empty()) {
      Note(kind + ": close");
      Hands().CloseWindow(window, AnyWay());
      return;
    }
    const std::string& button = Pick(buttons);
    const Way way = AnyWay();
    Note(kind + ": press " + button + (way == Way::kKeys ? " (keys)" : " (mouse)"));
    Hands().PressButton(window, button, way);
  }

  // Opens a menu of the bar and walks down to a random item, as a person looks through the
  // menus: into sub-menus, and out again now and then.
  void ChooseMenuItem() {
    const std::optional<QJsonObject> bar = Hands().Ask(QJsonObject{{"q", "menubar"}});
    if (!bar) return;
    std::vector<std::string> tops;
    for (const QJsonValue& value : (*bar)["menus"].toArray()) {
      const QJsonObject menu = value.toObject();
      if (menu["visible"].toBool() && menu["enabled"].toBool()) {
        tops.push_back(PlainCaption(menu["text"].toString()));
      }
    }
    if (tops.empty()) return;
    const Way way = AnyWay();
    std::string title = Pick(tops);
    std::string path = title;
    if (!Hands().OpenTopMenu(title, way)) return (void)Hands().Recover();
    for (int depth = 0; depth < 4; ++depth) {
      const std::optional<QJsonObject> menu = Hands().ActiveMenu(title, 1500);
      if (!menu) return (void)Hands().Recover();
      std::vector<QJsonObject> items;
      for (const QJsonValue& value : (*menu)["items"].toArray()) {
        const QJsonObject item = value.toObject();
        if (item["visible"].toBool() && !item["separator"].toBool() && item["enabled"].toBool() &&
            !(path == "File" && PlainCaption(item["text"].toString()) == "Exit")) {
          items.push_back(item);
        }
      }
      if (items.empty() || Chance(10)) {
        Note("menus: " + path + ", then Escape");
        Hands().CloseMenus();
        return;
      }
      const QJsonObject& item = Pick(items);
      const std::string caption = PlainCaption(item["text"].toString());
      const bool last = !item["submenu"].toBool();
      path += " > " + caption;
      if (last) Note("choose " + path + (way == Way::kKeys ? " (keys)" : " (mouse)"));
      if (!Hands().ChooseInMenu(*menu, caption, last, way)) return (void)Hands().Recover();
      if (last) return;
      title = caption;
    }
    Hands().CloseMenus();
  }

  void ClickTree() {
    const std::optional<QJsonObject> tree = Hands().Ask(QJsonObject{{"q", "tree"}});
    if (!tree) return;
    const QJsonArray items = (*tree)["items"].toArray();
    if (items.isEmpty()) return;
    const QJsonObject item = items[static_cast<qsizetype>(Below(items.size()))].toObject();
    Note("tree: click " + item["text"].toString().toStdString());
    Hands().Hands().Click(RectOf(item["rect"]).center(), 1, Chance(5) ? 2 : 1);
  }

  void ClickCell() {
    const std::optional<QJsonObject> grid = Hands().Grid("main");
    if (!grid) return;
    const QJsonArray cells = (*grid)["cells"].toArray();
    if (cells.isEmpty()) return;
    const QJsonObject cell = cells[static_cast<qsizetype>(Below(cells.size()))].toObject();
    const int button = Chance(5) ? 3 : 1;
    const int count = button == 1 && Chance(3) ? 2 : 1;
    Note("cell: " +
         std::string(button == 3  ? "right-click "
                     : count == 2 ? "double-click "
                                  : "click ") +
         cell["label"].toString().toStdString() + " row " + std::to_string(cell["row"].toInt()));
    Hands().ClickCell(cell, button, count);
  }

  void ClickToolbar() {
    const std::optional<QJsonObject> bar = Hands().Ask(QJsonObject{{"q", "toolbar"}});
    if (!bar) return;
    std::vector<QJsonObject> buttons;
    for (const QJsonValue& value : (*bar)["buttons"].toArray()) {
      if (value.toObject()["enabled"].toBool()) buttons.push_back(value.toObject());
    }
    if (buttons.empty()) return;
    const QJsonObject& button = Pick(buttons);
    Note("toolbar: " + button["text"].toString().toStdString());
    Hands().Hands().Click(RectOf(button["rect"]).center());
  }

  void PressKeys() {
    const char* key = Pick(kKeys);
    Note(std::string("key ") + key);
    Hands().Key(key);
  }

  void TypeText() {
    const char* text = Pick(kTexts);
    Note(std::string("type ") + text);
    Hands().Type(text);
    if (Chance(2)) Hands().Key("Return");
  }

  DesktopSession& session_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mt19937 random_;
  long event_ = 0;
  std::deque<std::string> recent_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const long events = EnvNumber("PST_MONKEY_EVENTS", 2000);
  const unsigned long seed = static_cast<unsigned long>(EnvNumber(
      "PST_MONKEY_SEED",
      static_cast<long>(std::chrono::system_clock::now().time_since_epoch().count() % 1000000000)));
  std::printf("monkey: seed %lu, %ld events (PST_MONKEY_SEED=%lu PST_MONKEY_EVENTS=%ld replays)\n",
              seed, events, seed, events);
  std::fflush(stdout);

  VirtualDesktop desktop(1600, 1000);
  if (!desktop.Ok()) {
    std::fprintf(stderr, "monkey: no virtual desktop: %s\n", desktop.Error().c_str());
    return 1;
  }
  DesktopSession session(desktop.Display());
  if (!session.StartRadio() || !session.Start()) {
    std::fprintf(stderr, "monkey: the program did not start: %s\n", session.Problem().c_str());
    return 1;
  }
  XTestMonkey monkey(session, seed);
  const auto start = std::chrono::steady_clock::now();
  const bool passed = monkey.Run(events);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("monkey: %ld events in %.1f s: %s (seed %lu)\n", events, took.count(),
              passed ? "passed" : "FAILED", seed);
  return passed ? 0 : 1;
}
