// PrintPreviewModel: the print preview without its window.
//
// It holds the pages of a print job in the screen's pixels, the page shown, the page number
// the user types, the zoom state and the print font size, and draws the page shown on a
// bitmap of the page's size at screen resolution (Paginator::DrawPreviewPage). Changing the
// font size lays every sheet of the job out again and starts at the first page. The preview
// ends with Print (RequestPrint) or by being closed, which prints nothing.
//
// The desktop program's preview window shows this model and forwards its toolbar buttons,
// its page number field and its keys to it; tests drive the same calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "print/page_margins.h"
#include "print/paginator.h"

class PrintPreviewModel {
 public:
  // What a key does in the preview (the window sees keys before its controls).
  enum class KeyResult {
    kPassOn,    // the focused control takes it
    kConsumed,  // done (a page change) or discarded
    kScrollUp,  // the page area scrolls by a line
    kScrollDown,
    kScrollLeft,
    kScrollRight,
  };

  // Font sizes the Setting dialog offers: items 1 to 5 are 8 to 12 points.
  static constexpr int kSmallestFontSize = 8;
  static constexpr int kFontSizeItems = 5;

  // The pages of a job on the paginator's device inside the job's margins (device pixels).
  // The paginator must outlive the model.
  PrintPreviewModel(Paginator& paginator, const PageRect& job_margins);

  // Adds laid-out pages (device pixels, as Paginator::LayOutPages gives them); they are kept
  // in screen pixels.
  void AddPages(const std::vector<PageRecord>& pages);

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The page shown, 0-based.
  int CurrentPage() const { return current_; }
  // A page in screen pixels.
  const PageRecord& Page(int index) const { return pages_.at(static_cast<size_t>(index)); }
  // The size of the page bitmap: the device's page at screen resolution.
  CanvasSize BitmapSize() const;

  // --- Paging: every request is held to the first and last page ---
  void GoToPage(int index);
  void TopPage() { GoToPage(0); }
  void PreviousPage() { GoToPage(current_ - 1); }
  void NextPage() { GoToPage(current_ + 1); }
  void LastPage() { GoToPage(PageCount() - 1); }
  bool CanGoBack() const { return current_ > 0; }
  bool CanGoForward() const { return current_ < PageCount() - 1; }

  // The page number field: Enter goes to the number it holds (blanks trimmed, its leading
  // digits, 0 when none) less one.
  void GoToTypedPage(const std::string& text);
  // Whether a typed character reaches the field: backspace, "!" to "(", "." and digits.
  static bool AcceptsTypedCharacter(char32_t character);

  // Texts of the window: the page number field ("1"), the page total (" / 3") and the status
  // panel (" 1 / 3").
  std::string PageFieldText() const;
  std::string PageTotalText() const;
  std::string StatusText() const;

  // --- Zoom: down shows the page at its own size with scroll bars, up fits it in the window
  bool Zoomed() const { return zoomed_; }
  void SetZoomed(bool zoomed) { zoomed_ = zoomed; }

  // A key code as the sheets take them (SheetKey): Page Up and Page Down page; Up and Down
  // scroll when zoomed, else page; Left and Right scroll when zoomed, else pass on; every
  // other key passes on.
  KeyResult KeyDown(int key);

  // --- The print font size (FontSize Printer), as the Setting dialog shows it ---
  int FontSize() const { return paginator_.FontSize(); }
  // The dialog's item for the size: 0 for 8 points ... 4 for 12.
  int FontSizeItem() const;
  // OK in the dialog: the size of the item (held to the items) becomes the print font size;
  // when it changed, every sheet of the job is laid out again and the first page shows.
  // Returns whether it changed.
  bool ChooseFontSizeItem(int item);

  // --- The end of the preview ---
  void RequestPrint() { print_requested_ = true; }
  bool PrintRequested() const { return print_requested_; }

  // Draws the page shown on the bitmap (BitmapSize() pixels, screen resolution); a job
  // without pages draws the empty page.
  void DrawCurrentPage(Canvas& bitmap);

 private:
  void Repaginate();

  Paginator& paginator_;
  PageRect job_margins_;
  int32_t screen_ppi_;
  int32_t device_ppi_;
  std::vector<PageRecord> pages_;
  int current_ = 0;
  bool zoomed_ = false;
  bool print_requested_ = false;
};
