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

// The size a first start opens at, when no size is saved: wide enough for the navigation tree
// beside the whole overview page of the radio (a caption column and values such as a read's
// port and time in full) and tall enough for the overview's rows, at the desktop's usual fonts.
inline constexpr int kFirstStartWidth = 1100;
inline constexpr int kFirstStartHeight = 760;

// The bounds of the window on a first start: kFirstStartWidth x kFirstStartHeight, each at most
// 90 % of the work area's (truncated), centred across the work area with 30 % of the free
// height above the window.
WindowBounds FirstStartBounds(const ScreenRect& work_area);

// The bounds to give the window for the stored ones: the size grown to the minimum, the top
// edge not above the work area (the title bar stays reachable), and at least kReachablePixels
// of the window inside the work area horizontally and at its bottom edge.
WindowBounds KeepWindowReachable(const ScreenRect& work_area, const WindowBounds& stored);
