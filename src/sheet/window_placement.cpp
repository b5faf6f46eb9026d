/*
 * Computes dialog rectangles from screen rectangles and a size. PlaceNextToCell puts the window
 * next to a cell and CentreOverForm centres it over a form; each then pushes it back inside the
 * work area.
 */
#include "sheet/window_placement.h"

ScreenRect PlaceNextToCell(const ScreenRect& cell, int32_t width, int32_t height,
                           const ScreenRect& work_area) {
  int32_t top = cell.bottom;
  bool on_work_bottom = false;
  // Example: cell 680 to 700, height 200, work bottom 768: 900 does not fit below, and 480 is not
  // above the work top, so the window goes above at 480.
  if (top + height > work_area.bottom) {
    if (cell.top - height >= work_area.top) {
      top = cell.top - height;
    } else {
      top = work_area.bottom - height;
      on_work_bottom = true;
    }
  }
  int32_t left = cell.left + 8;
  if (left + width > work_area.right) {
    // Left of the cell is tried only when the window was pushed to the work area's bottom, where
    // it can overlap the cell.
    if (on_work_bottom && cell.left - width >= work_area.left) {
      left = cell.left - width;
    } else {
      left = work_area.right - width;
    }
  }
  return {left, top, left + width, top + height};
}

ScreenRect CentreOverForm(const ScreenRect& form, int32_t width, int32_t height,
                          const ScreenRect& work_area) {
  // Integer halving rounds toward zero, so an odd difference leaves the extra pixel on the right
  // or bottom; a window larger than the form starts left of and above it.
  int32_t left = form.left + (form.Width() - width) / 2;
  int32_t top = form.top + (form.Height() - height) / 2;
  if (left + width > work_area.right) left = work_area.right - width;
  if (left < work_area.left) left = work_area.left;
  if (top + height > work_area.bottom) top = work_area.bottom - height;
  if (top < work_area.top) top = work_area.top;
  return {left, top, left + width, top + height};
}
