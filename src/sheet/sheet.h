// Sheet: a spreadsheet-like grid built from a sheet definition, as a model without a window.
//
// A sheet reads its definition (style, base cell, cells entry) from an overlay store, makes
// one cell record per grid cell, sizes columns and rows to the cells that ask for it, and
// then owns everything the user does with the grid: which cell is current and how keys and
// clicks move it, actions sent to the per-cell handler (with repeats) and what every cell
// draws. Four jobs live in member objects that the sheet drives: the range selection
// (RangeSelection: which cells are marked), the in-place editor (InPlaceEditor: its cell,
// text, caret and place), the cell pop-up menu (SheetPopupMenu) and the stored column widths
// (StoredColumnWidths). The desktop program's grid widget only paints cells through DrawCell
// and forwards input as the calls below; tests drive the same calls.
//
// Channel tables, setting pages, dialogs, drop-down lists and debug windows are all sheets.
// The same sheet can be built for the screen, a printer page or a print preview.
//
// Every sheet subscribes to the event manager while it lives (base/event_codes.h): it
// repaints on kEvRepaintBound to kEvRepaintIndexFrom, commits its editor on kEvCommitEditors
// and answers kEvAskCurrentCell for its pop-up menu. It posts kEvCurrentCellChanged when its
// current cell changes, sends kEvStatusText (to clear the status text), kEvCommandStates,
// kEvUnmirror and kEvMirror (its pop-up menu), and kEvGoingAway when it goes away.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event_manager.h"
#include "base/text_store.h"
#include "platform/canvas.h"
#include "sheet/cell_capsule.h"
#include "sheet/cell_handler.h"
#include "sheet/cell_record.h"
#include "sheet/cells_entry.h"
#include "sheet/grid_model.h"
#include "sheet/in_place_editor.h"
#include "sheet/range_selection.h"
#include "sheet/sheet_context.h"
#include "sheet/sheet_popup_menu.h"
#include "sheet/sheet_style.h"
#include "sheet/stored_column_widths.h"

class MenuModel;

// Keys as the grid and the editor forward them: the desktop system's virtual key codes, so
// that function key n arrives as 0x6F + n and its action code is the key code times 256.
enum SheetKey : int {
  kKeyBack = 0x08,
  kKeyTab = 0x09,
  kKeyEnter = 0x0D,
  kKeyEscape = 0x1B,
  kKeyPageUp = 0x21,
  kKeyPageDown = 0x22,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyF1 = 0x70,
  kKeyF12 = 0x7B,
};

// Modifier bits held with a key or a click.
inline constexpr unsigned kModShift = 1;
inline constexpr unsigned kModCtrl = 2;
inline constexpr unsigned kModAlt = 4;

enum class MouseButton { kLeft, kRight, kMiddle };

// Where the sheet is drawn: the screen, a printer page, or a preview bitmap of a page (drawn
// as printed, at screen scale).
enum class SheetTarget { kScreen, kPrinter, kPreview };

// A position the next build restores: current cell, first scrolled column and row. -1: unset.
struct SheetPosition {
  int col = -1;
  int row = -1;
  int left_col = -1;
  int top_row = -1;
  bool operator==(const SheetPosition&) const = default;
};

// The cell a drop-down makes current at its build: the first selectable cell with this label
// and this index (value).
struct InitialChoice {
  int32_t label = kNoLabel;
  int32_t value = 0;
};

// What the sheet asks of the widget that shows it. Every call may be ignored; a sheet without
// a view works the same.
class SheetView {
 public:
  virtual ~SheetView() = default;
  // A cell's look may have changed.
  virtual void InvalidateCell(int col, int row) {
    (void)col;
    (void)row;
  }
  virtual void InvalidateAll() {}
  // Paint what is invalid now (before the pause between repeated actions).
  virtual void RepaintNow() {}
  // Sizes, fixed parts, scroll position, enabled state or title changed.
  virtual void GeometryChanged() {}
  // The editor opened, closed, moved or got new text.
  virtual void EditorChanged() {}
  // Open the cell pop-up menu (PopupMenu()) at a client point.
  virtual void ShowPopupMenu(int32_t x, int32_t y) {
    (void)x;
    (void)y;
  }
};

// The bits of Sheet::CellFlags. A cell keeps kCellRangeAllowed itself; the other two are the
// range selection's.
inline constexpr uint8_t kCellRangeAllowed = 0x01;  // may take part in a range selection
inline constexpr uint8_t kCellInRange = 0x02;       // selected in a range
inline constexpr uint8_t kCellInLine = 0x04;        // part of a selected line (line mode)
// CellId: one grid cell.
struct CellId {
  CellRecord cell;
  uint8_t flags = 0;  // kCellRangeAllowed or nothing
};

// RowAttributes: where a row came from.
struct RowAttributes {
  int line = 0;               // the cells entry line it was made from
  bool range_allowed = true;  // in a "SelectON" part
};

class Sheet {
 public:
  // Longest text of the in-place editor, in characters.
  static constexpr int kMaxEditorChars = InPlaceEditor::kMaxChars;
  // Repetitions of one action beyond this stop: a handler that asks for ever would hang.
  static constexpr int kMaxRepeats = 10000;
  // Rows moved by Page Up and Page Down.
  static constexpr int kPageRows = 10;

  // A sheet named name read from the context's text store; it sends and hears the events of
  // the context's event manager. The context must outlive it. owner: the capsule of
  // the cell whose dialog or drop-down this sheet is (copied; null for an ordinary sheet).
  // initial: the cell a drop-down makes current. images: marks for warnings and errors (not
  // owned; may be null). Subscribes to the event manager; Build makes the cells.
  Sheet(const SheetContext& context, std::string name, const CellCapsule* owner = nullptr,
        std::optional<InitialChoice> initial = std::nullopt, const ImageList* images = nullptr);
  // Stores a width change not yet stored, unsubscribes, removes its pop-up menu
  // (kEvUnmirror) and sends kEvGoingAway with this sheet, so that drop-downs opened from it
  // close.
  ~Sheet();
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  // The context the sheet was made with: a dialog opened from the sheet makes its own
  // models with the same services.
  const SheetContext& Context() const { return context_; }

  // --- Set-up (before Build; Build may be called again at any time) ---
  void SetView(SheetView* view) { view_ = view; }
  // The canvas columns and rows are measured on (the widget's, the printer's or the preview
  // bitmap's). Without one, nothing grows to fit its text.
  void SetMeasureCanvas(Canvas* canvas) { measure_ = canvas; }
  // The handler actions and bound cells go to; empty: the context's handler.
  void SetHandler(CellHandler handler) { handler_ = std::move(handler); }
  // Control words of the sheet kind (not owned; may be null).
  void SetControlHook(CellsControlHook* hook) { hook_ = hook; }
  // Printing: canvas_ppi is the resolution of the canvas the cells are drawn on.
  void SetPrinter(int32_t canvas_ppi, int32_t screen_ppi);
  void SetPreview(int32_t canvas_ppi, int32_t screen_ppi);
  // A base font height in pixels instead of the user's font size percentage; 0: none.
  void SetBaseFontHeight(int32_t height) { base_font_height_ = height; }
  void SetSavedPosition(const SheetPosition& position) { saved_ = position; }
  void SetDropDownMode(bool on) { drop_down_ = on; }
  // Drop-downs without scroll bars wrap single cursor steps around.
  void SetScrollBars(bool on) { scroll_bars_ = on; }
  // The next build deletes every stored column width of the sheets in GI_CellWidthRegList.
  void ResetColumnWidths() { reset_widths_ = true; }
  // Called after a choice in a drop-down was passed on: the drop-down's window hides.
  void SetChosenHandler(std::function<void()> chosen) { on_chosen_ = std::move(chosen); }
  void SetAuxCaption(std::string text) { aux_caption_ = std::move(text); }
  const std::string& AuxCaption() const { return aux_caption_; }

  // (Re)builds everything from the definition. Faults of the definition are fatal.
  void Build();

  // --- What the widget shows ---
  const std::string& Name() const { return name_; }
  const SheetStyle& Style() const { return style_; }
  std::optional<std::string> TitleText() const { return style_.title; }
  bool IsPrintable() const { return style_.printable; }
  SheetTarget Target() const { return target_; }
  bool DropDown() const { return drop_down_; }
  bool ScrollBars() const { return scroll_bars_; }
  double Scale() const { return scale_; }
  // Height of the title bar (text height of the title font + 2 + 8); 0 without a title.
  int32_t TitleHeight() const;

  const GridModel& Grid() const { return grid_; }
  int Columns() const { return grid_.ColCount(); }
  int Rows() const { return grid_.RowCount(); }
  // The grid's background: the base cell's colour.
  Colour GridColour() const;
  const CellRecord& BaseCell() const { return *base_; }
  // False when no cell can be current: a display-only sheet.
  bool Enabled() const { return enabled_; }
  bool Built() const { return !cells_.empty(); }

  // The cell record at (col, row). Outside the grid or before the build: the fatal "Illegal
  // Cell selection".
  const CellRecord& Cell(int col, int row) const;
  // The cell's kCellRangeAllowed with its kCellInRange and kCellInLine of the range selection.
  // Outside the grid or before the build: the fatal "Illegal Cell selection".
  uint8_t CellFlags(int col, int row) const;
  const RowAttributes& RowAttr(int row) const;
  // Selectable: outside the fixed part and marked "S".
  bool IsSelectable(int col, int row) const;
  bool IsDrawnSelected(int col, int row) const;
  GridCell Current() const { return grid_.Current(); }
  SheetPosition Position() const;

  // The widths of all columns (or heights of rows) plus the frame around the grid.
  int64_t FullWidth(int32_t frame) const { return grid_.TotalWidth() + frame; }
  int64_t FullHeight(int32_t frame) const { return grid_.TotalHeight() + frame; }

  // The size of the area the widget shows the cells in. A sheet styled FillLastCol widens its
  // last column to the area's right edge (see SheetStyle::fill_last_col).
  void SetClientSize(int32_t width, int32_t height);
  // Scrolls (the widget's scroll bars).
  void ScrollTo(int left_col, int top_row);
  // Scrolls to the first column and row and makes the first selectable cell current again.
  void MoveToTopLeft();

  // Draws one cell on the canvas in the given rectangle (canvas coordinates, right and bottom
  // inclusive); nothing while building or for a cell of zero size.
  void DrawCell(Canvas& canvas, int col, int row, const CanvasRect& rect);
  // The text the cell shows (the handler's for a bound cell), lines joined by "\n".
  std::string CellText(int col, int row);
  // The tooltip of a cell: why it is marked or greyed when its handler says so, else the
  // explanation the overlay's GI_Sheet_Tips gives for the text the cell shows (a heading such
  // as "Use", a value such as "Use P"); empty when there is none.
  std::string CellTip(int col, int row);

  // --- Input ---
  void KeyDown(int key, unsigned modifiers);
  // A typed character (Enter 13, Backspace 8 and Space 32 included): an action on the
  // current cell.
  void Char(int code);
  void MouseDown(MouseButton button, int col, int row, unsigned modifiers, int32_t x = 0,
                 int32_t y = 0);
  void MouseUp(MouseButton button, int col, int row, unsigned modifiers);
  void MouseMove(int col, int row, unsigned modifiers);
  // (x, y): the client point, for the column-border test of auto-fit.
  void DoubleClick(int col, int row, int32_t x, int32_t y, unsigned modifiers);
  void FocusChanged(bool focused);
  bool HasFocus() const { return has_focus_; }
  // The widget's own cell change (a click, scroll-bar keys): true when allowed and done.
  bool SelectCell(int col, int row);
  // Runs an action on a cell; text: an editor commit. Used by keys, clicks, pop-up commands
  // and the editor, and by callers that act on a cell directly.
  void Action(int col, int row, int code, int argument, const std::string* text = nullptr);

  // --- Column widths ---
  // Column widths are stored in the settings when the user has changed them: at the end of
  // a resize, after an auto-fit, and when the sheet is rebuilt or closes with a change not
  // yet stored; never on a build alone. Each store is one write of every stored column.
  //
  // The user is resizing a column (a drag calls this on every mouse move): kept within
  // limits; stored by EndColumnResize or when the sheet closes.
  void SetColumnWidth(int col, int32_t width);
  // A row's height (a print preview fits its rows to the printed page); rows are not stored.
  void SetRowHeight(int row, int32_t height);
  // The user let go of the column border: the widths are stored if they changed.
  void EndColumnResize();
  // Widest text of the column (handler texts for bound cells) plus margins; kept within
  // limits and stored.
  void AutoFitColumn(int col);
  void LoadColumnWidths();
  // Writes the widths of the stored columns (those whose first non-fixed cell is
  // selectable) of a screen sheet listed in GI_CellWidthRegList, in one write.
  void SaveColumnWidths();

  // --- Range selection ---
  bool RangeActive() const { return range_.Active(); }
  GridCell Anchor() const { return range_.Anchor(); }
  // Unmarks every cell and ends the range (the view repaints when one ended).
  void ClearRange() { range_.Clear(); }

  // --- In-place editor ---
  const SheetEditor& Editor() const { return editor_.State(); }
  // Opens the editor on the current cell; the text is held to the limits.
  void OpenEditor(const std::string& text, int caret, int length, const EditorLimits& limits = {});
  // A key in the editor; true when the sheet took it, false when the editor handles it.
  bool EditorKeyDown(int key, unsigned modifiers);
  // The editor's text and selection after the user typed (held at kMaxEditorChars and to the
  // editor's limits).
  void EditorTextChanged(const std::string& text, int caret, int length);
  void CommitEditor();
  void CancelEditor();

  // --- Cell pop-up menu ---
  MenuModel* PopupMenu() const { return popup_.Menu(); }
  const std::string& PopupMenuName() const { return popup_.Name(); }
  // Looks up the current cell's pop-up menu; rebuilds it when its name changed. Only while
  // the grid has the focus unless forced.
  void UpdatePopupMenu(bool force);
  // A pop-up item was chosen: action 0 with the item's label on the current cell.
  void PopupCommand(int32_t label);

  // Calls the handler as the sheet does (its own or the context's).
  HandlerResult CallHandler(CellCapsule& capsule, HandlerMode mode);
  // A capsule for a cell of this sheet as actions and draws fill it.
  CellCapsule MakeCapsule(int col, int row);
  // Repaints the cells matching the flag bits compared with the key (see the repaint
  // callback of the capsule). check_category: bits 3, 6, 7 need key.category != none.
  void RepaintMatching(uint8_t flags, const CellKey& key, bool check_category = true);

 private:
  static void OnEvent(void* self, const Event& event);
  void HandleEvent(const Event& event);

  // Build steps (sheet_layout.cpp).
  void ReadBase();
  void MakeCells();
  void MeasureCell(int col, int row);
  void ChooseCurrent();
  void LimitColumnWidths();
  // With FillLastCol on the screen: the last column as wide as its own width or the room the
  // other columns leave in the client area, whichever is more.
  void FillLastColumn();
  // SaveColumnWidths when the user changed a width since the widths were last stored.
  void SaveChangedColumnWidths();

  // Position (sheet_input.cpp).
  bool TrySetCurrent(GridCell cell);
  void MoveCursor(int dx, int dy);
  std::optional<GridCell> StraightSearch(GridCell from, int dx, int dy, bool single) const;
  std::optional<GridCell> NearestSearch(GridCell from, int dx, int dy) const;
  void ScrollBackIfFirst();
  std::optional<GridCell> SelectableForClick(int col, int row) const;
  // A click on a row's heading (its number in the fixed columns) stands for the row: its first
  // selectable cell; none for any other cell or a row without one.
  std::optional<GridCell> RowHeadingTarget(int col, int row) const;
  // Where a left click or a drag on the cell moves the cursor: the cell itself, or for a row
  // heading the row's first selectable cell.
  GridCell ClickTarget(int col, int row) const;
  void ClearStatus();
  void InvalidateRow(int row);
  void InvalidateCellAndFollowers(GridCell cell);
  // What the range selection asks of this sheet's cells and view (called by the constructor;
  // the functions hold this sheet).
  RangeSelection::Cells RangeCells();

  // Actions (sheet_actions.cpp).
  void Reselect();
  void ChooseInDropDown(int col, int row, int code);
  int RunOneAction(int col, int row, int code, int argument, const std::string* text,
                   CellCapsule* capsule);
  void CloseEditor(bool commit);
  void DestroyPopupMenu();

  CellId& At(int col, int row);
  const CellId& At(int col, int row) const;
  const FontRecord& FontOf(const CellRecord& cell) const;
  int32_t Scaled(int32_t pixels) const;

  const SheetContext& context_;
  TextStore* store_;
  std::string name_;
  std::optional<CellCapsule> owner_;
  std::optional<InitialChoice> initial_;
  const ImageList* images_;
  SheetPopupMenu popup_;  // the current cell's pop-up menu
  StoredColumnWidths stored_widths_;
  CellHandler handler_;
  CellsControlHook* hook_ = nullptr;
  SheetView* view_ = nullptr;
  Canvas* measure_ = nullptr;
  std::function<void()> on_chosen_;
  std::string aux_caption_;

  SheetTarget target_ = SheetTarget::kScreen;
  int32_t canvas_ppi_ = 96;
  int32_t screen_ppi_ = 96;
  double scale_ = 1.0;
  int32_t default_size_ = 1;
  int32_t base_font_height_ = 0;
  SheetPosition saved_;
  bool drop_down_ = false;
  bool scroll_bars_ = true;

  SheetStyle style_;
  std::unique_ptr<CellRecord> base_;
  FontRecord default_font_;  // for cells without a font anywhere in their chain
  ChannelVars vars_{};
  std::vector<RowAttributes> rows_;
  std::vector<CellId> cells_;
  GridModel grid_;
  int first_sel_col_ = -1;
  int first_sel_row_ = -1;

  GridCell remembered_;   // the last keyboard move's cell
  RangeSelection range_;  // sized to the grid by each build
  bool button_held_ = false;
  bool shift_held_ = false;
  bool building_ = false;
  bool enabled_ = false;
  bool has_focus_ = false;
  bool reset_widths_ = false;
  bool loading_widths_ = false;
  bool widths_unsaved_ = false;  // the user changed a width since the widths were stored
  // The last column's own width (measured, stored or the user's) under FillLastCol; what is
  // stored for it, never the width filled in.
  int32_t last_col_width_ = 0;

  InPlaceEditor editor_;
  GridCell hot_cell_{-1, -1};
};
