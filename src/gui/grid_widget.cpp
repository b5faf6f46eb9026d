#include "gui/grid_widget.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QValidator>
#include <algorithm>

#include "gui/bit_field_window.h"
#include "gui/deferred_delete.h"
#include "gui/dropdown_window.h"
#include "gui/menu_bridge.h"
#include "gui/qt_canvas.h"
#include "gui/value_edit_window.h"
#include "sheet/canvas_font.h"

namespace {

// How near a column's right border the mouse must be to resize it.
constexpr int kSizingGrip = 3;

// The first scrolled column (row) that still shows the last one fully, given the client size.
int LastScrollStart(const std::vector<int32_t>& sizes, int fixed, int32_t client) {
  int64_t used = 0;
  for (int i = 0; i < fixed && i < static_cast<int>(sizes.size()); ++i) used += sizes[i];
  const int64_t room = client - used;
  int start = static_cast<int>(sizes.size()) - 1;
  int64_t sum = 0;
  for (int i = static_cast<int>(sizes.size()) - 1; i >= fixed; --i) {
    sum += sizes[i];
    if (sum > room) break;
    start = i;
  }
  return std::max(start, fixed);
}

// Holds what is typed to the edited field's limits as it is typed (length, characters,
// capitals), so that nothing the user typed is dropped later without a word.
class EditorLimitsValidator : public QValidator {
 public:
  explicit EditorLimitsValidator(QObject* parent) : QValidator(parent) {}
  EditorLimits limits;

  State validate(QString& input, int& pos) const override {
    const std::string before = input.left(pos).toStdString();
    input = QString::fromStdString(ApplyEditorLimits(input.toStdString(), limits));
    const auto kept = QString::fromStdString(ApplyEditorLimits(before, limits)).size();
    pos = static_cast<int>(std::min(kept, input.size()));
    return Acceptable;
  }
};

std::vector<int32_t> RowHeights(const GridModel& grid) {
  std::vector<int32_t> heights(static_cast<size_t>(grid.RowCount()));
  for (int r = 0; r < grid.RowCount(); ++r) heights[static_cast<size_t>(r)] = grid.RowHeight(r);
  return heights;
}

}  // namespace

int SheetKeyOf(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Backspace:
      return kKeyBack;
    case Qt::Key_Tab:
      return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kKeyEnter;
    case Qt::Key_Escape:
      return kKeyEscape;
    case Qt::Key_PageUp:
      return kKeyPageUp;
    case Qt::Key_PageDown:
      return kKeyPageDown;
    case Qt::Key_End:
      return kKeyEnd;
    case Qt::Key_Home:
      return kKeyHome;
    case Qt::Key_Left:
      return kKeyLeft;
    case Qt::Key_Up:
      return kKeyUp;
    case Qt::Key_Right:
      return kKeyRight;
    case Qt::Key_Down:
      return kKeyDown;
    case Qt::Key_Insert:
      return 0x2D;
    case Qt::Key_Delete:
      return 0x2E;
    default:
      break;
  }
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return kKeyF1 + (qt_key - Qt::Key_F1);
  return 0;
}

unsigned SheetModifiersOf(Qt::KeyboardModifiers modifiers) {
  unsigned out = 0;
  if (modifiers & Qt::ShiftModifier) out |= kModShift;
  if (modifiers & Qt::ControlModifier) out |= kModCtrl;
  if (modifiers & Qt::AltModifier) out |= kModAlt;
  return out;
}

GridWidget::GridWidget(Sheet& sheet, const SystemPalette& palette, QWidget* parent,
                       CellHandler handler)
    : QAbstractScrollArea(parent),
      sheet_(&sheet),
      palette_(palette),
      handler_(std::move(handler)),
      editor_(new QLineEdit(viewport())) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setFocusProxy(this);
  viewport()->setMouseTracking(true);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  editor_->hide();
  editor_->setFrame(false);
  // A thin frame in the selection colour shows where typing goes, also over an empty cell.
  editor_->setStyleSheet(
      QStringLiteral("QLineEdit { border: 1px solid palette(highlight); padding: 0px; }"));
  editor_->setMaxLength(Sheet::kMaxEditorChars);
  editor_->setValidator(editor_limits_ = new EditorLimitsValidator(editor_));
  editor_->installEventFilter(this);
  connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (sheet_ == nullptr || editor_syncing_) return;
    const int start =
        editor_->hasSelectedText() ? editor_->selectionStart() : editor_->cursorPosition();
    sheet_->EditorTextChanged(text.toStdString(), start,
                              static_cast<int>(editor_->selectedText().size()));
  });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { OnScrollBar(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { OnScrollBar(); });
  sheet_->SetHandler(
      [this](CellCapsule& capsule, HandlerMode mode) { return HandleCellRequest(capsule, mode); });
  sheet_->SetView(this);
  SyncFromModel();
}

GridWidget::~GridWidget() {
  Detach();
}

void GridWidget::Detach() {
  if (sheet_ == nullptr) return;
  sheet_->SetView(nullptr);
  sheet_->SetHandler(handler_);
  sheet_ = nullptr;
  pending_popup_.reset();
  editor_->hide();
}

HandlerResult GridWidget::HandleCellRequest(CellCapsule& capsule, HandlerMode mode) {
  // A capsule copied from the cell that opened a window still carries that window's request;
  // only what this call asks for counts.
  capsule.popup = PopupRequest{};
  const HandlerResult result =
      RunCellHandler(handler_ ? handler_ : sheet_->Context().handler, capsule, mode);
  if (mode == HandlerMode::kReportChanges && capsule.popup.kind != kPopupNone &&
      capsule.editing_host != nullptr && (capsule.flags & kCapsuleQuery) == 0) {
    pending_popup_ = capsule;
    // Requests made outside the widget's own input (a menu command) open on the next turn.
    QTimer::singleShot(0, this, [this] { OpenPendingPopup(); });
  }
  return result;
}

void GridWidget::OpenPendingPopup() {
  if (!pending_popup_ || sheet_ == nullptr) return;
  const CellCapsule capsule = *pending_popup_;
  pending_popup_.reset();
  const GridCell current = sheet_->Current();
  const QRect cell = CellScreenRect(current.col, current.row);
  switch (capsule.popup.kind) {
    case kPopupSelectionList:
      dropdown_ = DropDownWindow::Open(dropdown_, capsule, sheet_->Context(), cell, palette_);
      break;
    case kPopupValueDialog:
      value_editor_ = ValueEditWindow::Open(value_editor_, *sheet_, capsule, cell);
      break;
    case kPopupBitEditor:
      bit_field_ = BitFieldWindow::Open(bit_field_, *sheet_, capsule, cell, palette_, handler_);
      break;
    default:
      break;
  }
}

void GridWidget::AfterInput() {
  OpenPendingPopup();
  SyncFromModel();
}

std::optional<QPoint> GridWidget::HelpKeyPoint() const {
  if (!in_help_key_ || sheet_ == nullptr) return std::nullopt;
  const GridCell current = sheet_->Current();
  const QRect cell = CellScreenRect(current.col, current.row);
  return QPoint(cell.center().x(), cell.bottom() + 1);
}

DropDownWindow* GridWidget::OpenDropDown() const {
  return dropdown_ && dropdown_->IsOpen() ? dropdown_.data() : nullptr;
}

ValueEditWindow* GridWidget::OpenValueEditor() const {
  return value_editor_ && value_editor_->IsOpen() ? value_editor_.data() : nullptr;
}

BitFieldWindow* GridWidget::OpenBitField() const {
  return bit_field_ && bit_field_->IsOpen() ? bit_field_.data() : nullptr;
}

QRect GridWidget::CellScreenRect(int col, int row) const {
  if (sheet_ == nullptr) return {};
  const std::optional<CanvasRect> rect = sheet_->Grid().CellRectOf(col, row);
  if (!rect) return QRect(viewport()->mapToGlobal(QPoint(0, 0)), QSize(1, 1));
  const QRect local = ToQRect(*rect);
  return QRect(viewport()->mapToGlobal(local.topLeft()), local.size());
}

QSize GridWidget::FullSize() const {
  if (sheet_ == nullptr) return {};
  return QSize(static_cast<int>(sheet_->FullWidth(0)), static_cast<int>(sheet_->FullHeight(0)));
}

void GridWidget::SyncFromModel() {
  if (sheet_ == nullptr) return;
  SyncScrollBars();
  const GridModel& grid = sheet_->Grid();
  if (grid.LeftCol() != shown_left_ || grid.TopRow() != shown_top_) {
    shown_left_ = grid.LeftCol();
    shown_top_ = grid.TopRow();
    viewport()->update();
    EditorChanged();
  }
  setEnabled(sheet_->Enabled() || sheet_->DropDown());
}

void GridWidget::SyncScrollBars() {
  if (sheet_ == nullptr) return;
  const GridModel& grid = sheet_->Grid();
  syncing_ = true;
  const bool bars = sheet_->ScrollBars();
  setHorizontalScrollBarPolicy(bars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(bars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  const int32_t width = viewport()->width();
  const int32_t height = viewport()->height();
  const int max_left = LastScrollStart(grid.ColWidths(), grid.FixedCols(), width);
  const int max_top = LastScrollStart(RowHeights(grid), grid.FixedRows(), height);
  horizontalScrollBar()->setRange(grid.FixedCols(), std::max(max_left, grid.LeftCol()));
  verticalScrollBar()->setRange(grid.FixedRows(), std::max(max_top, grid.TopRow()));
  horizontalScrollBar()->setPageStep(
      std::max(1, grid.LastVisibleCol() - std::max(grid.LeftCol(), grid.FixedCols())));
  verticalScrollBar()->setPageStep(
      std::max(1, grid.LastVisibleRow() - std::max(grid.TopRow(), grid.FixedRows())));
  horizontalScrollBar()->setValue(grid.LeftCol());
  verticalScrollBar()->setValue(grid.TopRow());
  syncing_ = false;
}

void GridWidget::OnScrollBar() {
  if (syncing_ || sheet_ == nullptr) return;
  sheet_->ScrollTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
  SyncFromModel();
}

void GridWidget::scrollContentsBy(int, int) {
  // Scrolling is the model's: OnScrollBar moves its first visible cell and repaints.
}

std::optional<GridCell> GridWidget::CellAtPoint(const QPoint& point) const {
  if (sheet_ == nullptr) return std::nullopt;
  return sheet_->Grid().CellAt(point.x(), point.y());
}

int GridWidget::SizingColumnAt(const QPoint& point) const {
  if (sheet_ == nullptr || !sheet_->Style().col_sizing || sheet_->DropDown()) return -1;
  const GridModel& grid = sheet_->Grid();
  // The heading row under the mouse; the border may lie just right of the last column.
  const std::optional<GridCell> cell = grid.CellAt(0, point.y());
  if (!cell || cell->row >= grid.FixedRows()) return -1;
  for (int c = 0; c < grid.ColCount(); ++c) {
    const std::optional<int32_t> left = grid.ColumnLeft(c);
    if (!left) continue;
    const int32_t right = *left + grid.ColWidth(c);
    if (std::abs(point.x() - right) <= kSizingGrip && grid.ColWidth(c) > 0) {
      // Only columns the user may size: those whose cells can be current.
      if (grid.FixedRows() < grid.RowCount() && sheet_->IsSelectable(c, grid.FixedRows())) {
        return c;
      }
    }
  }
  return -1;
}

// --- SheetView ---

void GridWidget::InvalidateCell(int col, int row) {
  if (sheet_ == nullptr) return;
  const std::optional<CanvasRect> rect = sheet_->Grid().CellRectOf(col, row);
  if (!rect) return;
  // A cell joined to its neighbours is drawn over their width: repaint the whole row band.
  viewport()->update(QRect(0, rect->top, viewport()->width(), rect->bottom - rect->top + 1));
}

void GridWidget::InvalidateAll() {
  viewport()->update();
}

void GridWidget::RepaintNow() {
  viewport()->repaint();
}

void GridWidget::GeometryChanged() {
  if (sheet_ == nullptr) return;
  SyncScrollBars();
  shown_left_ = sheet_->Grid().LeftCol();
  shown_top_ = sheet_->Grid().TopRow();
  viewport()->update();
  setEnabled(sheet_->Enabled() || sheet_->DropDown());
}

void GridWidget::EditorChanged() {
  if (sheet_ == nullptr) return;
  const SheetEditor& model = sheet_->Editor();
  if (!model.open) {
    if (editor_->isVisible()) {
      const bool had_focus = editor_->hasFocus();
      editor_->hide();
      if (had_focus) setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  editor_syncing_ = true;
  static_cast<EditorLimitsValidator*>(editor_limits_)->limits = model.limits;
  editor_->setMaxLength(model.limits.max_chars > 0
                            ? std::min(model.limits.max_chars, Sheet::kMaxEditorChars)
                            : Sheet::kMaxEditorChars);
  const QRect rect = ToQRect(model.rect);
  editor_->setGeometry(rect);
  editor_->setFont(ToQFont(ToCanvasFont(model.font)));
  const QString text = QString::fromStdString(model.text);
  if (editor_->text() != text) editor_->setText(text);
  editor_->setSelection(model.caret, model.selection_length);
  if (model.selection_length == 0) editor_->setCursorPosition(model.caret);
  editor_syncing_ = false;
  if (!editor_->isVisible()) {
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
  }
}

void GridWidget::ShowPopupMenu(int32_t x, int32_t y) {
  if (sheet_ == nullptr || sheet_->PopupMenu() == nullptr) return;
  MenuModel& model = *sheet_->PopupMenu();
  model.RefreshStates();
  // Shown without an event loop of its own: while the menu is open, other events run (a file
  // handed over by a later start may replace the document and retire this sheet), and neither
  // the sheet nor this widget may then be in the middle of the click that opened it. A chosen
  // item runs from the event loop once the menu's handler has returned, and only while this
  // grid still shows the sheet whose menu it is.
  auto* menu = new QMenu(this);
  const MenuModel* shown = &model;
  FillMenu(menu, model.Root(), false, [this, shown](MenuItem* item, int32_t label) {
    QMetaObject::invokeMethod(
        this,
        [this, shown, item, label] {
          if (sheet_ == nullptr || sheet_->PopupMenu() != shown) return;
          QPointer<GridWidget> self(this);
          RunChosenItem(*sheet_->PopupMenu(), item, label);
          if (self) AfterInput();
        },
        Qt::QueuedConnection);
  });
  connect(menu, &QMenu::aboutToHide, menu, [menu] { DeleteWhenIdle(menu); });
  menu->popup(viewport()->mapToGlobal(QPoint(x, y)));
}

// --- Painting ---

void GridWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  if (sheet_ == nullptr || !sheet_->Built()) {
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    return;
  }
  const GridModel& grid = sheet_->Grid();
  painter.fillRect(event->rect(), ToQColor(palette_.Resolve(sheet_->GridColour())));
  QtCanvas canvas(painter, palette_, event->region());
  const int last_col = grid.LastVisibleCol();
  const int last_row = grid.LastVisibleRow();
  for (int r = 0; r <= last_row && r < grid.RowCount(); ++r) {
    if (r >= grid.FixedRows() && r < grid.TopRow()) r = grid.TopRow();
    for (int c = 0; c <= last_col && c < grid.ColCount(); ++c) {
      if (c >= grid.FixedCols() && c < grid.LeftCol()) c = grid.LeftCol();
      const std::optional<CanvasRect> rect = grid.CellRectOf(c, r);
      if (!rect || rect->right < rect->left || rect->bottom < rect->top) continue;
      if (!event->region().intersects(ToQRect(*rect))) {
        // A joined cell further right repaints this one; it is drawn when its own turn comes.
        continue;
      }
      sheet_->DrawCell(canvas, c, r, *rect);
    }
  }
}

void GridWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (sheet_ == nullptr) return;
  sheet_->SetClientSize(viewport()->width(), viewport()->height());
  SyncScrollBars();
  EditorChanged();
}

// --- Input ---

bool GridWidget::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip && sheet_ != nullptr) {
    // A marked cell says what is wrong, a greyed one why; headings and coded values explain
    // themselves.
    auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<GridCell> cell = CellAtPoint(help->pos());
    const std::string tip = cell ? sheet_->CellTip(cell->col, cell->row) : std::string();
    if (tip.empty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), QString::fromStdString(tip), viewport());
    }
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

bool GridWidget::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && sheet_ != nullptr) {
    // Enter is the cell's own key (it opens the editor or the list) even where a menu item
    // carries it as its shortcut; so is F1 (help on the cell), so that help opens at it.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F1) {
      event->accept();
      return true;
    }
  }
  // Tab and Backtab are left to the focus chain, here as in a drop-down: the sheet has no use
  // for them.
  return QAbstractScrollArea::event(event);
}

void GridWidget::keyPressEvent(QKeyEvent* event) {
  if (sheet_ == nullptr) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  const int key = SheetKeyOf(event->key());
  const unsigned modifiers = SheetModifiersOf(event->modifiers());
  if (key != 0 && key_filter_ && key_filter_(key)) return;
  // Tab gets here only when no other control could take the focus.
  if (key == kKeyTab) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  QPointer<GridWidget> self(this);
  if (key == kKeyF1) {
    in_help_key_ = true;
    sheet_->KeyDown(key, modifiers);
    if (self) in_help_key_ = false;
  } else if (key != 0) {
    sheet_->KeyDown(key, modifiers);
  }
  // The characters the key types reach the sheet as its character actions; Enter, Backspace
  // and Escape type their control characters as well.
  QString text = event->text();
  if (key == kKeyEnter) text = QString(QChar(13));
  if (key == kKeyBack) text = QString(QChar(8));
  if (key == kKeyEscape) text = QString(QChar(27));
  if (key == 0x2E || (key >= kKeyF1 && key <= kKeyF12)) text.clear();
  for (const QChar ch : text) {
    if (!self || sheet_ == nullptr) return;
    if (ch.unicode() == 127) continue;
    sheet_->Char(ch.unicode());
  }
  if (self) AfterInput();
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
  if (sheet_ == nullptr) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    const int col = SizingColumnAt(point);
    if (col >= 0) {
      sizing_col_ = col;
      sizing_origin_ = point.x();
      sizing_width_ = sheet_->Grid().ColWidth(col);
      return;
    }
  }
  const std::optional<GridCell> cell = CellAtPoint(point);
  if (!cell) return;
  const unsigned modifiers = SheetModifiersOf(event->modifiers());
  QPointer<GridWidget> self(this);
  if (event->button() == Qt::RightButton) {
    sheet_->MouseDown(MouseButton::kRight, cell->col, cell->row, modifiers, point.x(), point.y());
  } else if (event->button() == Qt::LeftButton) {
    sheet_->MouseDown(MouseButton::kLeft, cell->col, cell->row, modifiers, point.x(), point.y());
  }
  if (self) AfterInput();
}

void GridWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (sheet_ == nullptr) return;
  if (sizing_col_ >= 0) {
    sizing_col_ = -1;
    sheet_->EndColumnResize();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  std::optional<GridCell> cell = CellAtPoint(point);
  const GridCell at = cell.value_or(sheet_->Current());
  QPointer<GridWidget> self(this);
  sheet_->MouseUp(MouseButton::kLeft, at.col, at.row, SheetModifiersOf(event->modifiers()));
  if (self) AfterInput();
}

void GridWidget::mouseMoveEvent(QMouseEvent* event) {
  if (sheet_ == nullptr) return;
  const QPoint point = event->position().toPoint();
  if (sizing_col_ >= 0) {
    const int32_t width = std::max(0, sizing_width_ + point.x() - sizing_origin_);
    sheet_->SetColumnWidth(sizing_col_, width);
    SyncFromModel();
    viewport()->update();
    return;
  }
  viewport()->setCursor(SizingColumnAt(point) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
  if (!(event->buttons() & Qt::LeftButton) && !sheet_->DropDown()) return;
  const std::optional<GridCell> cell = CellAtPoint(point);
  if (!cell) return;
  QPointer<GridWidget> self(this);
  sheet_->MouseMove(cell->col, cell->row, SheetModifiersOf(event->modifiers()));
  if (self) AfterInput();
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (sheet_ == nullptr || event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  const GridModel& grid = sheet_->Grid();
  std::optional<GridCell> cell = CellAtPoint(point);
  if (!cell) {
    // Right of the last column: the heading row under the mouse, for fitting the last column.
    std::optional<GridCell> row_cell = grid.CellAt(0, point.y());
    if (!row_cell) return;
    cell = GridCell{grid.ColCount() - 1, row_cell->row};
  }
  QPointer<GridWidget> self(this);
  sheet_->DoubleClick(cell->col, cell->row, point.x(), point.y(),
                      SheetModifiersOf(event->modifiers()));
  if (self) AfterInput();
}

void GridWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (sheet_ != nullptr && !sheet_->HasFocus()) sheet_->FocusChanged(true);
}

void GridWidget::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // The editor and the pop-up menu are part of the grid: focus moving there keeps the sheet
  // active. So does the menu bar opened from the keyboard (Alt): the Edit menu shows the
  // current cell's pop-up items, which must still be there when one of them is chosen.
  if (sheet_ == nullptr || editor_->hasFocus() || event->reason() == Qt::PopupFocusReason ||
      event->reason() == Qt::MenuBarFocusReason) {
    return;
  }
  sheet_->FocusChanged(false);
}

bool GridWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != editor_ || sheet_ == nullptr)
    return QAbstractScrollArea::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* key_event = static_cast<QKeyEvent*>(event);
    const int key = SheetKeyOf(key_event->key());
    if (key != 0) {
      QPointer<GridWidget> self(this);
      if (sheet_->EditorKeyDown(key, SheetModifiersOf(key_event->modifiers()))) {
        if (self) AfterInput();
        return true;
      }
    }
  } else if (event->type() == QEvent::ShortcutOverride) {
    // Keys the editor uses itself are not menu shortcuts while it is open.
    // The clipboard keys copy and paste the editor's text, not the table's rows.
    auto* key_event = static_cast<QKeyEvent*>(event);
    if (key_event->key() == Qt::Key_Return || key_event->key() == Qt::Key_Enter ||
        key_event->key() == Qt::Key_Delete || key_event->key() == Qt::Key_Escape ||
        key_event->matches(QKeySequence::Copy) || key_event->matches(QKeySequence::Paste) ||
        key_event->matches(QKeySequence::Cut) || key_event->matches(QKeySequence::SelectAll)) {
      event->accept();
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    auto* focus = static_cast<QFocusEvent*>(event);
    if (focus->reason() != Qt::PopupFocusReason && sheet_->Editor().open) {
      // Clicking elsewhere commits what was typed.
      QPointer<GridWidget> self(this);
      sheet_->CommitEditor();
      if (self) AfterInput();
    }
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}
