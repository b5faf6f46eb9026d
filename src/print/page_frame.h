// The header and footer of a printed page.
//
// The header holds the sheet's title at the top left and the program's name and revision
// (GI_Sys_AppTitleRev) at the top right, above a black bar; the footer holds the maker's
// name (GI_Sys_Maker) at the bottom right, below a black bar. Their font is the sheet's title
// font at the size of GI_Sys_Printer_FrameFont in points, plain and black. The cells go in
// the body between the two bars.
#pragma once

#include <cstdint>
#include <string>

#include "base/text_store.h"
#include "platform/canvas.h"
#include "print/page_margins.h"
#include "sheet/font_record.h"

class PageFrame {
 public:
  // The frame of a sheet with this title font and title (empty: none) on a surface of
  // pixels_per_inch. Reads its texts and font size from the store; a missing key is the
  // store's fatal lookup failure.
  PageFrame(TextStore& store, const FontRecord& title_font, std::string title,
            int32_t pixels_per_inch);

  // The frame font's height in pixels (b) and the gap between text and bar (c): the bar
  // below the header runs from top + b + c to top + b + 2c.
  int32_t TextHeight() const { return text_height_; }
  int32_t Gap() const { return gap_; }
  const CanvasFont& Font() const { return font_; }

  // Where the cells go inside the margins: below the header and above the footer, each
  // with its bar and room around it.
  PageRect Body(const PageRect& margins) const;

  // Draws header and footer inside the margins and returns the body. The program's name is
  // left out when it would run into the title, and the title is cut at the right margin.
  PageRect Draw(Canvas& canvas, const PageRect& margins) const;

 private:
  std::string title_;
  std::string program_;
  std::string maker_;
  CanvasFont font_;
  int32_t text_height_ = 0;
  int32_t gap_ = 0;
};
