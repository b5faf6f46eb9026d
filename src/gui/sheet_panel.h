// The sheet area's content: one sheet model with its title bar and grid widget.
//
// The sheet model belongs to the workspace (app/workspace.h), which says when it closes. A
// panel is retired rather than destroyed at once: it may be in the middle of the input that
// closed the sheet, so it stops drawing and forwarding at once and goes away when control is
// back in the event loop.
#pragma once

#include <QFrame>

#include "gui/qt_canvas.h"
#include "sheet/cell_handler.h"
#include "sheet/sheet.h"

class GridWidget;
class QLabel;

class SheetPanel : public QFrame {
  Q_OBJECT
 public:
  // Shows a built sheet, which must stay until the panel is retired; its cells run through
  // `handler` (the workspace's).
  SheetPanel(Sheet& sheet, CellHandler handler, const SystemPalette& palette,
             QWidget* parent = nullptr);
  ~SheetPanel() override;

  Sheet& SheetModel() { return sheet_; }
  GridWidget* Grid() const { return grid_; }
  QLabel* Title() const { return title_; }

  // Hides the panel and frees it (and the model) once the current event is done.
  void Retire();

 private:
  Sheet& sheet_;
  QLabel* title_ = nullptr;
  GridWidget* grid_ = nullptr;
};
