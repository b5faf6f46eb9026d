// The bit-field window: a small borderless window next to a byte cell over the core's
// BitFieldDialog, with its sheet of bit columns above OK and Cancel. The model decides what
// each key and click does and when the value is written; the window applies it on OK, Enter
// and when it loses the focus (a click elsewhere), and cancels on Cancel and Escape.
#pragma once

#include <QFrame>
#include <QPointer>
#include <memory>

#include "debug/bit_field_dialog.h"
#include "gui/qt_canvas.h"

class GridWidget;
class QPushButton;

class BitFieldWindow : public QFrame {
  Q_OBJECT
 public:
  // Opens the dialog for the capsule's bit-editor request (the value in popup.value) of a
  // cell of the sheet, next to the cell's rectangle on the screen; other cells of the dialog
  // run through `general`. `open_before`, the dialog the caller opened before (may be null or
  // done), applies first. Frees itself when done.
  static BitFieldWindow* Open(BitFieldWindow* open_before, Sheet& sheet, const CellCapsule& capsule,
                              const QRect& cell, const SystemPalette& palette, CellHandler general);
  // Whether the dialog is still open (not done and closing).
  bool IsOpen() const { return !closing_; }

  ~BitFieldWindow() override;

  BitFieldDialog& Model() { return *model_; }
  GridWidget* Grid() const { return grid_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  BitFieldWindow(Sheet& sheet, const CellCapsule& capsule, const SystemPalette& palette,
                 CellHandler general);
  void Closed();

  MeasureCanvas measure_;
  std::unique_ptr<BitFieldDialog> model_;
  GridWidget* grid_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool closing_ = false;
};
