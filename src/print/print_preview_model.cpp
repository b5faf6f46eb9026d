/*
 * Holds a job's laid-out pages converted from device pixels to screen pixels, along with the page
 * shown and the zoom state. It turns typed page numbers and keys into page moves and passes
 * font-size choices to the paginator. The paginator is shared with the print job, so a size chosen
 * here stays set on it for printing, and the sheets are laid out again.
 */
#include "print/print_preview_model.h"

#include <algorithm>

#include "sheet/sheet.h"

namespace {

// The 64-bit product keeps large values from overflowing, and from_ppi is floored at 1 so a zero
// resolution does not divide by zero. For example, 600 pixels at 600 ppi scaled to 96 ppi gives
// 96; the result is truncated.
int32_t Scale(int32_t value, int32_t to_ppi, int32_t from_ppi) {
  return static_cast<int32_t>(int64_t{value} * to_ppi / std::max(from_ppi, 1));
}

}  // namespace

PrintPreviewModel::PrintPreviewModel(Paginator& paginator, const PageRect& job_margins)
    : paginator_(paginator),
      job_margins_(job_margins),
      screen_ppi_(paginator.ScreenPixelsPerInch()),
      device_ppi_(paginator.Device().PixelsPerInch()) {}

void PrintPreviewModel::AddPages(const std::vector<PageRecord>& pages) {
  // Each record is copied, so the caller's records stay in device pixels.
  for (PageRecord page : pages) {
    page.margins = ScaleRect(page.margins, screen_ppi_, device_ppi_);
    page.extent = ScaleRect(page.extent, screen_ppi_, device_ppi_);
    pages_.push_back(std::move(page));
  }
}

CanvasSize PrintPreviewModel::BitmapSize() const {
  const CanvasSize page = paginator_.Device().PageSize();
  // Each side is at least one pixel, even for a tiny page or a very low screen resolution.
  return {std::max(Scale(page.width, screen_ppi_, device_ppi_), 1),
          std::max(Scale(page.height, screen_ppi_, device_ppi_), 1)};
}

void PrintPreviewModel::GoToPage(int index) {
  // With no pages the upper bound is 0 rather than -1, which keeps clamp's bounds in order. With 3
  // pages, 5 becomes 2 and -1 becomes 0.
  current_ = std::clamp(index, 0, std::max(PageCount() - 1, 0));
}

void PrintPreviewModel::GoToTypedPage(const std::string& text) {
  // " 12ab" yields 12 and shows index 11; "abc" yields 0, and -1 is clamped to the first page. The
  // cap of 1000000 keeps the value within int.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  int64_t number = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = std::min<int64_t>(number * 10 + (text[i] - '0'), 1000000);
  }
  GoToPage(static_cast<int>(number) - 1);
}

bool PrintPreviewModel::AcceptsTypedCharacter(char32_t c) {
  return c == 0x08 || (c >= 0x21 && c <= 0x28) || c == U'.' || (c >= U'0' && c <= U'9');
}

std::string PrintPreviewModel::PageFieldText() const {
  return std::to_string(current_ + 1);
}

std::string PrintPreviewModel::PageTotalText() const {
  // With no pages the total still reads " / 1", matching the single blank page drawn.
  return " / " + std::to_string(std::max(PageCount(), 1));
}

std::string PrintPreviewModel::StatusText() const {
  return " " + std::to_string(current_ + 1) + " / " + std::to_string(std::max(PageCount(), 1));
}

PrintPreviewModel::KeyResult PrintPreviewModel::KeyDown(int key) {
  switch (key) {
    case kKeyPageUp:
      PreviousPage();
      return KeyResult::kConsumed;
    case kKeyPageDown:
      NextPage();
      return KeyResult::kConsumed;
    case kKeyUp:
      if (zoomed_) return KeyResult::kScrollUp;
      PreviousPage();
      return KeyResult::kConsumed;
    case kKeyDown:
      if (zoomed_) return KeyResult::kScrollDown;
      NextPage();
      return KeyResult::kConsumed;
    case kKeyLeft:
      return zoomed_ ? KeyResult::kScrollLeft : KeyResult::kPassOn;
    case kKeyRight:
      return zoomed_ ? KeyResult::kScrollRight : KeyResult::kPassOn;
    default:
      return KeyResult::kPassOn;
  }
}

int PrintPreviewModel::FontSizeItem() const {
  // 10 points gives item 2; sizes outside 8 to 12 map to the nearest end item.
  return std::clamp(FontSize() - kSmallestFontSize, 0, kFontSizeItems - 1);
}

bool PrintPreviewModel::ChooseFontSizeItem(int item) {
  // Item 7 is held to 4 and becomes 12 points.
  const int points = std::clamp(item, 0, kFontSizeItems - 1) + kSmallestFontSize;
  if (points == FontSize()) return false;
  paginator_.SetFontSize(points);
  Repaginate();
  return true;
}

void PrintPreviewModel::Repaginate() {
  std::vector<std::string> sheets;
  // Names are collected once each, in the order of their first page, so the job's sheet order
  // survives the relayout.
  for (const PageRecord& page : pages_) {
    if (std::find(sheets.begin(), sheets.end(), page.sheet) == sheets.end())
      sheets.push_back(page.sheet);
  }
  pages_.clear();
  for (const std::string& sheet : sheets) AddPages(paginator_.LayOutPages(sheet, job_margins_));
  current_ = 0;
}

void PrintPreviewModel::DrawCurrentPage(Canvas& bitmap) {
  const CanvasSize size = BitmapSize();
  // Without pages the blank page is still drawn at the full bitmap size.
  if (pages_.empty()) return Paginator::DrawBlankPage(bitmap, size);
  paginator_.DrawPreviewPage(Page(current_), bitmap, size);
}
