// What a sheet asks its handler to do: actions with repeats, the in-place editor, the cell
// pop-up menu and repaint requests.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "platform/timer_service.h"
#include "sheet/canvas_font.h"
#include "sheet/column_width_store.h"
#include "sheet/menu_model.h"
#include "sheet/sheet.h"

namespace {

constexpr int kFirstRepeatPauseMs = 30;
constexpr int kRepeatPauseStepMs = 6;

// The first n characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, int n) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) {
      if (count == n) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

int CountCharacters(const std::string& text) {
  int n = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
  }
  return n;
}

}  // namespace

std::string ApplyEditorLimits(const std::string& text, const EditorLimits& limits) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < text.size();) {
    // One UTF-8 character: its lead byte and the continuation bytes after it.
    size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) ++end;
    std::string ch = text.substr(i, end - i);
    i = end;
    if (limits.upper_case && ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z') {
      ch[0] = static_cast<char>(ch[0] - 'a' + 'A');
    }
    if (!limits.chars.empty() &&
        (ch.size() != 1 || limits.chars.find(ch[0]) == std::string::npos)) {
      continue;
    }
    if (limits.max_chars > 0 && count >= limits.max_chars) break;
    out += ch;
    ++count;
  }
  return out;
}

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
    OpenEditor(text, caret, length, editor_.limits);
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
  grid_.MakeVisible(current);
  const CellRecord& cell = At(current.col, current.row).cell;
  editor_.open = true;
  editor_.col = current.col;
  editor_.row = current.row;
  editor_.limits = limits;
  editor_.text = FirstCharacters(ApplyEditorLimits(text, limits), kMaxEditorChars);
  const int chars = CountCharacters(editor_.text);
  editor_.caret = std::clamp(caret, 0, chars);
  editor_.selection_length = std::clamp(length, 0, chars - editor_.caret);
  editor_.font = FontOf(cell);
  CanvasRect rect = grid_.CellRectOf(current.col, current.row).value_or(CanvasRect{});
  const int32_t cell_height = rect.bottom - rect.top + 1;
  int32_t line = cell_height;
  if (measure_ != nullptr) line = measure_->TextExtent("", ToCanvasFont(editor_.font)).height;
  if (cell_height > line) {
    switch (cell.VerticalAlign()) {
      case 1:
        rect.top += (cell_height - line) / 2;
        break;
      case 2:
        rect.top = rect.bottom - line - 1;
        break;
      default:
        break;
    }
    rect.bottom = rect.top + line - 1;
  }
  editor_.rect = rect;
  if (view_ != nullptr) {
    view_->GeometryChanged();
    view_->EditorChanged();
  }
}

void Sheet::CloseEditor(bool commit) {
  if (!editor_.open) return;
  editor_.open = false;
  if (view_ != nullptr) {
    view_->EditorChanged();
    view_->InvalidateCell(editor_.col, editor_.row);
  }
  if (commit && grid_.Contains(editor_.col, editor_.row)) {
    const std::string text = editor_.text;
    Action(editor_.col, editor_.row, kActionEnter, 0, &text);
  }
}

void Sheet::CommitEditor() {
  CloseEditor(true);
}

void Sheet::CancelEditor() {
  CloseEditor(false);
}

bool Sheet::EditorKeyDown(int key, unsigned modifiers) {
  if (!editor_.open) return false;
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
  if (!editor_.open) return;
  editor_.text = FirstCharacters(ApplyEditorLimits(text, editor_.limits), kMaxEditorChars);
  const int chars = CountCharacters(editor_.text);
  editor_.caret = std::clamp(caret, 0, chars);
  editor_.selection_length = std::clamp(length, 0, chars - editor_.caret);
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
