// The screen and its work area (the screen less the panels and task bars of the desktop), as
// the toolkit reports them.
#pragma once

#include <QRect>

#include "platform/screen_query.h"
#include "sheet/window_placement.h"

class QtScreenQuery : public ScreenQuery {
 public:
  // The primary screen's size; the fallback size while there is no screen.
  ScreenSize PrimaryScreenSize() const override;
  // The primary screen's available geometry (WorkArea below).
  ScreenArea PrimaryWorkArea() const override;
};

// The primary screen's work area in screen coordinates (right and bottom outside).
ScreenRect WorkArea();

class QWidget;

// Sizes the window to its contents, puts it next to the cell (screen coordinates) by the
// placement rule of cell dialogs (PlaceNextToCell) and shows it activated. The caller still
// gives the focus to the window's own field.
void ShowNextToCell(QWidget& window, const QRect& cell);
