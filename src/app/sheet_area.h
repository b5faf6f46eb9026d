// The sheet area of the main window: the one open sheet with its sheet kind, and the
// remembered positions of the sheets closed before, so that a sheet opens again where the user
// left it. It tells the window's view when a sheet opens and closes.
//
// A sheet that is replaced may be in the middle of the call that replaced it (a command run
// from one of its cells): it is retired, no longer shown or asked, and freed only by
// FreeRetired, which the workspace calls once no handler call is running.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/workspace_view.h"
#include "platform/canvas.h"
#include "sheet/cell_handler.h"
#include "sheet/cells_entry.h"
#include "sheet/sheet.h"
#include "sheet/sheet_context.h"

class SheetArea {
 public:
  // A closed sheet's position.
  struct SavedPosition {
    std::string sheet;  // the sheet key
    SheetPosition position;
  };

  // Sheets are made with `context` and run their cells through `handler` (both must outlive
  // this object); they are measured on `measure` (null: columns keep their default widths) and
  // draw their marks from `images` (null: none). Not owned. `retired` runs whenever a sheet was
  // retired, so that the owner can free it soon.
  SheetArea(const SheetContext& context, const CellHandler& handler, Canvas* measure,
            const ImageList* images, std::function<void()> retired);
  SheetArea(const SheetArea&) = delete;
  SheetArea& operator=(const SheetArea&) = delete;

  // The view told of sheets opening and closing; null for none. Not owned.
  void SetView(WorkspaceView* view) { view_ = view; }

  // The open sheet (null when none) and its key (empty when none).
  Sheet* Current() const { return sheet_.get(); }
  const std::string& Key() const { return key_; }
  // The grid position of the open sheet; none when no sheet is open or it is not built.
  std::optional<SheetPosition> CurrentPosition() const;

  // A sheet made as the area makes its own (handler, measure canvas left out, marks, kind),
  // neither built nor shown: for printing. `kind` must outlive the sheet.
  std::unique_ptr<Sheet> Make(const std::string& key, CellsControlHook* kind) const;
  // Retires the open sheet, then opens the sheet `key` of `kind` (owned from now on) at
  // `position`; a changed font size lays its columns out afresh. The view is told.
  void Open(const std::string& key, std::unique_ptr<CellsControlHook> kind,
            const std::optional<SheetPosition>& position, bool font_size_changed);
  // Closes the open sheet, remembering its position first (one record per key, most recent
  // first). True when a position was remembered (the sheet was built).
  bool Close();
  // The remembered position of a sheet; none when it was never closed.
  std::optional<SheetPosition> SavedPositionOf(const std::string& key) const;
  const std::vector<SavedPosition>& saved_positions() const { return saved_positions_; }

  // The sheet key of a reference: without ",arguments", after "]" of a "[tag]", trimmed.
  static std::string KeyOf(const std::string& reference);

  // Retires the open sheet without remembering its position: the view stops showing it, an
  // uncommitted edit is dropped and its pop-up items leave the main menu.
  void Retire();
  bool HasRetired() const { return !retired_.empty(); }
  // Frees the retired sheets; only when none of their calls can be on the stack.
  void FreeRetired();

 private:
  struct RetiredSheet {
    std::unique_ptr<CellsControlHook> kind;
    std::unique_ptr<Sheet> sheet;
  };

  const SheetContext& context_;
  const CellHandler& handler_;
  Canvas* measure_;
  const ImageList* images_;
  std::function<void()> retired_callback_;
  WorkspaceView* view_ = nullptr;
  // The kind is declared before the sheet, which refers to it, so that it goes after it.
  std::unique_ptr<CellsControlHook> kind_;
  std::unique_ptr<Sheet> sheet_;
  std::string key_;
  std::vector<SavedPosition> saved_positions_;
  std::vector<RetiredSheet> retired_;
};
