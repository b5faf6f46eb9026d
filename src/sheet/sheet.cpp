/*
 * Sets up and tears down a sheet, maps grid positions to its cells, rebuilds it from its
 * definition and turns event-manager events into repaints, editor commits and answers. Cells sit
 * in one row-major vector of ColCount entries per row. At indexes it unchecked, while Cell and
 * RowAttr end the process on a position outside it. Printer and preview setup fix the scale that
 * Scaled applies to pixel sizes.
 */
#include "sheet/sheet.h"

#include <algorithm>
#include <utility>

#include "base/event_codes.h"
#include "platform/fatal.h"
#include "sheet/canvas_font.h"
#include "sheet/menu_model.h"

Sheet::Sheet(const SheetContext& context, std::string name, const CellCapsule* owner,
             std::optional<InitialChoice> initial, const ImageList* images)
    : context_(context),
      store_(&context.texts),
      name_(std::move(name)),
      initial_(initial),
      images_(images),
      popup_(context, [this](int32_t label) { PopupCommand(label); }),
      stored_widths_(context, name_),
      range_(RangeCells()) {
  if (owner != nullptr) owner_ = *owner;
  // The sheet passes itself as the pointer OnEvent casts back; the destructor unsubscribes with
  // the same pair before the sheet goes.
  context_.events.Subscribe(&Sheet::OnEvent, this);
}

Sheet::~Sheet() {
  // A resize still under way when the sheet closes is not lost.
  SaveChangedColumnWidths();
  context_.events.Unsubscribe(&Sheet::OnEvent, this);
  // Items mirrored from the pop-up menu into the main menu call back into this sheet.
  DestroyPopupMenu();
  context_.events.Send(kEvGoingAway, 0, EvObjectArg(this));
}

void Sheet::SetPrinter(int32_t canvas_ppi, int32_t screen_ppi) {
  target_ = SheetTarget::kPrinter;
  canvas_ppi_ = std::max(canvas_ppi, 1);
  screen_ppi_ = std::max(screen_ppi, 1);
  // The size unit is whole printer pixels per screen pixel, at least 1. For example, 600 ppi over
  // 96 gives 6, and 72 over 96 gives 0, which is raised to 1. scale_ takes the same whole number.
  default_size_ = std::max(canvas_ppi_ / screen_ppi_, 1);
  scale_ = default_size_;
}

void Sheet::SetPreview(int32_t canvas_ppi, int32_t screen_ppi) {
  target_ = SheetTarget::kPreview;
  canvas_ppi_ = std::max(canvas_ppi, 1);
  screen_ppi_ = std::max(screen_ppi, 1);
  default_size_ = 1;
  scale_ = 1.0;
}

int32_t Sheet::Scaled(int32_t pixels) const {
  // Rounds half up for non-negative results: 7 pixels at scale 1.5 is 10.5, which becomes 11.
  return static_cast<int32_t>(pixels * scale_ + 0.5);
}

CellId& Sheet::At(int col, int row) {
  return cells_[static_cast<size_t>(row) * static_cast<size_t>(grid_.ColCount()) +
                static_cast<size_t>(col)];
}

const CellId& Sheet::At(int col, int row) const {
  return cells_[static_cast<size_t>(row) * static_cast<size_t>(grid_.ColCount()) +
                static_cast<size_t>(col)];
}

const CellRecord& Sheet::Cell(int col, int row) const {
  // Fails on an empty cell vector as well as on coordinates outside the grid, so At is only
  // reached with a valid index.
  if (cells_.empty() || !grid_.Contains(col, row)) FatalError("Illegal Cell selection");
  return At(col, row).cell;
}

uint8_t Sheet::CellFlags(int col, int row) const {
  // Called only for its check, which ends the process on a bad position before At indexes the
  // vector.
  Cell(col, row);
  uint8_t flags = At(col, row).flags;
  if (range_.InRange(col, row)) flags |= kCellInRange;
  if (range_.InLine(col, row)) flags |= kCellInLine;
  return flags;
}

const RowAttributes& Sheet::RowAttr(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) FatalError("Illegal Cell selection");
  return rows_[static_cast<size_t>(row)];
}

bool Sheet::IsSelectable(int col, int row) const {
  if (cells_.empty() || !grid_.Contains(col, row) || grid_.IsFixed(col, row)) return false;
  return At(col, row).cell.Selectable();
}

const FontRecord& Sheet::FontOf(const CellRecord& cell) const {
  const FontRecord* font = cell.EffectiveFont();
  return font != nullptr ? *font : default_font_;
}

Colour Sheet::GridColour() const {
  return base_ ? base_->colour : clWindow;
}

int32_t Sheet::TitleHeight() const {
  if (!style_.title) return 0;
  // Without a measuring canvas the text height counts as 0, leaving only the 10 pixels of bevel
  // and padding.
  int32_t text = 0;
  if (measure_ != nullptr)
    text = measure_->TextExtent(*style_.title, ToCanvasFont(style_.title_font)).height;
  // The title's bevel and its padding.
  return text + 2 + 8;
}

SheetPosition Sheet::Position() const {
  const GridCell current = grid_.Current();
  return {current.col, current.row, grid_.LeftCol(), grid_.TopRow()};
}

void Sheet::ScrollTo(int left_col, int top_row) {
  grid_.SetLeftCol(left_col);
  grid_.SetTopRow(top_row);
  if (view_ != nullptr) view_->GeometryChanged();
}

void Sheet::MoveToTopLeft() {
  if (!Built()) return;
  grid_.SetLeftCol(0);
  grid_.SetTopRow(0);
  TrySetCurrent(grid_.Current());
  if (view_ != nullptr) {
    view_->GeometryChanged();
    view_->InvalidateAll();
  }
}

void Sheet::Build() {
  // An open editor belongs to the cells about to go; what the user typed is kept, and so
  // are widths the user changed.
  CloseEditor(true);
  SaveChangedColumnWidths();
  // building_ stays set until the current cell is chosen, so DrawCell draws nothing from the
  // half-made grid.
  building_ = true;
  DestroyPopupMenu();
  button_held_ = false;
  hot_cell_ = {-1, -1};
  // Channel variables start from 0 on every build, so that a rebuilt sheet numbers its
  // repeated blocks as the first build did.
  vars_ = {};
  style_ = ReadStyle(*store_, name_);
  // The hook may change the style ReadStyle produced; it is given the first line of the name +
  // "_Style" entry.
  if (hook_ != nullptr) hook_->AdjustStyle(style_, store_->GetLine(name_ + "_Style", 0), *store_);
  ReadBase();
  MakeCells();
  ChooseCurrent();
  building_ = false;
  if (view_ != nullptr) {
    view_->GeometryChanged();
    view_->InvalidateAll();
  }
  // Looked up again for the new current cell; false leaves it alone unless the grid has the focus.
  UpdatePopupMenu(false);
}

void Sheet::OnEvent(void* self, const Event& event) {
  static_cast<Sheet*>(self)->HandleEvent(event);
}

void Sheet::HandleEvent(const Event& event) {
  const auto argument = static_cast<int32_t>(event.second);
  switch (event.type) {
    case kEvAskCurrentCell:
      // Only the sheet whose pop-up menu asked answers, naming its current cell's record; other
      // sheets hear the same event and stay silent.
      if (popup_.Menu() != nullptr && Built() &&
          event.first == EvObjectArg(popup_.Menu()->RootId())) {
        const GridCell current = grid_.Current();
        context_.events.Answer(nullptr, 0, EvObjectArg(&At(current.col, current.row).cell));
      }
      break;
    case kEvRepaintBound:
      // Each repaint event fills only the key field its flag compares, and the other fields hold
      // their none values. check_category is false, so cells match even when the key's category is
      // kNoCategory.
      RepaintMatching(kRepaintBound, {}, false);
      break;
    case kEvRepaintCategory:
      RepaintMatching(kRepaintCategory, {argument, kNoLabel, 0}, false);
      break;
    case kEvRepaintLabel:
      RepaintMatching(kRepaintLabel, {kNoCategory, argument, 0}, false);
      break;
    case kEvRepaintIndex:
      RepaintMatching(kRepaintIndex, {kNoCategory, kNoLabel, argument}, false);
      break;
    case kEvRepaintIndexUpTo:
      RepaintMatching(kRepaintIndexUpTo, {kNoCategory, kNoLabel, argument}, false);
      break;
    case kEvRepaintIndexFrom:
      RepaintMatching(kRepaintIndexFrom, {kNoCategory, kNoLabel, argument}, false);
      break;
    case kEvCommitEditors:
      CommitEditor();
      break;
    default:
      break;
  }
}
