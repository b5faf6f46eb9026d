/*
 * Serves the read-only test probe. TestProbe listens on a QLocalServer and reads one request per
 * line. Answer parses each request as JSON and dispatches on "q" to helpers that turn menus, tool
 * bars, controls, the tree and a grid into JSON. Every helper maps widget-local rectangles to
 * screen coordinates with mapToGlobal and writes them through RectJson. WindowNamed chooses which
 * window a "controls" or "grid" request reads.
 */
#include "gui/test_probe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>

#include "base/cell_tables.h"
#include "gui/grid_widget.h"
#include "gui/main_form.h"
#include "gui/sheet_panel.h"
#include "gui/tree_view.h"

namespace {

// Rectangles go out as [x, y, width, height], the shape that every reply uses.
QJsonArray RectJson(const QRect& rect) {
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// The widget's own area on the screen.
QRect ScreenRect(const QWidget* widget) {
  // Mapping the local origin gives the top-left corner on the screen. For example, a child at (10,
  // 20) in a window whose client area starts at (100, 200) gives (110, 220).
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QJsonValue Describe(const QWidget* widget) {
  // A missing widget becomes JSON null, so "modal": null in a state reply means there is no modal
  // window.
  if (widget == nullptr) return QJsonValue::Null;
  QJsonObject out;
  out["class"] = QString::fromLatin1(widget->metaObject()->className());
  out["name"] = widget->objectName();
  out["title"] = widget->window()->windowTitle();
  out["rect"] = RectJson(ScreenRect(widget));
  // With the window manager's frame, for a window.
  if (widget->isWindow()) out["frame"] = RectJson(widget->frameGeometry());
  out["visible"] = widget->isVisible();
  out["enabled"] = widget->isEnabled();
  out["modal"] = widget->isModal();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    out["text"] = button->text();
  }
  return out;
}

// actionGeometry is in the menu's own coordinates; its top-left is mapped to the screen, and the
// size is kept.
QJsonObject MenuItemJson(const QMenu* menu, const QAction* action) {
  QJsonObject item;
  item["text"] = action->text();
  item["rect"] = RectJson(
      QRect(menu->mapToGlobal(menu->actionGeometry(const_cast<QAction*>(action)).topLeft()),
            menu->actionGeometry(const_cast<QAction*>(action)).size()));
  item["enabled"] = action->isEnabled();
  item["visible"] = action->isVisible();
  item["separator"] = action->isSeparator();
  item["submenu"] = action->menu() != nullptr;
  item["checked"] = action->isChecked();
  item["active"] = menu->activeAction() == action;
  return item;
}

// The rows of an item view that are on screen, with their rectangles; a tree's expanded
// rows too.
void AddViewRows(const QAbstractItemView* view, const QModelIndex& parent, QJsonArray* rows) {
  const QAbstractItemModel* model = view->model();
  if (model == nullptr) return;
  const QRect shown = view->viewport()->rect();
  // The recursion below runs for every expanded row, even one scrolled out of view, so visible
  // children of a parent that is off screen are still listed; rows come out depth-first, in
  // display order.
  for (int r = 0; r < model->rowCount(parent); ++r) {
    const QModelIndex index = model->index(r, 0, parent);
    const QRect rect = view->visualRect(index);
    // Rows that have no valid rectangle, or that lie outside the viewport, are left out.
    if (rect.isValid() && rect.intersects(shown)) {
      QJsonObject row;
      row["text"] = index.data().toString();
      row["rect"] = RectJson(QRect(view->viewport()->mapToGlobal(rect.topLeft()), rect.size()));
      row["selected"] =
          view->selectionModel() != nullptr && view->selectionModel()->isSelected(index);
      rows->append(row);
    }
    const auto* tree = qobject_cast<const QTreeView*>(view);
    if (tree != nullptr && tree->isExpanded(index)) AddViewRows(view, index, rows);
  }
}

QJsonObject ControlJson(const QWidget* widget) {
  // The control starts from Describe's fields, dropping the window title and modality. Widgets of
  // other kinds return an empty object, which ControlsJson skips.
  QJsonObject out = Describe(widget).toObject();
  out.remove("title");
  out.remove("modal");
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    out["kind"] = "button";
    out["checked"] = button->isChecked();
    if (const auto* push = qobject_cast<const QPushButton*>(widget))
      out["default"] = push->isDefault();
  } else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
    out["kind"] = "field";
    out["text"] = field->text();
    out["read_only"] = field->isReadOnly();
  } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
    out["kind"] = "combo";
    out["text"] = combo->currentText();
  } else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
    out["kind"] = "list";
    QJsonArray rows;
    AddViewRows(view, view->rootIndex(), &rows);
    out["rows"] = rows;
  } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    out["kind"] = "label";
    out["text"] = label->text();
  } else if (qobject_cast<const GridWidget*>(widget) != nullptr) {
    out["kind"] = "grid";
  } else {
    return {};
  }
  out["focus"] = widget->hasFocus();
  return out;
}

// The window itself may be the grid, as with a pop-up grid. Otherwise the first visible GridWidget
// in findChildren order is used.
GridWidget* GridIn(QWidget* window) {
  if (window == nullptr) return nullptr;
  if (auto* grid = qobject_cast<GridWidget*>(window)) return grid;
  for (GridWidget* grid : window->findChildren<GridWidget*>()) {
    if (grid->isVisible()) return grid;
  }
  return nullptr;
}

QJsonObject GridJson(GridWidget* grid) {
  QJsonObject out;
  Sheet* sheet = grid != nullptr ? grid->SheetModel() : nullptr;
  // An empty object stands for no grid, no sheet, or a sheet not yet built.
  if (sheet == nullptr || !sheet->Built()) return out;
  const GridModel& model = sheet->Grid();
  out["sheet"] = QString::fromStdString(sheet->Name());
  out["rect"] = RectJson(ScreenRect(grid->viewport()));
  out["current"] = QJsonArray{sheet->Current().col, sheet->Current().row};
  out["editor_open"] = grid->EditorWidget()->isVisible();
  QJsonArray cells;
  const QRect shown = ScreenRect(grid->viewport());
  // Fixed rows and columns are always on screen, and scrolled ones only within [first, last]. For
  // example, with 1 fixed row, TopRow 5 and LastVisibleRow 12, rows 0 and 5 to 12 are read.
  const auto visible = [](int index, int fixed, int first, int last) {
    return index < fixed || (index >= first && index <= last);
  };
  for (int r = 0; r < model.RowCount(); ++r) {
    if (!visible(r, model.FixedRows(), model.TopRow(), model.LastVisibleRow())) continue;
    for (int c = 0; c < model.ColCount(); ++c) {
      if (!visible(c, model.FixedCols(), model.LeftCol(), model.LastVisibleCol())) continue;
      const QRect rect = grid->CellScreenRect(c, r).intersected(shown);
      // Cells are clipped to the viewport, and a cell showing less than 2 pixels in either
      // direction is skipped, so a test is never given a sliver to click.
      if (rect.width() < 2 || rect.height() < 2) continue;
      QJsonObject cell;
      cell["col"] = c;
      cell["row"] = r;
      cell["label"] = QString::fromStdString(CellLabelName(sheet->Cell(c, r).label));
      cell["text"] = QString::fromStdString(sheet->CellText(c, r));
      cell["selectable"] = sheet->IsSelectable(c, r);
      cell["rect"] = RectJson(rect);
      cells.append(cell);
    }
  }
  out["cells"] = cells;
  return out;
}

// The window a request names: "modal", "popup", "active", "main" (or nothing), or "class:"
// and a class name for a visible window of that class that need not be active (the help
// window, the maker's windows). Null when there is none.
QWidget* WindowNamed(const QString& which, MainForm& form) {
  // An empty name, "main" and any other name that doesn't match give the main form.
  if (which == "modal") return QApplication::activeModalWidget();
  if (which == "popup") return QApplication::activePopupWidget();
  if (which == "active") return QApplication::activeWindow();
  if (which.startsWith("class:")) {
    // mid(6) drops the "class:" prefix. The first visible top-level widget whose class name
    // matches exactly wins.
    const QString name = which.mid(6);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && QLatin1String(top->metaObject()->className()) == name) return top;
    }
    return nullptr;
  }
  return &form;
}

QJsonObject StateJson(MainForm& form) {
  QJsonObject out;
  out["title"] = form.windowTitle();
  out["modified"] = form.IsModified();
  out["input_enabled"] = form.InputEnabled();
  out["clone_running"] = form.WorkspaceModel().clone_commands().IsRunning();
  out["sheet"] = QString::fromStdString(form.WorkspaceModel().CurrentSheetKey());
  // The root caption is empty when there is no tree or the tree has no items.
  const QTreeWidgetItem* root = form.Tree() != nullptr ? form.Tree()->topLevelItem(0) : nullptr;
  out["root"] = root != nullptr ? root->text(0) : QString();
  out["main"] = Describe(&form);
  out["modal"] = Describe(QApplication::activeModalWidget());
  out["popup"] = Describe(QApplication::activePopupWidget());
  out["active"] = Describe(QApplication::activeWindow());
  out["focus"] = Describe(QApplication::focusWidget());
  QJsonArray windows;
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible()) windows.append(Describe(top));
  }
  out["windows"] = windows;
  return out;
}

QJsonArray MenuBarJson(QMenuBar& bar) {
  QJsonArray menus;
  for (QAction* action : bar.actions()) {
    const QRect rect = bar.actionGeometry(action);
    QJsonObject menu;
    menu["text"] = action->text();
    menu["rect"] = RectJson(QRect(bar.mapToGlobal(rect.topLeft()), rect.size()));
    menu["enabled"] = action->isEnabled();
    menu["visible"] = action->isVisible();
    menus.append(menu);
  }
  return menus;
}

QJsonArray OpenMenusJson() {
  QJsonArray menus;
  // Open menus are top-level QMenu widgets; a cascade shows several, listed in topLevelWidgets
  // order.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(top);
    if (menu == nullptr || !menu->isVisible()) continue;
    QJsonObject shown;
    shown["title"] = menu->title();
    shown["rect"] = RectJson(ScreenRect(menu));
    shown["active"] = QApplication::activePopupWidget() == menu;
    QJsonArray items;
    for (const QAction* action : menu->actions()) items.append(MenuItemJson(menu, action));
    shown["items"] = items;
    menus.append(shown);
  }
  return menus;
}

QJsonArray ControlsJson(const QWidget* window) {
  QJsonArray controls;
  if (window == nullptr) return controls;
  // findChildren searches every descendant, not only direct children. isVisible is false under a
  // hidden ancestor too, so controls on hidden pages are left out.
  for (const QWidget* child : window->findChildren<QWidget*>()) {
    if (!child->isVisible()) continue;
    const QJsonObject control = ControlJson(child);
    if (!control.isEmpty()) controls.append(control);
  }
  return controls;
}

QJsonArray ToolBarJson(const MainForm& form) {
  QJsonArray buttons;
  for (const QToolBar* bar : form.findChildren<QToolBar*>()) {
    if (!bar->isVisible()) continue;
    for (QAction* action : bar->actions()) {
      const QWidget* button = bar->widgetForAction(action);
      // Actions without a widget, hidden ones, and actions with no text are skipped.
      if (button == nullptr || !button->isVisible() || action->text().isEmpty()) continue;
      QJsonObject entry;
      entry["text"] = action->text();
      entry["rect"] = RectJson(ScreenRect(button));
      entry["enabled"] = action->isEnabled();
      entry["checked"] = action->isChecked();
      buttons.append(entry);
    }
  }
  return buttons;
}

QJsonArray TreeJson(TreeView* tree) {
  QJsonArray items;
  if (tree == nullptr) return items;
  // The iterator walks every item depth-first; the rectangle test keeps only those on screen.
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
    const QRect rect = tree->visualItemRect(*it);
    if (!rect.isValid() || !rect.intersects(tree->viewport()->rect())) continue;
    QJsonObject item;
    item["text"] = (*it)->text(0);
    item["rect"] = RectJson(QRect(tree->viewport()->mapToGlobal(rect.topLeft()), rect.size()));
    item["selected"] = (*it)->isSelected();
    item["expanded"] = (*it)->isExpanded();
    item["children"] = (*it)->childCount();
    items.append(item);
  }
  return items;
}

}  // namespace

TestProbe::TestProbe(std::function<MainForm*()> form, const std::string& socket_path)
    : form_(std::move(form)), server_(new QLocalServer(this)) {
  const QString path = QString::fromStdString(socket_path);
  // A socket file left by an earlier run is removed first so that listen can bind the path.
  // UserAccessOption limits connections to the same user.
  QLocalServer::removeServer(path);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    std::fprintf(stderr, "ps-t58a: the test probe cannot listen on %s: %s\n", socket_path.c_str(),
                 server_->errorString().toLocal8Bit().constData());
    // On failure no newConnection handler is connected, so the probe never answers.
    return;
  }
  connect(server_, &QLocalServer::newConnection, this, &TestProbe::OnConnection);
}

TestProbe::~TestProbe() = default;

void TestProbe::OnConnection() {
  // The loop takes every pending connection. Each socket frees itself after disconnecting, and its
  // readyRead lambda captures the socket.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
  }
}

void TestProbe::OnReadable(QLocalSocket* socket) {
  // Only complete lines are answered; a partial line waits in the socket's buffer for the next
  // readyRead. Several requests in one chunk are answered in order, each on its own line.
  while (socket->canReadLine()) {
    const QByteArray reply = Answer(socket->readLine().trimmed());
    socket->write(reply + '\n');
  }
  socket->flush();
}

QByteArray TestProbe::Answer(const QByteArray& request) {
  // The form is fetched on each request, so the probe can be created before the main form exists.
  MainForm* form = form_();
  QJsonObject out;
  if (form == nullptr) {
    // Not made yet: the program is still starting.
    out["starting"] = true;
  } else {
    // Text that is not a JSON object parses to an empty object, whose empty "q" ends in the
    // "unknown request" reply.
    const QJsonObject ask = QJsonDocument::fromJson(request).object();
    const QString q = ask["q"].toString();
    QWidget* window = WindowNamed(ask["window"].toString(), *form);
    if (q == "state") {
      out = StateJson(*form);
    } else if (q == "menubar") {
      out["menus"] = MenuBarJson(*form->menuBar());
    } else if (q == "menus") {
      out["menus"] = OpenMenusJson();
    } else if (q == "controls") {
      out["window"] = Describe(window);
      out["controls"] = ControlsJson(window);
    } else if (q == "grid") {
      // For the main window, the open sheet's grid is read. Any other window, or the main window
      // with no open sheet, is searched by GridIn.
      out =
          GridJson(window == form && form->CurrentSheet() != nullptr ? form->CurrentSheet()->Grid()
                                                                     : GridIn(window));
    } else if (q == "toolbar") {
      out["buttons"] = ToolBarJson(*form);
    } else if (q == "tree") {
      out["items"] = TreeJson(form->Tree());
    } else {
      out["error"] = QStringLiteral("unknown request");
    }
  }
  // Compact JSON contains no line break, so the one-line framing holds for every reply.
  return QJsonDocument(out).toJson(QJsonDocument::Compact);
}
