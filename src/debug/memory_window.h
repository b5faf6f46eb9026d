// MemoryWindow: the maker's memory window without the window. It shows the whole working image
// as hexadecimal bytes, sixteen to a row, on the sheet GI_Sheet_EeDebugWin; bytes that differ
// from the compare reference are red, typed hexadecimal digits replace a byte, Enter opens the
// bit-field dialog on it, and F3 / F4 search the next / previous difference (the byte cells'
// handler, radio/misc_labels.cpp, does all that).
//
// The model adds what belongs to the window: the value label of the byte under the cursor, the
// "Set Comp" and "Redraw" commands, and the events it follows while it lives:
// kEvWarningCheckDone (re-evaluate every cell), kEvEeDebugGoTo (move the cursor to the event's
// address), kEvCurrentCellChanged and kEvRepaintBound (the label follows the cursor and the
// bytes). The window that shows the model is told through the change handler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/event_manager.h"
#include "base/text_store.h"
#include "radio/eeprom_image.h"
#include "sheet/cell_handler.h"
#include "sheet/grid_model.h"
#include "sheet/sheet.h"

class MemoryWindow {
 public:
  // The overlay key of the memory sheet.
  static constexpr const char* kSheetName = "GI_Sheet_EeDebugWin";

  // Builds the memory sheet in the context, its cells run through `handler` (empty: the
  // context's handler) and measured on `measure` (none: the columns keep their widths);
  // `working` is the image the value label reads. Context, image, images and canvas must
  // outlive the model. Subscribes to the context's event manager until destroyed. An overlay
  // without the sheet is fatal, as for every sheet.
  MemoryWindow(const SheetContext& context, const EepromImage& working, CellHandler handler,
               const ImageList* images = nullptr, Canvas* measure = nullptr);
  ~MemoryWindow();
  MemoryWindow(const MemoryWindow&) = delete;
  MemoryWindow& operator=(const MemoryWindow&) = delete;

  Sheet& SheetModel() { return *sheet_; }

  // Called after the cursor moved or the cells were re-evaluated, so that the window shows the
  // label and the cells afresh. May be empty.
  void SetChangedHandler(std::function<void()> changed) { changed_ = std::move(changed); }

  // The grid cell of a byte: column (address mod 16) x 2 + 3, row address div 16 + 3.
  static GridCell CellOfAddress(int32_t address);
  // The address of the byte under the cursor; none when the cursor is on no byte cell.
  std::optional<int32_t> CurrentAddress() const;
  // Moves the cursor to the byte (kEvEeDebugGoTo does the same); false when the address has
  // no selectable cell.
  bool GoTo(int32_t address);

  // The value label of the byte under the cursor; empty when the cursor is on no byte.
  std::string ValueLabel() const;
  // "%02X, %d, %d, \n%04X, %d, %d": the byte at the address in hexadecimal, unsigned and
  // signed, then the little-endian word starting there likewise (its high byte 0 at the
  // image's last address). Empty for an address outside the image.
  static std::string ValueLabelOf(const EepromImage& image, int32_t address);

  // "Set Comp": the compare reference takes the working image (kEvSetCompareReference, sent),
  // and the debug windows refresh (kEvWarningCheckDone, posted).
  void SetCompareReference();
  // "Redraw": the tree follows the image's channel plans (kEvRebuildChannelSheets, sent) and
  // every cell is evaluated again.
  void Redraw();
  // Every cell evaluated again, and the window told.
  void Refresh();

 private:
  static void OnEvent(void* self, const Event& event);
  void Changed();

  EventManager& events_;
  const EepromImage& working_;
  std::unique_ptr<Sheet> sheet_;
  std::function<void()> changed_;
};
