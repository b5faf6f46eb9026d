// The desktop program driven through its real widgets, with the real overlay and initial
// clone files, on the offscreen platform.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

#include "app/backup_folder.h"
#include "app/program_settings.h"
#include "app/radio_overview.h"
#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "base/overlays.h"
#include "debug/image_compare.h"
#include "debug/memory_window.h"
#include "gui/bit_field_window.h"
#include "gui/clone_windows.h"
#include "gui/compare_window.h"
#include "gui/deferred_delete.h"
#include "gui/dropdown_window.h"
#include "gui/grid_widget.h"
#include "gui/help_browser.h"
#include "gui/help_popup.h"
#include "gui/help_window.h"
#include "gui/log_window_view.h"
#include "gui/memory_window_view.h"
#include "gui/menu_bridge.h"
#include "gui/port_dialog.h"
#include "gui/print_controller.h"
#include "gui/program.h"
#include "gui/qt_ui_service.h"
#include "gui/sheet_panel.h"
#include "gui/toolbar_bridge.h"
#include "gui/tree_view.h"
#include "gui/value_edit_window.h"
#include "platform/serial_port_scanner.h"
#include "print_gui_support.h"
#include "radio/image_fields.h"
#include "radio/memory_map.h"
#include "sheet/column_width_store.h"
#include "support/fake_port_scanner.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

std::string ProgramFolder() {
  return QFileInfo(QStringLiteral(PST_GUI_PROGRAM)).absolutePath().toStdString() + "/";
}

// Lets posted events, timers and deferred deletions run for a while.
void Pump(int ms = 0) {
  QTest::qWait(ms);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The first cell of the sheet with this label, or nothing.
std::optional<GridCell> FindLabel(Sheet& sheet, int32_t label, int from_row = 0) {
  for (int row = from_row; row < sheet.Rows(); ++row) {
    for (int col = 0; col < sheet.Columns(); ++col) {
      if (sheet.Cell(col, row).label == label && sheet.IsSelectable(col, row)) {
        return GridCell{col, row};
      }
    }
  }
  return std::nullopt;
}

// Saves a picture of the widget where the screenshots go (PST_SCREENSHOT_DIR, else the
// working folder's "screenshots").
QString SaveShot(const QPixmap& picture, const QString& name) {
  QString folder = qEnvironmentVariable("PST_SCREENSHOT_DIR");
  if (folder.isEmpty()) folder = QDir::current().filePath(QStringLiteral("screenshots"));
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(name);
  picture.save(path);
  return path;
}
QString SaveShot(QWidget& widget, const QString& name) {
  return SaveShot(widget.grab(), name);
}

// Waits for the process to end while this process's event loop runs (the window under test
// answers the process meanwhile). False when it did not end normally in time.
bool WaitForExit(QProcess& process) {
  if (!process.waitForStarted(10000)) return false;
  QDeadlineTimer deadline(15000);
  while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) QTest::qWait(20);
  return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
}

// The initial clone file of the model type, beside the program.
std::string InitialFilePath(int model) {
  char name[32];
  std::snprintf(name, sizeof name, "PST58A_T312_%02d.icf", model);
  return ProgramFolder() + name;
}

// Drags the file over the window and drops it, as a file manager would. True when the window
// took the drag.
bool Drop(QWidget& window, const std::string& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  const QPoint at(window.width() / 2, window.height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  return drop.isAccepted();
}

// The selectable cell of the sheet with this label and index (a row's position), or nothing.
std::optional<GridCell> FindLabelIndex(Sheet& sheet, int32_t label, int32_t index) {
  for (int row = 0; row < sheet.Rows(); ++row) {
    for (int col = 0; col < sheet.Columns(); ++col) {
      const CellRecord& cell = sheet.Cell(col, row);
      if (cell.label == label && cell.index == index && sheet.IsSelectable(col, row)) {
        return GridCell{col, row};
      }
    }
  }
  return std::nullopt;
}

// Records what a widget paints, so that a test sees which cells were redrawn.
class PaintRecorder : public QObject {
 public:
  QRegion painted;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

// The system's serial ports, or a fake a test puts in their place for a while.
class SwitchablePortScanner : public SerialPortScanner {
 public:
  // The fake (not owned; null: the system's again) stays in place until the next call.
  void Use(SerialPortScanner* fake) { fake_ = fake; }
  std::vector<SerialPortRecord> Scan() override { return Current().Scan(); }
  bool TakeChangeNotice() override { return Current().TakeChangeNotice(); }

 private:
  SerialPortScanner& Current() { return fake_ != nullptr ? *fake_ : *system_; }

  std::unique_ptr<SerialPortScanner> system_ = MakeSystemSerialPortScanner();
  SerialPortScanner* fake_ = nullptr;
};

class GuiTest : public QObject {
  Q_OBJECT

 private:
  // Chooses a menu or toolbar action as a click does: the action triggers, and its command
  // runs from the event loop right after, as it does once a menu has closed.
  static void Choose(QAction* action) {
    QVERIFY(action != nullptr);
    action->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }

  std::unique_ptr<ScriptedUi> ui_;
  SwitchablePortScanner ports_;
  std::unique_ptr<Program> program_;

  TextStore& Texts() { return program_->services().texts; }

  MainForm& Form() { return program_->Form(); }

  // Selects the tree node that shows the sheet, as a click would, and waits for the sheet.
  SheetPanel* OpenFromTree(const std::string& sheet_name) {
    TreeNode* node = Form().NavigationTree()->FindByEventText(sheet_name);
    if (node == nullptr) return nullptr;
    Form().Tree()->SelectNow(node);
    Pump();
    return Form().CurrentSheet();
  }

  GridWidget* Grid() { return Form().CurrentSheet()->Grid(); }
  bool Drop(const std::string& path) { return ::Drop(Form(), path); }
  Sheet& SheetModel() { return Form().CurrentSheet()->SheetModel(); }

  // Opens the sheet, makes the cell with this label current and presses F1 on it.
  void PressF1On(const std::string& sheet_name, int32_t label) {
    QVERIFY(OpenFromTree(sheet_name) != nullptr);
    const std::optional<GridCell> cell = FindLabel(SheetModel(), label);
    QVERIFY(cell.has_value());
    Grid()->setFocus();
    ClickCell(*cell);
    QCOMPARE(SheetModel().Current(), *cell);
    QTest::keyClick(Grid(), Qt::Key_F1);
    Pump();
  }

  HelpWindow* OpenHelpContents() {
    QAction* contents = Form().MenuBridge()->ActionForLabel(CL_Help_Contents);
    if (contents == nullptr || !contents->isEnabled()) return nullptr;
    Choose(contents);
    Pump();
    return Form().Help().Window();
  }

  // The main window with a pop-up window drawn where it stands over it, framed (the offscreen
  // platform has no window frames to draw it itself).
  QPixmap ComposedWithPopup(QWidget& popup) {
    QPixmap shot = Form().grab();
    QPainter painter(&shot);
    const QPoint at = popup.pos() - Form().pos();
    painter.drawPixmap(at, popup.grab());
    painter.setPen(QColor(90, 90, 90));
    painter.drawRect(QRect(at, popup.size()).adjusted(0, 0, -1, -1));
    return shot;
  }

#ifdef PST_SIM_PROGRAM
  // Starts the simulated radio on a link at `link` with the given extra arguments (an image, a
  // speed); true once the link is there. The process ends with `sim`.
  static bool StartSimulatedRadio(QProcess& sim, const QString& link, QStringList arguments) {
    arguments << QStringLiteral("--link") << link;
    sim.start(QStringLiteral(PST_SIM_PROGRAM), arguments);
    return sim.waitForStarted(5000) &&
           QTest::qWaitFor([&] { return QFileInfo::exists(link); }, 5000);
  }

  // As above, and port 1 of the program stands for it.
  bool StartRadioOnPortOne(QProcess& sim, const QString& link, const QStringList& arguments) {
    if (!StartSimulatedRadio(sim, link, arguments)) return false;
    program_->Settings().port_map[1] = link.toStdString();
    program_->Settings().com_port = 1;
    return true;
  }
#endif

  void ClickCell(GridCell cell) {
    const std::optional<CanvasRect> rect = SheetModel().Grid().CellRectOf(cell.col, cell.row);
    QVERIFY(rect.has_value());
    const QPoint centre((rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2);
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  }

 private slots:
  void init() {
    ui_ = std::make_unique<ScriptedUi>();
    program_ = std::make_unique<Program>(ProgramFolder(), ProgramReplacements{ui_.get(), &ports_});
    QVERIFY(program_->IsFirstInstance());
    std::vector<std::string> arguments{"ps-t58a"};
    const QString test = QTest::currentTestFunction();
    if (test.startsWith(QStringLiteral("maker"))) {
      arguments.push_back("/TAMWICK");
      ui_->QueueAnswer(MsgAnswer::Ok);
    }
    if (test == QStringLiteral("windowStaysReachable")) {
      program_->Settings().left = 100000;
      program_->Settings().top = -500;
    }
    program_->Start(arguments);
    if (test == QStringLiteral("windowStaysReachable")) return;
    Form().resize(1000, 700);
    QVERIFY(QTest::qWaitForWindowExposed(&Form()));
    Pump();
  }

  void cleanup() {
    program_.reset();
    Pump();
    ui_.reset();
    // Every case starts from the default settings.
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") +
                  QStringLiteral("/Vesk/PS-T58A-T312/settings.json"));
  }

  void startsUntitled() {
    QCOMPARE(Form().windowTitle(),
             QStringLiteral("Untitled - ") + QString::fromStdString(AppTitle(Texts())));
    QVERIFY(!Form().IsModified());
    QVERIFY(Form().menuBar()->actions().size() >= 6);
    QVERIFY(ui_->shown().empty());
    // Outside maker mode the maker's menu is not there at all.
    for (const QAction* menu : Form().menuBar()->actions()) {
      QVERIFY(!menu->isVisible() || menu->text() != QStringLiteral("Ma&ker"));
    }
    QVERIFY(Form().MenuBridge()->ActionForLabel(CL_Menu_Debug_EeWindow) == nullptr);
  }

  void everyTreeNodeOpensItsSheet() {
    std::vector<std::string> names;
    std::function<void(const std::vector<std::unique_ptr<TreeNode>>&)> collect =
        [&](const std::vector<std::unique_ptr<TreeNode>>& nodes) {
          for (const auto& node : nodes) {
            if (node->cell && node->cell->event_text) names.push_back(*node->cell->event_text);
            collect(node->children);
          }
        };
    collect(Form().NavigationTree()->Nodes());
    QVERIFY(names.size() >= 8);
    for (const std::string& name : names) {
      SheetPanel* panel = OpenFromTree(name);
      QVERIFY2(panel != nullptr, name.c_str());
      QCOMPARE(panel->SheetModel().Name(), name);
      QVERIFY2(panel->SheetModel().Built(), name.c_str());
      QVERIFY(panel->isVisible());
    }
    QVERIFY(ui_->shown().empty());
  }

  void typingACommentChangesTheImage() {
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    const std::optional<GridCell> cell = FindLabel(SheetModel(), CL_ChList_Comment, 3);
    QVERIFY(cell.has_value());
    Grid()->setFocus();
    ClickCell(*cell);
    QCOMPARE(SheetModel().Current(), *cell);
    const EepromImage before = program_->Controller().working_image();
    QTest::keyClick(Grid(), Qt::Key_F2);
    if (!SheetModel().Editor().open) QTest::keyClick(Grid(), Qt::Key_Return);
    QVERIFY(SheetModel().Editor().open);
    QLineEdit* editor = Grid()->EditorWidget();
    QVERIFY(editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, "HARBOUR");
    QTest::keyClick(editor, Qt::Key_Return);
    Pump();
    QVERIFY(!SheetModel().Editor().open);
    QVERIFY(program_->Controller().working_image().IsDifferent(before));
    QVERIFY(Form().IsModified());
    QVERIFY(SheetModel().CellText(cell->col, cell->row).find("HARBOUR") != std::string::npos);
  }

  void selectionListStepsAndDropsDown() {
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    const std::optional<GridCell> cell = FindLabel(SheetModel(), CL_ChList_Tag, 3);
    QVERIFY(cell.has_value());
    Grid()->setFocus();
    ClickCell(*cell);
    const std::string first = SheetModel().CellText(cell->col, cell->row);
    QTest::keyClick(Grid(), Qt::Key_Space);
    const std::string stepped = SheetModel().CellText(cell->col, cell->row);
    QVERIFY(stepped != first);
    QVERIFY(Form().IsModified());

    // Enter opens the list next to the cell with the current value chosen.
    QTest::keyClick(Grid(), Qt::Key_Return);
    DropDownWindow* list = Grid()->OpenDropDown();
    QVERIFY(list != nullptr);
    QVERIFY(list->isVisible());
    const QRect cell_rect = Grid()->CellScreenRect(cell->col, cell->row);
    QCOMPARE(list->geometry().top(), cell_rect.bottom() + 1);
    Sheet& choices = list->DropDown().SheetModel();
    const GridCell chosen_before = choices.Current();
    QCOMPARE(choices.CellText(chosen_before.col, chosen_before.row), stepped);
    SaveShot(*list, QStringLiteral("drop-down.png"));
    // Another choice, taken with Enter.
    QTest::keyClick(list->Grid(), Qt::Key_Down);
    const GridCell other = choices.Current();
    QVERIFY(!(other == chosen_before));
    const std::string wanted = choices.CellText(other.col, other.row);
    QTest::keyClick(list->Grid(), Qt::Key_Return);
    Pump();
    QVERIFY(Grid()->OpenDropDown() == nullptr);
    QCOMPARE(SheetModel().CellText(cell->col, cell->row), wanted);

    // Escape closes the list without a choice.
    QTest::keyClick(Grid(), Qt::Key_Return);
    list = Grid()->OpenDropDown();
    QVERIFY(list != nullptr);
    QTest::keyClick(list->Grid(), Qt::Key_Down);
    QTest::keyClick(list->Grid(), Qt::Key_Escape);
    Pump();
    QVERIFY(Grid()->OpenDropDown() == nullptr);
    QCOMPARE(SheetModel().CellText(cell->col, cell->row), wanted);
  }

  void latitudeOpensTheValueEditWindow() {
    QVERIFY(OpenFromTree("GI_Sheet_Waypt") != nullptr);
    const std::optional<GridCell> cell = FindLabel(SheetModel(), CL_Waypt_Lat);
    QVERIFY(cell.has_value());
    Grid()->setFocus();
    ClickCell(*cell);
    const std::string before = SheetModel().CellText(cell->col, cell->row);

    // A digit opens the window with that digit as the first degree digit.
    QTest::keyClick(Grid(), Qt::Key_5);
    ValueEditWindow* window = Grid()->OpenValueEditor();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->geometry().top(), Grid()->CellScreenRect(cell->col, cell->row).bottom() + 1);
    QVERIFY(window->Field()->text().startsWith(QStringLiteral(" 5")));

    // 91 degrees is no latitude: OK stays disabled and the window says why; Enter does nothing.
    QTest::keyClick(window->Field(), Qt::Key_Home);
    QTest::keyClicks(window->Field(), "91");
    QVERIFY(!window->OkButton()->isEnabled());
    QVERIFY(window->ProblemLabel()->isVisible());
    QCOMPARE(window->ProblemLabel()->text(), QStringLiteral("Latitude is at most 90\u00B0"));
    SaveShot(*window, QStringLiteral("value-edit-refused.png"));
    QTest::keyClick(window->Field(), Qt::Key_Return);
    QVERIFY(Grid()->OpenValueEditor() == window);

    // 45 degrees 30.5000 minutes north, taken with OK.
    QTest::keyClick(window->Field(), Qt::Key_Home);
    QTest::keyClicks(window->Field(), "45305000N");
    QVERIFY(window->OkButton()->isEnabled());
    QVERIFY(!window->ProblemLabel()->isVisible());
    SaveShot(*window, QStringLiteral("value-edit.png"));
    QTest::mouseClick(window->OkButton(), Qt::LeftButton);
    Pump();
    QVERIFY(Grid()->OpenValueEditor() == nullptr);
    const std::string after = SheetModel().CellText(cell->col, cell->row);
    QVERIFY2(after != before, after.c_str());
    QVERIFY2(after.find("45") != std::string::npos, after.c_str());
    QVERIFY(Form().IsModified());

    // Cancel sends nothing.
    QTest::keyClick(Grid(), Qt::Key_Return);
    window = Grid()->OpenValueEditor();
    QVERIFY(window != nullptr);
    QTest::keyClicks(window->Field(), "1");
    QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
    Pump();
    QVERIFY(Grid()->OpenValueEditor() == nullptr);
    QCOMPARE(SheetModel().CellText(cell->col, cell->row), after);
  }

  // The menu bar keeps its menus while the commands' states change and the Edit menu takes
  // another sheet's items: a menu is never freed under the user, nor under its own handler.
  // A chosen command runs once the menu's handler has returned, not inside it.
  void menusStayAndCommandsRunAfterTheMenusHandler() {
    std::vector<QPointer<QMenu>> menus;
    for (QAction* top : Form().menuBar()->actions()) menus.emplace_back(top->menu());
    QVERIFY(menus.size() >= 6);
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    ClickCell(*FindLabel(SheetModel(), CL_ChList_Comment, 3));
    Pump(20);
    QVERIFY(Form().MenuBridge()->ActionForLabel(CL_PMenu_Edit) != nullptr);
    QVERIFY(OpenFromTree("GI_Sheet_Overview") != nullptr);
    Pump(20);
    for (const QPointer<QMenu>& menu : menus) QVERIFY(!menu.isNull());
    QCOMPARE(Form().menuBar()->actions().size(), static_cast<qsizetype>(menus.size()));

    QAction* toolbar = Form().MenuBridge()->ActionForLabel(CL_Menu_View_ToolBar);
    QVERIFY(toolbar != nullptr);
    const bool shown = Form().ToolBar()->IsVisible();
    toolbar->trigger();
    QCOMPARE(Form().ToolBar()->IsVisible(), shown);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCOMPARE(Form().ToolBar()->IsVisible(), !shown);
  }

  // A window freed while a modal loop runs (a question asked from a handler) goes only once
  // that loop has ended and the handler that started it has returned: the handler may still
  // use it. Qt's own deleteLater frees it inside the loop.
  void windowsFreedInAModalLoopWaitForItToEnd() {
    QPointer<QWidget> waits = new QWidget;
    QPointer<QWidget> freed_at_once = new QWidget;
    bool alive_after_the_loop = false;
    QEventLoop handler_loop;  // the program's own loop, whose event the handler is
    QTimer::singleShot(0, &handler_loop, [&] {
      QEventLoop modal;  // the question's loop, started inside the handler
      QTimer::singleShot(0, &modal, [&] {
        DeleteWhenIdle(waits);
        freed_at_once->deleteLater();
      });
      QTimer::singleShot(100, &modal, &QEventLoop::quit);
      modal.exec();
      alive_after_the_loop = !waits.isNull();
      QVERIFY(freed_at_once.isNull());
    });
    QTimer::singleShot(200, &handler_loop, &QEventLoop::quit);
    handler_loop.exec();
    QVERIFY(alive_after_the_loop);
    Pump(60);
    QVERIFY(waits.isNull());
  }

  void editMenuMirrorsTheCellPopupMenu() {
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    const std::optional<GridCell> cell = FindLabel(SheetModel(), CL_ChList_Comment, 3);
    QVERIFY(cell.has_value());
    Grid()->setFocus();
    ClickCell(*cell);
    Pump(20);
    QVERIFY(!SheetModel().PopupMenuName().empty());
    // Alt opens the menu bar from the keyboard: the bar takes the focus from the grid, and
    // the cell's items must stay in the Edit menu for the key that chooses one.
    QFocusEvent to_menu_bar(QEvent::FocusOut, Qt::MenuBarFocusReason);
    QApplication::sendEvent(Grid(), &to_menu_bar);
    QAction* edit = Form().MenuBridge()->ActionForLabel(CL_PMenu_Edit);
    QVERIFY(edit != nullptr);
    QVERIFY(edit->isEnabled());
    Choose(edit);
    Pump();
    QVERIFY(SheetModel().Editor().open);
    QTest::keyClick(Grid()->EditorWidget(), Qt::Key_Escape);
    QVERIFY(!SheetModel().Editor().open);
  }

  // Ctrl+Z takes a typed comment back and shows its cell; Ctrl+Y and Ctrl+Shift+Z make it
  // again; the Edit menu names the step and keeps Undo and Redo above the sheet's own items.
  void undoAndRedoFromTheKeysAndTheEditMenu() {
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    const std::optional<GridCell> cell = FindLabel(SheetModel(), CL_ChList_Comment, 3);
    QVERIFY(cell.has_value());
    Grid()->setFocus();
    ClickCell(*cell);
    const EepromImage before = program_->Controller().working_image();
    QTest::keyClick(Grid(), Qt::Key_F2);
    if (!SheetModel().Editor().open) QTest::keyClick(Grid(), Qt::Key_Return);
    Grid()->EditorWidget()->selectAll();
    QTest::keyClicks(Grid()->EditorWidget(), "ANCHOR");
    QTest::keyClick(Grid()->EditorWidget(), Qt::Key_Return);
    Pump(20);
    const EepromImage after = program_->Controller().working_image();
    QVERIFY(after.IsDifferent(before));
    QVERIFY(Form().IsModified());

    QAction* undo = Form().MenuBridge()->ActionForLabel(CL_Menu_Edit_Undo);
    QVERIFY(undo != nullptr);
    QVERIFY(undo->isEnabled());
    QVERIFY2(undo->text().startsWith(QStringLiteral("&Undo Comment of INT ")),
             qPrintable(undo->text()));
    QVERIFY(Form().MenuBridge()->ActionForLabel(CL_PMenu_Edit) != nullptr);

    // Away from the cell, then back by Undo.
    ClickCell(GridCell{cell->col, cell->row + 5});
    QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier);
    Pump(20);
    QVERIFY(program_->Controller().working_image().IsEqual(before));
    QVERIFY(!Form().IsModified());
    QCOMPARE(SheetModel().Current(), *cell);

    QTest::keyClick(Grid(), Qt::Key_Y, Qt::ControlModifier);
    Pump(20);
    QVERIFY(program_->Controller().working_image().IsEqual(after));
    undo = Form().MenuBridge()->ActionForLabel(CL_Menu_Edit_Undo);
    Choose(undo);
    Pump(20);
    QVERIFY(program_->Controller().working_image().IsEqual(before));
    QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Pump(20);
    QVERIFY(program_->Controller().working_image().IsEqual(after));
    QVERIFY(SheetModel().CellText(cell->col, cell->row).find("ANCHOR") != std::string::npos);
  }

  // File > Open a backup... starts in the backups folder and opens the backup untitled; Clone
  // > Read back and compare after writing is a check mark over the setting.
  // File > Export sheet as CSV... writes the open table; File > Import CSV into sheet... asks
  // before it changes anything and then takes the file's values into the sheet.
  void csvMenuItems() {
    QVERIFY(OpenFromTree("GI_Sheet_DscId") != nullptr);
    QAction* export_csv = Form().MenuBridge()->ActionForLabel(CL_Menu_File_ExportCsv);
    QAction* import_csv = Form().MenuBridge()->ActionForLabel(CL_Menu_File_ImportCsv);
    QVERIFY(export_csv != nullptr && import_csv != nullptr);
    QVERIFY(export_csv->isEnabled());
    QVERIFY(import_csv->isEnabled());

    TempDir folder;
    const std::string out = (folder.path() / "ids.csv").string();
    ui_->QueueFile(out);
    Choose(export_csv);
    Pump();
    QFile written(QString::fromStdString(out));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("MMSI"));

    const std::string in = (folder.path() / "in.csv").string();
    {
      QFile file(QString::fromStdString(in));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("No.,MMSI or group ID,Name\n1,235012345,HARBOUR\n");
    }
    const size_t shown = ui_->shown().size();
    ui_->QueueFile(in);
    ui_->QueueAnswer(MsgAnswer::Yes);  // the list of changes
    Choose(import_csv);
    Pump(20);
    QCOMPARE(ui_->shown().size(), shown + 1);
    QVERIFY(Form().IsModified());
    bool found = false;
    for (int row = 0; row < SheetModel().Rows() && !found; ++row) {
      for (int col = 0; col < SheetModel().Columns() && !found; ++col) {
        found = SheetModel().CellText(col, row) == "235012345";
      }
    }
    QVERIFY2(found, "the imported MMSI is in the sheet");
  }

  void safetyMenuItems() {
    EepromImage image = program_->Controller().default_image();
    image.SetByte(0x0D60, 'Q');
    const BackupResult saved =
        BackupFolder(BackupFolder::DefaultPath(), 100).Save(image, std::time(nullptr));
    QVERIFY2(saved.saved, saved.error.c_str());
    ui_->QueueFile(saved.path);
    QAction* open = Form().MenuBridge()->ActionForLabel(CL_Menu_File_OpenBackup);
    QVERIFY(open != nullptr);
    Choose(open);
    Pump(20);
    QCOMPARE(ui_->dialogs().size(), size_t{1});
    QCOMPARE(ui_->dialogs()[0].request.folder, BackupFolder::DefaultPath());
    QCOMPARE(program_->Controller().working_image().GetByte(0x0D60), uint8_t{'Q'});
    QVERIFY(Form().windowTitle().startsWith(QStringLiteral("Untitled - ")));

    QVERIFY(!program_->Settings().verify_after_write);
    QAction* verify = Form().MenuBridge()->ActionForLabel(CL_Menu_Clone_Verify);
    QVERIFY(verify != nullptr);
    QVERIFY(!verify->isChecked());
    Choose(verify);
    Pump(20);
    QVERIFY(program_->Settings().verify_after_write);
    verify = Form().MenuBridge()->ActionForLabel(CL_Menu_Clone_Verify);
    QVERIFY(verify->isChecked());
  }

  void columnBorderDragResizesTheColumn() {
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    const std::optional<GridCell> cell = FindLabel(SheetModel(), CL_ChList_Comment, 3);
    QVERIFY(cell.has_value());
    const GridModel& grid = SheetModel().Grid();
    const int32_t width = grid.ColWidth(cell->col);
    const std::optional<CanvasRect> heading = grid.CellRectOf(cell->col, 0);
    QVERIFY(heading.has_value());
    const QPoint border(heading->right + 1, (heading->top + heading->bottom) / 2);
    // The width is stored in the settings when the drag ends, not on every mouse move.
    const std::string key = std::string(kSettingsRootKey) + "\\Display\\IntCh\\colwidth";
    const std::string column = std::to_string(cell->col);
    const int stored = ProgramSettings::ReadInteger(program_->Settings().UserStore(), key, column);
    QTest::mousePress(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, border);
    QMouseEvent move(QEvent::MouseMove, QPointF(border + QPoint(40, 0)),
                     Grid()->viewport()->mapToGlobal(QPointF(border + QPoint(40, 0))),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Grid()->viewport(), &move);
    QCOMPARE(grid.ColWidth(cell->col), width + 40);
    QCOMPARE(ProgramSettings::ReadInteger(program_->Settings().UserStore(), key, column), stored);
    QTest::mouseRelease(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, border + QPoint(40, 0));
    QCOMPARE(grid.ColWidth(cell->col), width + 40);
    QCOMPARE(ProgramSettings::ReadInteger(program_->Settings().UserStore(), key, column),
             width + 40);
  }

  void cloneWindows() {
    CloneProgressWindow progress(&Form());
    progress.ShowOver(&Form());
    QCOMPARE(progress.windowTitle(), QStringLiteral("Cloning"));
    progress.Bar()->SetFilled(16);
    QCOMPARE(progress.Bar()->Filled(), 16);
    // The user cannot close it.
    QVERIFY(!progress.close());
    QVERIFY(progress.isVisible());

    auto* info = new CloneInfoWindow(&Form(), QString::fromStdString(AppTitle(Texts())),
                                     program_->workspace().Context(), "GI_Sheet_CloneInfo",
                                     Form().Palette(), nullptr);
    QPointer<CloneInfoWindow> guard(info);
    QVERIFY(info->isVisible());
    QVERIFY(info->SheetModel().Built());
    SaveShot(*info, QStringLiteral("clone-info.png"));
    QTest::keyClick(info->OkButton(), Qt::Key_Return);
    Pump();
    QVERIFY(guard.isNull() || !guard->isVisible());
  }

  void makerSwitchShowsTheMakerPanel() {
    QVERIFY(program_->Controller().IsMakerMode());
    QCOMPARE(static_cast<int>(ui_->shown().size()), 1);
    QLabel* panel = nullptr;
    for (QLabel* label : Form().statusBar()->findChildren<QLabel*>()) {
      if (label->text() == QStringLiteral("Maker mode")) panel = label;
    }
    QVERIFY(panel != nullptr);
    QVERIFY(panel->isVisible());
    // Maker sheets stay in the tree.
    QVERIFY(Form().NavigationTree()->FindByEventText("GI_Sheet_Maker") != nullptr);
  }

  // In maker mode each item of the Maker menu opens its window: the memory window edits a
  // byte, its bit-field dialog a bit of it, the compare lists the change, Set reference says
  // so, and the log window follows the clone trace while it is open.
  void makerToolsOpenTheirWindows() {
    QVERIFY(program_->Controller().IsMakerMode());
    const int32_t tools[] = {CL_Menu_Debug_Compare, CL_Menu_Debug_CorrectComp,
                             CL_Menu_Debug_EeWindow, CL_Menu_Debug_Window};
    for (const int32_t label : tools) {
      QAction* action = Form().MenuBridge()->ActionForLabel(label);
      QVERIFY(action != nullptr && action->isEnabled());
    }
    EepromImage& working = program_->Controller().working_image();
    const uint8_t original = working.GetByte(0x0D60);

    // The memory window; asked again, the same one comes forward.
    Choose(Form().MenuBridge()->ActionForLabel(CL_Menu_Debug_EeWindow));
    Pump(20);
    MemoryWindowView* memory = Form().MemoryView();
    QVERIFY(memory != nullptr && memory->isVisible());
    Choose(Form().MenuBridge()->ActionForLabel(CL_Menu_Debug_EeWindow));
    Pump(20);
    QCOMPARE(Form().MemoryView(), memory);
    QVERIFY(memory->Model().GoTo(0x0D60));
    memory->Grid()->SyncFromModel();
    memory->Grid()->setFocus();
    QTest::keyClicks(memory->Grid(), "4");
    QVERIFY(memory->Grid()->EditorWidget()->isVisible());
    QTest::keyClicks(memory->Grid()->EditorWidget(), "1");
    QTest::keyClick(memory->Grid()->EditorWidget(), Qt::Key_Return);
    Pump(50);
    QCOMPARE(working.GetByte(0x0D60), uint8_t{0x41});
    QCOMPARE(memory->ValueLabel()->text().toStdString(),
             MemoryWindow::ValueLabelOf(working, 0x0D60));
    // F3 from address 0 finds the changed byte.
    QVERIFY(memory->Model().GoTo(0));
    QTest::keyClick(memory->Grid(), Qt::Key_F3);
    Pump(50);
    QCOMPARE(memory->Model().CurrentAddress(), std::optional<int32_t>(0x0D60));
    QVERIFY(QFileInfo(SaveShot(*memory, QStringLiteral("memory-window.png"))).size() > 0);

    // Enter opens the bit-field dialog on the byte; Space sets its bit 7, OK writes it.
    QTest::keyClick(memory->Grid(), Qt::Key_Return);
    Pump(20);
    BitFieldWindow* bits = memory->Grid()->OpenBitField();
    QVERIFY(bits != nullptr && bits->isVisible());
    QVERIFY(!bits->Model().Bit(1) && bits->Model().Bit(2) && bits->Model().Bit(8));
    QTest::keyClick(bits->Grid(), Qt::Key_Space);
    QVERIFY(bits->Model().Bit(1));
    Pump(20);
    {
      // The dialog where it stands next to the byte, which may reach below the window (the
      // offscreen platform has no window frames to draw it itself).
      const QRect window(memory->pos(), memory->size());
      const QRect dialog(bits->pos(), bits->size());
      const QRect both = window.united(dialog);
      QPixmap shot(both.size());
      shot.fill(QColor(90, 90, 90));
      QPainter painter(&shot);
      painter.drawPixmap(window.topLeft() - both.topLeft(), memory->grab());
      painter.drawPixmap(dialog.topLeft() - both.topLeft(), bits->grab());
      painter.end();
      QVERIFY(QFileInfo(SaveShot(shot, QStringLiteral("bit-field.png"))).size() > 0);
    }
    QTest::mouseClick(bits->OkButton(), Qt::LeftButton);
    Pump(20);
    QCOMPARE(working.GetByte(0x0D60), uint8_t{0xC1});
    QVERIFY(memory->Grid()->OpenBitField() == nullptr);

    // The compare lists the one change, copies it, and moves the reference on.
    QString caption;
    QString copied;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
      auto* window = qobject_cast<CompareWindow*>(QApplication::activeModalWidget());
      if (window == nullptr) return;
      caption = window->windowTitle();
      window->CopyButton()->click();
      copied = QApplication::clipboard()->text();
      window->CloseButton()->click();
    });
    watch.start();
    Choose(Form().MenuBridge()->ActionForLabel(CL_Menu_Debug_Compare));
    QVERIFY(QTest::qWaitFor([&] { return !caption.isEmpty(); }, 5000));
    watch.stop();
    QCOMPARE(caption, QStringLiteral("Debug compare \u2014 1 byte differs"));
    QCOMPARE(copied, QString::asprintf("0D60 : %02X -> C1\n", unsigned{original}));
    QVERIFY(!program_->Controller().compare_image().IsDifferent(working));

    // Set reference says so in the status line.
    working.SetByte(0x0D61, working.GetByte(0x0D61) ^ 1);
    Choose(Form().MenuBridge()->ActionForLabel(CL_Menu_Debug_CorrectComp));
    Pump(50);
    QVERIFY(!program_->Controller().compare_image().IsDifferent(working));
    QCOMPARE(Form().MessagePanel()->Text(), QString::fromUtf8(kCompareReferenceSetNotice));

    // The log window shows the debug lines and takes the clone trace while it is open.
    CloneDriver& driver = program_->workspace().clone_commands().manager().driver();
    QVERIFY(!driver.IsTracing());
    Choose(Form().MenuBridge()->ActionForLabel(CL_Menu_Debug_Window));
    Pump(20);
    LogWindowView* log = Form().LogView();
    QVERIFY(log != nullptr && log->isVisible());
    QVERIFY(driver.IsTracing());
    program_->Events().SendText(kEvDebugLine, 0, 0, "a line for the log");
    QVERIFY(log->Text()->toPlainText().contains(QStringLiteral("a line for the log")));
    log->close();
    Pump(20);
    QVERIFY(Form().LogView() == nullptr);
    QVERIFY(!driver.IsTracing());

    memory->close();
    Pump(20);
    QVERIFY(Form().MemoryView() == nullptr);
  }

  void aboutBoxTakesTheMakerAccessWord() {
    QVERIFY(!program_->Controller().IsMakerMode());
    ui_->QueueAnswer(MsgAnswer::Ok);  // the maker caution
    QAction* about = Form().MenuBridge()->ActionForLabel(CL_Help_About);
    QVERIFY(about != nullptr);
    // The box is modal: it is typed into from a timer while it runs. The keys go where a
    // user's would, to the box's focused button, which passes on what it has no use for.
    bool typed = false;
    QString about_text;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (typed || window->objectName() != QStringLiteral("aboutBox") || !window->isVisible()) {
          continue;
        }
        typed = true;
        about_text = static_cast<QMessageBox*>(window)->text();
        QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QTest::keyClicks(target, "TamWick");
        SaveShot(*window, QStringLiteral("about.png"));
        QTest::keyClick(target, Qt::Key_Return);
      }
    });
    watch.start();
    Choose(about);
    QVERIFY(QTest::qWaitFor([&] { return typed; }, 5000));
    Pump();
    watch.stop();
    QVERIFY(program_->Controller().IsMakerMode());
    // Without an installer's names the box names the account's user, never a bare "%s".
    QVERIFY(!about_text.contains(QStringLiteral("%s")));
    QVERIFY(about_text.contains(QString::fromStdString(program_->Settings().RegisteredName())));
    QCOMPARE(static_cast<int>(ui_->shown().size()), 1);
    bool panel_shown = false;
    for (QLabel* label : Form().statusBar()->findChildren<QLabel*>()) {
      panel_shown =
          panel_shown || (label->text() == QStringLiteral("Maker mode") && label->isVisible());
    }
    QVERIFY(panel_shown);
    for (QWidget* window : QApplication::topLevelWidgets()) {
      QVERIFY(window->objectName() != QStringLiteral("aboutBox") || !window->isVisible());
    }
  }

  void windowStaysReachable() {
    const ScreenRect work = WorkArea();
    QCOMPARE(Form().geometry().left(), work.right - 16);
    QCOMPARE(Form().geometry().top(), work.top);
    QVERIFY(Form().minimumWidth() == 400 && Form().minimumHeight() == 200);
  }

  void fileDialogFilters() {
    const struct {
      const char* overlay;
      const char* qt;
    } cases[] = {
        {"Clone files (*.icf)|*.icf|All files (*)|*",
         "Clone files (*.icf) (*.icf);;All files (*) (*)"},
        {"Clone files|*.icf;*.ICF", "Clone files (*.icf *.ICF)"},
        {"", ""},
        {"Dangling description", ""},
    };
    for (const auto& c : cases) QCOMPARE(QtFilterOf(c.overlay), QString::fromUtf8(c.qt));
  }

  void saveWritesAFileTheToolAcceptsAndThatReopens() {
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    const std::optional<GridCell> cell = FindLabel(SheetModel(), CL_ChList_Comment, 3);
    QVERIFY(cell.has_value());
    Grid()->setFocus();
    ClickCell(*cell);
    QTest::keyClick(Grid(), Qt::Key_F2);
    QVERIFY(SheetModel().Editor().open);
    Grid()->EditorWidget()->selectAll();
    QTest::keyClicks(Grid()->EditorWidget(), "MARINA");
    QTest::keyClick(Grid()->EditorWidget(), Qt::Key_Return);
    QVERIFY(Form().IsModified());

    // File > Save on an untitled document asks where to save.
    TempDir folder;
    const std::string path = (folder.path() / "marina.icf").string();
    ui_->QueueFile(path);
    QAction* save = Form().MenuBridge()->ActionForLabel(CL_Menu_File_Save);
    QVERIFY(save != nullptr);
    Choose(save);
    Pump();
    QVERIFY(QFileInfo::exists(QString::fromStdString(path)));
    QVERIFY(!Form().IsModified());
    QVERIFY(Form().windowTitle().startsWith(QStringLiteral("marina.icf - ")));
    const EepromImage saved = program_->Controller().working_image();

#ifdef PST_CLI_PROGRAM
    QProcess check;
    check.start(QStringLiteral(PST_CLI_PROGRAM),
                {QStringLiteral("check"), QString::fromStdString(path)});
    QVERIFY(check.waitForFinished(20000));
    QCOMPARE(check.exitCode(), 0);
#endif

    // Reopened, the file gives the same bytes.
    QAction* create = Form().MenuBridge()->ActionForLabel(CL_Menu_File_New);
    QVERIFY(create != nullptr);
    Choose(create);
    Pump();
    QVERIFY(program_->Controller().working_image().IsDifferent(saved));
    QVERIFY(program_->document().LoadDocument(path) == DocumentResult::kDone);
    Pump();
    QVERIFY(!program_->Controller().working_image().IsDifferent(saved));
    QVERIFY(!Form().IsModified());
    QVERIFY(ui_->shown().empty());
  }

#ifdef PST_SIM_PROGRAM
  void cloneReadFromTheSimulatedRadioFillsTheSheets() {
    TempDir folder;
    const QString link = QString::fromStdString((folder.path() / "radio").string());
    // A radio of another model type than the program's, so that the read visibly changes it.
    const QString image = QString::fromStdString(ProgramFolder() + "PST58A_T312_08.icf");
    QProcess sim;
    QVERIFY(StartRadioOnPortOne(
        sim, link,
        {QStringLiteral("--image"), image, QStringLiteral("--baud"), QStringLiteral("0")}));
    QCOMPARE(program_->Controller().ModelType(), 7);

    QAction* read = Form().MenuBridge()->ActionForLabel(CL_Menu_Clone_Read);
    QVERIFY(read != nullptr);
    Choose(read);
    bool saw_progress = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
          saw_progress = saw_progress || Form().ProgressWindow() != nullptr;
          return !program_->workspace().clone_commands().IsRunning();
        },
        30000));
    Pump(100);
    sim.terminate();
    sim.waitForFinished(5000);
    QVERIFY(program_->workspace().clone_commands().LastOutcome().Succeeded());
    QVERIFY(saw_progress);
    QVERIFY(Form().ProgressWindow() == nullptr);
    QVERIFY(Form().InputEnabled());
    QCOMPARE(program_->Controller().ModelType(), 8);
    QVERIFY(Form().IsModified());
    QVERIFY(Form().windowTitle().startsWith(QStringLiteral("*Untitled - ")));
    QVERIFY(Form().NavigationTree()->Nodes().front()->caption.find("Handheld, Europe") !=
            std::string::npos);
    // The periodic task opens the sheet again, showing what was read.
    SheetPanel* panel = OpenFromTree("GI_Sheet_IntCh");
    QVERIFY(panel != nullptr);
    const std::optional<GridCell> comment = FindLabel(SheetModel(), CL_ChList_Comment, 3);
    QVERIFY(comment.has_value());
    QVERIFY(!SheetModel().CellText(comment->col, comment->row).empty());
    QVERIFY2(ui_->shown().empty(), ui_->shown().empty() ? "" : ui_->shown().front().text.c_str());
  }

  // The progress window of a read says what happens and offers Cancel; Cancel ends the read
  // without a message and leaves the document as it was.
  void cancelledReadLeavesTheDocument() {
    TempDir folder;
    const QString link = QString::fromStdString((folder.path() / "radio").string());
    const QString image = QString::fromStdString(ProgramFolder() + "PST58A_T312_08.icf");
    QProcess sim;
    // At the cable's own speed, so that the read lasts long enough to be cancelled.
    QVERIFY(StartRadioOnPortOne(
        sim, link,
        {QStringLiteral("--image"), image, QStringLiteral("--baud"), QStringLiteral("9600")}));
    const EepromImage before = program_->Controller().working_image();

    Choose(Form().MenuBridge()->ActionForLabel(CL_Menu_Clone_Read));
    QVERIFY(QTest::qWaitFor(
        [&] {
          CloneProgressWindow* window = Form().ProgressWindow();
          return window != nullptr && window->StatusText().contains(QStringLiteral(" s left"));
        },
        20000));
    CloneProgressWindow* window = Form().ProgressWindow();
    QVERIFY2(window->StatusText().startsWith(QStringLiteral("Reading the radio \u2014 ")),
             qPrintable(window->StatusText()));
    QVERIFY(window->CancelButton()->isVisible() && window->CancelButton()->isEnabled());
    QVERIFY(QFileInfo(SaveShot(*window, QStringLiteral("progress-read.png"))).size() > 0);
    QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !program_->workspace().clone_commands().IsRunning(); },
                            10000));
    Pump(20);
    sim.terminate();
    sim.waitForFinished(5000);
    QVERIFY(program_->workspace().clone_commands().LastOutcome() ==
            CloneOutcome(CloneResultCode::kCancelled));
    QVERIFY(Form().ProgressWindow() == nullptr);
    QVERIFY(Form().InputEnabled());
    QVERIFY(program_->Controller().working_image().IsEqual(before));
    QVERIFY(!Form().IsModified());
    QCOMPARE(program_->workspace().status_text(), Texts().GetText("GI_AppMess_ReadCancelled"));
    QVERIFY2(ui_->shown().empty(), ui_->shown().empty() ? "" : ui_->shown().front().text.c_str());
  }
#endif

  // Runs `act` on the port dialog as soon as it is open (the menu command that opens it
  // returns only when it closes).
  void WhenPortDialogOpens(std::function<void(PortDialog&)> act) {
    auto* poll = new QTimer(&Form());
    poll->setInterval(10);
    connect(poll, &QTimer::timeout, poll, [poll, act] {
      auto* dialog = qobject_cast<PortDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      poll->stop();
      poll->deleteLater();
      // Focus moves only within the active window.
      QVERIFY(QTest::qWaitForWindowActive(dialog));
      act(*dialog);
    });
    poll->start();
  }

  // Port > "Enter a port number...": a number outside 1-256 is refused and the dialog stays;
  // blanks around a good one do not matter.
  void portNumberDialogRefusesNumbersOutOfRange() {
    QAction* enter = Form().MenuBridge()->ActionForLabel(CL_Menu_Port_ComList0);
    QVERIFY(enter != nullptr);
    bool stayed_open = false;
    WhenPortDialogOpens([&](PortDialog& dialog) {
      SaveShot(dialog, QStringLiteral("port-dialog-number.png"));
      dialog.NumberField()->setText(QStringLiteral("257"));
      QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
      stayed_open = dialog.isVisible() && dialog.NumberField()->hasFocus();
      dialog.NumberField()->setText(QStringLiteral(" 12 "));
      QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Choose(enter);
    Pump();  // the menu bar is rebuilt after the port-change event
    QVERIFY(stayed_open);
    QCOMPARE(static_cast<int>(ui_->shown().size()), 1);
    QCOMPARE(ui_->shown()[0].text, Texts().GetMultiLine("GI_AppInd_Opt_ComSel_OutofRange"));
    QCOMPARE(program_->Settings().com_port, 12);
    QAction* other = Form().MenuBridge()->ActionForLabel(CL_Menu_Port_Usb);
    QVERIFY(other != nullptr);
    QVERIFY(other->isChecked());
    QVERIFY(other->text().contains(QStringLiteral("12: /dev/ttyS11")));
    QVERIFY(!Form().MenuBridge()->ActionForLabel(CL_Menu_Port_Com)->isChecked());
  }

#ifdef PST_SIM_PROGRAM
  // A new user's USB cable: Port > "Choose from the connected devices..." lists it by name,
  // choosing it keeps it by its by-id link, and the next clone goes through it. The fake
  // system reports the simulated radio's pseudo-terminal as an FTDI adapter on ttyUSB0.
  void choosingAConnectedDeviceClonesThroughIt() {
    TempDir folder;
    const std::string link =
        (folder.path() / "usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0").string();
    QProcess sim;
    QVERIFY(StartSimulatedRadio(sim, QString::fromStdString(link),
                                {QStringLiteral("--baud"), QStringLiteral("0")}));
    FakePortScanner scanner;
    SerialPortRecord cable = FtdiAdapter(0, "A10K3ZQ1");
    cable.by_id = link;
    cable.links = {link};
    scanner.Replace({LegacyPort(0, true), cable});
    ports_.Use(&scanner);
    struct Uninstall {
      SwitchablePortScanner& ports;
      ~Uninstall() { ports.Use(nullptr); }
    } uninstall{ports_};

    QStringList listed;
    QString selected_first;
    WhenPortDialogOpens([&](PortDialog& dialog) {
      for (int i = 0; i < dialog.DeviceList()->count(); ++i)
        listed << dialog.DeviceList()->item(i)->text();
      if (dialog.DeviceList()->currentItem() != nullptr)
        selected_first = dialog.DeviceList()->currentItem()->text();
      dialog.DeviceList()->setCurrentRow(1);
      SaveShot(dialog, QStringLiteral("port-dialog-devices.png"));
      QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Choose(Form().MenuBridge()->ActionForLabel(CL_Menu_Port_ComList2));
    QCOMPARE(listed,
             (QStringList{QStringLiteral("1: /dev/ttyS0 — 16550A UART"),
                          QStringLiteral("33: /dev/ttyUSB0 — FTDI FT232R USB UART (A10K3ZQ1)")}));
    QCOMPARE(selected_first, listed[0]);  // the port chosen before: 1
    QCOMPARE(program_->Settings().com_port, 33);
    QCOMPARE(program_->Settings().port_map.at(33), link);

    Choose(Form().MenuBridge()->ActionForLabel(CL_Menu_Clone_Info));
    QVERIFY(QTest::qWaitFor([&] { return !program_->workspace().clone_commands().IsRunning(); },
                            30000));
    Pump(50);
    sim.terminate();
    sim.waitForFinished(5000);
    QVERIFY(program_->workspace().clone_commands().LastOutcome().Succeeded());
    QVERIFY2(ui_->shown().empty(), ui_->shown().empty() ? "" : ui_->shown().front().text.c_str());
  }
#endif

  void f1OnASettingsCellShowsItsTopic() {
    PressF1On("GI_Sheet_DscSet", CL_ComDsc_SelfId);
    HelpPopup* popup = Form().Help().Popup();
    QVERIFY(popup != nullptr);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->Topic(), (HelpLocation{"dsc-settings.html", "dsc_self_id"}));
    const QString text = popup->Browser()->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("DSC self ID (your MMSI)")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("DSC on the channel plans")));
    // Below the cell, centred on it, inside the screen's work area.
    const GridCell current = SheetModel().Current();
    const QRect cell = Grid()->CellScreenRect(current.col, current.row);
    const QRect area = Form().screen()->availableGeometry();
    QVERIFY(area.contains(popup->frameGeometry()));
    if (cell.bottom() + 1 + popup->height() <= area.bottom()) {
      QCOMPARE(popup->y(), cell.bottom() + 1);
    }
    QVERIFY(std::abs(popup->frameGeometry().center().x() - cell.center().x()) <= 1 ||
            popup->x() == area.left() || popup->frameGeometry().right() == area.right());

    // The same window for the next item, at the size the user gave it.
    popup->resize(popup->width() + 40, popup->height() + 20);
    const QSize size = popup->size();
    PressF1On("GI_Sheet_DscSet", CL_ComDsc_Ch70Watch);
    QCOMPARE(Form().Help().Popup(), popup);
    QCOMPARE(popup->size(), size);
    QCOMPARE(popup->Topic(), (HelpLocation{"dsc-settings.html", "dsc_channel70"}));

    // Its link opens the place in the help window; Escape closes the pop-up.
    emit popup->OpenLink()->linkActivated(QStringLiteral("#"));
    Pump();
    QVERIFY(Form().Help().Window() != nullptr && Form().Help().Window()->isVisible());
    QCOMPARE(Form().Help().Window()->Browser()->CurrentLocation(),
             (HelpLocation{"dsc-settings.html", "dsc_channel70"}));
    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    QVERIFY2(ui_->shown().empty(), ui_->shown().empty() ? "" : ui_->shown()[0].text.c_str());
  }

  void helpOnThisItemFromTheMenu() {
    QVERIFY(OpenFromTree("GI_Sheet_Common") != nullptr);
    const std::optional<GridCell> cell = FindLabel(SheetModel(), CL_ComCom_TotTimer);
    QVERIFY(cell.has_value());
    Grid()->setFocus();
    ClickCell(*cell);
    Pump(20);
    QAction* item = Form().MenuBridge()->ActionForLabel(CL_PMenu_Help);
    QVERIFY(item != nullptr);
    QVERIFY(item->isEnabled());
    Choose(item);
    Pump();
    QVERIFY(Form().Help().Popup() != nullptr && Form().Help().Popup()->isVisible());
    QCOMPARE(Form().Help().Popup()->Topic(),
             (HelpLocation{"common-settings.html", "time_out_timer"}));
  }

  void helpContentsOpensTheWindow() {
    HelpWindow* window = OpenHelpContents();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    HelpBrowser* browser = window->Browser();
    QCOMPARE(browser->CurrentLocation(), (HelpLocation{"index.html", ""}));
    QCOMPARE(window->ContentsTree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = window->ContentsTree()->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("PS-T58A/T312 Help"));
    QVERIFY(root->childCount() >= 5);

    // A link on the page, then back and forward.
    QVERIFY(!window->BackButton()->isEnabled());
    emit browser->anchorClicked(QUrl(QStringLiteral("getting-started.html#step-dialout")));
    Pump();
    QCOMPARE(browser->CurrentLocation(), (HelpLocation{"getting-started.html", "step-dialout"}));
    QVERIFY(window->BackButton()->isEnabled());
    QCOMPARE(window->ContentsTree()->currentItem()->text(0),
             QStringLiteral("Step 4: Allow yourself to use serial ports (once per computer)"));
    window->BackButton()->click();
    Pump();
    QCOMPARE(browser->CurrentLocation(), (HelpLocation{"index.html", ""}));
    window->ForwardButton()->click();
    Pump();
    QCOMPARE(browser->CurrentLocation().page, std::string("getting-started.html"));

    // Links that lead out of the help are not followed.
    for (const char* link : {"https://example.com/", "file:///etc/passwd", "../PST58A_T312.OVL"}) {
      emit browser->anchorClicked(QUrl(QString::fromLatin1(link)));
      Pump();
      QCOMPARE(browser->CurrentLocation().page, std::string("getting-started.html"));
    }

    // The second request reuses the window.
    QCOMPARE(OpenHelpContents(), window);
    QCOMPARE(browser->CurrentLocation(), (HelpLocation{"index.html", ""}));
    QVERIFY(ui_->shown().empty());
  }

  void searchForMmsiFindsTheDscPage() {
    HelpWindow* window = OpenHelpContents();
    QVERIFY(window != nullptr);
    QTest::keyClicks(window->SearchField(), "MMSI");
    QListWidget* results = window->SearchResults();
    QVERIFY(results->count() >= 2);
    const QString first_page = results->item(0)->data(Qt::UserRole).toString();
    QVERIFY2(first_page.startsWith(QStringLiteral("dsc-")), qPrintable(first_page));
    QTest::keyClick(window->SearchField(), Qt::Key_Return);
    Pump();
    QCOMPARE(QString::fromStdString(window->Browser()->CurrentLocation().page), first_page);
    QVERIFY(window->Browser()->toPlainText().contains(QStringLiteral("MMSI")));

    QTest::keyClicks(window->SearchField(), "zzqx");
    QCOMPARE(results->count(), 1);
    QVERIFY(!(results->item(0)->flags() & Qt::ItemIsEnabled));
  }

  // Every page as the help window shows it: text, not markup; its images found.
  void everyHelpPageRenders() {
    HelpWindow* window = OpenHelpContents();
    QVERIFY(window != nullptr);
    const HelpIndex* index = window->Browser()->Index();
    QVERIFY(index != nullptr);
    const QRegularExpression tag(QStringLiteral("<[/!]?[A-Za-z]"));
    for (const HelpPage& page : index->pages()) {
      window->ShowLocation({page.name(), ""});
      const QString text = window->Browser()->toPlainText();
      QVERIFY2(text.contains(QString::fromStdString(page.title())), page.name().c_str());
      const QRegularExpressionMatch raw = tag.match(text);
      QVERIFY2(!raw.hasMatch(), qPrintable(QString::fromStdString(page.name()) + ": " +
                                           text.mid(raw.capturedStart(), 40)));
      for (const std::string& image : page.images()) {
        const QVariant loaded = window->Browser()->loadResource(
            QTextDocument::ImageResource, QUrl(QString::fromStdString(image)));
        QVERIFY2(!loaded.value<QImage>().isNull(), image.c_str());
      }
    }
  }

  // File > Print this sheet on a system without a printer: the offer of a PDF file, the
  // preview (paging, typed page numbers, zoom and its scrolling keys, the font size), then
  // Print writes the file and the main window is back.
  void printThisSheetPreviewsAndWritesAPdf() {
    NoPrinters printers;
    Form().Printing().SetPrinterService(&printers);
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    TempDir folder;
    const std::string path = (folder.path() / "int.pdf").string();
    ui_->QueueAnswer(MsgAnswer::Yes);
    ui_->QueueFile(path);

    struct Seen {
      bool input_enabled = true;
      QString first, next, last, total;
      bool back_enabled = true, forward_enabled_at_end = true;
      QSize bitmap, zoomed_image;
      int scroll_before = -1, scroll_after = -1;
      QString after_scroll_key;
      QString after_font_size, total_after_font_size;
    } seen;
    bool done = false;
    WhenOpen<PrintPreviewWindow>(
        [this] { return Form().Printing().Preview(); },
        [&](PrintPreviewWindow& preview) {
          seen.input_enabled = Form().InputEnabled();
          SaveShot(preview, QStringLiteral("print-preview.png"));
          seen.first = preview.StatusPanel()->text();
          seen.total = preview.TotalLabel()->text();
          seen.back_enabled = preview.PreviousButton()->isEnabled();
          QTest::mouseClick(preview.NextButton(), Qt::LeftButton);
          seen.next = preview.StatusPanel()->text();
          preview.PageField()->selectAll();
          QTest::keyClicks(preview.PageField(), "99");
          QTest::keyClick(preview.PageField(), Qt::Key_Return);
          seen.last = preview.StatusPanel()->text();
          seen.forward_enabled_at_end = preview.NextButton()->isEnabled();

          QTest::mouseClick(preview.ZoomButton(), Qt::LeftButton);
          Pump();
          seen.bitmap = preview.PageBitmap().size();
          seen.zoomed_image = preview.PageImage()->size();
          seen.scroll_before = preview.PageArea()->verticalScrollBar()->value();
          QTest::keyClick(preview.PageField(), Qt::Key_Down);
          seen.scroll_after = preview.PageArea()->verticalScrollBar()->value();
          seen.after_scroll_key = preview.StatusPanel()->text();
          SaveShot(preview, QStringLiteral("print-preview-zoomed.png"));
          QTest::mouseClick(preview.ZoomButton(), Qt::LeftButton);

          // Setting: item 5 is 12 points; the job is laid out again from its first page.
          bool chosen = false;
          WhenOpen<QDialog>(
              [&preview] { return preview.findChild<QDialog*>(QStringLiteral("fontSizeDialog")); },
              [](QDialog& dialog) {
                dialog.findChild<QComboBox*>()->setCurrentIndex(4);
                dialog.accept();
              },
              &chosen);
          QTest::mouseClick(preview.SettingButton(), Qt::LeftButton);
          seen.after_font_size = preview.StatusPanel()->text();
          seen.total_after_font_size = preview.TotalLabel()->text();
          QTest::mouseClick(preview.PrintButton(), Qt::LeftButton);
        },
        &done);
    QAction* print = Form().MenuBridge()->ActionForLabel(CL_Menu_File_Print_Current);
    QVERIFY(print != nullptr && print->isEnabled());
    Choose(print);
    Pump(100);
    Form().Printing().SetPrinterService(nullptr);

    QVERIFY(done);
    QVERIFY(!seen.input_enabled);
    const int pages = seen.total.mid(3).toInt();
    QVERIFY2(pages >= 2, qPrintable(seen.total));
    QCOMPARE(seen.first, QStringLiteral(" 1 / ") + QString::number(pages));
    QVERIFY(!seen.back_enabled);
    QCOMPARE(seen.next, QStringLiteral(" 2 / ") + QString::number(pages));
    QCOMPARE(seen.last, QStringLiteral(" %1 / %1").arg(pages));
    QVERIFY(!seen.forward_enabled_at_end);
    QCOMPARE(seen.zoomed_image, seen.bitmap);
    QVERIFY(seen.scroll_after > seen.scroll_before);
    QCOMPARE(seen.after_scroll_key, seen.last);  // scrolled, not paged
    QVERIFY(seen.total_after_font_size.mid(3).toInt() >= pages);
    QVERIFY(seen.after_font_size.startsWith(QStringLiteral(" 1 / ")));
    QCOMPARE(program_->Settings().printer_font_size, 12);
    QVERIFY(IsPdfFile(path));
    QVERIFY(Form().InputEnabled());
    QCOMPARE(ui_->shown().size(), size_t{1});  // the no-printer message with the offer
  }

  // File > Print all sheets prints sheet by sheet with the printing dialog up, into one
  // file; File > Export as PDF > All sheets writes the same without a preview.
  void printAllAndExportWriteEverySheet() {
    NoPrinters printers;
    Form().Printing().SetPrinterService(&printers);
    TempDir folder;
    const std::string printed = (folder.path() / "printed.pdf").string();
    const std::string exported = (folder.path() / "exported.pdf").string();
    ui_->QueueAnswer(MsgAnswer::Yes);
    ui_->QueueFile(printed);
    bool done = false;
    WhenOpen<PrintPreviewWindow>([this] { return Form().Printing().Preview(); },
                                 [](PrintPreviewWindow& preview) {
                                   QTest::mouseClick(preview.PrintButton(), Qt::LeftButton);
                                 },
                                 &done);
    QAction* print_all = Form().MenuBridge()->ActionForLabel(CL_Menu_File_Print_All);
    QVERIFY(print_all != nullptr);
    Choose(print_all);
    QVERIFY(done);
    QVERIFY(Form().Printing().Dialog() != nullptr);  // the batch has begun
    QVERIFY(Form().Printing().Dialog()->isVisible());
    QVERIFY(!Form().InputEnabled());
    SaveShot(*Form().Printing().Dialog(), QStringLiteral("printing-dialog.png"));
    for (int i = 0; i < 200 && Form().Printing().Job() != nullptr; ++i) Pump(20);
    QVERIFY(Form().Printing().Job() == nullptr);
    QVERIFY(Form().InputEnabled());
    QVERIFY(IsPdfFile(printed));

    ui_->QueueFile(exported);
    QAction* export_all = nullptr;
    for (QAction* menu : Form().menuBar()->actions()) {
      for (QAction* item : menu->menu()->actions()) {
        if (item->menu() == nullptr) continue;
        for (QAction* sub : item->menu()->actions()) {
          if (sub->text().startsWith(QStringLiteral("&All sheets"))) export_all = sub;
        }
      }
    }
    QVERIFY(export_all != nullptr);
    Choose(export_all);
    Pump();
    QVERIFY(IsPdfFile(exported));
    QVERIFY(Form().InputEnabled());

    // Export as PDF > This sheet: the open sheet only, a smaller file.
    const std::string one = (folder.path() / "one.pdf").string();
    QVERIFY(OpenFromTree("GI_Sheet_DscId") != nullptr);
    Pump(50);
    QAction* export_current = Form().MenuBridge()->ActionForLabel(CL_Menu_File_ExportPdf);
    QVERIFY(export_current != nullptr && export_current->isEnabled());
    QMenu* file_menu = Form().menuBar()->actions().front()->menu();
    file_menu->popup(Form().mapToGlobal(QPoint(0, 0)));
    for (QAction* item : file_menu->actions()) {
      if (item->menu() != nullptr) {
        file_menu->setActiveAction(item);
        item->menu()->popup(Form().mapToGlobal(QPoint(200, 150)));
        Pump(50);
        SaveShot(*item->menu(), QStringLiteral("file-menu-export.png"));
        item->menu()->hide();
      }
    }
    SaveShot(*file_menu, QStringLiteral("file-menu.png"));
    file_menu->hide();
    ui_->QueueFile(one);
    Choose(export_current);
    Pump();
    Form().Printing().SetPrinterService(nullptr);
    QVERIFY(IsPdfFile(one));
    QVERIFY(QFileInfo(QString::fromStdString(one)).size() <
            QFileInfo(QString::fromStdString(exported)).size());
    QVERIFY(Form().InputEnabled());
  }

  // Space on a value changes it and redraws the focused cell at once, without the cursor
  // moving; the receive frequency of the row follows a simplex or duplex switch.
  void spaceRepaintsTheFocusedCellAndTheFrequencyFollows() {
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    Sheet& sheet = SheetModel();
    // INT 20 (position 40): a Yes/No cell whose handler asks for no repaint itself, and the
    // duplex channel's simplex switch with its receive frequency.
    const std::optional<GridCell> tag = FindLabelIndex(sheet, CL_ChList_Tag, 40);
    const std::optional<GridCell> simplex = FindLabelIndex(sheet, CL_ChList_Simp, 40);
    const std::optional<GridCell> receive = FindLabelIndex(sheet, CL_ChList_FreqRx, 40);
    QVERIFY(tag && simplex && receive);
    QCOMPARE(sheet.CellText(receive->col, receive->row), std::string("161.60000"));
    QCOMPARE(sheet.CellText(simplex->col, simplex->row), std::string("Duplex"));
    const auto rect_of = [&](GridCell cell) {
      const CanvasRect r = *sheet.Grid().CellRectOf(cell.col, cell.row);
      return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
    };
    Grid()->setFocus();
    ClickCell(*tag);
    // A first change makes the document modified, which may redraw more than the cell.
    QTest::keyClick(Grid(), Qt::Key_Space);
    QTest::keyClick(Grid(), Qt::Key_Space);
    Pump(50);
    const std::string before = sheet.CellText(tag->col, tag->row);

    PaintRecorder recorder;
    Grid()->viewport()->installEventFilter(&recorder);
    QTest::keyClick(Grid(), Qt::Key_Space);
    Pump(50);
    QCOMPARE(sheet.Current(), *tag);
    QVERIFY(sheet.CellText(tag->col, tag->row) != before);
    QVERIFY(recorder.painted.contains(rect_of(*tag)));

    ClickCell(*simplex);
    Pump(50);
    recorder.painted = QRegion();
    QTest::keyClick(Grid(), Qt::Key_Space);
    Pump(50);
    Grid()->viewport()->removeEventFilter(&recorder);
    QCOMPARE(sheet.Current(), *simplex);
    QCOMPARE(sheet.CellText(simplex->col, simplex->row), std::string("Simplex"));
    QCOMPARE(sheet.CellText(receive->col, receive->row), std::string("157.00000"));
    QVERIFY(recorder.painted.contains(rect_of(*simplex)));
    QVERIFY(recorder.painted.contains(rect_of(*receive)));
  }

  // A mistyped MMSI is refused with the reason and the valid ID stays; the status bar says why.
  void mistypedMmsiKeepsTheIdAndSaysWhy() {
    QVERIFY(OpenFromTree("GI_Sheet_DscId") != nullptr);
    const std::optional<GridCell> id = FindLabelIndex(SheetModel(), CL_DscIndId_Id, 0);
    QVERIFY(id.has_value());
    Grid()->setFocus();
    ClickCell(*id);
    const auto type_id = [&](const char* digits) {
      QTest::keyClicks(Grid(), QString::fromLatin1(digits).left(1));
      QVERIFY(SheetModel().Editor().open);
      QTest::keyClicks(Grid()->EditorWidget(), QString::fromLatin1(digits).mid(1));
      QTest::keyClick(Grid()->EditorWidget(), Qt::Key_Return);
      Pump(50);
    };
    type_id("366312345");
    QCOMPARE(SheetModel().CellText(id->col, id->row), std::string("366312345"));
    type_id("36631");
    QCOMPARE(SheetModel().CellText(id->col, id->row), std::string("366312345"));
    QVERIFY2(QString::fromStdString(program_->workspace().status_text())
                 .startsWith(QStringLiteral("An MMSI has 9 digits")),
             program_->workspace().status_text().c_str());
    // The editor takes no tenth digit.
    QTest::keyClicks(Grid(), QStringLiteral("2"));
    QVERIFY(SheetModel().Editor().open);
    QTest::keyClicks(Grid()->EditorWidget(), QStringLiteral("11223344x55"));
    QCOMPARE(Grid()->EditorWidget()->text(), QStringLiteral("211223344"));
  }

  // The editor holds a comment to the 10 capitals the field stores, as the user types.
  void editorRefusesTheEleventhCharacterOfAComment() {
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    const std::optional<GridCell> cell = FindLabel(SheetModel(), CL_ChList_Comment, 3);
    QVERIFY(cell.has_value());
    Grid()->setFocus();
    ClickCell(*cell);
    QTest::keyClick(Grid(), Qt::Key_F2);
    QVERIFY(SheetModel().Editor().open);
    QLineEdit* editor = Grid()->EditorWidget();
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("harbour@office entrance"));
    QCOMPARE(editor->text(), QStringLiteral("HARBOUROFF"));
    QCOMPARE(SheetModel().Editor().text, std::string("HARBOUROFF"));
  }

  // Unsaved changes show as a star in front of the title; no bare "1" in the recent files.
  void titleStarAndNoEmptyRecentFile() {
    QAction* recent = Form().MenuBridge()->ActionForLabel(CL_Menu_File_Recent);
    QVERIFY(recent == nullptr || !recent->isVisible());
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    const std::optional<GridCell> cell = FindLabel(SheetModel(), CL_ChList_Tag, 3);
    QVERIFY(cell.has_value());
    Grid()->setFocus();
    ClickCell(*cell);
    QTest::keyClick(Grid(), Qt::Key_Space);
    Pump(50);
    QCOMPARE(Form().windowTitle(),
             QStringLiteral("*Untitled - ") + QString::fromStdString(AppTitle(Texts())));
  }

  // The channel tables open in the usable view; View > Show all channel positions and its
  // toolbar button switch to every position and back, their check marks following.
  void allChannelPositionsSwitch() {
    QVERIFY(program_->Settings().ch_list_type);
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    const int usable_rows = SheetModel().Rows();
    QAction* item = Form().MenuBridge()->ActionForLabel(CL_Menu_View_AllPositions);
    QVERIFY(item != nullptr && item->isEnabled());
    QVERIFY(!item->isChecked());
    Choose(item);
    Pump(50);
    QVERIFY(!program_->Settings().ch_list_type);
    QVERIFY2(SheetModel().Rows() > usable_rows, "every position is listed");
    QVERIFY(Form().MenuBridge()->ActionForLabel(CL_Menu_View_AllPositions)->isChecked());
    QAction* button = nullptr;
    const ToolBarModel& bar = program_->workspace().ToolBar();
    for (size_t i = 0; i < bar.Entries().size(); ++i) {
      const ToolEntry& entry = bar.Entries()[i];
      if (entry.cell && entry.cell->label == CL_Menu_View_AllPositions) {
        button = Form().ToolBar()->ActionOf(i);
      }
    }
    QVERIFY(button != nullptr);
    QVERIFY(button->isChecked());
    Choose(button);
    Pump(50);
    QVERIFY(program_->Settings().ch_list_type);
    QCOMPARE(SheetModel().Rows(), usable_rows);
    QVERIFY(!button->isChecked());
  }

  // File > Export waypoints as GPX... and Import waypoints from GPX... open the waypoint sheet
  // and exchange its waypoints; the import asks first and is one undo step.
  void gpxMenuItems() {
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    QAction* export_gpx = Form().MenuBridge()->ActionForLabel(CL_Menu_File_ExportGpx);
    QAction* import_gpx = Form().MenuBridge()->ActionForLabel(CL_Menu_File_ImportGpx);
    QVERIFY(export_gpx != nullptr && import_gpx != nullptr);
    QVERIFY(export_gpx->isEnabled() && import_gpx->isEnabled());

    TempDir folder;
    const std::string in = (folder.path() / "harbour.gpx").string();
    {
      QFile file(QString::fromStdString(in));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(
          "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"hand\" "
          "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
          "<wpt lat=\"50.5\" lon=\"-1.25\"><name>MARINA</name></wpt>\n</gpx>\n");
    }
    ui_->QueueFile(in);
    ui_->QueueAnswer(MsgAnswer::Yes);  // the list of changes
    Choose(import_gpx);
    Pump(20);
    QCOMPARE(program_->workspace().CurrentSheetKey(), std::string("GI_Sheet_Waypt"));
    QVERIFY(Form().IsModified());
    QVERIFY(program_->workspace().CanUndo());
    QVERIFY(QString::fromStdString(program_->workspace().UndoStepName()).contains("harbour.gpx"));

    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    const std::string out = (folder.path() / "out.gpx").string();
    ui_->QueueFile(out);
    // The menus were made afresh since (the command states changed): ask for the item again.
    export_gpx = Form().MenuBridge()->ActionForLabel(CL_Menu_File_ExportGpx);
    QVERIFY(export_gpx != nullptr);
    Choose(export_gpx);
    Pump();
    QCOMPARE(program_->workspace().CurrentSheetKey(), std::string("GI_Sheet_Waypt"));
    QFile written(QString::fromStdString(out));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("<name>MARINA</name>"));
  }

  // An import tries each cell as a key would to learn what input it takes; none of the lists
  // and dialogs those keys would open may show up, or they would take the next click.
  void importsLeaveNoListOrDialogOpen() {
    TempDir folder;
    const struct {
      const char* sheet;
      int32_t label;
      const char* file;
      const char* text;
    } imports[] = {
        {"GI_Sheet_IntCh", CL_Menu_File_ImportCsv, "int.csv",
         "Ch,Use,Simplex or duplex,Comment\n1,Use,Duplex,HARBOUR\n"},
        {"GI_Sheet_Waypt", CL_Menu_File_ImportGpx, "one.gpx",
         "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"hand\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "<wpt lat=\"50.5\" lon=\"-1.25\"><name>MARINA</name></wpt>\n</gpx>\n"},
    };
    for (const auto& import : imports) {
      QVERIFY(OpenFromTree(import.sheet) != nullptr);
      ui_->QueueFile(folder.WriteFile(import.file, import.text));
      ui_->QueueAnswer(MsgAnswer::Yes);  // the list of changes
      Choose(Form().MenuBridge()->ActionForLabel(import.label));
      Pump(20);
      QVERIFY2(Form().IsModified(), import.file);
      QVERIFY2(Grid()->OpenDropDown() == nullptr, import.file);
      QVERIFY2(Grid()->OpenValueEditor() == nullptr, import.file);
      QVERIFY2(QApplication::activePopupWidget() == nullptr, import.file);
    }
  }

  // Ctrl+C and Ctrl+V on a sheet without row commands say so instead of doing nothing.
  void clipboardKeysWithoutRowCommandsSayWhy() {
    QVERIFY(OpenFromTree("GI_Sheet_Common") != nullptr);
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    Pump(50);
    QCOMPARE(program_->workspace().status_text(), Texts().GetLine("GI_AppMess_NoRowCommand", 0));
    QVERIFY(OpenFromTree("GI_Sheet_Waypt") != nullptr);
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);  // nothing copied yet
    Pump(50);
    QCOMPARE(program_->workspace().status_text(), Texts().GetLine("GI_AppMess_NoRowCommand", 1));
  }

  void screenshots() {
    Form().findChild<QSplitter*>()->setSizes({230, 770});
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    Grid()->setFocus();
    Pump(50);
    const QString main = SaveShot(Form(), QStringLiteral("main-int-channels.png"));
    QVERIFY(QFileInfo(main).size() > 0);
    // The Use list of channel 16 over the table: its entries say what P and C mean.
    const std::optional<GridCell> use = FindLabelIndex(SheetModel(), CL_ChList_Atr, 32);
    QVERIFY(use.has_value());
    ClickCell(*use);
    QTest::keyClick(Grid(), Qt::Key_Return);
    DropDownWindow* list = Grid()->OpenDropDown();
    QVERIFY(list != nullptr && list->isVisible());
    Pump(50);
    QVERIFY(QFileInfo(SaveShot(ComposedWithPopup(*list), QStringLiteral("use-list.png"))).size() >
            0);
    QTest::keyClick(list->Grid(), Qt::Key_Escape);
    Pump();

    // The editor over an empty cell shows its frame.
    QVERIFY(OpenFromTree("GI_Sheet_DscId") != nullptr);
    const std::optional<GridCell> name = FindLabelIndex(SheetModel(), CL_DscIndId_Comment, 2);
    QVERIFY(name.has_value());
    Grid()->setFocus();
    ClickCell(*name);
    QTest::keyClick(Grid(), Qt::Key_F2);
    QVERIFY(SheetModel().Editor().open);
    Pump(50);
    QVERIFY(QFileInfo(SaveShot(*Grid(), QStringLiteral("editor-empty-cell.png"))).size() > 0);
    QTest::keyClick(Grid()->EditorWidget(), Qt::Key_Escape);

    QVERIFY(OpenFromTree("GI_Sheet_Common") != nullptr);
    Pump(50);
    QVERIFY(QFileInfo(SaveShot(Form(), QStringLiteral("settings-common.png"))).size() > 0);

    // The item pop-up over the DSC settings sheet, drawn where it stands over the window
    // (the offscreen platform has no window frames to draw it itself).
    PressF1On("GI_Sheet_DscSet", CL_ComDsc_SelfId);
    HelpPopup* popup = Form().Help().Popup();
    QVERIFY(popup != nullptr && popup->isVisible());
    Pump(50);
    QVERIFY(
        QFileInfo(SaveShot(ComposedWithPopup(*popup), QStringLiteral("help-popup.png"))).size() >
        0);
    popup->close();

    // The help window on the DSC page, its place marked in the contents; then the search.
    HelpWindow* window = OpenHelpContents();
    QVERIFY(window != nullptr);
    window->resize(960, 640);
    window->ShowLocation({"dsc-settings.html", "dsc_self_id"});
    Pump(50);
    QVERIFY(QFileInfo(SaveShot(*window, QStringLiteral("help-window.png"))).size() > 0);
    window->Search(QStringLiteral("MMSI"));
    QTest::keyClick(window->SearchField(), Qt::Key_Return);
    Pump(50);
    QVERIFY(QFileInfo(SaveShot(*window, QStringLiteral("help-search.png"))).size() > 0);
  }

  void secondInstanceExitsSilently() {
    QProcess second;
    second.setProcessChannelMode(QProcess::SeparateChannels);
    second.start(QStringLiteral(PST_GUI_PROGRAM), {});
    QVERIFY(WaitForExit(second));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardError().isEmpty());
    QVERIFY(second.readAllStandardOutput().isEmpty());
    QVERIFY(ui_->shown().empty());
  }

  // A later start hands its file (named relative to its own folder) to this window, which
  // opens it; a file that is not there is reported here, with the clone-file message.
  void secondStartHandsItsFileOver() {
    TempDir dir;
    const std::string file = (dir.path() / "boat.icf").string();
    QVERIFY(QFile::copy(QString::fromStdString(InitialFilePath(7)), QString::fromStdString(file)));

    QProcess second;
    second.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    second.start(QStringLiteral(PST_GUI_PROGRAM), {QStringLiteral("boat.icf")});
    QVERIFY(WaitForExit(second));
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(program_->document().GetDocumentPath(), file);
    QVERIFY(!Form().IsModified());
    QVERIFY(ui_->shown().empty());

    QProcess missing;
    missing.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    missing.start(QStringLiteral(PST_GUI_PROGRAM), {QStringLiteral("no-such.icf")});
    QVERIFY(WaitForExit(missing));
    QCOMPARE(missing.exitCode(), 0);
    QTRY_COMPARE(ui_->shown().size(), size_t{1});
    QVERIFY2(ui_->shown()[0].text.find("could not be opened") != std::string::npos,
             ui_->shown()[0].text.c_str());
    QCOMPARE(program_->document().GetDocumentPath(), file);
  }

  // A first instance killed outright leaves its socket behind; the next start listens anyway
  // and takes files from later starts.
  void staleSocketDoesNotStopTheNextStart() {
    program_.reset();
    Pump();
    const QString socket = QString::fromStdString(Program::HandOverSocketPath());
    QVERIFY(!QFile::exists(socket));
    QProcess first;
    first.start(QStringLiteral(PST_GUI_PROGRAM), {});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
    first.kill();
    QVERIFY(first.waitForFinished(5000));
    QVERIFY(QFile::exists(socket));

    program_ = std::make_unique<Program>(ProgramFolder(), ProgramReplacements{ui_.get(), &ports_});
    QVERIFY(program_->IsFirstInstance());
    program_->Start({"ps-t58a"});
    Pump();
    QProcess second;
    second.start(QStringLiteral(PST_GUI_PROGRAM), {QString::fromStdString(InitialFilePath(3))});
    QVERIFY(WaitForExit(second));
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(program_->document().GetDocumentPath(), InitialFilePath(3));
  }

  // A clone file dropped on the window opens as File > Open would; another file dropped
  // there gets its clone-file message and changes nothing.
  void droppedFileOpens() {
    TempDir dir;
    const std::string text = dir.WriteFile("notes.txt", "not a clone file\n");
    const std::string title = Form().windowTitle().toStdString();
    QVERIFY(Drop(text));
    QTRY_COMPARE(ui_->shown().size(), size_t{1});
    QVERIFY2(ui_->shown()[0].text.find("clone file") != std::string::npos,
             ui_->shown()[0].text.c_str());
    QVERIFY(program_->document().IsUntitled());
    QVERIFY(!Form().IsModified());
    QCOMPARE(Form().windowTitle().toStdString(), title);

    ui_->Clear();
    QVERIFY(Drop(InitialFilePath(9)));
    QTRY_COMPARE(program_->document().GetDocumentPath(), InitialFilePath(9));
    QCOMPARE(program_->Settings().model_type, 9);
    QVERIFY(ui_->shown().empty());

    // What is not one local file is not taken.
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/boat.icf"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form(), &enter);
    QVERIFY(!enter.isAccepted());
  }

  // --- The overview of the tree's root ---
#ifdef PST_SIM_PROGRAM
  // The program starts on the overview, and a read from the (simulated) radio ends on it. The
  // radio's own ID is a group ID: the overview says so, and its warning line is a link that
  // opens the DSC settings with the self ID selected.
  void overviewAfterAReadLinksTheWarningToItsCell() {
    QCOMPARE(program_->workspace().CurrentSheetKey(), std::string("GI_Sheet_Overview"));

    // The radio's memory: the default image with a comment and "021112345" as self ID.
    TempDir folder;
    EepromImage& image = program_->Controller().working_image();
    const uint8_t group_id[] = {2, 11, 12, 34, 50};  // two digits a byte
    for (int i = 0; i < 5; ++i) {
      image.SetByte(memory_map::kDscSelfId + memory_map::kIdentityId + i, group_id[i]);
    }
    image.SetByte(memory_map::kDscSelfId + memory_map::kIdentityCheckByte,
                  CheckValue(std::span<const uint8_t>(group_id)));
    const char comment[] = "SEA BREEZE      ";
    for (int i = 0; i < 16; ++i) {
      image.SetByte(memory_map::kCloneComment + i, static_cast<uint8_t>(comment[i]));
    }
    const std::string radio_file = (folder.path() / "radio.icf").string();
    QVERIFY(program_->document().SaveDocument(radio_file) == DocumentResult::kDone);

    const QString link = QString::fromStdString((folder.path() / "radio").string());
    QProcess sim;
    QVERIFY(StartRadioOnPortOne(sim, link,
                                {QStringLiteral("--image"), QString::fromStdString(radio_file),
                                 QStringLiteral("--baud"), QStringLiteral("0")}));
    QVERIFY(OpenFromTree("GI_Sheet_IntCh") != nullptr);
    Choose(Form().MenuBridge()->ActionForLabel(CL_Menu_Clone_Read));
    QVERIFY(QTest::qWaitFor([&] { return !program_->workspace().clone_commands().IsRunning(); },
                            30000));
    Pump(200);
    sim.terminate();
    sim.waitForFinished(5000);
    QVERIFY(program_->workspace().clone_commands().LastOutcome().Succeeded());

    QCOMPARE(program_->workspace().CurrentSheetKey(), std::string("GI_Sheet_Overview"));
    // The values are read only, not cells to move to.
    std::string self_id;
    for (int row = 0; row < SheetModel().Rows(); ++row) {
      const CellRecord& cell = SheetModel().Cell(1, row);
      if (cell.label == CL_Overview_Value &&
          cell.index == static_cast<int32_t>(OverviewItem::kSelfId)) {
        self_id = SheetModel().CellText(1, row);
      }
    }
    QCOMPARE(self_id, std::string("021112345: a group ID (it starts with 0)"));
    const std::optional<GridCell> warning = FindLabelIndex(SheetModel(), CL_Overview_Finding, 0);
    QVERIFY(warning.has_value());
    QCOMPARE(SheetModel().CellText(warning->col, warning->row),
             std::string("Error: DSC settings and alarms: DSC self ID (your MMSI)"));
    QVERIFY(QFileInfo(SaveShot(Form(), QStringLiteral("overview.png"))).size() > 0);

    const std::optional<CanvasRect> rect =
        SheetModel().Grid().CellRectOf(warning->col, warning->row);
    QVERIFY(rect.has_value());
    const QPoint centre((rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2);
    ClickCell(*warning);
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    Pump(100);
    QCOMPARE(program_->workspace().CurrentSheetKey(), std::string("GI_Sheet_DscSet"));
    const GridCell current = SheetModel().Current();
    QCOMPARE(SheetModel().Cell(current.col, current.row).label, int32_t{CL_ComDsc_SelfId});
    QVERIFY(Form().NavigationTree()->Selected() ==
            Form().NavigationTree()->FindByEventText("GI_Sheet_DscSet"));
  }
#endif

  // File names reach messages as they are: a name that looks like markup is shown letter for
  // letter, neither bold nor swallowed, in an error and in the save question alike.
  void messagesShowFileNamesAsPlainText() {
    QtUiService service;
    service.SetMainWindow(&Form());
    const std::string name = "<b>boat</b>.icf";
    const struct {
      MsgButtons buttons;
      MsgAnswer closed;  // what closing the box answers
    } cases[] = {{MsgButtons::Ok, MsgAnswer::Ok}, {MsgButtons::YesNoCancel, MsgAnswer::Cancel}};
    for (const auto& c : cases) {
      bool seen = false;
      Qt::TextFormat format = Qt::AutoText;
      QString text;
      // The box is modal: it is looked at from a timer while it runs.
      QTimer watch;
      watch.setInterval(0);
      connect(&watch, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (seen || box == nullptr) return;
        seen = true;
        format = box->textFormat();
        text = box->text();
        box->reject();
      });
      watch.start();
      const MsgAnswer answer =
          service.ShowMessage(name, "Save changes to " + name + "?", MsgIcon::Warning, c.buttons);
      watch.stop();
      QVERIFY(seen);
      QCOMPARE(format, Qt::PlainText);
      QCOMPARE(text, QStringLiteral("Save changes to <b>boat</b>.icf?"));
      QVERIFY(answer == c.closed);
    }
  }

  // The overview's values take the sheet area's whole width, however the window is resized,
  // so that a long one (the warning check's all-clear line) is not cut off where there is room.
  void overviewValuesReachTheRightEdgeOfTheSheetArea() {
    QCOMPARE(program_->workspace().CurrentSheetKey(), std::string("GI_Sheet_Overview"));
    std::optional<GridCell> all_clear;
    for (int row = 0; row < SheetModel().Rows() && !all_clear; ++row) {
      if (SheetModel().CellText(SheetModel().Columns() - 1, row).starts_with("All clear")) {
        all_clear = GridCell{SheetModel().Columns() - 1, row};
      }
    }
    QVERIFY(all_clear.has_value());
    for (const QSize size : {QSize(1600, 900), QSize(1250, 800), QSize(1700, 700)}) {
      Form().resize(size);
      Pump(20);
      const std::optional<CanvasRect> rect =
          SheetModel().Grid().CellRectOf(all_clear->col, all_clear->row);
      QVERIFY(rect.has_value());
      QCOMPARE(rect->right + 1, Grid()->viewport()->width());
    }
  }
};

int main(int argc, char** argv) {
  // Settings, state and the instance lock live in a folder of the test's own.
  TempDir home;
  const std::string config = (home.path() / "config").string();
  const std::string runtime = (home.path() / "run").string();
  QDir().mkpath(QString::fromStdString(config));
  QDir().mkpath(QString::fromStdString(runtime));
  QFile::setPermissions(QString::fromStdString(runtime),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  // The backups of clone reads too.
  setenv("XDG_STATE_HOME", (home.path() / "state").c_str(), 1);
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  GuiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "gui_test.moc"
