#include "gui/qt_screen.h"

#include <QGuiApplication>
#include <QScreen>

ScreenSize QtScreenQuery::PrimaryScreenSize() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return kFallbackScreenSize;
  const QSize size = screen->size();
  if (size.width() <= 0 || size.height() <= 0) return kFallbackScreenSize;
  return {size.width(), size.height()};
}

ScreenRect WorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0, kFallbackScreenSize.width, kFallbackScreenSize.height};
  const QRect area = screen->availableGeometry();
  return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}
