// Paginator: how a sheet goes on paper.
//
// A sheet is built anew for the printer's resolution with the print font (FontSize Printer in
// points), then split into pages: column bands that fill the body's width (a column joined to
// its left neighbour in the heading rows never starts a page) and row bands that fill its
// height, the heading columns and rows repeated on every page. Pages run row band by row band,
// each across its column bands. A page whose cells still do not fit (a single column wider
// than the paper) is laid out again with the font made smaller, at most three times; after
// that it is printed as it is. Every page gets the header and footer of PageFrame.
//
// The same pass counts and lays out pages for the print preview, prints them on a device, and
// draws one laid-out page again on the preview's bitmap at screen resolution. An abort request
// (the printing dialog's button) stops a pass before its next page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/text_store.h"
#include "platform/canvas.h"
#include "platform/print_device.h"
#include "print/page_margins.h"
#include "print/sheet_source.h"
#include "sheet/sheet.h"

// A run of columns or rows on one page, after the heading columns or rows.
struct PageBand {
  int first = 0;
  int count = 0;
  bool operator==(const PageBand&) const = default;
};

// One page of a job as laid out: which sheet, which part of it, where, and at what font.
struct PageRecord {
  std::string sheet;        // the sheet's definition name
  PageRect margins;         // the job's margins
  PageBand cols;            // the page's columns after the heading columns
  PageBand rows;            // the page's rows after the heading rows
  PageRect extent;          // the cells from the body's top-left corner
  int32_t font_height = 0;  // the sheet's base font height the page was laid out with
  bool operator==(const PageRecord&) const = default;
};

class Paginator {
 public:
  // The last build used for a page that still does not fit comes after this many reductions.
  static constexpr int kFontReductions = 3;

  // Pages of the device, built from the source with the print font of font_points (8-12)
  // at the device's resolution; screen_ppi is the resolution the sheet definitions are
  // written for (their widths and paddings grow by device / screen). Texts come from the
  // context's store; its sheet settings are those the source's sheets read (the print font
  // is set there while a sheet is built). Context, source and device must outlive the
  // paginator.
  Paginator(const SheetContext& context, SheetSource& source, PrintDevice& device, int font_points,
            int32_t screen_ppi = 96);

  int FontSize() const { return font_points_; }
  void SetFontSize(int points) { font_points_ = points; }
  int32_t ScreenPixelsPerInch() const { return screen_ppi_; }
  PrintDevice& Device() { return device_; }

  // The margins of GI_Sys_Printer_Margins on the device's page.
  PageRect DeviceMargins() const;

  // The pages of the sheet inside the margins, in order; none when the sheet cannot be
  // printed ("NoPrint") or an abort was requested.
  std::vector<PageRecord> LayOutPages(const std::string& sheet_name, const PageRect& margins);

  // Prints the sheet's pages on the device's open document, starting a new device page
  // before every page but the document's first. Returns the pages printed (fewer after an
  // abort, or when the device refused a new page: see PageFailed).
  int PrintPages(const std::string& sheet_name, const PageRect& margins);
  // The next page printed is the first of a new document.
  void StartDocument() {
    page_started_ = false;
    page_failed_ = false;
  }
  // Whether the device refused to start a page of the current document (the reason is its
  // Error()). The document is spoilt then: PrintPages prints nothing more in it.
  bool PageFailed() const { return page_failed_; }

  // A whole document on the device: begins it, prints every printable sheet in order inside
  // the device's margins and ends it. Returns the pages printed; 0 when no sheet can be
  // printed (nothing is begun then); -1 when the device could not begin the document, start
  // one of its pages or end it (the reason is the device's Error(); a document whose page was
  // refused is still ended, so that the device lets it go).
  int PrintDocument(const std::vector<std::string>& sheet_names, const std::string& title);

  // Draws a laid-out page, given in the preview's screen pixels, on the preview's bitmap of
  // bitmap_size: a white page with a black frame, header and footer, and the cells, their
  // widths and heights corrected so that the page fills the extent it has on paper.
  void DrawPreviewPage(const PageRecord& page, Canvas& bitmap, CanvasSize bitmap_size);
  // The empty page of a preview: white with a black frame.
  static void DrawBlankPage(Canvas& bitmap, CanvasSize bitmap_size);

  // Stops the running pass before its next page, and every later pass, until cleared.
  void RequestAbort() { abort_ = true; }
  void ClearAbort() { abort_ = false; }
  bool AbortRequested() const { return abort_; }

  // The bands of a built sheet: column bands whose widths with the heading columns fill at
  // most `width` where a column may start a page, and row bands that fill at most `height`
  // with the heading rows. Every band holds at least one column or row; a sheet with nothing
  // after its headings has one empty band.
  static std::vector<PageBand> ColumnBands(const Sheet& sheet, int32_t width);
  static std::vector<PageBand> RowBands(const Sheet& sheet, int32_t height);

  // The rectangle the page's cells take from the body's top-left corner, at least one pixel
  // wide and high.
  static PageRect MeasurePage(const Sheet& sheet, const PageRect& body, const PageBand& cols,
                              const PageBand& rows);

  // Draws the page's cells from the body's top-left corner: the heading rows then the band's
  // rows, each with the heading columns then the band's columns.
  static void DrawCells(Sheet& sheet, Canvas& canvas, const PageRect& body, const PageBand& cols,
                        const PageBand& rows);

 private:
  enum class Mode { kLayOut, kPrint };

  PrintableSheet BuildSheet(const std::string& name, int32_t font_height, Canvas& measure);
  int Pass(const std::string& name, const PageRect& margins, Mode mode,
           std::vector<PageRecord>* pages);

  TextStore& store_;
  SheetSettings& settings_;
  SheetSource& source_;
  PrintDevice& device_;
  int font_points_;
  int32_t screen_ppi_;
  bool abort_ = false;
  bool page_started_ = false;
  bool page_failed_ = false;
};
