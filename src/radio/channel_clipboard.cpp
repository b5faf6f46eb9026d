/*
 * Copies, pastes, clears and moves blocks of rows of one position category inside an EEPROM image,
 * carrying them as decoded PositionRecord values. ChannelClipboardRecord loads rows from
 * consecutive positions into a vector and stores them back from any start position. It retargets
 * each stored copy to its target image, category and position. ChannelClipboard::RunCommand
 * narrows the capsule's selection to the category's range and dispatches. Copy replaces the
 * clipboard's own rows, while Delete, Insert and Carry work through temporary records and leave
 * those rows alone. Commands that can overwrite rows in use ask first, then post repaints and
 * status text and request a selection or cursor move through the capsule.
 */
#include "radio/channel_clipboard.h"

#include <algorithm>
#include <string>

#include "base/event_codes.h"
#include "base/event_manager.h"
#include "base/overlays.h"
#include "platform/ui_service.h"
#include "radio/label_dispatch.h"

// --- ChannelClipboardRecord ---

void ChannelClipboardRecord::Clear() {
  records_.clear();
  category_ = kPosNone;
  start_ = 0;
}

void ChannelClipboardRecord::CopyFromImage(EepromImage& image, PositionCategory category,
                                           int32_t start, int32_t count) {
  // Clearing first drops any earlier rows, so a count below 1 leaves an empty buffer that still
  // carries the new category and start.
  Clear();
  category_ = category;
  start_ = start;
  if (count < 1) return;
  records_.resize(static_cast<size_t>(count));
  // Row i is read from position start + i: start 5 with count 3 reads positions 5, 6 and 7.
  for (int32_t i = 0; i < count; ++i) LoadRecord(i, image, start + i);
}

void ChannelClipboardRecord::LoadRecord(int32_t index, EepromImage& image, int32_t position) {
  if (index < 0 || index >= count()) return;
  records_[static_cast<size_t>(index)].Load(image, category_, position);
}

bool ChannelClipboardRecord::CanPaste(PositionCategory category) const {
  return category_ != kPosNone && category_ == category;
}

void ChannelClipboardRecord::PasteIntoImage(EepromImage& image, PositionCategory category,
                                            int32_t start, int32_t count) {
  if (!CanPaste(category)) return;
  // Only as many rows as both sides allow are stored: 4 held with count 10 writes 4 rows, and 10
  // held with count 3 writes the first 3.
  const int32_t n = std::min(this->count(), count);
  for (int32_t i = 0; i < n; ++i) StoreRecord(i, image, start + i);
}

void ChannelClipboardRecord::StoreRecord(int32_t index, EepromImage& image,
                                         int32_t position) const {
  if (index < 0 || index >= count()) return;
  // The stored row is a copy that is retargeted, so the buffer itself does not change and can be
  // pasted again elsewhere.
  PositionRecord record = records_[static_cast<size_t>(index)];
  record.image = &image;
  record.category = category_;
  record.position = position;
  record.Store();
}

void ChannelClipboardRecord::FillBlank(PositionCategory category, int32_t count) {
  Clear();
  category_ = category;
  // A blank buffer made with count 0 or less is empty, yet it still reports CanPaste for its
  // category.
  if (count > 0) records_.assign(static_cast<size_t>(count), PositionRecord::Blank(category));
}

// --- ChannelClipboard ---

bool ChannelClipboard::Confirm(const char* key) const {
  // True only for an OK answer; any other answer counts as Cancel.
  return services_.ui.ShowMessage(AppTitle(services_.texts), services_.texts.GetMultiLine(key),
                                  MsgIcon::Warning, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

void ChannelClipboard::Status(const char* key) const {
  PostStatusText(services_.events, services_.texts.GetLine(key, 0));
}

namespace {

// Whether any row first..last holds data. Rows of the channel tables always do; waypoints
// and DSC IDs only while in use.
bool AnyInUse(EepromImage& image, PositionCategory category, int32_t first, int32_t last) {
  PositionRecord record;
  for (int32_t p = first; p <= last; ++p) {
    record.Load(image, category, p);
    if (record.InUse()) return true;
  }
  return false;
}

void StoreBlanks(EepromImage& image, PositionCategory category, int32_t first, int32_t last) {
  if (last < first) return;
  ChannelClipboardRecord blanks;
  // For first 10 and last 12 this stores three blanks, at positions 10, 11 and 12.
  blanks.FillBlank(category, last - first + 1);
  blanks.PasteIntoImage(image, category, first, blanks.count());
}

// Moves rows from..from + count − 1 to to..to + count − 1 (the ranges may overlap).
void MoveRows(EepromImage& image, PositionCategory category, int32_t from, int32_t count,
              int32_t to) {
  if (count < 1) return;
  ChannelClipboardRecord moving;
  // The whole source block is read before anything is written, which keeps overlapping moves
  // correct: from 3, count 4, to 2 reads rows 3-6 and then writes rows 2-5.
  moving.CopyFromImage(image, category, from, count);
  moving.PasteIntoImage(image, category, to, count);
}

void SelectRows(CellCapsule& capsule, int32_t first, int32_t last) {
  // Only the request bit is added; the other range flags stay as they were.
  capsule.range_flags |= kRangeRequest;
  capsule.range_low = first;
  capsule.range_high = last;
}

void MoveCursor(CellCapsule& capsule, int32_t position) {
  capsule.move_request = true;
  capsule.move_to.index = position;
}

}  // namespace

void ChannelClipboard::RunCommand(int32_t command, CellCapsule& capsule,
                                  const PositionRecord& record) {
  if (record.image == nullptr) return;
  EepromImage& image = *record.image;
  const PositionCategory category = record.category;
  const PositionRange range = RangeOf(category);
  const int32_t p = record.position;

  // The selected rows, or the cell's own row, within the category's range.
  Rows rows{p, p};
  // The selection ends may come in either order; min and max put them in order.
  if (capsule.range_flags & kRangeActive) {
    rows.first = std::min(capsule.range_low, capsule.range_high);
    rows.last = std::max(capsule.range_low, capsule.range_high);
  }
  // With range 0-50, a selection of 45-60 becomes 45-50. A selection lying wholly outside the
  // range ends with first above last, and the command is dropped.
  rows.first = std::max(rows.first, range.first);
  rows.last = std::min(rows.last, range.last);
  if (rows.first > rows.last) return;

  // Only Clear, Delete and Insert need the category's clear permission; Copy, Paste and the
  // carries do not.
  const bool may_clear = (range.flags & kRangeMayClear) != 0;
  switch (command) {
    case CL_PMenu_Copy:
      Copy(capsule, image, category, rows);
      break;
    case CL_PMenu_Paste:
      // Paste starts at the cell's own row, not at the selection.
      Paste(capsule, image, category, p, range);
      break;
    case CL_PMenu_Clear:
      if (may_clear && Confirm("GI_AppMess_Conv_Clear")) {
        ClearRows(image, category, rows);
        Status("GI_AppMess_S_Clear");
      }
      break;
    case CL_PMenu_Delete:
      if (may_clear) Delete(capsule, image, category, rows, range);
      break;
    case CL_PMenu_Insert:
      if (may_clear) Insert(capsule, image, category, rows, range);
      break;
    case CL_PMenu_CarryUp:
      // The cell's row is passed as the cursor so that the cursor can follow the moved block.
      Carry(capsule, image, category, rows, range, -1, p);
      break;
    case CL_PMenu_CarryDown:
      Carry(capsule, image, category, rows, range, +1, p);
      break;
    default:
      break;
  }
}

void ChannelClipboard::Copy(CellCapsule& capsule, EepromImage& image, PositionCategory category,
                            Rows rows) {
  // This replaces the clipboard's own rows, so the next Paste uses them.
  CopyFromImage(image, category, rows.first, rows.last - rows.first + 1);
  SelectRows(capsule, rows.first, rows.last);
  Status("GI_AppMess_S_Copy");
}

void ChannelClipboard::Paste(CellCapsule& capsule, EepromImage& image, PositionCategory category,
                             int32_t start, const PositionRange& range) {
  if (!CanPaste(category)) return;
  // Rows never spill past the end of the category.
  const int32_t n = std::min(count(), range.last - start + 1);
  if (n < 1) return;
  const int32_t last = start + n - 1;
  // The question comes only when a target row holds data; Cancel leaves the image unchanged.
  if (AnyInUse(image, category, start, last) && !Confirm("GI_AppMess_Conv_Overwrite")) return;
  PasteIntoImage(image, category, start, n);
  // A one-row paste repaints that row by index; a larger paste repaints by bound.
  if (n == 1) {
    services_.events.Post(kEvRepaintIndex, 0, start);
  } else {
    services_.events.Post(kEvRepaintBound);
  }
  SelectRows(capsule, start, last);
  Status("GI_AppMess_S_Paste");
}

void ChannelClipboard::ClearRows(EepromImage& image, PositionCategory category, Rows rows) {
  StoreBlanks(image, category, rows.first, rows.last);
  // Each cleared row is repainted by its own index.
  for (int32_t p = rows.first; p <= rows.last; ++p) services_.events.Post(kEvRepaintIndex, 0, p);
}

void ChannelClipboard::Delete(CellCapsule& capsule, EepromImage& image, PositionCategory category,
                              Rows rows, const PositionRange& range) {
  const int32_t s = rows.first;
  const int32_t e = rows.last;
  const int32_t end = range.last;
  if (AnyInUse(image, category, s, e) && !Confirm("GI_AppMess_Conv_Delete")) return;
  // The rows below move up over the deleted ones; the freed tail becomes blank.
  if (e < end) MoveRows(image, category, e + 1, end - e, s);
  // The last e - s + 1 rows of the range become blank: rows 48-50 in the example above, or s..end
  // when the block ended there.
  StoreBlanks(image, category, end - (e - s), end);
  // The old selection no longer matches the rows, so both the active and the request bits are
  // dropped and only the cursor moves, to s.
  capsule.range_flags &= static_cast<uint8_t>(~(kRangeActive | kRangeRequest));
  MoveCursor(capsule, s);
  services_.events.Post(kEvRepaintBound);
  Status("GI_AppMess_S_Delete");
}

void ChannelClipboard::Insert(CellCapsule& capsule, EepromImage& image, PositionCategory category,
                              Rows rows, const PositionRange& range) {
  const int32_t s = rows.first;
  const int32_t e = rows.last;
  const int32_t end = range.last;
  // The rows pushed off the end are lost.
  if (AnyInUse(image, category, end - (e - s), end) && !Confirm("GI_AppMess_Conv_Overflow")) {
    return;
  }
  // Rows 10-47 move down to 13-50, and then the block s..e is blanked to make the inserted rows.
  if (e < end) MoveRows(image, category, s, end - e, e + 1);
  StoreBlanks(image, category, s, e);
  services_.events.Post(kEvRepaintBound);
  SelectRows(capsule, s, e);
  Status("GI_AppMess_S_Insert");
}

void ChannelClipboard::Carry(CellCapsule& capsule, EepromImage& image, PositionCategory category,
                             Rows rows, const PositionRange& range, int direction, int32_t cursor) {
  const int32_t s = rows.first;
  const int32_t e = rows.last;
  // A block already at the first row cannot go up, and one at the last row cannot go down.
  if (direction < 0 ? s <= range.first : e >= range.last) return;
  // The row next to the block changes places with the whole block.
  const int32_t neighbour = direction < 0 ? s - 1 : e + 1;
  // Carrying 10-12 up saves row 9, moves 10-12 to 9-11 and stores the saved row at 12. Carrying it
  // down saves row 13, moves 10-12 to 11-13 and stores the saved row at 10.
  ChannelClipboardRecord saved;
  saved.CopyFromImage(image, category, neighbour, 1);
  MoveRows(image, category, s, e - s + 1, s + direction);
  saved.StoreRecord(0, image, direction < 0 ? e : s);
  // The selection and the cursor both shift by one in the carry direction.
  SelectRows(capsule, s + direction, e + direction);
  MoveCursor(capsule, cursor + direction);
  services_.events.Post(kEvRepaintBound);
}
