// Where dialogs and drop-downs opened from a cell go on the screen.
//
// Screen rectangles here follow the window system's convention: right and bottom lie just
// outside the rectangle (width = right - left).
#pragma once

#include <cstdint>

struct ScreenRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const ScreenRect&) const = default;
};

// A window of the given size next to a cell (both in screen coordinates) within the work
// area: below the cell, 8 pixels right of its left edge; above the cell when it does not fit
// below; with its bottom on the work area's bottom when it fits neither. A window that would
// end right of the work area is moved left so that its right edge is the work area's, or,
// when it was put on the work area's bottom and fits left of the cell, so that its right edge
// is the cell's left. Returns the window's rectangle.
ScreenRect PlaceNextToCell(const ScreenRect& cell, int32_t width, int32_t height,
                           const ScreenRect& work_area);

// A window of the given size centred over a form, then kept inside the work area (right and
// bottom edges first, then left and top, so that a window larger than the work area shows
// its top-left part).
ScreenRect CentreOverForm(const ScreenRect& form, int32_t width, int32_t height,
                          const ScreenRect& work_area);
