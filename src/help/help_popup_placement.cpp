/*
 * Reads the pop-up's opening size from the overlay text store and places a rectangle of that size
 * by a screen point, kept inside the work area.
 */
#include "help/help_popup_placement.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/overlays.h"

namespace {

int32_t OverlayNumber(TextStore& texts, const char* key, int32_t minimum) {
  const std::string line = texts.GetLine(key, 0);
  const long value = std::strtol(line.c_str(), nullptr, 10);
  // strtol gives 0 for text that is no number, which is below either minimum, so it falls back
  // like any out-of-range value.
  if (value < minimum || value > 100000) return minimum;
  return static_cast<int32_t>(value);
}

}  // namespace

HelpPopupSize HelpPopupSizeFromOverlay(TextStore& texts) {
  return {OverlayNumber(texts, "GI_Sys_HtmlHelp_Popup_Width", kMinHelpPopupWidth),
          OverlayNumber(texts, "GI_Sys_HtmlHelp_Popup_Height", kMinHelpPopupHeight)};
}

ScreenRect PlaceHelpPopup(int32_t point_x, int32_t point_y, int32_t width, int32_t height,
                          const ScreenRect& work_area) {
  int32_t left = point_x - width / 2;
  int32_t top = point_y;
  if (top + height > work_area.bottom) {
    // Going above needs room between the work area's top and the point; otherwise the bottom is
    // aligned with the work area's bottom.
    const bool fits_above = height <= point_y - work_area.top && point_y < work_area.bottom;
    top = fits_above ? point_y - height : work_area.bottom - height;
  }
  if (left + width > work_area.right) left = work_area.right - width;
  // Applied after the right-edge clamp, so a window wider than the work area keeps its left edge
  // on the work area's left.
  left = std::max(left, work_area.left);
  top = std::max(top, work_area.top);
  return {left, top, left + width, top + height};
}
