/*
 * Reads the primary screen's size and work area from QGuiApplication and places windows next to
 * grid cells. When there is no screen, or it reports a zero size, the answers fall back to
 * kFallbackScreenSize. WorkArea turns Qt's width-and-height rectangles into the left, top, right
 * and bottom form, with right and bottom outside, that PlaceNextToCell takes.
 */
#include "gui/qt_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

ScreenSize QtScreenQuery::PrimaryScreenSize() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return kFallbackScreenSize;
  const QSize size = screen->size();
  // A screen reporting zero or negative width or height is treated like no screen, so callers
  // never get an empty size.
  if (size.width() <= 0 || size.height() <= 0) return kFallbackScreenSize;
  return {size.width(), size.height()};
}

ScreenArea QtScreenQuery::PrimaryWorkArea() const {
  const ScreenRect area = WorkArea();
  return {area.left, area.top, area.Width(), area.Height()};
}

ScreenRect WorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0, kFallbackScreenSize.width, kFallbackScreenSize.height};
  const QRect area = screen->availableGeometry();
  // Right and bottom lie one past the area: availableGeometry x 0, y 30, width 1920, height 1050
  // becomes {0, 30, 1920, 1080}.
  return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

void ShowNextToCell(QWidget& window, const QRect& cell) {
  // The window is sized to its contents first, so the placement below works with the size the
  // window will really take.
  window.adjustSize();
  const QSize size = window.sizeHint();
  const ScreenRect placed = PlaceNextToCell(
      {cell.left(), cell.top(), cell.left() + cell.width(), cell.top() + cell.height()},
      size.width(), size.height(), WorkArea());
  window.setGeometry(placed.left, placed.top, size.width(), size.height());
  window.show();
  window.activateWindow();
}
