// Where the "Help on this item" pop-up goes: next to the mouse (or, for F1, the cell), inside
// the work area of the screen, at the size it has.
#pragma once

#include <cstdint>

#include "base/text_store.h"
#include "sheet/window_placement.h"

// The pop-up's size when it first opens, from the overlay: GI_Sys_HtmlHelp_Popup_Width and
// GI_Sys_HtmlHelp_Popup_Height (line 0 of each, decimal). A value that is no number, or
// smaller than kMinHelpPopupWidth / kMinHelpPopupHeight, gives that minimum, so that a bad
// overlay line never makes a window nobody can see.
inline constexpr int32_t kMinHelpPopupWidth = 160;
inline constexpr int32_t kMinHelpPopupHeight = 100;
struct HelpPopupSize {
  int32_t width = 0;
  int32_t height = 0;
};
HelpPopupSize HelpPopupSizeFromOverlay(TextStore& texts);

// The pop-up's rectangle for a window of the given size and the point it belongs to (the
// mouse), in screen coordinates:
// - centred on the point horizontally and with its top at the point;
// - when its bottom would pass the work area's bottom, it goes above the point if it fits
//   between the work area's top and the point (and the point is inside the work area),
//   otherwise its bottom is put on the work area's bottom;
// - when its right edge would pass the work area's right edge, it is put there;
// - it never starts left of the work area or above it, so that its title bar can always be
//   reached (a window larger than the work area shows its top-left part).
// The size never changes.
ScreenRect PlaceHelpPopup(int32_t point_x, int32_t point_y, int32_t width, int32_t height,
                          const ScreenRect& work_area);
