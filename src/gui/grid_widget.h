// The grid widget: a thin view over one sheet model (Sheet).
//
// It paints the visible cells through the sheet's DrawCell on a QPainter canvas (fixed rows
// and columns stay in place, the rest scrolls), maps the scroll bars to the grid's first
// visible column and row, and forwards every key, character, click, double click, drag and
// focus change to the model. The in-place editor is a line edit placed where the model says;
// the cell pop-up menu is the model's menu. What a cell shows, which cell may become current
// and what a key does are the model's decisions.
//
// Windows a cell's handler asks for (the drop-down list, the value-edit dialog, the bit-field
// dialog) are opened
// by the widget once the handler call has returned, next to the cell.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <functional>
#include <optional>

#include "gui/qt_canvas.h"
#include "sheet/sheet.h"

class BitFieldWindow;
class DropDownWindow;
class QLineEdit;
class QValidator;
class ValueEditWindow;

class GridWidget : public QAbstractScrollArea, public SheetView {
  Q_OBJECT
 public:
  // A view of the sheet (which must outlive the widget, or be detached first). The sheet's
  // handler becomes `handler` (empty: the sheet context's) wrapped so that the windows it asks
  // for are opened here. The cell marks are the sheet's own image list.
  GridWidget(Sheet& sheet, const SystemPalette& palette, QWidget* parent = nullptr,
             CellHandler handler = {});
  ~GridWidget() override;

  Sheet* SheetModel() const { return sheet_; }
  // The model is going away: the widget stops drawing and forwarding.
  void Detach();

  // The cell's rectangle on the screen (global coordinates), for windows placed next to it.
  QRect CellScreenRect(int col, int row) const;
  // The in-place editor (hidden while the model's editor is closed).
  QLineEdit* EditorWidget() const { return editor_; }

  // Keys the widget's owner wants first (the drop-down takes Escape): true when taken.
  void SetKeyFilter(std::function<bool(int key)> filter) { key_filter_ = std::move(filter); }

  // While this grid handles F1 (help on its current cell): the point below the middle of that
  // cell, in screen coordinates, where the help pop-up goes. Nothing at other times.
  std::optional<QPoint> HelpKeyPoint() const;

  // The windows this grid opened for its cells that are still open; null for none.
  DropDownWindow* OpenDropDown() const;
  ValueEditWindow* OpenValueEditor() const;
  BitFieldWindow* OpenBitField() const;

  // The size the grid needs to show every cell without scroll bars.
  QSize FullSize() const;

  // Mirrors the sheet's scroll position, scroll ranges and editor; after the model changed on
  // its own (a build, a command from the menu).
  void SyncFromModel();

  // SheetView
  void InvalidateCell(int col, int row) override;
  void InvalidateAll() override;
  void RepaintNow() override;
  void GeometryChanged() override;
  void EditorChanged() override;
  void ShowPopupMenu(int32_t x, int32_t y) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HandlerResult HandleCellRequest(CellCapsule& capsule, HandlerMode mode);
  // Opens the window the last handler call asked for, if any.
  void OpenPendingPopup();
  void AfterInput();
  void SyncScrollBars();
  std::optional<GridCell> CellAtPoint(const QPoint& point) const;
  // The column whose right border is under x in a fixed row (for sizing); -1 when none.
  int SizingColumnAt(const QPoint& point) const;
  void OnScrollBar();

  Sheet* sheet_;
  SystemPalette palette_;
  CellHandler handler_;
  QLineEdit* editor_;
  QValidator* editor_limits_ = nullptr;  // owned by the editor; holds it to the field's limits
  std::function<bool(int)> key_filter_;
  bool in_help_key_ = false;  // F1 is being handled
  // The last window of each kind opened for a cell (freed on their own; the pointers clear).
  QPointer<DropDownWindow> dropdown_;
  QPointer<ValueEditWindow> value_editor_;
  QPointer<BitFieldWindow> bit_field_;
  std::optional<CellCapsule> pending_popup_;
  bool syncing_ = false;
  bool editor_syncing_ = false;
  int shown_left_ = -1;
  int shown_top_ = -1;
  int sizing_col_ = -1;  // the column being resized with the mouse
  int sizing_origin_ = 0;
  int32_t sizing_width_ = 0;
};

// Key codes and modifier bits of the desktop system as the sheet takes them; 0 for a key
// the sheet has no use for.
int SheetKeyOf(int qt_key);
unsigned SheetModifiersOf(Qt::KeyboardModifiers modifiers);
