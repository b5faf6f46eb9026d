// What a sheet asks its handler to do: actions with repeats, the in-place editor, the cell
// pop-up menu and repaint requests.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "platform/timer_service.h"
#include "sheet/column_width_store.h"
#include "sheet/menu_model.h"
#include "sheet/sheet.h"

namespace {

constexpr int kFirstRepeatPauseMs = 30;
constexpr int kRepeatPauseStepMs = 6;

}  // namespace

HandlerResult Sheet::CallHandler(CellCapsule& capsule, HandlerMode mode) {
  return RunCellHandler(handler_ ? handler_ : context_.handler, capsule, mode);
}

CellCapsule Sheet::MakeCapsule(int col, int row) {
  CellRecord& cell = const_cast<CellRecord&>(Cell(col, row));
  CellCapsule capsule;
  capsule.owner = owner_ ? &*owner_ : nullptr;
  capsule.cell = &cell;
  capsule.sheet = this;
  capsule.editing_host = target_ == SheetTarget::kScreen ? this : nullptr;
  if (GridCell{col, row} == grid_.Current()) capsule.flags |= kCapsuleSelected;
  if (target_ != SheetTarget::kScreen) capsule.flags |= kCapsulePrinting;
  if (range_.Active()) {
    capsule.range_flags = kRangeActive;
    std::tie(capsule.range_low, capsule.range_high) = range_.Bounds(grid_.Current());
  }
  const CellKey key{cell.category, cell.label, cell.index};
  capsule.repaint = [this, key](uint8_t flags) { RepaintMatching(flags, key); };
  capsule.reopen_editor = [this](const std::string& text, int caret, int length) {
    OpenEditor(text, caret, length, editor_.State().limits);
  };
  return capsule;
}

void Sheet::Action(int col, int row, int code, int argument, const std::string* text) {
  Cell(col, row);
  if (drop_down_) {
    ChooseInDropDown(col, row, code);
    return;
  }
  // Repeats run one after the other; what each asked of the range selection is applied
  // afterwards, the last first, as if each repeat ran inside the action before it.
  struct RangeAsk {
    bool select = false;
    int32_t low = 0;
    int32_t high = 0;
  };
  std::vector<RangeAsk> asks;
  const GridCell acted{col, row};
  std::string committed;
  if (text != nullptr) committed = *text;
  int pause = kFirstRepeatPauseMs;
  for (int repeat = 0;; ++repeat) {
    CellCapsule capsule;
    const int again =
        RunOneAction(col, row, code, argument, text != nullptr ? &committed : nullptr, &capsule);
    asks.push_back(
        {(capsule.range_flags & kRangeRequest) != 0, capsule.range_low, capsule.range_high});
    if (again == 0 || repeat >= kMaxRepeats) break;
    if (pause > 0) {
      if (view_ != nullptr) view_->RepaintNow();
      context_.timers.Sleep(static_cast<uint32_t>(pause));
      pause = std::max(pause - kRepeatPauseStepMs, 0);
    }
    const GridCell current = grid_.Current();
    col = current.col;
    row = current.row;
    code = again;
    argument = 0;
    text = nullptr;
  }
  for (auto ask = asks.rbegin(); ask != asks.rend(); ++ask) {
    if (style_.multi_select != MultiSelectMode::kOff && ask->select) {
      range_.SelectIndexes(grid_.Current(), std::min(ask->low, ask->high),
                           std::max(ask->low, ask->high));
    } else {
      range_.CollapseTo(grid_.Current());
    }
  }
  // The cell acted on shows its new value at once: a key that changes a value (Space on a
  // list) leaves the cursor where it is, so nothing else would repaint it, and a user who
  // sees no change presses the key again and changes the value back.
  InvalidateCellAndFollowers(acted);
  if (grid_.Current() != acted) InvalidateCellAndFollowers(grid_.Current());
  context_.events.Send(kEvCommandStates);
}

int Sheet::RunOneAction(int col, int row, int code, int argument, const std::string* text,
                        CellCapsule* capsule) {
  if (GridCell{col, row} == grid_.Current()) Reselect();
  *capsule = MakeCapsule(col, row);
  capsule->action = code;
  capsule->popup_command = argument;
  if (text != nullptr) {
    capsule->edit_mode = kEditCommit;
    capsule->action = kActionDraw;
    capsule->edit_text = *text;
  }
  const HandlerResult result = CallHandler(*capsule, HandlerMode::kReportChanges);
  if (capsule->move_request) {
    const CellKey& want = capsule->move_to;
    bool moved = false;
    for (int r = 0; r < grid_.RowCount() && !moved; ++r) {
      for (int c = 0; c < grid_.ColCount(); ++c) {
        const CellRecord& cell = At(c, r).cell;
        if (IsSelectable(c, r) && cell.category == want.category && cell.label == want.label &&
            cell.index == want.index) {
          TrySetCurrent({c, r});
          moved = true;
          break;
        }
      }
    }
  }
  if (result == HandlerResult::kConsumed) ClearRange();
  if (result == HandlerResult::kOpenEditor) {
    OpenEditor(capsule->display_text, capsule->caret, capsule->selection_length,
               capsule->editor_limits);
  }
  return capsule->repeat_code;
}

void Sheet::Reselect() {
  // The toolkit leaves a cell that is made current again where it is; only the view follows
  // it. The range selection stays, so that the handler sees it.
  grid_.MakeVisible(grid_.Current());
  UpdatePopupMenu(false);
}

void Sheet::ChooseInDropDown(int col, int row, int code) {
  if (GridCell{col, row} == grid_.Current()) Reselect();
  if (code != kActionEnter && code != kActionExecute) return;
  CellCapsule chosen = MakeCapsule(col, row);
  chosen.action = code;
  // The owner's handler learns the choice: its own cell, with the chosen cell as owner link.
  CellCapsule reply = owner_ ? *owner_ : CellCapsule{};
  reply.owner = &chosen;
  reply.edit_mode = kEditChosen;
  CallHandler(reply, HandlerMode::kReportChanges);
  // The cell that opened the list shows the choice at once (it keeps the cursor).
  if (reply.repaint) reply.repaint(kRepaintSameCell);
  // Hiding the window may free this sheet: nothing of it is touched afterwards.
  const std::function<void()> hide = on_chosen_;
  if (hide) hide();
}

// --- In-place editor ---

void Sheet::OpenEditor(const std::string& text, int caret, int length, const EditorLimits& limits) {
  if (!Built()) return;
  ClearRange();
  const GridCell current = grid_.Current();
  // Scrolled into view first: where the editor goes depends on it.
  grid_.MakeVisible(current);
  const CellRecord& cell = At(current.col, current.row).cell;
  editor_.Open(current, text, caret, length, limits);
  editor_.Place(grid_.CellRectOf(current.col, current.row).value_or(CanvasRect{}),
                cell.VerticalAlign(), FontOf(cell), measure_);
  if (view_ != nullptr) {
    view_->GeometryChanged();
    view_->EditorChanged();
  }
}

void Sheet::CloseEditor(bool commit) {
  if (!editor_.Close()) return;
  const SheetEditor& closed = editor_.State();
  if (view_ != nullptr) {
    view_->EditorChanged();
    view_->InvalidateCell(closed.col, closed.row);
  }
  if (commit && grid_.Contains(closed.col, closed.row)) {
    // A copy: the commit may open the editor again, with new text.
    const std::string text = closed.text;
    Action(closed.col, closed.row, kActionEnter, 0, &text);
  }
}

void Sheet::CommitEditor() {
  CloseEditor(true);
}

void Sheet::CancelEditor() {
  CloseEditor(false);
}

bool Sheet::EditorKeyDown(int key, unsigned modifiers) {
  if (!editor_.IsOpen()) return false;
  ClearStatus();
  switch (key) {
    case kKeyEnter:
      CloseEditor(true);
      return true;
    case kKeyUp:
    case kKeyDown:
      CloseEditor(true);
      shift_held_ = (modifiers & kModShift) != 0;
      MoveCursor(0, key == kKeyUp ? -1 : 1);
      shift_held_ = false;
      return true;
    case kKeyEscape:
      CloseEditor(false);
      return true;
    case kKeyPageUp:
    case kKeyPageDown:
      CloseEditor(true);
      KeyDown(key, modifiers);
      return true;
    default:
      return false;
  }
}

void Sheet::EditorTextChanged(const std::string& text, int caret, int length) {
  editor_.SetText(text, caret, length);
}

// --- Cell pop-up menu ---

void Sheet::DestroyPopupMenu() {
  popup_.Destroy();
}

void Sheet::UpdatePopupMenu(bool force) {
  if (!Built() || building_) return;
  if (!has_focus_ && !force) return;
  const GridCell current = grid_.Current();
  const std::string* found = At(current.col, current.row).cell.PopupMenuName();
  popup_.Show(found != nullptr ? *found : std::string(), handler_);
  context_.events.Send(kEvCommandStates);
}

void Sheet::PopupCommand(int32_t label) {
  if (!Built() || !enabled_) return;
  const GridCell current = grid_.Current();
  Action(current.col, current.row, kActionDraw, label);
}

// --- Repaint requests ---

void Sheet::RepaintMatching(uint8_t flags, const CellKey& key, bool check_category) {
  if (view_ == nullptr || cells_.empty()) return;
  const bool index_ok = !check_category || key.category != kNoCategory;
  const auto matches = [&](const CellRecord& cell) {
    const bool bound = cell.label != kNoLabel;
    const bool by_index = bound && index_ok;
    return ((flags & kRepaintSameCell) && cell.label == key.label && cell.index == key.index) ||
           ((flags & kRepaintCategory) && cell.category == key.category) ||
           ((flags & kRepaintLabel) && cell.label == key.label) ||
           ((flags & kRepaintIndex) && by_index && cell.index == key.index) ||
           ((flags & kRepaintNeighbours) && bound && cell.category == key.category &&
            std::abs(int64_t{cell.index} - key.index) <= 1) ||
           ((flags & kRepaintBound) && bound) ||
           ((flags & kRepaintIndexFrom) && by_index && cell.index >= key.index) ||
           ((flags & kRepaintIndexUpTo) && by_index && cell.index <= key.index);
  };
  // Only what is on show is repainted; the rest is drawn afresh when it scrolls in.
  const int last_col = grid_.LastVisibleCol();
  const int last_row = grid_.LastVisibleRow();
  for (int r = 0; r <= last_row; ++r) {
    if (r >= grid_.FixedRows() && r < grid_.TopRow()) r = grid_.TopRow();
    for (int c = 0; c <= last_col; ++c) {
      if (c >= grid_.FixedCols() && c < grid_.LeftCol()) c = grid_.LeftCol();
      if (matches(At(c, r).cell)) view_->InvalidateCell(c, r);
    }
  }
}
