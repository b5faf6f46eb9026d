// The GUI monkey: seeded random input to the real main window on the offscreen platform, for
// a number of events, with checks after every event.
//
//   PST_MONKEY_EVENTS  events to send (default 2000)
//   PST_MONKEY_SEED    the seed (default: from the clock); printed at the start, so that a
//                      failing run can be replayed with the same seed and event count
//   PST_MONKEY_RSS_MB  the growth of the resident memory allowed between the first and the
//                      last tenth of the events (default 64, 512 under AddressSanitizer)
//   PST_MONKEY_TRACE   when set, every event is printed as it is sent
//
// The input: clicks and keys on the navigation tree, clicks, double clicks, right clicks,
// keys and typed text on the sheet, keys and clicks in whatever pop-up or modal window is
// open (drop-down lists, value editors, the port and compare dialogs, the about box), menu
// and toolbar commands, model-type changes, the maker switch, files dropped on the window and
// window resizes. Questions are answered at random; file dialogs get a file of the monkey's
// own folder or a cancel. Commands that start a clone or print on paper are left out: they
// need a radio or a printer.
//
// The run fails on a crash, a fatal-fault exit (the program ends with its fatal status),
// a byte of the working image outside the clone area (0x0000-0x3F0F) that changed, a change
// of the clone-information record, or resident memory that grew past the bound.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/cell_tables.h"
#include "base/overlays.h"
#include "gui/grid_widget.h"
#include "gui/main_form.h"
#include "gui/menu_bridge.h"
#include "gui/program.h"
#include "gui/sheet_panel.h"
#include "gui/toolbar_bridge.h"
#include "gui/tree_view.h"
#include "platform/program_path.h"
#include "platform/ui_service.h"
#include "radio/cell_host.h"
#include "radio/memory_map.h"
#include "radio/model_types.h"
#include "support/temp_dir.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long kDefaultRssGrowthMb = 512;  // the sanitizer's quarantine holds freed memory
#else
constexpr long kDefaultRssGrowthMb = 64;
#endif

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtol(text, nullptr, 10);
}

std::string ProgramFolder() {
  return QFileInfo(QStringLiteral(PST_GUI_PROGRAM)).absolutePath().toStdString() + "/";
}

// The resident set of this process in bytes.
long ResidentBytes() {
  FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return 0;
  long size = 0;
  long resident = 0;
  if (std::fscanf(file, "%ld %ld", &size, &resident) != 2) resident = 0;
  std::fclose(file);
  return resident * sysconf(_SC_PAGESIZE);
}

// The last events sent, printed when the run fails (also from a crash), newest last.
std::deque<std::string> g_recent;
unsigned long g_seed = 0;
long g_event = 0;

void PrintRecent() {
  std::fprintf(stderr, "monkey: seed %lu, event %ld; the last events:\n", g_seed, g_event);
  for (const std::string& line : g_recent) std::fprintf(stderr, "  %s\n", line.c_str());
  std::fflush(stderr);
}

void OnCrash(int signal_number) {
  std::fprintf(stderr, "monkey: signal %d\n", signal_number);
  PrintRecent();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Answers every question and file dialog at random. Files offered to save go into the
// monkey's folder only, so that no other file is ever written.
class MonkeyUi : public UiService {
 public:
  MonkeyUi(std::mt19937& random, std::filesystem::path folder)
      : random_(random), folder_(std::move(folder)) {}

  MsgAnswer ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                        MsgButtons buttons) override {
    if (icon == MsgIcon::Error && caption == ProgramFileName()) {
      // FatalError: the process ends right after this.
      std::fprintf(stderr, "monkey: fatal fault: %s\n", text.c_str());
      PrintRecent();
    }
    ++messages_;
    switch (buttons) {
      case MsgButtons::Ok:
        return MsgAnswer::Ok;
      case MsgButtons::OkCancel:
        return Pick({MsgAnswer::Ok, MsgAnswer::Cancel});
      case MsgButtons::YesNo:
        return Pick({MsgAnswer::Yes, MsgAnswer::No});
      case MsgButtons::YesNoCancel:
        return Pick({MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel});
    }
    return MsgAnswer::Cancel;
  }

  std::optional<std::string> ChooseOpenFile(const FileDialogRequest&) override {
    if (Chance(3)) return std::nullopt;
    const std::vector<std::string> files = Files();
    if (files.empty()) return std::nullopt;
    return files[random_() % files.size()];
  }

  std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override {
    if (Chance(3)) return std::nullopt;
    static const std::array<const char*, 6> kNames = {"boat.icf",  "copy.icf",   "sheet.csv",
                                                      "marks.gpx", "sheets.pdf", "odd name é.icf"};
    return (folder_ / kNames[random_() % kNames.size()]).string();
  }

  void SetBusyCursor(bool) override {}

  // The files of the monkey's folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
      if (entry.is_regular_file()) files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  long messages() const { return messages_; }

 private:
  bool Chance(unsigned in) { return random_() % in == 0; }
  MsgAnswer Pick(std::initializer_list<MsgAnswer> answers) {
    return *(answers.begin() + random_() % answers.size());
  }

  std::mt19937& random_;
  std::filesystem::path folder_;
  long messages_ = 0;
};

// Commands the monkey leaves alone: they need a radio, a printer or end the program.
constexpr std::array<int32_t, 7> kLeftOut = {
    CL_Menu_Clone_Read,         CL_Menu_Clone_Write,    CL_Menu_Clone_Info, CL_Menu_Clone_Verify,
    CL_Menu_File_Print_Current, CL_Menu_File_Print_All, CL_Menu_File_Exit,
};

bool LeftOut(int32_t label) {
  return std::find(kLeftOut.begin(), kLeftOut.end(), label) != kLeftOut.end();
}

// Keys a user presses on a sheet, the tree or a window: movement, editing, the function keys
// the program uses and the shortcuts of the Edit and File menus (never the end of the
// program).
struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};
const std::vector<Key> kKeys = {
    {Qt::Key_Up, Qt::NoModifier},        {Qt::Key_Down, Qt::NoModifier},
    {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_Right, Qt::NoModifier},
    {Qt::Key_PageUp, Qt::NoModifier},    {Qt::Key_PageDown, Qt::NoModifier},
    {Qt::Key_Home, Qt::NoModifier},      {Qt::Key_End, Qt::NoModifier},
    {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_End, Qt::ControlModifier},
    {Qt::Key_Tab, Qt::NoModifier},       {Qt::Key_Backtab, Qt::ShiftModifier},
    {Qt::Key_Return, Qt::NoModifier},    {Qt::Key_Enter, Qt::NoModifier},
    {Qt::Key_Escape, Qt::NoModifier},    {Qt::Key_Delete, Qt::NoModifier},
    {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Insert, Qt::NoModifier},
    {Qt::Key_Space, Qt::NoModifier},     {Qt::Key_F1, Qt::NoModifier},
    {Qt::Key_F2, Qt::NoModifier},        {Qt::Key_F3, Qt::NoModifier},
    {Qt::Key_F4, Qt::NoModifier},        {Qt::Key_F5, Qt::NoModifier},
    {Qt::Key_C, Qt::ControlModifier},    {Qt::Key_V, Qt::ControlModifier},
    {Qt::Key_X, Qt::ControlModifier},    {Qt::Key_Z, Qt::ControlModifier},
    {Qt::Key_Y, Qt::ControlModifier},    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_S, Qt::ControlModifier},    {Qt::Key_A, Qt::ControlModifier},
    {Qt::Key_Down, Qt::ShiftModifier},   {Qt::Key_Right, Qt::ShiftModifier},
    {Qt::Key_Menu, Qt::NoModifier},      {Qt::Key_F10, Qt::ShiftModifier},
};

// Text a user types: digits, letters, signs the formats use, and text no format takes.
const std::vector<QString> kTexts = {
    QStringLiteral("0"),           QStringLiteral("16"),          QStringLiteral("156.800"),
    QStringLiteral("366123456"),   QStringLiteral("ABC"),         QStringLiteral("hello world"),
    QStringLiteral("-1"),          QStringLiteral("99999999999"), QStringLiteral("12.5"),
    QStringLiteral("N 45 30.000"), QStringLiteral("E 2 10.5"),    QStringLiteral("ÄÖÜ ß €"),
    QStringLiteral("\"';|{}"),     QStringLiteral("   "),         QStringLiteral("0x1F"),
    QStringLiteral("FF"),          QStringLiteral("1E"),          QStringLiteral("2"),
};

// Types the text as key presses. QTest::keyClicks takes ASCII only: other characters go as
// key events that carry the character, as a keyboard layout with them sends.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(c.toUpper().unicode()),
                          QString(c), Qt::NoModifier);
    }
  }
}

class Monkey : public QObject {
 public:
  Monkey(Program& program, MonkeyUi& ui, std::mt19937& random, long events)
      : program_(program), ui_(ui), random_(random), events_(events) {
    TakeOutsideBytes(program_.Controller().working_image());
    clone_info_ = program_.workspace().CloneInformation();
  }

  void Start() { ScheduleStep(); }
  bool failed() const { return failed_; }
  long sent() const { return g_event; }
  long first_rss() const { return Average(0); }
  long last_rss() const { return Average(rss_.size() - rss_.size() / 10); }
  std::chrono::duration<double> elapsed() const { return std::chrono::steady_clock::now() - t0_; }

 private:
  MainForm& Form() { return program_.Form(); }

  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(random_() % n); }
  // A number from 0 to n - 1 (0 when n is not positive).
  int Upto(int n) { return n <= 0 ? 0 : static_cast<int>(Below(static_cast<size_t>(n))); }
  bool Chance(size_t in) { return Below(in) == 0; }

  void Note(std::string text) {
    if (std::getenv("PST_MONKEY_TRACE") != nullptr)
      std::fprintf(stderr, "%ld %s\n", g_event, text.c_str());
    g_recent.push_back(std::to_string(g_event) + " " + std::move(text));
    if (g_recent.size() > 30) g_recent.pop_front();
  }

  void Fail(const std::string& why) {
    std::fprintf(stderr, "monkey: FAILED: %s\n", why.c_str());
    PrintRecent();
    failed_ = true;
    Finish();
  }

  void Finish() {
    stopped_ = true;
    QCoreApplication::exit(failed_ ? 1 : 0);
  }

  void TakeOutsideBytes(const EepromImage& image) {
    outside_.clear();
    for (int32_t a = memory_map::kCloneAreaLast + 1; a < memory_map::kImageSize; ++a)
      outside_.push_back(image.GetByte(a));
  }

  long Average(size_t from) const {
    const size_t count = std::max<size_t>(rss_.size() / 10, 1);
    if (rss_.size() < count + from) return 0;
    long sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += rss_[i];
    return sum / static_cast<long>(count);
  }

  // The next step runs from the event loop, also from the loop of a modal window that this
  // step opens: a fresh single-shot timer each time, since Qt does not fire a timer again
  // while its own handler still runs.
  void ScheduleStep() {
    if (!stopped_) QTimer::singleShot(0, this, [this] { Step(); });
  }

  // One event, then the checks.
  void Step() {
    if (stopped_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < settle_until_) {
      // The tree opens a sheet only once the selection has stayed for its delay.
      const auto wait =
          std::chrono::duration_cast<std::chrono::milliseconds>(settle_until_ - now).count();
      QTimer::singleShot(static_cast<int>(wait) + 1, this, [this] { Step(); });
      return;
    }
    ScheduleStep();
    if (g_event >= events_) {
      // Close what is still open, innermost first, before the main loop ends.
      if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
      }
      if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
          dialog->reject();
        } else {
          modal->close();
        }
        return;
      }
      Finish();
      return;
    }
    if (!Form().isVisible()) {
      Note("show the window again");
      Form().show();
    }
    SendOne();
    ++g_event;
    Check();
  }

  void SendOne() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      ActOnWindow(popup, "pop-up");
      return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ActOnWindow(modal, "modal");
      return;
    }
    modal_steps_ = 0;
    const size_t roll = Below(100);
    if (roll < 5) return ClickTree();
    if (roll < 7) {
      KeyOn(Form().Tree(), "tree");
      Settle();
      return;
    }
    if (roll < 27) return ClickCell(false);
    if (roll < 33) return ClickCell(true);
    if (roll < 59) return KeyOnSheet();
    if (roll < 71) return TypeOnSheet();
    if (roll < 80) return MenuCommand();
    if (roll < 85) return ToolbarCommand();
    if (roll < 87) return ChangeModel();
    if (roll < 88) return MakerSwitch();
    if (roll < 91) return Resize();
    if (roll < 92) return DropFile();
    if (roll < 96) return RightClick();
    return ClickTree();
  }

  // Keys, text and clicks for an open pop-up or modal window; after a while it is closed, as
  // a user gives up, so that the monkey gets back to the main window.
  void ActOnWindow(QWidget* window, const char* kind) {
    ++modal_steps_;
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    const std::string name = std::string(kind) + " " + window->metaObject()->className();
    if (modal_steps_ > 12) {
      Note(name + ": close");
      modal_steps_ = 0;
      if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->reject();
      } else {
        window->close();
      }
      return;
    }
    const size_t roll = Below(10);
    if (roll < 2) {
      Note(name + ": Escape");
      QTest::keyClick(target, Qt::Key_Escape);
    } else if (roll < 4) {
      Note(name + ": Enter");
      QTest::keyClick(target, Qt::Key_Return);
    } else if (roll < 7) {
      const Key& key = kKeys[Below(kKeys.size())];
      Note(name + ": key " + std::to_string(key.key));
      QTest::keyClick(target, key.key, key.modifiers);
    } else if (roll < 8) {
      const QString& text = kTexts[Below(kTexts.size())];
      Note(name + ": type " + text.toStdString());
      TypeText(target, text);
    } else {
      // A click on whatever child is at a random point (a button, a list row, a field).
      const QPoint at(Upto(window->width()), Upto(window->height()));
      QWidget* child = window->childAt(at);
      QWidget* receiver = child != nullptr ? child : window;
      Note(name + ": click " + receiver->metaObject()->className());
      QTest::mouseClick(receiver, Qt::LeftButton, Qt::NoModifier, receiver->mapFrom(window, at));
    }
  }

  void ClickTree() {
    QTreeWidget* tree = Form().Tree();
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NotHidden); *it; ++it)
      items.push_back(*it);
    if (items.empty()) return;
    QTreeWidgetItem* item = items[Below(items.size())];
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    Note("tree click " + item->text(0).toStdString());
    if (Chance(4)) {
      QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    } else {
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    Settle();
  }

  // Lets the tree's selection delay pass before the next event, as a user who clicked a
  // node waits for its sheet.
  void Settle() {
    settle_until_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(tree_delay_ + 20);
  }

  void KeyOn(QWidget* widget, const char* where) {
    if (widget == nullptr) return;
    const Key& key = kKeys[Below(kKeys.size())];
    Note(std::string(where) + " key " + std::to_string(key.key) + "/" +
         std::to_string(key.modifiers.toInt()));
    QTest::keyClick(widget, key.key, key.modifiers);
  }

  GridWidget* Grid() {
    SheetPanel* panel = Form().CurrentSheet();
    return panel != nullptr ? panel->Grid() : nullptr;
  }

  // Where the input goes on the sheet: its editor while that is open, else the grid.
  QWidget* SheetInput() {
    GridWidget* grid = Grid();
    if (grid == nullptr) return nullptr;
    if (grid->EditorWidget() != nullptr && grid->EditorWidget()->isVisible())
      return grid->EditorWidget();
    return grid;
  }

  void KeyOnSheet() { KeyOn(SheetInput(), "sheet"); }

  void TypeOnSheet() {
    QWidget* input = SheetInput();
    if (input == nullptr) return;
    const QString& text = kTexts[Below(kTexts.size())];
    Note("sheet type " + text.toStdString());
    TypeText(input, text);
    if (Chance(2)) {
      const bool enter = Chance(3) || Chance(2);  // Enter two times in three
      Note(enter ? "sheet Enter" : "sheet Escape");
      QTest::keyClick(SheetInput() != nullptr ? SheetInput() : input,
                      enter ? Qt::Key_Return : Qt::Key_Escape);
    }
  }

  // A cell that can become current, or a point anywhere in the grid now and then.
  std::optional<QPoint> CellPoint(GridWidget* grid) {
    Sheet* sheet = grid->SheetModel();
    if (sheet == nullptr || sheet->Rows() == 0 || sheet->Columns() == 0 || Chance(5)) {
      return QPoint(Upto(grid->viewport()->width()), Upto(grid->viewport()->height()));
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
      const int col = Upto(sheet->Columns());
      const int row = Upto(sheet->Rows());
      if (!sheet->IsSelectable(col, row)) continue;
      const QRect rect = grid->CellScreenRect(col, row);
      const QPoint centre = grid->viewport()->mapFromGlobal(rect.center());
      if (grid->viewport()->rect().contains(centre)) return centre;
    }
    return std::nullopt;
  }

  void ClickCell(bool twice) {
    GridWidget* grid = Grid();
    if (grid == nullptr) return;
    const std::optional<QPoint> at = CellPoint(grid);
    if (!at) return;
    Note(std::string(twice ? "cell double click " : "cell click ") + std::to_string(at->x()) + "," +
         std::to_string(at->y()));
    if (twice) {
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, *at);
    } else {
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, *at);
    }
  }

  void RightClick() {
    GridWidget* grid = Grid();
    if (grid == nullptr) return;
    const std::optional<QPoint> at = CellPoint(grid);
    if (!at) return;
    Note("cell right click " + std::to_string(at->x()) + "," + std::to_string(at->y()));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, *at);
  }

  void CollectActions(const QList<QAction*>& actions, std::vector<QAction*>& out) {
    for (QAction* action : actions) {
      if (action->isSeparator() || !action->isVisible()) continue;
      if (action->menu() != nullptr) {
        CollectActions(action->menu()->actions(), out);
      } else if (action->isEnabled()) {
        out.push_back(action);
      }
    }
  }

  void MenuCommand() {
    std::vector<QAction*> left_out;
    for (int32_t label : kLeftOut) {
      if (QAction* action = Form().MenuBridge()->ActionForLabel(label)) left_out.push_back(action);
    }
    std::vector<QAction*> actions;
    CollectActions(Form().menuBar()->actions(), actions);
    std::erase_if(actions, [&](QAction* action) {
      return std::find(left_out.begin(), left_out.end(), action) != left_out.end();
    });
    if (actions.empty()) return;
    QAction* action = actions[Below(actions.size())];
    Note("menu " + action->text().toStdString());
    action->trigger();
  }

  void ToolbarCommand() {
    ToolBarBridge* bar = Form().ToolBar();
    const std::vector<ToolEntry>& entries = program_.workspace().ToolBar().Entries();
    std::vector<size_t> usable;
    for (size_t i = 0; i < entries.size(); ++i) {
      QAction* action = bar->ActionOf(i);
      if (action == nullptr || !action->isEnabled() || entries[i].cell == nullptr) continue;
      if (LeftOut(entries[i].cell->label)) continue;
      usable.push_back(i);
    }
    if (usable.empty()) return;
    const size_t i = usable[Below(usable.size())];
    Note("toolbar " + entries[i].hint);
    bar->ActionOf(i)->trigger();
  }

  void ChangeModel() {
    const int model = kFirstModelType + Upto(kModelTypeCount);
    Note("model type " + std::to_string(model));
    program_.workspace().ChangeModel(model, true);
  }

  void MakerSwitch() {
    Note("maker switch");
    program_.Controller().EnterMakerMode();
  }

  void Resize() {
    const int width = 320 + Upto(1300);
    const int height = 200 + Upto(1000);
    Note("resize " + std::to_string(width) + "x" + std::to_string(height));
    Form().resize(width, height);
  }

  void DropFile() {
    const std::vector<std::string> files = ui_.Files();
    if (files.empty()) return;
    const std::string& path = files[Below(files.size())];
    Note("drop " + path);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint at(Form().width() / 2, Form().height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form(), &enter);
    if (!enter.isAccepted()) return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form(), &drop);
  }

  void Check() {
    rss_.push_back(ResidentBytes());
    const EepromImage& image = program_.Controller().working_image();
    if (image.GetSize() != memory_map::kImageSize) {
      return Fail("the working image has " + std::to_string(image.GetSize()) + " bytes");
    }
    // The maker's memory window edits any byte of the radio's address space: while it is
    // open, what is outside the clone area is the user's.
    if (Form().MemoryView() != nullptr) {
      TakeOutsideBytes(image);
    } else {
      for (size_t i = 0; i < outside_.size(); ++i) {
        const int32_t address = memory_map::kCloneAreaLast + 1 + static_cast<int32_t>(i);
        if (image.GetByte(address) != outside_[i]) {
          char text[96];
          std::snprintf(text, sizeof text, "byte 0x%04X outside the clone area changed %02X->%02X",
                        address, outside_[i], image.GetByte(address));
          return Fail(text);
        }
      }
    }
    if (program_.workspace().CloneInformation() != clone_info_) {
      return Fail("the clone-information record changed");
    }
    if (g_event % 1000 == 0) {
      std::printf("monkey: %ld events, %.0f s, resident %ld MiB\n", g_event, elapsed().count(),
                  rss_.back() >> 20);
      std::fflush(stdout);
    }
  }

  Program& program_;
  MonkeyUi& ui_;
  std::mt19937& random_;
  long events_;
  bool stopped_ = false;
  int tree_delay_ =
      std::atoi(program_.services().texts.GetLine("GI_Sys_TreeChangeDelay", 0).c_str());
  std::chrono::steady_clock::time_point settle_until_;
  std::vector<uint8_t> outside_;
  CloneInfoRecord clone_info_{};
  std::vector<long> rss_;
  int modal_steps_ = 0;
  bool failed_ = false;
  std::chrono::steady_clock::time_point t0_ = std::chrono::steady_clock::now();
};

// Faults the monkey found, replayed in a fixed order before the random events. Each returns
// an empty text when the fault stays away, else what went wrong.

// The menu bar rebuilt on every change of the command states kept every earlier set of menus
// as its children, for as long as the window lived.
std::string MenuBarKeepsOneSetOfMenus(Program& program) {
  MainForm& form = program.Form();
  auto menus_below_bar = [&form](int syncs) {
    for (int i = 0; i < syncs; ++i) form.MenuBridge()->Sync();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return form.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size();
  };
  const auto once = menus_below_bar(1);
  const auto after = menus_below_bar(20);
  if (after == once) return {};
  return std::to_string(after) + " menus below the bar after 20 rebuilds, " + std::to_string(once) +
         " after one";
}

// A file dropped on the window (or handed over by a later start) opened while a cell's
// pop-up menu was open replaced the sheet under the menu; the grid that opened the menu was
// destroyed in the menu's own event loop and the program crashed. The file now waits until
// the pop-up is closed.
std::string FileWaitsForAnOpenPopupMenu(Program& program, const std::string& file) {
  MainForm& form = program.Form();
  TreeNode* node = form.NavigationTree()->FindByEventText("GI_Sheet_IntCh");
  if (node == nullptr) return "no channel table in the tree";
  form.Tree()->SelectNow(node);
  QTest::qWait(0);
  GridWidget* grid = form.CurrentSheet() != nullptr ? form.CurrentSheet()->Grid() : nullptr;
  if (grid == nullptr) return "the channel table did not open";
  // The file comes while the menu is open, from the event loop, as a drop or a later start
  // delivers it.
  std::string fault = "no pop-up menu on a right click";
  QTimer::singleShot(100, &form, [&] {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) return;
    form.OpenFromDesktop(file);
    QTest::qWait(300);
    const bool opened_under_popup = program.document().GetDocumentPath() == file;
    QTest::keyClick(popup, Qt::Key_Escape);
    fault = opened_under_popup ? "the file opened under the pop-up" : "";
  });
  const QRect cell = grid->CellScreenRect(2, 5);
  QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier,
                    grid->viewport()->mapFromGlobal(cell.center()));
  QTest::qWait(600);
  if (!fault.empty()) return fault;
  if (!QTest::qWaitFor([&] { return program.document().GetDocumentPath() == file; }, 3000))
    return "the file did not open once the pop-up was closed";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  TempDir home;
  const std::filesystem::path files = home.path() / "files";
  std::filesystem::create_directories(files);
  std::filesystem::create_directories(home.path() / "config");
  std::filesystem::create_directories(home.path() / "run");
  std::filesystem::permissions(home.path() / "run", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home.path() / "run").c_str(), 1);
  setenv("XDG_STATE_HOME", (home.path() / "state").c_str(), 1);
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);

  const long events = EnvNumber("PST_MONKEY_EVENTS", 2000);
  g_seed = static_cast<unsigned long>(
      EnvNumber("PST_MONKEY_SEED", static_cast<long>(std::random_device{}() & 0x7FFFFFFF)));
  const long rss_bound_mb = EnvNumber("PST_MONKEY_RSS_MB", kDefaultRssGrowthMb);
  std::printf("monkey: seed %lu, %ld events (replay: PST_MONKEY_SEED=%lu PST_MONKEY_EVENTS=%ld)\n",
              g_seed, events, g_seed, events);
  std::fflush(stdout);
  std::signal(SIGSEGV, OnCrash);
  std::signal(SIGABRT, OnCrash);
  std::signal(SIGFPE, OnCrash);
  std::signal(SIGBUS, OnCrash);

  // Clone files to open, drop and overwrite: copies, never the program's own files.
  for (int model : {0, 7, 9, 14}) {
    char name[32];
    std::snprintf(name, sizeof name, "PST58A_T312_%02d.icf", model);
    std::filesystem::copy_file(ProgramFolder() + name, files / name);
  }
  {
    FILE* text = std::fopen((files / "notes.txt").c_str(), "w");
    if (text != nullptr) {
      std::fputs("not a clone file\n", text);
      std::fclose(text);
    }
  }

  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  std::mt19937 random(static_cast<std::mt19937::result_type>(g_seed));
  int status = 0;
  {
    MonkeyUi ui(random, files);
    Program program(ProgramFolder(), ProgramReplacements{&ui, nullptr});
    if (!program.IsFirstInstance()) {
      std::fprintf(stderr, "monkey: another instance holds the lock\n");
      return 1;
    }
    program.Start({"ps-t58a"});
    program.Form().resize(1000, 700);
    if (!QTest::qWaitForWindowExposed(&program.Form())) {
      std::fprintf(stderr, "monkey: the main window was never shown\n");
      return 1;
    }
    const std::string file = (files / "PST58A_T312_09.icf").string();
    const std::vector<std::function<std::string()>> known_faults = {
        [&] { return MenuBarKeepsOneSetOfMenus(program); },
        [&] { return FileWaitsForAnOpenPopupMenu(program, file); },
    };
    for (const auto& check : known_faults) {
      if (const std::string fault = check(); !fault.empty()) {
        std::fprintf(stderr, "monkey: FAILED before the random events: %s\n", fault.c_str());
        return 1;
      }
    }
    Monkey monkey(program, ui, random, events);
    monkey.Start();
    QApplication::exec();
    const long first = monkey.first_rss();
    const long last = monkey.last_rss();
    std::printf("monkey: %ld events in %.1f s, %ld questions answered, resident %ld -> %ld MiB\n",
                monkey.sent(), monkey.elapsed().count(), ui.messages(), first >> 20, last >> 20);
    if (monkey.failed()) status = 1;
    if (last - first > rss_bound_mb * 1024 * 1024) {
      std::fprintf(stderr, "monkey: FAILED: resident memory grew by %ld MiB (bound %ld MiB)\n",
                   (last - first) >> 20, rss_bound_mb);
      PrintRecent();
      status = 1;
    }
  }
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::printf("monkey: %s (seed %lu)\n", status == 0 ? "passed" : "FAILED", g_seed);
  return status;
}
