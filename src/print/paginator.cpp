/*
 * Turns a named sheet into printed pages. Pass builds the sheet at the device's resolution under
 * the job's print font and splits it into column and row bands once. It then measures each page,
 * rebuilding it with a smaller font while it overflows, and either records it or draws its frame
 * and cells on the device. The abort, page-started and page-failed flags outlast a pass, so the
 * passes of a document share them; StartDocument must run before a document's first page, as
 * PrintDocument does. DrawPreviewPage redraws a recorded page at screen resolution.
 */
#include "print/paginator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "print/page_frame.h"
#include "sheet/column_width_store.h"
#include "sheet/sheet_style.h"

namespace {

constexpr CanvasColour kWhite = 0xFFFFFFu;
constexpr CanvasColour kBlack = 0x000000u;

// The sheets scale their stored column widths on paper by the print font; the size in force
// during a build is the job's, whatever the main window set.
class PrinterFontScope {
 public:
  // The constructor saves the current size before overwriting it, and the destructor puts it back
  // however the scope is left; copying is deleted so the restore happens once.
  PrinterFontScope(SheetSettings& settings, int points)
      : settings_(settings), saved_(settings.printer_font_size) {
    settings_.printer_font_size = points;
  }
  ~PrinterFontScope() { settings_.printer_font_size = saved_; }
  PrinterFontScope(const PrinterFontScope&) = delete;
  PrinterFontScope& operator=(const PrinterFontScope&) = delete;

 private:
  SheetSettings& settings_;
  int saved_;
};

bool CanStartPage(const Sheet& sheet, int col) {
  for (int row = 0; row < sheet.Grid().FixedRows(); ++row) {
    // Only the heading rows are checked: one joined cell there keeps the column on its left
    // neighbour's page.
    if (sheet.Cell(col, row).layout & kLayoutJoinLeft) return false;
  }
  return true;
}

// Calls f(index) for the heading items then the band's items.
template <typename F>
void ForEachOnPage(int fixed, const PageBand& band, F f) {
  for (int i = 0; i < fixed; ++i) f(i);
  for (int i = band.first; i < band.first + band.count; ++i) f(i);
}

bool Fits(const PageRect& extent, const PageRect& body) {
  return extent.right <= body.right && extent.bottom <= body.bottom;
}

// A font height scaled between resolutions, its sign kept, at least one pixel.
int32_t ScaleHeight(int32_t height, int32_t to_ppi, int32_t from_ppi) {
  // Computed in 64 bits before dividing: -66 scaled from 600 to 96 pixels per inch gives -10, and
  // a height that would round to 0 stays at 1 or -1.
  const int64_t scaled = std::max<int64_t>(int64_t{std::abs(height)} * to_ppi / from_ppi, 1);
  return static_cast<int32_t>(height < 0 ? -scaled : scaled);
}

// The preview's screen fonts do not grow exactly as the printer's: the band's columns and
// rows are widened or narrowed until the page takes the extent it has on paper. A page wider
// on the screen may keep a tenth of its free room on the right.
void FitToPrintedExtent(Sheet& sheet, const PageBand& cols, const PageBand& rows,
                        const PageRect& measured, const PageRecord& page) {
  const bool wider = measured.right > page.extent.right;
  int64_t left = std::abs(int64_t{page.extent.right} - measured.right);
  // When the screen page is wider, a tenth of the room between the printed extent and the right
  // margin may stay, so that much less is taken off.
  if (wider) left -= (page.margins.right - page.extent.right) / 10;
  while (left > 0) {
    int64_t total = 0;
    for (int c = cols.first; c < cols.first + cols.count; ++c) total += sheet.Grid().ColWidth(c);
    if (total <= 0) break;
    const int64_t share = left;
    bool changed = false;
    for (int c = cols.first; c < cols.first + cols.count && left > 0; ++c) {
      const int32_t width = sheet.Grid().ColWidth(c);
      if (width <= 0) continue;
      // Each column takes a share of the difference in proportion to its width, at least 1. A
      // narrowing step never exceeds the width, and a widening one never passes INT32_MAX. For
      // example, widths 100 and 300 widened by 40 get 10 and 30.
      const int64_t step = std::min<int64_t>(std::max<int64_t>(width * share / total, 1),
                                             wider ? width : INT32_MAX - width);
      if (step <= 0) continue;
      sheet.SetColumnWidth(c, static_cast<int32_t>(wider ? width - step : width + step));
      left -= step;
      changed = true;
    }
    if (!changed) break;
  }

  const bool taller = measured.bottom > page.extent.bottom;
  left = std::abs(int64_t{page.extent.bottom} - measured.bottom);
  // Every row moves by the same step, the difference divided by the band's row count and at least
  // 1; a shrinking row loses at most its height, and rounds repeat until the difference is used
  // up.
  const int64_t step = std::max<int64_t>(left / std::max(rows.count, 1), 1);
  while (left > 0) {
    bool changed = false;
    for (int r = rows.first; r < rows.first + rows.count && left > 0; ++r) {
      const int32_t height = sheet.Grid().RowHeight(r);
      if (height <= 0) continue;
      const int64_t change = taller ? std::min<int64_t>(step, height) : step;
      sheet.SetRowHeight(r, static_cast<int32_t>(taller ? height - change : height + change));
      left -= change;
      changed = true;
    }
    if (!changed) break;
  }
}

}  // namespace

Paginator::Paginator(const SheetContext& context, SheetSource& source, PrintDevice& device,
                     int font_points, int32_t screen_ppi)
    : store_(context.texts),
      settings_(context.settings),
      source_(source),
      device_(device),
      font_points_(font_points),
      screen_ppi_(std::max(screen_ppi, 1)) {}

PageRect Paginator::DeviceMargins() const {
  return ReadPageMargins(store_, device_.PixelsPerInch(), device_.PageSize());
}

PrintableSheet Paginator::BuildSheet(const std::string& name, int32_t font_height,
                                     Canvas& measure) {
  // The scope sets the job's print font for MakeSheet and Build and restores the settings' size
  // when BuildSheet returns.
  PrinterFontScope font(settings_, font_points_);
  PrintableSheet made = source_.MakeSheet(name);
  made.sheet->SetPrinter(device_.PixelsPerInch(), screen_ppi_);
  made.sheet->SetBaseFontHeight(font_height);
  made.sheet->SetMeasureCanvas(&measure);
  made.sheet->Build();
  return made;
}

std::vector<PageBand> Paginator::ColumnBands(const Sheet& sheet, int32_t width) {
  const GridModel& grid = sheet.Grid();
  int64_t fixed = 0;
  for (int c = 0; c < grid.FixedCols(); ++c) fixed += grid.ColWidth(c);
  std::vector<PageBand> bands;
  int first = grid.FixedCols();
  while (first < grid.ColCount()) {
    int64_t total = fixed;
    int end = first;
    while (end < grid.ColCount()) {
      total += grid.ColWidth(end);
      // An overflowing column closes the band only when the band already has a column and the
      // overflowing one may start a page; otherwise it stays, so a band can exceed width. Example:
      // headings 50, width 300, columns of 100 give totals 150, 250, then 350, which ends the band
      // after two columns.
      if (total > width && end > first && CanStartPage(sheet, end)) break;
      ++end;
    }
    bands.push_back({first, end - first});
    first = end;
  }
  if (bands.empty()) bands.push_back({grid.FixedCols(), 0});
  return bands;
}

std::vector<PageBand> Paginator::RowBands(const Sheet& sheet, int32_t height) {
  const GridModel& grid = sheet.Grid();
  int64_t fixed = 0;
  for (int r = 0; r < grid.FixedRows(); ++r) fixed += grid.RowHeight(r);
  std::vector<PageBand> bands;
  int first = grid.FixedRows();
  while (first < grid.RowCount()) {
    int64_t total = fixed;
    int end = first;
    while (end < grid.RowCount()) {
      total += grid.RowHeight(end);
      // Any row may start a page, so a row taller than the body gets a band of its own.
      if (total > height && end > first) break;
      ++end;
    }
    bands.push_back({first, end - first});
    first = end;
  }
  if (bands.empty()) bands.push_back({grid.FixedRows(), 0});
  return bands;
}

PageRect Paginator::MeasurePage(const Sheet& sheet, const PageRect& body, const PageBand& cols,
                                const PageBand& rows) {
  const GridModel& grid = sheet.Grid();
  int64_t width = 0;
  int64_t height = 0;
  ForEachOnPage(grid.FixedCols(), cols, [&](int c) { width += grid.ColWidth(c); });
  ForEachOnPage(grid.FixedRows(), rows, [&](int r) { height += grid.RowHeight(r); });
  const auto clamp = [](int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  };
  // Each size is at least 1 pixel, which keeps the scale in Pass from dividing by zero; the sums
  // are clamped to int32_t.
  return {body.left, body.top, clamp(body.left + std::max<int64_t>(width, 1)),
          clamp(body.top + std::max<int64_t>(height, 1))};
}

void Paginator::DrawCells(Sheet& sheet, Canvas& canvas, const PageRect& body, const PageBand& cols,
                          const PageBand& rows) {
  const GridModel& grid = sheet.Grid();
  int32_t y = body.top;
  ForEachOnPage(grid.FixedRows(), rows, [&](int r) {
    const int32_t height = grid.RowHeight(r);
    int32_t x = body.left;
    ForEachOnPage(grid.FixedCols(), cols, [&](int c) {
      const int32_t width = grid.ColWidth(c);
      // Cells of zero or negative size are not drawn; the rectangle is inclusive, so its right
      // edge is x + width - 1.
      if (width > 0 && height > 0)
        sheet.DrawCell(canvas, c, r, {x, y, x + width - 1, y + height - 1});
      x += width;
    });
    y += height;
  });
}

int Paginator::Pass(const std::string& name, const PageRect& margins, Mode mode,
                    std::vector<PageRecord>* pages) {
  // A refused page stops later print passes only, while an abort stops layout passes too.
  if (abort_ || (mode == Mode::kPrint && page_failed_)) return 0;
  const int32_t ppi = device_.PixelsPerInch();
  // A character height in pixels; once a page had to be made smaller, a cell height.
  int32_t font_height = -(font_points_ * ppi / 72);
  Canvas& measure = device_.MeasureCanvas();
  PrintableSheet made = BuildSheet(name, font_height, measure);
  if (!made.sheet->IsPrintable() || abort_) return 0;

  // The frame and the bands come from this first build at the starting font; rebuilds for a page
  // do not change them.
  const PageFrame frame(store_, made.sheet->Style().title_font,
                        made.sheet->TitleText().value_or(""), ppi);
  const PageRect body = frame.Body(margins);
  const int32_t body_width = body.right - body.left;
  const int32_t body_height = body.bottom - body.top;
  const std::vector<PageBand> col_bands = ColumnBands(*made.sheet, body_width);
  const std::vector<PageBand> row_bands = RowBands(*made.sheet, body_height);

  int count = 0;
  for (const PageBand& rows : row_bands) {
    for (const PageBand& cols : col_bands) {
      PageRect extent;
      for (int attempt = 0;; ++attempt) {
        // made is emptied after a reduction, so the sheet is rebuilt here at the new height.
        if (!made.sheet) made = BuildSheet(name, font_height, measure);
        if (!made.sheet->IsPrintable() || abort_) return count;
        extent = MeasurePage(*made.sheet, body, cols, rows);
        // Attempt 3 ends the loop whether the page fits or not, so a page is measured at most four
        // times.
        if (attempt == kFontReductions || Fits(extent, body)) break;
        // The smaller ratio shrinks the font: an extent 1200 wide in a body 1000 wide, with the
        // height fitting, gives 0.83, and 83 becomes 69.
        const double scale =
            std::min(static_cast<double>(body_height) / (extent.bottom - extent.top),
                     static_cast<double>(body_width) / (extent.right - extent.left));
        font_height = std::max(static_cast<int32_t>(std::abs(font_height) * scale), 1);
        made = {};
      }
      if (mode == Mode::kPrint) {
        // page_started_ spans the sheets of a document, so only the document's first page skips
        // NewPage.
        if (page_started_ && !device_.NewPage()) {
          // What follows would land on the page before, or nowhere.
          page_failed_ = true;
          return count;
        }
        Canvas& canvas = device_.PageCanvas();
        frame.Draw(canvas, margins);
        DrawCells(*made.sheet, canvas, body, cols, rows);
        page_started_ = true;
      } else if (pages != nullptr) {
        pages->push_back({name, margins, cols, rows, extent, font_height});
      }
      ++count;
    }
  }
  return count;
}

std::vector<PageRecord> Paginator::LayOutPages(const std::string& sheet_name,
                                               const PageRect& margins) {
  std::vector<PageRecord> pages;
  Pass(sheet_name, margins, Mode::kLayOut, &pages);
  return pages;
}

int Paginator::PrintPages(const std::string& sheet_name, const PageRect& margins) {
  return Pass(sheet_name, margins, Mode::kPrint, nullptr);
}

int Paginator::PrintDocument(const std::vector<std::string>& sheet_names,
                             const std::string& title) {
  std::vector<std::string> printable;
  for (const std::string& name : sheet_names) {
    // The styles are read first, so no document is begun when none of the sheets can be printed.
    if (ReadStyle(store_, name).printable) printable.push_back(name);
  }
  if (printable.empty()) return 0;
  if (!device_.BeginDocument(title)) return -1;
  StartDocument();
  const PageRect margins = DeviceMargins();
  int pages = 0;
  for (const std::string& name : printable) pages += PrintPages(name, margins);
  // The document is ended even after a refused page or an abort; a refused page makes the result
  // -1, while an abort returns the pages printed so far.
  const bool ended = device_.EndDocument();
  return ended && !page_failed_ ? pages : -1;
}

void Paginator::DrawBlankPage(Canvas& bitmap, CanvasSize size) {
  // Clearing the clip first lets the fill cover the whole bitmap; the four lines run on its
  // outermost pixels.
  bitmap.SetClip(std::nullopt);
  bitmap.FillRect({0, 0, size.width - 1, size.height - 1}, kWhite);
  bitmap.Line({0, 0}, {size.width - 1, 0}, kBlack, 1);
  bitmap.Line({size.width - 1, 0}, {size.width - 1, size.height - 1}, kBlack, 1);
  bitmap.Line({size.width - 1, size.height - 1}, {0, size.height - 1}, kBlack, 1);
  bitmap.Line({0, size.height - 1}, {0, 0}, kBlack, 1);
}

void Paginator::DrawPreviewPage(const PageRecord& page, Canvas& bitmap, CanvasSize size) {
  DrawBlankPage(bitmap, size);

  // The page's font as it was printed, on the screen.
  const int32_t font_height = ScaleHeight(page.font_height, screen_ppi_, device_.PixelsPerInch());
  PrintableSheet made;
  {
    PrinterFontScope font(settings_, font_points_);
    made = source_.MakeSheet(page.sheet);
    made.sheet->SetPreview(screen_ppi_, screen_ppi_);
    made.sheet->SetBaseFontHeight(font_height);
    made.sheet->SetMeasureCanvas(&bitmap);
    made.sheet->Build();
  }
  if (!made.sheet->IsPrintable()) return;
  const PageFrame frame(store_, made.sheet->Style().title_font,
                        made.sheet->TitleText().value_or(""), screen_ppi_);
  const PageRect body = frame.Draw(bitmap, page.margins);
  const PageRect measured = MeasurePage(*made.sheet, body, page.cols, page.rows);
  // The cells are measured at screen size, then widened or narrowed to the recorded extent before
  // they are drawn.
  FitToPrintedExtent(*made.sheet, page.cols, page.rows, measured, page);
  DrawCells(*made.sheet, bitmap, body, page.cols, page.rows);
}
