// What a sheet's cell looks like, on the screen, on paper and in a print preview.
#include <algorithm>
#include <string_view>
#include <vector>

#include "sheet/canvas_font.h"
#include "sheet/sheet.h"

namespace {

constexpr Colour kWhite = 0xFFFFFFu;
constexpr Colour kBlack = 0x000000u;
constexpr Colour kGrey = 0x808080u;
constexpr Colour kSilver = 0xC0C0C0u;
constexpr Colour kPrintDark = 0x606060u;
// This value is compared as well as drawn: the text turns kClHighlightText only when the
// background is exactly this colour, which happens for a selected cell in a focused sheet or a
// drop-down.
constexpr Colour kClHighlight = 0x8000000Du;
constexpr Colour kClHighlightText = 0x8000000Eu;
constexpr int32_t kErrorImage = 5;
constexpr int32_t kWarningImage = 4;

// Per channel (weight x a + b + round) / (weight + 1), for the tints of the window colour.
Colour Blend(Colour window, Colour text, int weight, int divisor) {
  Colour out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t a = (window >> shift) & 0xFFu;
    const uint32_t b = (text >> shift) & 0xFFu;
    // With window 0xFF, text 0x00, weight 3 and divisor 4, a channel becomes (765 + 0 + 2) / 4 =
    // 191; only the low three bytes are blended, so the top byte of the result is always zero.
    const uint32_t channel =
        (static_cast<uint32_t>(weight) * a + b + static_cast<uint32_t>(divisor / 2)) /
        static_cast<uint32_t>(divisor);
    out |= (channel & 0xFFu) << shift;
  }
  return out;
}

// The result always has at least one view: empty text gives one empty line, and a trailing newline
// gives an empty last line. The views point into text, which must outlive them.
std::vector<std::string_view> SplitLines(const std::string& text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    lines.push_back(
        std::string_view(text).substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

CanvasPoint At(CanvasPoint origin, int32_t x, int32_t y) {
  return {origin.x + x, origin.y + y};
}

// The printed marks: a black X for an error, a white triangle with a black exclamation mark
// for a warning; s is the mark's size, the origin its top-left corner.
void DrawPrintedMark(Canvas& canvas, CanvasPoint o, int32_t s, bool error) {
  // For s = 16: n = 2, h = 8 and q = 15, and the triangle's outline is s / 16 + 1 = 2 wide; the
  // exclamation bar runs from y 5 to 10 and the dot from 12 to 14.
  const int32_t n = s / 8;
  const int32_t h = s / 2;
  const int32_t q = s - 1;
  if (error) {
    canvas.Polygon({At(o, n, 0), At(o, h, h - n), At(o, q - n, 0), At(o, q, n), At(o, h + n, h),
                    At(o, q, q - n), At(o, q - n, q), At(o, h, h + n), At(o, n, q), At(o, 0, q - n),
                    At(o, h - n, h), At(o, 0, n)},
                   kBlack, kBlack, 1);
    return;
  }
  canvas.Polygon({At(o, h, 0), At(o, q, q), At(o, 0, q)}, kWhite, kBlack, s / 16 + 1);
  canvas.Polygon({At(o, h - n, s / 3), At(o, h + n, s / 3), At(o, h + s / 10, 2 * s / 3),
                  At(o, h - s / 10, 2 * s / 3)},
                 kBlack, kBlack, 1);
  const int32_t dot = 3 * s / 4;
  canvas.Polygon({At(o, h - s / 10, dot), At(o, h + s / 10, dot), At(o, h + s / 10, dot + s / 6),
                  At(o, h - s / 10, dot + s / 6)},
                 kBlack, kBlack, 1);
}

}  // namespace

bool Sheet::IsDrawnSelected(int col, int row) const {
  if (cells_.empty() || !grid_.Contains(col, row)) return false;
  const GridCell current = grid_.Current();
  // The checks run in order: the current cell, then a range cell if its slot allows ranges, then
  // the row highlight, which applies only on the current row.
  if (GridCell{col, row} == current) return true;
  const CellId& slot = At(col, row);
  if ((slot.flags & kCellRangeAllowed) && (range_.InRange(col, row) || range_.InLine(col, row))) {
    return true;
  }
  if (row != current.row || (slot.cell.lines & kLinesRowHighlight) == 0) return false;
  if (slot.cell.Selectable()) return true;
  // An unselectable cell with the highlight counts if a run of highlighted cells leads left to a
  // selectable one. With column 0 selectable and columns 1 and 2 highlighted, column 2 is drawn
  // selected; a cell without the highlight breaks the run.
  for (int c = col - 1; c >= 0; --c) {
    const CellRecord& left = At(c, row).cell;
    if (left.Selectable()) return true;
    if ((left.lines & kLinesRowHighlight) == 0) return false;
  }
  return false;
}

std::string Sheet::CellText(int col, int row) {
  const CellRecord& cell = Cell(col, row);
  // An unbound cell shows its own text without calling the handler, and an unset text reads as
  // empty.
  if (cell.label == kNoLabel) return cell.display_text.value_or("");
  CellCapsule capsule = MakeCapsule(col, row);
  // Not drawn on the screen: formatters must not take it for an interactive cell.
  capsule.editing_host = nullptr;
  CallHandler(capsule, HandlerMode::kQuiet);
  return capsule.display_text;
}

std::string Sheet::CellTip(int col, int row) {
  if (building_ || cells_.empty() || !grid_.Contains(col, row)) return "";
  const CellRecord& cell = Cell(col, row);
  std::string shown = cell.display_text.value_or("");
  if (cell.label != kNoLabel) {
    CellCapsule capsule = MakeCapsule(col, row);
    capsule.editing_host = nullptr;
    CallHandler(capsule, HandlerMode::kQuiet);
    // The handler's own tip wins; otherwise its display text is looked up in the tip table below.
    if (!capsule.tip_text.empty()) return capsule.tip_text;
    shown = capsule.display_text;
  }
  // Lines of "text|explanation"; a heading's line breaks count as spaces.
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  std::string table;
  if (shown.empty() || !store_->TryGetMultiLine("GI_Sheet_Tips", &table)) return "";
  // The first line whose part before the first bar equals the shown text gives the tip, and lines
  // without a bar are skipped. When the last line has no newline, from becomes size + 1 and the
  // loop ends.
  size_t from = 0;
  while (from < table.size()) {
    size_t end = table.find('\n', from);
    if (end == std::string::npos) end = table.size();
    const std::string_view line(table.data() + from, end - from);
    const size_t bar = line.find('|');
    if (bar != std::string_view::npos && line.substr(0, bar) == shown) {
      return std::string(line.substr(bar + 1));
    }
    from = end + 1;
  }
  return "";
}

void Sheet::DrawCell(Canvas& canvas, int col, int row, const CanvasRect& given) {
  if (building_ || cells_.empty()) return;
  Cell(col, row);
  if (grid_.ColWidth(col) == 0 || grid_.RowHeight(row) == 0) return;

  // A joined cell is drawn as one with the cells on its left, showing the first one's record.
  CanvasRect rect = given;
  int drawn = col;
  // This widens rect leftwards over each joined column. If columns 2 and 3 both join left, drawing
  // column 3 gives drawn = 1 and a rect that also covers columns 1 and 2.
  while (drawn > 0 && (At(drawn, row).cell.layout & kLayoutJoinLeft)) {
    --drawn;
    rect.left -= grid_.ColWidth(drawn);
  }
  const CellRecord& cell = At(drawn, row).cell;
  // No right rule is drawn inside a joined run, only at its last column.
  const bool right_joined =
      col + 1 < grid_.ColCount() && (At(col + 1, row).cell.layout & kLayoutJoinLeft);
  const bool printing = target_ != SheetTarget::kScreen;
  const bool selected = !printing && IsDrawnSelected(drawn, row);
  const bool plain = cell.colour == clWindow || cell.colour == kWhite;

  const Colour window = canvas.Palette().Resolve(clWindow);
  const Colour window_text = canvas.Palette().Resolve(clWindowText);
  const Colour inactive = Blend(window, window_text, 3, 4);

  // Background.
  Colour background = cell.colour;
  // On paper the background is plain white or dark grey. On screen, an unselected cell, or any
  // cell while the editor is open, may get the current-row tint; a selected cell gets the
  // highlight, or the inactive tint without focus.
  if (printing) {
    background = plain ? kWhite : kPrintDark;
  } else if (!selected || editor_.IsOpen()) {
    if (style_.color_select_line && !drop_down_ && row == grid_.Current().row &&
        !grid_.IsFixed(drawn, row)) {
      background = Blend(window, window_text, 7, 8);
    }
  } else {
    background = has_focus_ || drop_down_ ? kClHighlight : inactive;
  }
  if (background != kWhite)
    canvas.FillRect({rect.left, rect.top, rect.right, rect.bottom}, background);

  // Rules.
  const Colour rule = plain ? (printing ? kBlack : kGrey) : kWhite;
  if (cell.layout & kLayoutBottomRule) {
    canvas.Line({rect.left, rect.bottom}, {rect.right, rect.bottom}, rule, 1);
  }
  if (!right_joined) {
    const int32_t height = rect.bottom - rect.top + 1;
    // Rule 2 is a short stub at the bottom: for a height of 20 it starts 14 below the top.
    if (cell.RightRule() == 1) {
      canvas.Line({rect.right, rect.top}, {rect.right, rect.bottom}, rule, 1);
    } else if (cell.RightRule() == 2) {
      canvas.Line({rect.right, rect.top + height * 7 / 10}, {rect.right, rect.bottom}, rule, 1);
    }
  }

  // Font and its colour.
  const CanvasFont font = ToCanvasFont(FontOf(cell));
  Colour text_colour = FontOf(cell).colour;
  if (!printing && selected && !editor_.IsOpen()) {
    if (background == kClHighlight) {
      text_colour = kClHighlightText;
    } else if (text_colour == clBtnFace || text_colour == inactive || text_colour == kSilver ||
               text_colour == clGrayText) {
      text_colour = clWindow;
    }
  }

  // Text: the handler's for a bound cell, else the cell's own.
  std::string text;
  CellCapsule capsule;
  if (cell.label != kNoLabel) {
    capsule = MakeCapsule(drawn, row);
    // MakeCapsule marks only the current cell as selected, so range and row-highlight cells are
    // marked here too.
    if (selected) capsule.flags |= kCapsuleSelected;
    capsule.canvas = &canvas;
    capsule.rect = rect;
    CallHandler(capsule, HandlerMode::kQuiet);
    text = capsule.display_text;
    if (capsule.text_colour != kOwnTextColour)
      text_colour = static_cast<Colour>(capsule.text_colour);
    // A marked entry of a list (a choice that cannot be used) is greyed.
    if (capsule.colour_index == 3) text_colour = clGrayText;
  } else {
    text = cell.display_text.value_or("");
  }
  // On paper the text is always black, or white on dark grey, whatever the handler chose.
  if (printing) text_colour = background == kPrintDark ? kWhite : kBlack;

  const std::vector<std::string_view> lines = SplitLines(text);
  std::vector<CanvasSize> sizes;
  sizes.reserve(lines.size());
  int32_t total = 0;
  for (const std::string_view line : lines) {
    sizes.push_back(canvas.TextExtent(line, font));
    total += sizes.back().height;
  }
  int32_t y = rect.top + Scaled(1);
  // Alignment 1 centres and 2 puts the text at the bottom; anything else starts one scaled unit
  // below the top. For top 0, bottom 19 and a total height of 14, centring gives y = (20 - 14) / 2
  // = 3.
  if (cell.VerticalAlign() == 1) {
    y = rect.top + (rect.bottom + 1 - rect.top - total) / 2;
  } else if (cell.VerticalAlign() == 2) {
    y = rect.bottom - total - Scaled(1);
  }
  int32_t text_end = rect.left;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t width = sizes[i].width;
    int32_t x = rect.left + Scaled(4);
    if (cell.HorizontalAlign() == 1) {
      x = rect.left + (rect.right + 1 - rect.left - width) / 2;
    } else if (cell.HorizontalAlign() == 2) {
      x = rect.right + 1 - width - Scaled(4);
    }
    // Text wider than the cell starts at its left edge and is clipped at the right.
    x = std::max(x, rect.left);
    if (!lines[i].empty()) {
      // The clip is set only when the line reaches within a pixel of the right edge, and it is
      // cleared right after. Empty lines draw nothing but still move y down, and text_end keeps
      // the rightmost end for the mark.
      const bool fits = x + width + 1 < rect.right;
      if (!fits) canvas.SetClip(rect);
      canvas.Text(x, y, lines[i], font, text_colour);
      if (!fits) canvas.SetClip(std::nullopt);
      text_end = std::max(text_end, x + width);
    }
    y += sizes[i].height;
  }

  // Warning and error marks at the bottom of the cell.
  if (images_ != nullptr && (capsule.flags & (kCapsuleWarning | kCapsuleError))) {
    const bool error = (capsule.flags & kCapsuleError) != 0;
    // On paper the mark is half the cell height; on screen it is the image's own size.
    const int32_t size = printing ? (rect.bottom - rect.top + 1) / 2 : images_->Width();
    int position = capsule.mark_position;
    // Position 0 picks the side away from the text: 1 (left) for right-aligned text, else 3.
    // Position 3 moves the mark left to where the text ends when that is further left, and x never
    // goes left of the cell.
    if (position == 0) position = cell.HorizontalAlign() == 2 ? 1 : 3;
    int32_t x = position == 1 ? rect.left + size / 8 : rect.right - size - 1;
    if (position == 3 && text_end < x) x = text_end;
    x = std::max(x, rect.left);
    if (printing) {
      DrawPrintedMark(canvas, {x, rect.bottom - size - size / 8}, size, error);
    } else {
      canvas.DrawImage(*images_, error ? kErrorImage : kWarningImage, x,
                       rect.bottom - images_->Height() - 1);
    }
  }
}
