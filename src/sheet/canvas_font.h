// The font record of the definition language as the canvas takes it.
#pragma once

#include "platform/canvas.h"
#include "sheet/font_record.h"

inline CanvasFont ToCanvasFont(const FontRecord& record) {
  CanvasFont font;
  font.charset = record.charset;
  font.face = record.face;
  font.height = record.height;
  font.size = record.size;
  font.style = record.style;
  font.pitch = record.pitch;
  return font;
}
