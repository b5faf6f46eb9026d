/*
 * Copies or clears a cell record's fields before a cell description is applied, packs eight user
 * flags into two bytes, and finds the font and pop-up menu by walking up the parent chain.
 */
#include "sheet/cell_record.h"

void CellRecord::ResetFrom(const CellRecord* model) {
  parent = model;
  font.reset();
  popup_menu.reset();
  if (model != nullptr) {
    category = model->category;
    label = model->label;
    index = model->index;
    event_text = model->event_text;
    image_index = model->image_index;
    layout = model->layout;
    lines = model->lines;
    more_user_flags = model->more_user_flags;
    colour = model->colour;
    display_text = model->display_text;
    return;
  }
  label = kNoLabel;
  // A text left from the cell parsed before would be taken for this cell's own.
  event_text.reset();
  image_index = -1;
  layout = 0;
  lines = 0;
  more_user_flags = 0;
  colour = clWindow;
}

bool CellRecord::UserFlag(int d) const {
  // Flags 0 to 3 sit in the high half of lines, above the kLines* bits: flag 2 is bit 6, mask
  // 0x40.
  if (d >= 0 && d < 4) return (lines >> (4 + d)) & 1;
  // Flags 4 to 7 sit in bits 0 to 3 of more_user_flags: flag 5 is bit 1.
  if (d >= 4 && d < 8) return (more_user_flags >> (d - 4)) & 1;
  return false;
}

void CellRecord::SetUserFlag(int d, bool on) {
  uint8_t* bits = nullptr;
  int bit = 0;
  if (d >= 0 && d < 4) {
    bits = &lines;
    bit = 4 + d;
  } else if (d >= 4 && d < 8) {
    bits = &more_user_flags;
    bit = d - 4;
  } else {
    return;
  }
  // Flag 6 gives bit 2 of more_user_flags, mask 0x04; clearing ANDs with ~mask, so the other seven
  // bits stay as they were.
  const auto mask = static_cast<uint8_t>(1u << bit);
  *bits = on ? static_cast<uint8_t>(*bits | mask) : static_cast<uint8_t>(*bits & ~mask);
}

const std::string* CellRecord::PopupMenuName() const {
  // Tries this record, then its parent, and so on up to a null parent; the first own value wins.
  // ResetFrom clears the own value, so a cell without one reaches the base cell's.
  for (const CellRecord* cell = this; cell != nullptr; cell = cell->parent) {
    if (cell->popup_menu) return &*cell->popup_menu;
  }
  return nullptr;
}

const FontRecord* CellRecord::EffectiveFont() const {
  for (const CellRecord* cell = this; cell != nullptr; cell = cell->parent) {
    if (cell->font) return &*cell->font;
  }
  return nullptr;
}
