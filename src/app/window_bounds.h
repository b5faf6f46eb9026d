// Where the main window may stand: at least kMinWindowWidth x kMinWindowHeight pixels and
// always reachable inside the desktop's work area, whatever the stored placement says (a
// screen that was removed, a resolution that shrank, a hand-edited settings file).
#pragma once

#include <cstdint>

#include "sheet/window_placement.h"

inline constexpr int kMinWindowWidth = 400;
inline constexpr int kMinWindowHeight = 200;
// How much of the window stays inside the work area at least.
inline constexpr int kReachablePixels = 16;

// A window's outer rectangle: top-left corner and size.
struct WindowBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowBounds&) const = default;
};

// The bounds to give the window for the stored ones: the size grown to the minimum, the top
// edge not above the work area (the title bar stays reachable), and at least kReachablePixels
// of the window inside the work area horizontally and at its bottom edge.
WindowBounds KeepWindowReachable(const ScreenRect& work_area, const WindowBounds& stored);
