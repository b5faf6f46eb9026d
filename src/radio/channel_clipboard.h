// The row clipboard of the tables' pop-up menus: ChannelClipboardRecord, a buffer of decoded rows,
// and ChannelClipboard, the program's one clipboard, which carries out the row commands.
//
// Rows travel as decoded position records (radio/position_record.h), not as raw bytes, so a
// pasted row is encoded into its new position by its table's own store rules, and a paste
// after the image was replaced (a file opened, a clone read) still pastes the values copied.
//
// The commands act within the clipboard range of the row's category (RangeOf): in this
// program only the waypoints (0-50) have a range of more than one row and may be cleared.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cell_tables.h"
#include "radio/cell_host.h"
#include "radio/eeprom_image.h"
#include "radio/position_record.h"
#include "sheet/cell_capsule.h"

// A buffer of rows of one category, as they were read from positions start, start + 1, ...
class ChannelClipboardRecord {
 public:
  ChannelClipboardRecord() = default;
  virtual ~ChannelClipboardRecord() = default;
  ChannelClipboardRecord(const ChannelClipboardRecord&) = default;
  ChannelClipboardRecord& operator=(const ChannelClipboardRecord&) = default;

  // Empties the buffer: no rows, category kPosNone, start 0.
  virtual void Clear();

  // Replaces the content with count rows of the category read from the image, from position
  // start on. A count below 1 leaves the buffer empty but of the category.
  virtual void CopyFromImage(EepromImage& image, PositionCategory category, int32_t start,
                             int32_t count);

  // Reads row `index` of the buffer from the image at the position. An index outside the
  // buffer does nothing.
  virtual void LoadRecord(int32_t index, EepromImage& image, int32_t position);

  // Whether the buffer holds rows of this category (never for kPosNone).
  virtual bool CanPaste(PositionCategory category) const;

  // Stores the rows into the image from position start on: row i at start + i, for i below
  // both the rows held and count. Nothing happens unless CanPaste(category).
  virtual void PasteIntoImage(EepromImage& image, PositionCategory category, int32_t start,
                              int32_t count);

  // Stores row `index` of the buffer into the image at the position, encoded for the
  // buffer's category. An index outside the buffer does nothing.
  virtual void StoreRecord(int32_t index, EepromImage& image, int32_t position) const;

  // Fills the buffer with count blank rows of the category (PositionRecord::Blank): stored,
  // they are the unused form of their rows.
  void FillBlank(PositionCategory category, int32_t count);

  PositionCategory category() const { return category_; }
  int32_t start() const { return start_; }
  int32_t count() const { return static_cast<int32_t>(records_.size()); }
  const std::vector<PositionRecord>& records() const { return records_; }

 private:
  std::vector<PositionRecord> records_;
  PositionCategory category_ = kPosNone;
  int32_t start_ = 0;
};

// The clipboard of the program, created with the main form and alive until the end; it
// starts empty, so nothing can be pasted before the first copy.
//
// RunCommand carries out the pop-up commands on the rows of the capsule's cell:
// - Copy: the selected rows (or the cell's row) within the category's range.
// - Paste: from the cell's row on, never past the end of the category; asks before
//   overwriting rows in use.
// - Clear: after asking, writes blank rows over the selection.
// - Delete, Insert, Carry up, Carry down: move blocks of rows (the pop-up menu keeps these
//   disabled, but they work when called).
// Questions go to the user-interface service (OK / Cancel; only OK goes on). A command that
// was carried out posts its status text (kEvStatusText) and repaint events (kEvRepaintBound or
// kEvRepaintIndex), and asks the sheet to select the rows it worked on through the capsule's range
// answer (kRangeRequest).
class ChannelClipboard : public ChannelClipboardRecord, public RowClipboard {
 public:
  // Asks and reports through the services, which must outlive the clipboard.
  explicit ChannelClipboard(const Services& services) : services_(services) {}

  bool CanPaste(PositionCategory category) const override {
    return ChannelClipboardRecord::CanPaste(category);
  }

  // The record is the row of the capsule's cell, loaded from the working image; commands
  // write into that image. A record without an image, or a command other than those above,
  // does nothing.
  void RunCommand(int32_t command, CellCapsule& capsule, const PositionRecord& record) override;

 private:
  struct Rows {
    int32_t first;
    int32_t last;
  };

  void Copy(CellCapsule& capsule, EepromImage& image, PositionCategory category, Rows rows);
  void Paste(CellCapsule& capsule, EepromImage& image, PositionCategory category, int32_t start,
             const PositionRange& range);
  void ClearRows(EepromImage& image, PositionCategory category, Rows rows);
  void Delete(CellCapsule& capsule, EepromImage& image, PositionCategory category, Rows rows,
              const PositionRange& range);
  void Insert(CellCapsule& capsule, EepromImage& image, PositionCategory category, Rows rows,
              const PositionRange& range);
  void Carry(CellCapsule& capsule, EepromImage& image, PositionCategory category, Rows rows,
             const PositionRange& range, int direction, int32_t cursor);
  // Asks the question of the overlay key with OK and Cancel; true for OK.
  bool Confirm(const char* key) const;
  // Posts line 0 of the overlay key as the status text.
  void Status(const char* key) const;

  const Services& services_;
};
