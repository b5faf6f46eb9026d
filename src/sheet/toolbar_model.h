// ToolBarModel: the toolbar built from a body definition, as a model without a window.
//
// Each body line is one entry, in line order: a line whose text is "-" is a separator 8
// pixels wide, one whose text is "/" a separator 1 pixel wide after which the buttons start a
// new row, any other line a button whose image is the image index, whose hint is the display
// text and whose command is the cell's category and label. On kEvToolbarStates every button asks
// the handler for its state: a check button, pressed, while user flag 0 is set; disabled while user
// flag 2 is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/event_manager.h"
#include "base/text_store.h"
#include "sheet/cell_handler.h"
#include "sheet/cell_record.h"
#include "sheet/sheet_context.h"

enum class ToolEntryKind { kButton, kSeparator, kWrap };

struct ToolEntry {
  ToolEntryKind kind = ToolEntryKind::kButton;
  int32_t separator_width = 0;       // 8 for a separator, 1 for a wrap, 0 for a button
  std::unique_ptr<CellRecord> cell;  // buttons only; owned
  int32_t image_index = -1;
  std::string hint;
  bool check_style = false;  // shown as a check button
  bool pressed = false;
  bool enabled = true;
  int row = 0;  // 0 for the first row of buttons, 1 after the first "/", ...
};

class ToolBarModel {
 public:
  // The context the model was made with.
  const SheetContext& Context() const { return context_; }

  using Click = std::function<void(ToolEntry& entry)>;

  // Indent of the first button and whether the buttons are flat, as the toolbar shows them.
  static constexpr int32_t kIndent = 4;
  static constexpr bool kFlat = false;

  // A toolbar named name (its "_BasicCell" and "_Body" entries) read from the context's store;
  // the context must outlive it. Subscribes to kEvToolbarStates.
  ToolBarModel(const SheetContext& context, std::string name);
  ~ToolBarModel();
  ToolBarModel(const ToolBarModel&) = delete;
  ToolBarModel& operator=(const ToolBarModel&) = delete;

  // The handler states and the default click ask; empty: the context's handler.
  void SetHandler(CellHandler handler) { handler_ = std::move(handler); }

  // Makes the entries from the definition. click: what a button does; empty: the handler
  // with Enter on the button's record. Missing entries and definition faults are fatal.
  void Build(Click click = {});

  const std::vector<ToolEntry>& Entries() const { return entries_; }
  int RowCount() const;

  // Asks the handler for every button's state (kEvToolbarStates does the same).
  void RefreshStates();

  // The user clicked entry i; separators and disabled buttons do nothing.
  void ClickEntry(size_t index);

 private:
  static void OnEvent(void* self, const Event& event);

  const SheetContext& context_;
  TextStore* store_;
  std::string name_;
  CellHandler handler_;
  Click click_;
  std::unique_ptr<CellRecord> base_;
  std::vector<ToolEntry> entries_;
};
