#include "app/window_bounds.h"

#include <algorithm>

WindowBounds KeepWindowReachable(const ScreenRect& work_area, const WindowBounds& stored) {
  WindowBounds bounds = stored;
  bounds.width = std::max(stored.width, kMinWindowWidth);
  bounds.height = std::max(stored.height, kMinWindowHeight);
  if (bounds.left > work_area.right - kReachablePixels) {
    bounds.left = work_area.right - kReachablePixels;
  }
  if (bounds.top > work_area.bottom - kReachablePixels) {
    bounds.top = work_area.bottom - kReachablePixels;
  }
  if (bounds.left + bounds.width < work_area.left + kReachablePixels) {
    bounds.left = work_area.left + kReachablePixels - bounds.width;
  }
  if (bounds.top < work_area.top) bounds.top = work_area.top;
  return bounds;
}
