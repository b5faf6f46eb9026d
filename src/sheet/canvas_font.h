// The font record of the definition language as the canvas takes it.
#pragma once

#include "platform/canvas.h"
#include "sheet/font_spec.h"

inline CanvasFont ToCanvasFont(const FontSpec& spec) {
  CanvasFont font;
  font.charset = spec.charset;
  font.face = spec.face;
  font.height = spec.height;
  font.size = spec.size;
  font.style = spec.style;
  font.pitch = spec.pitch;
  return font;
}
