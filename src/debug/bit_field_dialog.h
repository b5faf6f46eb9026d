// BitFieldDialog: the bit-field dialog without the window. It edits single bits of a value
// that a cell passed when it asked for the dialog (the memory window's byte cells do, on
// Enter), one grid column per bit, and writes the value back through that cell.
//
// The value carries the edited bits at fixed places: column n stands for bit (26 - n), so
// that the eight columns 1-8 of a byte shifted left by 18 bits are its bits 7 to 0. The sheet
// is GI_Sheet_FBitsR of a private overlay of 32 lines that the dialog writes itself
// (OverlayLines): a heading row and a row of bit cells (label CL_FBits, index n) with narrow
// pillars between them. The dialog's own handler runs the bit cells: Space or a click on the
// current cell (the grid's activation code) inverts the bit; a set bit shows the letter "o"
// (draw mode 0) or a filled check mark (draw mode 1). Every other cell goes to the general
// handler.
//
// Applying writes the value once: the opener's cell gets the value's decimal text as a
// chosen value (kEditChosen) through its own sheet's handler, as a choice from a drop-down
// would. OK, kEvCommitEditors and losing the focus apply, unless the dialog was cancelled.
// Cancel, and the opener's sheet going away (kEvGoingAway), close it without writing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/event_manager.h"
#include "base/text_store.h"
#include "platform/canvas.h"
#include "sheet/cell_capsule.h"
#include "sheet/cell_handler.h"
#include "sheet/sheet.h"

class BitFieldDialog {
 public:
  // How a set bit is drawn.
  enum class DrawMode { kLetter = 0, kCheckMark = 1 };

  struct Options {
    int first = 1;  // the first and last column numbers (1-31)
    int last = 8;
    int heading_kind = 6;  // 1-6, see OverlayLines
    DrawMode draw_mode = DrawMode::kLetter;
  };

  // The dialog over the value for the cell of `opener` (the capsule of the cell that asked,
  // copied) in `opener_sheet`, which is written through when the dialog applies; it may go
  // away before, which cancels the dialog. The dialog's sheet works with the services and
  // settings of the opener's context (which must outlive the dialog) and a private overlay.
  // The sheet's other cells run through `general` (empty: the context's handler); its cells
  // are measured on `measure` (none: they keep their widths), which must outlive the dialog.
  // Subscribes to the context's event manager until destroyed.
  BitFieldDialog(Sheet& opener_sheet, const CellCapsule& opener, int32_t value, Options options,
                 CellHandler general = {}, Canvas* measure = nullptr);
  ~BitFieldDialog();
  BitFieldDialog(const BitFieldDialog&) = delete;
  BitFieldDialog& operator=(const BitFieldDialog&) = delete;

  // The 32 lines of the private overlay for the columns first to last. The heading row
  // shows, for each column n: kind 1 n in hexadecimal, 2 n in decimal with 10 as 0, 3 the
  // letter n + 64, 4 the letters A-H, J, L, 5 N-R, T, U, Y, 6 "B" and (last - n), any other
  // kind n in decimal.
  static std::vector<std::string> OverlayLines(int first, int last, int heading_kind);

  // The six corners of the check mark in a cell: a box of 0.7 times the cell's smaller side,
  // centred in it.
  static std::array<CanvasPoint, 6> CheckMarkPoints(const CanvasRect& cell);

  Sheet& SheetModel() { return *sheet_; }
  // The dialog's own handler, which its sheet's cells run through (a view that wraps the
  // sheet's handler wraps this one). Valid while the dialog lives.
  CellHandler Handler();
  int32_t Value() const { return value_; }
  // The bit of column n, and inverting it (the cells repaint). Columns outside 1-26 have
  // no bit: false, and nothing changes.
  bool Bit(int column) const;
  void Toggle(int column);

  // Called once when the dialog is done (applied or cancelled): the window closes. May be
  // empty.
  void SetClosedHandler(std::function<void()> closed) { closed_ = std::move(closed); }
  bool IsDone() const { return done_; }
  bool IsCancelled() const { return cancelled_; }

  // OK, kEvCommitEditors and losing the focus: writes the value through the opener unless
  // the dialog was cancelled or has applied already, then closes.
  void Apply();
  void FocusLost() { Apply(); }
  // Cancel: closes without writing.
  void Cancel();

 private:
  static void OnEvent(void* self, const Event& event);
  HandlerResult Handle(CellCapsule& capsule, HandlerMode mode);
  void Close();

  Sheet* opener_sheet_;
  CellCapsule opener_;
  int32_t value_;
  Options options_;
  CellHandler general_;
  TextStore store_;
  SheetContext context_;
  std::unique_ptr<Sheet> sheet_;
  std::function<void()> closed_;
  bool done_ = false;
  bool cancelled_ = false;
};
