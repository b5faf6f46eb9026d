// The margins of a printed page, read from the overlay in millimetres and converted to the
// printer's pixels.
#pragma once

#include <cstdint>
#include <string>

#include "base/text_store.h"
#include "platform/canvas.h"

// A rectangle on a page (the margins, the body the cells go in, the extent of a page's cells),
// in device pixels. Right and bottom lie just outside it: the width is right - left.
struct PageRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const PageRect&) const = default;
};

// The margins that line 0 of GI_Sys_Printer_Margins gives ("left, top, right, bottom" in
// millimetres) on a page of `page` pixels at `pixels_per_inch`, each truncated to a whole
// pixel. Fields are trimmed of blanks and tabs; a field that is not a number, or a missing
// field, reads as 0 mm. A missing key is the store's fatal lookup failure.
PageRect ReadPageMargins(TextStore& store, int32_t pixels_per_inch, CanvasSize page);

// The same from the margins line itself.
PageRect MarginsFromLine(const std::string& line, int32_t pixels_per_inch, CanvasSize page);

// Scales every coordinate from one resolution to another (integer division: the preview shows
// printer pixels as screen pixels).
PageRect ScaleRect(const PageRect& rect, int32_t to_ppi, int32_t from_ppi);
