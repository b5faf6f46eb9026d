/*
 * Lays out and draws a printed page's header and footer. The constructor reads the texts and the
 * font size and derives the text height and gap, which Body and Draw both use, so the body Draw
 * returns is the one Body gives.
 */
#include "print/page_frame.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "sheet/canvas_font.h"

namespace {

constexpr CanvasColour kBlack = 0x000000u;

}  // namespace

PageFrame::PageFrame(TextStore& store, const FontRecord& title_font, std::string title,
                     int32_t pixels_per_inch)
    : title_(std::move(title)),
      program_(store.GetLine("GI_Sys_AppTitleRev", 0)),
      maker_(store.GetLine("GI_Sys_Maker", 0)) {
  const int32_t points = std::atoi(store.GetLine("GI_Sys_Printer_FrameFont", 0).c_str());
  font_ = ToCanvasFont(title_font);
  font_.size = points;
  // Example: 8 points at 600 pixels per inch gives 8*600/72 = 66, so text_height_ is 66 and gap_
  // is int(6.6 + 1) = 7.
  font_.height = -(points * pixels_per_inch / 72);
  font_.style = 0;
  text_height_ = std::abs(font_.height);
  gap_ = static_cast<int32_t>(0.1 * text_height_ + 1);
}

PageRect PageFrame::Body(const PageRect& margins) const {
  // The text, a gap, a bar one gap high and four gaps of room, on each side; with the example
  // above the body starts 66 + 42 pixels below the top margin.
  return {margins.left, margins.top + text_height_ + 6 * gap_, margins.right,
          margins.bottom - text_height_ - 6 * gap_};
}

PageRect PageFrame::Draw(Canvas& canvas, const PageRect& m) const {
  const int32_t b = text_height_;
  const int32_t c = gap_;
  // Right-aligned texts end one pixel left of the right margin.
  const int32_t program_x = m.right - 1 - canvas.TextExtent(program_, font_).width;
  const int32_t title_width = canvas.TextExtent(title_, font_).width;
  // The program's name is drawn only when two text heights of room separate the end of the title
  // from the start of the name.
  const bool program_fits = m.left + title_width + 2 * b <= program_x;
  if (!title_.empty()) {
    const bool title_fits = m.left + title_width < m.right;
    if (!title_fits) canvas.SetClip(CanvasRect{m.left, m.top, m.right - 1, m.top + b});
    canvas.Text(m.left, m.top, title_, font_, kBlack);
    if (!title_fits) canvas.SetClip(std::nullopt);
  }
  if (program_fits) canvas.Text(program_x, m.top, program_, font_, kBlack);
  canvas.FillRect({m.left, m.top + b + c, m.right - 1, m.top + b + 2 * c - 1}, kBlack);

  const int32_t maker_x = m.right - 1 - canvas.TextExtent(maker_, font_).width;
  canvas.Text(maker_x, m.bottom - b - 1, maker_, font_, kBlack);
  canvas.FillRect({m.left, m.bottom - b - 2 * c, m.right - 1, m.bottom - b - c - 1}, kBlack);
  return Body(m);
}
