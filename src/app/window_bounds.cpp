/*
 * Computes the window's bounds for a first start from the work area. It also clamps stored bounds
 * to a minimum size and keeps part of the window inside the work area.
 */
#include "app/window_bounds.h"

#include <algorithm>
#include <cstdint>

WindowBounds FirstStartBounds(const ScreenRect& work_area) {
  WindowBounds bounds;
  // Integer arithmetic truncates the products exactly as the fractions say.
  bounds.width = std::min(kFirstStartWidth, static_cast<int>(int64_t{work_area.Width()} * 9 / 10));
  bounds.height =
      std::min(kFirstStartHeight, static_cast<int>(int64_t{work_area.Height()} * 9 / 10));
  bounds.left = work_area.left + (work_area.Width() - bounds.width) / 2;
  // Example: a work area 800 high at the origin gives a height of min(760, 720) = 720 and a top of
  // 80 * 3 / 10 = 24.
  bounds.top =
      work_area.top + static_cast<int>((int64_t{work_area.Height()} - bounds.height) * 3 / 10);
  return bounds;
}

WindowBounds KeepWindowReachable(const ScreenRect& work_area, const WindowBounds& stored) {
  WindowBounds bounds = stored;
  bounds.width = std::max(stored.width, kMinWindowWidth);
  bounds.height = std::max(stored.height, kMinWindowHeight);
  // The right and bottom limits are applied first, then the left overhang, and the top last, so
  // the title bar wins over the bottom rule on a short work area.
  if (bounds.left > work_area.right - kReachablePixels) {
    bounds.left = work_area.right - kReachablePixels;
  }
  if (bounds.top > work_area.bottom - kReachablePixels) {
    bounds.top = work_area.bottom - kReachablePixels;
  }
  // Example: left -2000 with width 400 on a work area starting at 0 puts the right edge at -1600,
  // below 16. left becomes 16 - 400 = -384, which leaves 16 pixels visible.
  if (bounds.left + bounds.width < work_area.left + kReachablePixels) {
    bounds.left = work_area.left + kReachablePixels - bounds.width;
  }
  if (bounds.top < work_area.top) bounds.top = work_area.top;
  return bounds;
}
