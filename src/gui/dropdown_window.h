// The drop-down window of a selection-list cell: a borderless window next to the cell that
// shows the list's sheet (a DropDownModel) in a grid widget.
//
// The model decides which choice is current, what the mouse and keys do and when a choice
// is passed on; the window closes itself when the model closes and when it loses the
// activation (a click elsewhere), and frees itself afterwards.
#pragma once

#include <QFrame>
#include <QPointer>
#include <memory>

#include "gui/qt_canvas.h"
#include "sheet/dropdown_model.h"

class GridWidget;

class DropDownWindow : public QFrame {
  Q_OBJECT
 public:
  // Opens the list the capsule's popup request names for the requesting cell, made in the
  // requesting sheet's context (which must outlive the window), next to the cell's rectangle
  // on the screen, and shows it. `open_before`, the list the caller opened before (may be null
  // or closed), closes first. The window frees itself when closed.
  static DropDownWindow* Open(DropDownWindow* open_before, const CellCapsule& requester,
                              const SheetContext& context, const QRect& cell,
                              const SystemPalette& palette);
  // Whether the list is still open (closed ones wait to be freed).
  bool IsOpen() const { return !closing_; }

  ~DropDownWindow() override;
  DropDownModel& DropDown() { return *dropdown_; }
  GridWidget* Grid() const { return grid_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  DropDownWindow(const CellCapsule& requester, const SheetContext& context,
                 const SystemPalette& palette);
  void Place(const QRect& cell);
  void OnClosed();

  MeasureCanvas measure_;
  std::unique_ptr<DropDownModel> dropdown_;
  GridWidget* grid_ = nullptr;
  bool closing_ = false;
};
