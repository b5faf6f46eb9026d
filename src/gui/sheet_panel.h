// The sheet area's content: one sheet model with its title bar and grid widget.
//
// The panel owns the sheet model (and the control hook its layout asked) for as long as it
// is shown. A sheet is retired rather than destroyed at once: the model may be in the middle
// of the call that closes it (a command run from one of its cells), so it stops drawing and
// taking input at once and goes away when control is back in the event loop.
#pragma once

#include <QFrame>
#include <memory>

#include "gui/qt_canvas.h"
#include "sheet/cells_entry.h"
#include "sheet/sheet.h"

class GridWidget;
class QLabel;

class SheetPanel : public QFrame {
  Q_OBJECT
 public:
  // Shows a built sheet. hook: the control hook the sheet was laid out with (may be null).
  SheetPanel(std::unique_ptr<cuiSheet> sheet, std::unique_ptr<CellsControlHook> hook,
             const SystemPalette& palette, QWidget* parent = nullptr);
  ~SheetPanel() override;

  cuiSheet& Sheet() { return *sheet_; }
  GridWidget* Grid() const { return grid_; }
  QLabel* Title() const { return title_; }

  // Hides the panel and frees it (and the model) once the current event is done.
  void Retire();

 private:
  std::unique_ptr<CellsControlHook> hook_;
  std::unique_ptr<cuiSheet> sheet_;
  QLabel* title_ = nullptr;
  GridWidget* grid_ = nullptr;
};
