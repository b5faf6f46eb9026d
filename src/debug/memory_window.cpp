/*
 * Wraps the memory sheet in a model that knows which byte is under the cursor and follows the
 * events it subscribes to. The constructor builds the sheet, then subscribes. OnEvent turns each
 * followed event into a refresh, a cursor move or a plain change notice. Every one of those paths
 * ends in Changed, which calls the window's handler if one is set. Addresses map to cells through
 * CellOfAddress, and cells back to addresses through CurrentAddress, which reads the cell's label
 * and row index.
 */
#include "debug/memory_window.h"

#include <cstdio>

#include "base/cell_tables.h"
#include "base/event_codes.h"

MemoryWindow::MemoryWindow(const SheetContext& context, const EepromImage& working,
                           CellHandler handler, const ImageList* images, Canvas* measure)
    : events_(context.events),
      working_(working),
      sheet_(std::make_unique<Sheet>(context, kSheetName, nullptr, std::nullopt, images)) {
  sheet_->SetHandler(std::move(handler));
  sheet_->SetMeasureCanvas(measure);
  sheet_->Build();
  // Subscribing last means no event reaches the model before its sheet is built.
  events_.Subscribe(&MemoryWindow::OnEvent, this);
}

MemoryWindow::~MemoryWindow() {
  events_.Unsubscribe(&MemoryWindow::OnEvent, this);
}

void MemoryWindow::OnEvent(void* self, const Event& event) {
  auto* window = static_cast<MemoryWindow*>(self);
  switch (event.type) {
    case kEvWarningCheckDone:
      window->Refresh();
      break;
    case kEvEeDebugGoTo:
      window->GoTo(static_cast<int32_t>(event.second));
      window->Changed();
      break;
    case kEvCurrentCellChanged:
    case kEvRepaintBound:
      window->Changed();
      break;
    default:
      break;
  }
}

void MemoryWindow::Changed() {
  if (changed_) changed_();
}

GridCell MemoryWindow::CellOfAddress(int32_t address) {
  // Each byte takes every second column after the first three. Address 37 gives column (37 % 16) *
  // 2 + 3 = 13 and row 37 / 16 + 3 = 5.
  return GridCell{(address % 16) * 2 + 3, address / 16 + 3};
}

std::optional<int32_t> MemoryWindow::CurrentAddress() const {
  const GridCell current = sheet_->Current();
  if (!sheet_->Grid().Contains(current.col, current.row)) return std::nullopt;
  const CellRecord& cell = sheet_->Cell(current.col, current.row);
  if (cell.label < CL_EeDebugWin_0 || cell.label > CL_EeDebugWin_F) return std::nullopt;
  // The cell's index counts sixteen-byte rows and the label's offset from CL_EeDebugWin_0 is the
  // byte within the row: index 2 with CL_EeDebugWin_0 + 5 gives 37. The product is taken in 64
  // bits before the size check.
  const int64_t address = int64_t{cell.index} * 16 + (cell.label - CL_EeDebugWin_0);
  if (address < 0 || address >= working_.GetSize()) return std::nullopt;
  return static_cast<int32_t>(address);
}

bool MemoryWindow::GoTo(int32_t address) {
  if (address < 0) return false;
  const GridCell cell = CellOfAddress(address);
  if (!sheet_->Grid().Contains(cell.col, cell.row)) return false;
  return sheet_->SelectCell(cell.col, cell.row);
}

std::string MemoryWindow::ValueLabel() const {
  const std::optional<int32_t> address = CurrentAddress();
  return address ? ValueLabelOf(working_, *address) : std::string();
}

std::string MemoryWindow::ValueLabelOf(const EepromImage& image, int32_t address) {
  if (!image.IsValidAddress(address)) return {};
  const uint8_t low = image.GetByte(address);
  const uint8_t high = image.IsValidAddress(address + 1) ? image.GetByte(address + 1) : 0;
  const unsigned word = low | (unsigned{high} << 8);
  char text[64];
  // A byte FF followed by 01 prints "FF, 255, -1," and then "01FF, 511, 511".
  std::snprintf(text, sizeof text, "%02X, %d, %d, \n%04X, %u, %d", unsigned{low}, int{low},
                int{static_cast<int8_t>(low)}, word, word,
                int{static_cast<int16_t>(static_cast<uint16_t>(word))});
  return text;
}

void MemoryWindow::SetCompareReference() {
  events_.Send(kEvSetCompareReference);
  events_.Post(kEvWarningCheckDone);
}

void MemoryWindow::Redraw() {
  events_.Send(kEvRebuildChannelSheets);
  Refresh();
}

void MemoryWindow::Refresh() {
  sheet_->RepaintMatching(kRepaintBound, CellKey{});
  Changed();
}
