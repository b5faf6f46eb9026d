/*
 * Builds toolbar entries from the store's "_Body" lines. Each line is parsed as a cell on the base
 * cell read for the name, and row numbers grow after each "/" entry. RefreshStates runs directly
 * or on kEvToolbarStates through the constructor's subscription; it asks the handler quietly about
 * each button and copies its checked, disabled and image state into the entry. ClickEntry hands an
 * enabled button to Build's click or to the handler with Enter.
 */
#include "sheet/toolbar_model.h"

#include <algorithm>

#include "base/event_codes.h"
#include "sheet/cell_capsule.h"
#include "sheet/cell_parser.h"
#include "sheet/cells_entry.h"
#include "sheet/sheet_definition.h"

ToolBarModel::ToolBarModel(const SheetContext& context, std::string name)
    : context_(context), store_(&context.texts), name_(std::move(name)) {
  // The subscription passes this as self; copying is deleted and the destructor unsubscribes, so
  // the registered pointer stays valid for the model's life.
  context_.events.Subscribe(&ToolBarModel::OnEvent, this);
}

ToolBarModel::~ToolBarModel() {
  context_.events.Unsubscribe(&ToolBarModel::OnEvent, this);
}

void ToolBarModel::Build(Click click) {
  click_ = std::move(click);
  // Entries are rebuilt from scratch, so Build may run again; the old entries' records are freed
  // here.
  entries_.clear();
  const std::vector<std::string> lines = ReadEntryLines(*store_, name_ + "_Body");
  base_ = std::make_unique<CellRecord>(ReadBaseCell(*store_, name_));
  int row = 0;
  for (const std::string& line : lines) {
    // The item is the text after the line's first "+"; a line without one is empty.
    const size_t plus = line.find('+');
    const std::string_view item =
        plus == std::string::npos ? std::string_view() : std::string_view(line).substr(plus + 1);
    auto cell = std::make_unique<CellRecord>();
    ParseCell(cell.get(), item, base_.get(), nullptr, false, store_);
    const std::string text = cell->display_text.value_or("");
    ToolEntry entry;
    entry.row = row;
    // Separators and wraps keep an empty cell, which RefreshStates and ClickEntry use to tell them
    // from buttons.
    if (text == "-") {
      entry.kind = ToolEntryKind::kSeparator;
      entry.separator_width = 8;
    } else if (text == "/") {
      entry.kind = ToolEntryKind::kWrap;
      entry.separator_width = 1;
      // The wrap itself stays on the row it ends; only the entries after it get the next row
      // number.
      ++row;
    } else {
      entry.image_index = cell->image_index;
      entry.hint = text;
      entry.cell = std::move(cell);
    }
    entries_.push_back(std::move(entry));
  }
}

int ToolBarModel::RowCount() const {
  // The highest row plus one, at least 1, and 0 without entries: two "/" lines put the wraps on
  // rows 0 and 1, giving 2 rows.
  int rows = 1;
  for (const ToolEntry& entry : entries_) rows = std::max(rows, entry.row + 1);
  return entries_.empty() ? 0 : rows;
}

void ToolBarModel::RefreshStates() {
  for (ToolEntry& entry : entries_) {
    if (!entry.cell) {
      // Non-buttons are reset so they never show as checked; enabled is left as it is.
      entry.check_style = false;
      entry.pressed = false;
      continue;
    }
    CellCapsule capsule;
    capsule.cell = entry.cell.get();
    // The handler set with SetHandler comes first; an empty one falls back to the context's
    // handler.
    RunCellHandler(handler_ ? handler_ : context_.handler, capsule, HandlerMode::kQuiet);
    // The checked flag drives both the check style and the pressed look.
    const bool checked = entry.cell->UserFlag(kUserFlagChecked);
    entry.check_style = checked;
    entry.pressed = checked;
    entry.enabled = !entry.cell->UserFlag(kUserFlagDisabled);
    entry.image_index = entry.cell->image_index;
  }
}

void ToolBarModel::ClickEntry(size_t index) {
  if (index >= entries_.size()) return;
  ToolEntry& entry = entries_[index];
  // Separators, wraps and disabled buttons are ignored; enabled comes from the last RefreshStates
  // and starts true.
  if (!entry.cell || !entry.enabled) return;
  if (click_) {
    // The click may rebuild the toolbar: run a copy.
    const Click click = click_;
    // The entry reference points into entries_, which a rebuild inside the click would clear, so
    // nothing is touched after the call.
    click(entry);
    return;
  }
  CellCapsule capsule;
  capsule.cell = entry.cell.get();
  // Without a click function the handler gets the button's record with the Enter action.
  capsule.action = kActionEnter;
  RunCellHandler(handler_ ? handler_ : context_.handler, capsule, HandlerMode::kQuiet);
}

void ToolBarModel::OnEvent(void* self, const Event& event) {
  if (event.type == kEvToolbarStates) static_cast<ToolBarModel*>(self)->RefreshStates();
}
