// Every command of the desktop program as a person reaches it: the program runs on a display
// of its own with a window manager, and the test works it from outside through XTest, so that
// every key and click passes through the X server, the toolkit's platform plugin and the real
// menu, dialog and widget code, the menus' own event handlers included.
//
// Each menu item is chosen with the keyboard (Alt and the menu's letter, then the item's
// letter or the arrow keys) and with the mouse at the place the program reports for it, with a
// sheet open and with the overview open, and each window it opens is answered both ways
// (Escape, Cancel or No; OK or Yes with a real file of the test's folder). After every step
// the program must be alive and answer, show no sanitizer report, and have changed no file
// outside the test's folder; then what the step must achieve is checked.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/virtual_desktop.h"

namespace fs = std::filesystem;

namespace {

// --- The shared desktop ---

VirtualDesktop* g_desktop = nullptr;

class DesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    desktop_ = std::make_unique<VirtualDesktop>(1600, 1000);
    if (desktop_->Ok()) g_desktop = desktop_.get();
  }
  void TearDown() override {
    g_desktop = nullptr;
    desktop_.reset();
  }
  std::string Error() const { return desktop_ ? desktop_->Error() : "no desktop"; }

 private:
  std::unique_ptr<VirtualDesktop> desktop_;
};

DesktopEnvironment* g_environment = nullptr;

// --- What a step is ---

// Where a step starts: as the step before left the program, on the overview (the tree's
// root), or on the international channel table with a cell clicked (its pop-up items are
// then mirrored into the Edit menu).
enum class Start { kAsIs, kOverview, kSheet, kWaypoints };

// An answer to a window a command opens, given in the step's way (keys or mouse).
struct Reply {
  enum Kind {
    kPress,  // the button with this caption
    kFile,   // this file of the test's folder, named in the file chooser
    kText,   // this text in the window's field, then its default button
    kClose,  // closes a window that is no dialog
    kAwait,  // waits for a window of this class to go by itself (progress, printing)
    kTyped,  // types into what has the focus (an in-place editor): no window
  } kind;
  std::string text;
  std::function<std::string(DesktopSession&)> file = {};  // for a file computed at run time
};

Reply Press(std::string caption) {
  return {Reply::kPress, std::move(caption)};
}
Reply Name(std::string file) {
  return {Reply::kFile, std::move(file)};
}
Reply NameOf(std::function<std::string(DesktopSession&)> file) {
  return {Reply::kFile, {}, std::move(file)};
}
Reply Text(std::string text) {
  return {Reply::kText, std::move(text)};
}
Reply Close() {
  return {Reply::kClose, {}};
}
Reply Await(std::string window_class) {
  return {Reply::kAwait, std::move(window_class)};
}
// The clone progress window and the printing window.
Reply Cloning() {
  return Await("CloneProgressWindow");
}
Reply Printing() {
  return Await("PrintingDialog");
}
// Typed text; a line end presses Return.
Reply Typed(std::string text) {
  return {Reply::kTyped, std::move(text)};
}

// What must hold after a step besides the program being well: empty when it holds, else
// what is wrong.
using Check = std::function<std::string(DesktopSession&)>;

struct Step {
  Start start;
  Way way;
  std::vector<std::string> menu;  // the menu path; empty for a step of its own (do)
  std::vector<Reply> replies;
  Check check;
  std::function<bool(DesktopSession&, Way)> before = {};  // done first (an edit, say)
  bool ends_program = false;  // the step ends the program (Exit): it must end with status 0
};

// --- Checks ---

std::optional<QJsonObject> StateOf(DesktopSession& session) {
  return session.Hands().State();
}

Check Nothing() {
  return [](DesktopSession&) { return std::string(); };
}

Check TitleStarts(std::string prefix) {
  return [prefix](DesktopSession& session) -> std::string {
    const auto state = StateOf(session);
    if (!state) return session.Hands().Problem();
    const std::string title = (*state)["title"].toString().toStdString();
    if (title.rfind(prefix, 0) == 0) return {};
    return "the title is '" + title + "', not '" + prefix + "...'";
  };
}

Check Modified(bool modified) {
  return [modified](DesktopSession& session) -> std::string {
    const auto state = StateOf(session);
    if (!state) return session.Hands().Problem();
    if ((*state)["modified"].toBool() == modified) return {};
    return modified ? "the document should have unsaved changes" : "the document should be saved";
  };
}

Check RootShows(std::string model) {
  return [model](DesktopSession& session) -> std::string {
    const auto state = StateOf(session);
    if (!state) return session.Hands().Problem();
    const std::string root = (*state)["root"].toString().toStdString();
    if (root.find(model) != std::string::npos) return {};
    return "the tree's root says '" + root + "', not " + model;
  };
}

Check FileStarts(std::string name, std::string start) {
  return [name, start](DesktopSession& session) -> std::string {
    std::ifstream in(session.File(name), std::ios::binary);
    std::string head(start.size(), '\0');
    if (!in.read(head.data(), static_cast<std::streamsize>(head.size()))) {
      return name + " was not written";
    }
    if (head != start) return name + " does not start with " + start;
    return {};
  };
}

// The file holds the text somewhere, as it is or as hexadecimal ASCII (a clone file holds
// the radio's memory so).
Check FileHas(std::string name, std::string text) {
  return [name, text](DesktopSession& session) -> std::string {
    std::ifstream in(session.File(name), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string hex;
    for (const char c : text) {
      static const char kDigits[] = "0123456789ABCDEF";
      hex += kDigits[(static_cast<unsigned char>(c) >> 4) & 0xF];
      hex += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    if (bytes.find(text) != std::string::npos || bytes.find(hex) != std::string::npos) return {};
    return name + " does not hold " + text;
  };
}

Check NoFile(std::string name) {
  return [name](DesktopSession& session) -> std::string {
    return fs::exists(session.File(name)) ? name + " was written" : std::string();
  };
}

Check CellShows(std::string label, std::string row, std::string text) {
  return [label, row, text](DesktopSession& session) -> std::string {
    const auto cell = session.Hands().FindCell("main", label, row);
    if (!cell) return session.Hands().Problem();
    const std::string shown = (*cell)["text"].toString().trimmed().toStdString();
    if (shown == text) return {};
    return label + " of row " + row + " shows '" + shown + "', not '" + text + "'";
  };
}

Check ItemChecked(std::vector<std::string> path) {
  return [path](DesktopSession& session) -> std::string {
    const auto item = session.Hands().LookAtItem(path, Way::kMouse);
    if (!item) return "the item is not there: " + session.Hands().Problem();
    return (*item)["checked"].toBool() ? std::string() : path.back() + " is not checked";
  };
}

Check ItemDisabled(std::vector<std::string> path) {
  return [path](DesktopSession& session) -> std::string {
    const auto item = session.Hands().LookAtItem(path, Way::kKeys);
    if (!item) return "the item is not there: " + session.Hands().Problem();
    return (*item)["enabled"].toBool() ? path.back() + " is enabled" : std::string();
  };
}

Check All(std::vector<Check> checks) {
  return [checks](DesktopSession& session) -> std::string {
    for (const Check& check : checks) {
      if (std::string wrong = check(session); !wrong.empty()) return wrong;
    }
    return {};
  };
}

// --- Things a person does before a step ---

// Types a new comment into channel 1 of the international table, through the in-place
// editor (F2, the text, Return), leaving the document with unsaved changes.
bool EditComment(DesktopSession& session, Way) {
  Person& person = session.Hands();
  if (!person.ClickTreeItem("International channels", "GI_Sheet_IntCh")) return false;
  const auto cell = person.FindCell("main", "CL_ChList_Comment", "1");
  if (!cell) return false;
  person.ClickCell(*cell);
  return person.Key("F2") && person.Key("ctrl+a") && person.Type("EDITED") &&
         person.Key("Return") &&
         person.WaitFor([](const QJsonObject& state) { return state["modified"].toBool(); }, 5000,
                        "the edit to make the document modified");
}

// Clicks the name of a waypoint row, making that row the one the row commands work on.
std::function<bool(DesktopSession&, Way)> ClickWaypointRow(int row) {
  return [row](DesktopSession& session, Way) {
    const auto cell = session.Hands().FindCell("main", "CL_Waypt_Name", std::to_string(row));
    if (!cell) return false;
    session.Hands().ClickCell(*cell);
    return true;
  };
}

// --- Running steps ---

std::string Describe(const Step& step) {
  std::string out = step.way == Way::kKeys ? "[keys] " : "[mouse] ";
  for (size_t i = 0; i < step.menu.size(); ++i) out += (i ? " > " : "") + step.menu[i];
  // A step of its own works cells, the toolbar or a question without a menu command.
  if (step.menu.empty()) out += step.before ? "(cells, toolbar)" : "(looks only)";
  for (const Reply& reply : step.replies) {
    out += " | ";
    switch (reply.kind) {
      case Reply::kPress:
        out += reply.text;
        break;
      case Reply::kFile:
        out += "file " + (reply.file ? std::string("(computed)") : reply.text);
        break;
      case Reply::kText:
        out += "type " + reply.text;
        break;
      case Reply::kClose:
        out += "close";
        break;
      case Reply::kAwait:
        out += "wait for " + reply.text;
        break;
      case Reply::kTyped:
        out += "type " + reply.text;
        break;
    }
  }
  return out;
}

// The window a reply works on: the modal window, else the other window by its class.
std::string WindowName(const QJsonObject& window) {
  if (window["modal"].toBool()) return "modal";
  return "class:" + window["class"].toString().toStdString();
}

// What the window shows, for a failure message.
std::string WindowText(Person& person, const QJsonObject& window) {
  std::string out = window["class"].toString().toStdString() + " '" +
                    window["title"].toString().toStdString() + "'";
  if (const auto controls = person.Controls(WindowName(window))) {
    for (const QJsonValue& value : (*controls)["controls"].toArray()) {
      const QJsonObject control = value.toObject();
      const QString kind = control["kind"].toString();
      if (kind == "label" || kind == "button") {
        out += " " + kind.toStdString() + " '" + control["text"].toString().toStdString() + "'";
      }
    }
  }
  return out;
}

bool Prepare(DesktopSession& session, Start start) {
  Person& person = session.Hands();
  switch (start) {
    case Start::kAsIs:
      return true;
    case Start::kOverview:
      return person.ClickTreeItem("Radio", "GI_Sheet_Overview");
    case Start::kSheet: {
      if (!person.ClickTreeItem("International channels", "GI_Sheet_IntCh")) return false;
      // Channel 3's comment, or with a large font, where it is out of sight, the first cell
      // that can be current.
      auto cell = person.FindCell("main", "CL_ChList_Comment", "3");
      if (!cell) {
        const auto grid = person.Grid("main");
        if (!grid) return false;
        for (const QJsonValue& value : (*grid)["cells"].toArray()) {
          if (value.toObject()["selectable"].toBool()) {
            cell = value.toObject();
            break;
          }
        }
      }
      if (!cell) return false;
      person.ClickCell(*cell);
      return true;
    }
    case Start::kWaypoints: {
      if (!person.ClickTreeItem("Waypoints", "GI_Sheet_Waypt")) return false;
      const auto cell = person.FindCell("main", "CL_Waypt_Name", "1");
      if (!cell) return false;
      person.ClickCell(*cell);
      return true;
    }
  }
  return false;
}

// Does one step; empty when all went as it should, else what went wrong.
std::string RunStep(DesktopSession& session, const Step& step) {
  Person& person = session.Hands();
  if (!Prepare(session, step.start)) return "could not get to the start: " + person.Problem();
  if (step.before && !step.before(session, step.way)) {
    return "could not prepare: " + person.Problem();
  }
  if (!step.menu.empty() && !person.Choose(step.menu, step.way)) return person.Problem();
  for (const Reply& reply : step.replies) {
    if (std::string trouble = session.Trouble(); !trouble.empty()) return trouble;
    if (reply.kind == Reply::kTyped) {
      const QString text = QString::fromStdString(reply.text);
      const bool line = text.endsWith(QLatin1Char('\n'));
      if (!person.Type(line ? text.chopped(1) : text) || (line && !person.Key("Return"))) {
        return person.Problem();
      }
      continue;
    }
    if (reply.kind == Reply::kAwait) {
      // The work shows the window, or runs a clone, once the command has started; a quick
      // one may have come and gone before the first look.
      const auto busy = [&](const QJsonObject& state) {
        if (state["clone_running"].toBool()) return true;
        for (const QJsonValue& shown : state["windows"].toArray()) {
          if (shown.toObject()["class"].toString().toStdString() == reply.text) return true;
        }
        return false;
      };
      person.WaitFor(busy, 3000, reply.text);
      // It ends, or it asks something first (a message over the progress window).
      const auto done = [&](const QJsonObject& state) {
        return !busy(state) || !state["modal"].isNull();
      };
      if (!person.WaitFor(done, 60000, reply.text + " to go")) return person.Problem();
      continue;
    }
    const auto window = person.WaitForOtherWindow(20000);
    if (!window) return "no window to answer: " + person.Problem();
    const std::string name = WindowName(*window);
    bool done = false;
    switch (reply.kind) {
      case Reply::kPress:
        done = person.PressButton(name, reply.text, step.way);
        break;
      case Reply::kFile: {
        const std::string file =
            reply.file ? reply.file(session) : session.File(reply.text).string();
        done = person.EnterFile(file, step.way);
        break;
      }
      case Reply::kText:
        done = person.EnterText(name, reply.text, step.way);
        break;
      case Reply::kClose:
        done = person.CloseWindow(name, step.way);
        break;
      case Reply::kTyped:
      case Reply::kAwait:
        break;
    }
    if (!done) return "answering " + WindowText(person, *window) + ": " + person.Problem();
    // The next window may be the same kind (a question after a question): let this one go.
    QThread::msleep(150);
  }
  if (step.ends_program) {
    const int status = session.Program().WaitForExit(30000);
    if (status != 0) return "the program did not end well: " + session.Program().HowItEnded();
    if (std::string report = session.Program().SanitizerReport(); !report.empty()) return report;
    return step.check ? step.check(session) : std::string();
  }
  if (!person.WaitForMainWindowAlone(30000)) {
    const auto left = person.OtherWindow();
    if (!left) return person.Problem();
    return "a window is left open: " + WindowText(person, *left);
  }
  if (std::string trouble = session.Trouble(); !trouble.empty()) return trouble;
  if (step.check) return step.check(session);
  return {};
}

class RealInput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (g_desktop == nullptr) GTEST_SKIP() << "no virtual desktop: " << g_environment->Error();
    session_ = std::make_unique<DesktopSession>(g_desktop->Display());
  }

  // Runs the steps in order; a step that fails is reported with its number and what went
  // wrong, and the run stops when the program is no longer well.
  void RunSteps(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const std::string what = Describe(steps[i]);
      std::printf("step %zu: %s\n", i + 1, what.c_str());
      std::fflush(stdout);
      const std::string wrong = RunStep(*session_, steps[i]);
      if (!wrong.empty()) {
        ADD_FAILURE() << "step " << i + 1 << " " << what << ": " << wrong;
        if (!session_->Trouble().empty()) return;
        session_->Hands().Recover();
        continue;
      }
      if (!steps[i].menu.empty()) chosen_.push_back({steps[i].menu, steps[i].way});
    }
  }

  // Whether the item was chosen that way by a step (whose path may name it with a "*").
  bool Chosen(const std::vector<std::string>& item, Way way) const {
    return std::any_of(chosen_.begin(), chosen_.end(), [&](const auto& step) {
      if (step.second != way || step.first.size() != item.size()) return false;
      for (size_t i = 0; i < item.size(); ++i) {
        if (!SameCaption(item[i], step.first[i])) return false;
      }
      return true;
    });
  }

  // Every item in `offered` chosen both ways; empty when so, else the items that were not.
  std::string NotChosen(const std::vector<std::vector<std::string>>& offered) const {
    std::string missing;
    for (const std::vector<std::string>& item : offered) {
      for (const Way way : {Way::kKeys, Way::kMouse}) {
        if (Chosen(item, way)) continue;
        missing += way == Way::kKeys ? "\n  keys: " : "\n  mouse: ";
        for (const std::string& part : item) missing += part + " > ";
      }
    }
    return missing;
  }

  std::unique_ptr<DesktopSession> session_;
  std::vector<std::pair<std::vector<std::string>, Way>> chosen_;
};

constexpr Way K = Way::kKeys;
constexpr Way M = Way::kMouse;
constexpr Start O = Start::kOverview;
constexpr Start S = Start::kSheet;
constexpr Start W = Start::kWaypoints;
constexpr Start A = Start::kAsIs;

// A CSV file of the international table with channel 1's comment changed, from the one the
// program exported.
bool WriteChangedCsv(DesktopSession& session, Way) {
  std::ifstream in(session.File("int.csv"), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.find("PORT OPS");
  if (at == std::string::npos) return false;
  text.replace(at, 8, "HARBOUR");
  std::ofstream out(session.File("changed.csv"), std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// A GPX file with one waypoint, as a chart plotter writes one.
bool WriteOneWaypointGpx(DesktopSession& session, Way) {
  std::ofstream out(session.File("one.gpx"), std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"plotter\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "  <wpt lat=\"50.5\" lon=\"-1.25\"><name>MARINA</name></wpt>\n"
         "</gpx>\n";
  return static_cast<bool>(out);
}

// The model types of the Model menu, as its sub-menus show them.
const std::vector<std::vector<std::string>>& ModelItems() {
  static const std::vector<std::vector<std::string>> items = [] {
    std::vector<std::vector<std::string>> out;
    for (const char* name :
         {"Mobile, USA", "Mobile, Europe", "Mobile, United Kingdom", "Mobile, inland waterways",
          "Mobile, Scandinavia", "Mobile, international", "Mobile, Australia and New Zealand"}) {
      out.push_back({"Model", "Mobile sets", name});
    }
    for (const char* name :
         {"Handheld, Europe", "Handheld, United Kingdom", "Handheld, inland waterways",
          "Handheld, Scandinavia", "Handheld, Australia and New Zealand",
          "Handheld, export (USA plan)", "Handheld, international", "Handheld, USA"}) {
      out.push_back({"Model", "Handheld sets", name});
    }
    return out;
  }();
  return items;
}

// Every item of the View and Model menus and the port choices, each by keys and by mouse:
// settings of the program, each shown by its check mark or by the model the tree names (a model
// change asks first, as it starts a new document).
std::vector<Step> ViewModelAndPortSteps() {
  std::vector<Step> steps;
  for (const char* size : {"75 %", "90 %", "110 %", "125 %", "150 %", "200 %", "100 %"}) {
    steps.push_back(
        {S, K, {"View", "Font size", size}, {}, ItemChecked({"View", "Font size", size})});
    steps.push_back(
        {O, M, {"View", "Font size", size}, {}, ItemChecked({"View", "Font size", size})});
  }
  for (const Way way : {K, M}) {
    steps.push_back({S, way, {"View", "Show all channel positions"}, {}, Nothing()});
    steps.push_back({O, way, {"View", "Toolbar"}, {}, Nothing()});
  }
  // A model change starts a new document: it asks first.
  steps.push_back({S, K, ModelItems().front(), {Press("Cancel")}, RootShows("Handheld, USA")});
  for (const Way way : {K, M}) {
    for (const std::vector<std::string>& model : ModelItems()) {
      steps.push_back({way == K ? S : O, way, model, {Press("OK")}, RootShows(model.back())});
    }
  }
  for (const Way way : {K, M}) {
    for (const char* port : {"COM2*", "COM3*", "COM4*", "COM1*"}) {
      steps.push_back({A, way, {"Port", port}, {}, ItemChecked({"Port", port})});
    }
    for (const char* speed : {"High speed, 38400 baud", "Normal speed, 9600 baud"}) {
      steps.push_back({A, way, {"Port", speed}, {}, ItemChecked({"Port", speed})});
    }
  }
  return steps;
}

// Every item of File > Convert to another model type, each by keys and by mouse, on a
// document with an edited comment: the unsaved document is dropped (No; once kept with
// Cancel), the report answered, and the new untitled document of that type (the tree names
// it) holds the carried comment as an unsaved change. The document's own type is disabled,
// so the rounds go through every type and end where they began; a new document after them
// leaves nothing unsaved for the steps that follow.
std::vector<Step> ConvertSteps() {
  std::vector<Step> steps;
  for (const Way way : {K, M}) {
    for (const std::vector<std::string>& model : ModelItems()) {
      std::vector<std::string> item = {"File", "Convert to another model type"};
      item.insert(item.end(), model.begin() + 1, model.end());
      if (way == M && model == ModelItems().front()) {
        steps.push_back({A,
                         way,
                         item,
                         {Press("Cancel")},
                         All({RootShows("Handheld, USA"), Modified(true)}),
                         EditComment});
      }
      steps.push_back({A,
                       way,
                       item,
                       {Press("No"), Press("OK")},
                       All({RootShows(model.back()), Modified(true)}),
                       EditComment});
    }
  }
  steps.push_back({A, K, {"File", "New"}, {Press("No")}, Modified(false)});
  return steps;
}

}  // namespace

// Every command of every menu, chosen by keys and by mouse with a sheet and with the overview
// open, each of its windows answered both ways; then every item the menus show must have
// been chosen both ways.
TEST_F(RealInput, EveryMenuCommandAnsweredBothWays) {
  ASSERT_TRUE(session_->StartRadio());
  ASSERT_TRUE(session_->Start()) << session_->Problem();
  Person& person = session_->Hands();

  // What the menus offer, in each place a person works.
  std::vector<std::vector<std::string>> offered;
  for (const Start start : {O, S, W}) {
    ASSERT_TRUE(Prepare(*session_, start)) << person.Problem();
    const auto items = person.AllMenuItems();
    ASSERT_TRUE(items.has_value()) << person.Problem();
    for (const Person::MenuEntry& entry : *items) {
      if (std::find(offered.begin(), offered.end(), entry.path) == offered.end()) {
        offered.push_back(entry.path);
      }
    }
  }

  // clang-format off
  std::vector<Step> steps = {
      // Files, with the document saved.
      {O, K, {"File", "Open..."}, {Press("Cancel")}, TitleStarts("boat.icf")},
      {S, M, {"File", "Open..."}, {Name("boat.icf")}, TitleStarts("boat.icf")},
      {O, K, {"File", "Save as..."}, {Press("Cancel")}, NoFile("saved.icf")},
      {S, M, {"File", "Save as..."}, {Name("saved.icf")},
       All({FileStarts("saved.icf", "3338"), TitleStarts("saved.icf")})},
      {O, K, {"File", "Save"}, {}, Modified(false)},
      {S, M, {"File", "Save"}, {}, Modified(false)},
      {O, K, {"File", "Export as PDF", "This sheet..."}, {Press("Cancel")}, NoFile("saved.pdf")},
      {S, M, {"File", "Export as PDF", "This sheet..."}, {Name("sheet.pdf")},
       FileStarts("sheet.pdf", "%PDF")},
      {S, K, {"File", "Export as PDF", "All sheets..."}, {Press("Cancel")}, Nothing()},
      {O, M, {"File", "Export as PDF", "All sheets..."}, {Name("all.pdf")},
       FileStarts("all.pdf", "%PDF")},
      // No printer here: the pages are offered as a PDF file, after the preview.
      {S, K, {"File", "Print this sheet..."}, {Press("No")}, Nothing()},
      {S, M, {"File", "Print this sheet..."},
       {Press("Yes"), Name("printed-sheet.pdf"), Press("Print"), Printing()},
       FileStarts("printed-sheet.pdf", "%PDF")},
      {S, K, {"File", "Print this sheet..."},
       {Press("Yes"), Name("sheet-keys.pdf"), Press("Print"), Printing()},
       FileStarts("sheet-keys.pdf", "%PDF")},
      {O, K, {"File", "Print all sheets..."}, {Press("No")}, Nothing()},
      {O, M, {"File", "Print all sheets..."},
       {Press("Yes"), Name("printed-all.pdf"), Press("Print"), Printing()},
       FileStarts("printed-all.pdf", "%PDF")},
      {O, K, {"File", "Print all sheets..."},
       {Press("Yes"), Name("closed.pdf"), Press("Setting"), Press("Cancel"), Close()},
       NoFile("closed.pdf")},
      {O, M, {"File", "Print all sheets..."},
       {Press("Yes"), Name("larger.pdf"), Press("Setting"), Press("OK"), Press("Print"), Printing()},
       FileStarts("larger.pdf", "%PDF")},
      // Tables as CSV: on a table sheet only.
      {O, K, {}, {}, All({ItemDisabled({"File", "Export sheet as CSV..."}),
                          ItemDisabled({"File", "Import CSV into sheet..."})})},
      {S, K, {"File", "Export sheet as CSV..."}, {Press("Cancel")}, NoFile("int.csv")},
      {S, M, {"File", "Export sheet as CSV..."}, {Name("int.csv")},
       FileStarts("int.csv", "\xEF\xBB\xBF" "Ch,")},
      {S, K, {"File", "Import CSV into sheet..."}, {Press("Cancel")}, Modified(false)},
      {S, M, {"File", "Import CSV into sheet..."}, {Name("int.csv"), Press("OK")}, Modified(false)},
      {S, K, {"File", "Import CSV into sheet..."}, {Name("changed.csv"), Press("No")},
       All({CellShows("CL_ChList_Comment", "1", "PORT OPS"), Modified(false)}), WriteChangedCsv},
      {S, M, {"File", "Import CSV into sheet..."}, {Name("changed.csv"), Press("Yes")},
       All({CellShows("CL_ChList_Comment", "1", "HARBOUR"), Modified(true)})},
      // Undo and redo, and the cell's pop-up items in the Edit menu.
      {S, K, {"Edit", "Undo*"}, {}, CellShows("CL_ChList_Comment", "1", "PORT OPS")},
      {S, M, {"Edit", "Redo*"}, {}, CellShows("CL_ChList_Comment", "1", "HARBOUR")},
      {S, M, {"Edit", "Undo*"}, {}, CellShows("CL_ChList_Comment", "1", "PORT OPS")},
      {S, K, {"Edit", "Redo*"}, {}, CellShows("CL_ChList_Comment", "1", "HARBOUR")},
      {S, K, {"Edit", "Edit..."}, {Typed("KEYS\n")}, CellShows("CL_ChList_Comment", "3", "KEYS")},
      {S, M, {"Edit", "Edit..."}, {Typed("MOUSE\n")}, CellShows("CL_ChList_Comment", "3", "MOUSE")},
      {S, K, {"Edit", "Help on this item"}, {Close()}, Nothing()},
      {S, M, {"Edit", "Help on this item"}, {Close()}, Nothing()},
      {A, K, {"File", "Save"}, {}, Modified(false)},
      // Waypoints as GPX.
      {W, K, {"File", "Export waypoints as GPX..."}, {Press("Cancel")}, NoFile("marks.gpx")},
      {W, M, {"File", "Export waypoints as GPX..."}, {Name("marks.gpx")},
       FileStarts("marks.gpx", "<?xml")},
      {W, K, {"File", "Import waypoints from GPX..."}, {Press("Cancel")}, Modified(false)},
      {W, M, {"File", "Import waypoints from GPX..."}, {Name("marks.gpx"), Press("OK")},
       Modified(false)},
      {W, K, {"File", "Import waypoints from GPX..."}, {Name("one.gpx"), Press("No")},
       Modified(false), WriteOneWaypointGpx},
      {W, M, {"File", "Import waypoints from GPX..."}, {Name("one.gpx"), Press("Yes")},
       All({CellShows("CL_Waypt_Name", "1", "MARINA"), Modified(true)})},
      // The waypoints' row commands: MARINA copied from row 1 into rows 2 and 3, and cleared
      // in row 2 (asked first).
      {W, K, {"Edit", "Copy rows"}, {}, Nothing()},
      {W, K, {"Edit", "Paste rows"}, {}, CellShows("CL_Waypt_Name", "2", "MARINA"),
       ClickWaypointRow(2)},
      {W, M, {"Edit", "Clear rows"}, {Press("OK")}, CellShows("CL_Waypt_Name", "2", ""),
       ClickWaypointRow(2)},
      {W, M, {"Edit", "Copy rows"}, {}, Nothing()},
      {W, M, {"Edit", "Paste rows"}, {}, CellShows("CL_Waypt_Name", "3", "MARINA"),
       ClickWaypointRow(3)},
      {W, K, {"Edit", "Clear rows"}, {Press("Cancel")}, CellShows("CL_Waypt_Name", "3", "MARINA"),
       ClickWaypointRow(3)},
      {A, M, {"File", "Save"}, {}, Modified(false)},
      // The recent files: saved.icf, then boat.icf.
      {O, K, {"File", "1 *"}, {}, TitleStarts("saved.icf")},
      {O, M, {"File", "2 *"}, {}, TitleStarts("boat.icf")},
      {S, M, {"File", "1 *"}, {}, TitleStarts("boat.icf")},
  };
  for (Step& step : ViewModelAndPortSteps()) steps.push_back(std::move(step));
  for (Step& step : ConvertSteps()) steps.push_back(std::move(step));
  const std::vector<Step> later = {
      // Ports through their dialogs.
      {A, K, {"Port", "Other port..."}, {Press("Cancel")}, ItemChecked({"Port", "COM1*"})},
      {A, M, {"Port", "Other port..."}, {Text("2")}, ItemChecked({"Port", "COM2*"})},
      {A, K, {"Port", "Enter a port number..."}, {Press("Cancel")}, ItemChecked({"Port", "COM2*"})},
      {A, M, {"Port", "Enter a port number..."}, {Text("1")}, ItemChecked({"Port", "COM1*"})},
      {A, K, {"Port", "Choose from the serial ports..."}, {Press("Cancel")}, Nothing()},
      {A, M, {"Port", "Choose from the serial ports..."}, {Press("OK")},
       ItemChecked({"Port", "COM1*"})},
      {A, K, {"Port", "Choose from the connected devices..."}, {Press("Cancel")}, Nothing()},
      // No cable is plugged in: there is nothing to choose, and OK stays disabled.
      {A, M, {"Port", "Choose from the connected devices..."}, {Press("Cancel")},
       ItemChecked({"Port", "COM1*"})},
      // The radio on port 1.
      {O, K, {"Clone", "Read from radio..."}, {Cloning()},
       All({TitleStarts("*Untitled"), Modified(true)})},
      {O, K, {"Clone", "Write to radio..."}, {Press("Cancel")}, Modified(true)},
      {S, M, {"Clone", "Write to radio..."}, {Press("OK"), Cloning(), Press("OK")}, Nothing()},
      {A, K, {"Clone", "Read back and compare after writing"}, {},
       ItemChecked({"Clone", "Read back and compare after writing"})},
      {A, M, {"Clone", "Read back and compare after writing"}, {}, Nothing()},
      {O, K, {"Clone", "Radio information..."}, {Cloning(), Press("OK")}, Nothing()},
      {S, M, {"Clone", "Radio information..."}, {Cloning(), Press("OK")}, Nothing()},
      {S, M, {"Clone", "Read from radio..."}, {Press("No"), Cloning()}, Modified(true)},
      // A file is chosen first; the question about the unsaved changes comes after.
      {O, K, {"File", "Open a backup..."}, {Press("Cancel")}, Modified(true)},
      {O, M, {"File", "Open a backup..."},
       {NameOf([](DesktopSession& s) { return s.NewestBackup().string(); }), Press("No")},
       Modified(false)},
      // Help.
      {S, K, {"Help", "Contents"}, {Close()}, Nothing()},
      {O, M, {"Help", "Contents"}, {Close()}, Nothing()},
      {O, K, {"Help", "About PS-T58A/T312..."}, {Press("OK")}, Nothing()},
      {S, M, {"Help", "About PS-T58A/T312..."}, {Press("OK")}, Nothing()},
      // Unsaved changes: every command that would drop them asks first.
      {A, K, {"File", "1 *"}, {}, TitleStarts("boat.icf")},
      {O, K, {"File", "New"}, {Press("Cancel")}, Modified(true), EditComment},
      {O, K, {"Model", "Handheld sets", "Handheld, Europe"}, {Press("OK"), Press("Cancel")},
       All({RootShows("Handheld, USA"), Modified(true)})},
      {O, M, {"Model", "Handheld sets", "Handheld, Europe"}, {Press("OK"), Press("No")},
       All({RootShows("Handheld, Europe"), Modified(false)})},
      {O, M, {"File", "New"}, {Press("No")}, All({TitleStarts("Untitled"), Modified(false)}),
       EditComment},
      {O, K, {"File", "Open..."}, {Name("boat.icf"), Press("Cancel")},
       All({TitleStarts("*Untitled"), Modified(true)}), EditComment},
      {O, M, {"File", "Open..."}, {Name("boat.icf"), Press("No")},
       All({TitleStarts("boat.icf"), Modified(false)})},
      {O, M, {"File", "New"}, {Press("Yes")},
       All({TitleStarts("Untitled"), Modified(false), FileHas("boat.icf", "EDITED")}),
       EditComment},
      {O, K, {"File", "Exit"}, {Press("Cancel")}, Modified(true), EditComment},
      {S, M, {"File", "Exit"}, {Press("No")}, Nothing(), {}, true},
  };
  // clang-format on
  for (const Step& step : later) steps.push_back(step);
  RunSteps(steps);
  if (HasFailure()) return;
  const std::string missing = NotChosen(offered);
  EXPECT_TRUE(missing.empty()) << "menu items never chosen:" << missing;
}

namespace {

// The items of one top-level menu that the menus offer now.
std::vector<std::vector<std::string>> ItemsOfMenu(Person& person, const std::string& top) {
  std::vector<std::vector<std::string>> out;
  if (const auto items = person.AllMenuItems()) {
    for (const Person::MenuEntry& entry : *items) {
      if (entry.path.front() == top) out.push_back(entry.path);
    }
  }
  return out;
}

// Opens the memory window's byte at row 3 of the first data column in the bit-field window,
// with a double click.
bool OpenBitsOfAByte(DesktopSession& session, Way) {
  Person& person = session.Hands();
  const auto byte = person.FindCell("class:MemoryWindowView", "CL_EeDebugWin_2");
  if (!byte) return false;
  person.ClickCell(*byte, 1, 2);
  return true;
}

// Double-clicks the first bit of the open bit-field window, which inverts it.
bool ClickFirstBit(DesktopSession& session, Way) {
  Person& person = session.Hands();
  if (!person.WaitFor([](const QJsonObject& state) { return state["popup"].isObject(); }, 5000,
                      "the bit-field window")) {
    return false;
  }
  const auto bit = person.FindCell("popup", "CL_FBits");
  if (!bit) return false;
  person.ClickCell(*bit, 1, 2);
  return true;
}

Check ByteShows(std::string text) {
  return [text](DesktopSession& session) -> std::string {
    const auto byte = session.Hands().FindCell("class:MemoryWindowView", "CL_EeDebugWin_2");
    if (!byte) return session.Hands().Problem();
    const std::string shown = (*byte)["text"].toString().toStdString();
    return shown == text ? std::string() : "the byte shows " + shown + ", not " + text;
  };
}

}  // namespace

// Maker mode: its caution, every item of the Maker menu both ways with the compare window's
// Copy and Save..., and the bits of a byte in the memory window, changed with the mouse and OK,
// or left with Cancel.
TEST_F(RealInput, MakerMenuAndTheBitsOfAByte) {
  ASSERT_TRUE(session_->Start({"/TAMWICK"})) << session_->Problem();
  // The caution comes first.
  RunSteps({{A, M, {}, {Press("OK")}, Nothing()}});
  ASSERT_FALSE(HasFailure());
  Person& person = session_->Hands();
  const std::vector<std::vector<std::string>> offered = ItemsOfMenu(person, "Maker");
  ASSERT_FALSE(offered.empty()) << person.Problem();

  // Inverts bit 7 of the first byte in the memory window: Cancel keeps the byte as it was
  // (`before`), OK writes it. The window is opened from the menu and closed by its close box.
  const auto invert_bit_7 = [&](const std::string& before, const std::string& after) {
    ASSERT_TRUE(person.Choose({"Maker", "Memory window..."}, M)) << person.Problem();
    ASSERT_TRUE(person.WaitForOtherWindow(10000).has_value()) << person.Problem();
    const auto is_bits = [](const QJsonObject& state) {
      return state["popup"].toObject()["class"].toString() == "BitFieldWindow";
    };
    for (const char* answer : {"Cancel", "OK"}) {
      SCOPED_TRACE(answer);
      ASSERT_TRUE(OpenBitsOfAByte(*session_, M));
      ASSERT_TRUE(person.WaitFor(is_bits, 5000, "the bit-field window")) << person.Problem();
      ASSERT_TRUE(ClickFirstBit(*session_, M)) << person.Problem();
      ASSERT_TRUE(person.PressButton("popup", answer, M)) << person.Problem();
      ASSERT_TRUE(person.WaitFor([&](const QJsonObject& state) { return !is_bits(state); }, 5000,
                                 "the bit-field window to close"))
          << person.Problem();
      EXPECT_EQ(session_->Trouble(), "");
      EXPECT_EQ(ByteShows(std::string(answer) == "OK" ? after : before)(*session_), "");
    }
    ASSERT_TRUE(person.CloseWindow("class:MemoryWindowView", M)) << person.Problem();
    ASSERT_TRUE(person.WaitForMainWindowAlone(10000)) << person.Problem();
  };

  // The compare window lists what changed since the reference and then takes the data as the
  // new reference; its Copy and Save... need a change.
  invert_bit_7("FF", "7F");
  ASSERT_FALSE(HasFailure());
  // clang-format off
  RunSteps({
      {O, K, {"Maker", "Compare with reference..."},
       {Press("Save..."), Press("Cancel"), Press("Close")}, NoFile("compare.txt")},
  });
  // clang-format on
  invert_bit_7("7F", "FF");
  ASSERT_FALSE(HasFailure());
  // clang-format off
  RunSteps({
      {S, M, {"Maker", "Compare with reference..."},
       {Press("Copy"), Press("Save..."), Name("compare.txt"), Press("Close")},
       FileStarts("compare.txt", "0")},
      {A, K, {"Maker", "Set reference to current data"}, {}, Nothing()},
      {A, M, {"Maker", "Set reference to current data"}, {}, Nothing()},
      {O, K, {"Maker", "Log window..."}, {Close()}, Nothing()},
      {S, M, {"Maker", "Log window..."}, {Close()}, Nothing()},
      {O, K, {"Maker", "Memory window..."}, {Close()}, Nothing()},
      {S, M, {"Maker", "Memory window..."}, {Close()}, Nothing()},
  });
  // clang-format on
  if (HasFailure()) return;
  const std::string missing = NotChosen(offered);
  EXPECT_TRUE(missing.empty()) << "menu items never chosen:" << missing;
}

// What the mouse does on a sheet: the cell's pop-up menu, the in-place editor opened with a
// double click and closed by a click elsewhere, a drop-down list, the position window of a
// waypoint, and toolbar buttons.
TEST_F(RealInput, CellsThroughTheMouse) {
  ASSERT_TRUE(session_->Start()) << session_->Problem();
  const auto click_cell = [](std::string label, std::string row, int button, int count) {
    return [=](DesktopSession& session, Way) {
      const auto cell = session.Hands().FindCell("main", label, row);
      if (!cell) return false;
      session.Hands().ClickCell(*cell, button, count);
      return true;
    };
  };
  const auto then = [](std::function<bool(DesktopSession&, Way)> first,
                       std::function<bool(DesktopSession&, Way)> second) {
    return [=](DesktopSession& session, Way way) {
      return first(session, way) && second(session, way);
    };
  };
  const auto popup_item = [](std::string caption) {
    return [=](DesktopSession& session, Way way) {
      return session.Hands().ChooseInPopup(caption, way);
    };
  };
  const auto choose_in_list = [](std::string text) {
    return [=](DesktopSession& session, Way) {
      Person& person = session.Hands();
      if (!person.WaitFor([](const QJsonObject& state) { return state["popup"].isObject(); }, 5000,
                          "the list")) {
        return false;
      }
      const auto grid = person.Grid("popup");
      if (!grid) return false;
      for (const QJsonValue& value : (*grid)["cells"].toArray()) {
        if (value.toObject()["text"].toString().trimmed().toStdString() == text) {
          person.ClickCell(value.toObject());
          return true;
        }
      }
      return false;
    };
  };
  const auto toolbar = [](std::string hint) {
    return [=](DesktopSession& session, Way) { return session.Hands().ClickToolbar(hint); };
  };
  const auto key = [](std::string combo) {
    return [=](DesktopSession& session, Way) { return session.Hands().Key(combo); };
  };
  // clang-format off
  const std::vector<Step> steps = {
      // The pop-up menu of a comment: Edit... opens the editor, Help shows the help on it.
      {S, M, {}, {Typed("POPUP\n")}, CellShows("CL_ChList_Comment", "5", "POPUP"),
       then(click_cell("CL_ChList_Comment", "5", 3, 1), popup_item("Edit..."))},
      {S, K, {}, {Close()}, Nothing(),
       then(click_cell("CL_ChList_Comment", "5", 3, 1), popup_item("Help on this item"))},
      // A double click opens the editor; a click on another cell keeps what was typed.
      {S, M, {}, {Typed("DOUBLE")}, Nothing(), click_cell("CL_ChList_Comment", "6", 1, 2)},
      {A, M, {}, {}, CellShows("CL_ChList_Comment", "6", "DOUBLE"),
       click_cell("CL_ChList_Comment", "7", 1, 1)},
      // A drop-down list: Escape leaves the value, a click on a choice takes it.
      {S, M, {}, {}, CellShows("CL_ChList_Simp", "8", "Simplex"),
       then(click_cell("CL_ChList_Simp", "8", 1, 2), key("Escape"))},
      {S, M, {}, {}, CellShows("CL_ChList_Simp", "8", "Duplex"),
       then(click_cell("CL_ChList_Simp", "8", 1, 2), choose_in_list("Duplex"))},
      // The position window of a waypoint: Cancel keeps, OK takes the typed position.
      {W, M, {}, {Typed("4512"), Press("Cancel")}, CellShows("CL_Waypt_Lat", "1", "00°00.0000'N"),
       click_cell("CL_Waypt_Lat", "1", 1, 2)},
      {W, M, {}, {Typed("50305000"), Press("OK")}, CellShows("CL_Waypt_Lat", "1", "50°30.5000'N"),
       click_cell("CL_Waypt_Lat", "1", 1, 2)},
      // Toolbar buttons run their commands as the menu items do.
      {O, M, {}, {Press("Cancel")}, TitleStarts("*boat.icf"), toolbar("Open a clone file")},
      {O, M, {}, {}, Nothing(), toolbar("Show all channel positions")},
      {O, M, {}, {}, Nothing(), toolbar("Show all channel positions")},
      {O, M, {}, {}, Modified(false), toolbar("Save")},
  };
  // clang-format on
  RunSteps(steps);
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  g_environment = new DesktopEnvironment;
  ::testing::AddGlobalTestEnvironment(g_environment);
  return RUN_ALL_TESTS();
}
