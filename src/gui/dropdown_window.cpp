/*
 * Puts a DropDownModel's list sheet in a frameless popup sized and placed by the model next to the
 * requesting cell. Escape goes to the model and a hide closes the list without a choice; either
 * way, the model's closed handler reaches OnClosed, which hides the window and hands it to
 * DeleteWhenIdle.
 */
#include "gui/dropdown_window.h"

#include <QHBoxLayout>
#include <QHideEvent>

#include "base/overlays.h"
#include "gui/deferred_delete.h"
#include "gui/grid_widget.h"
#include "gui/qt_screen.h"

namespace {

// The raised edge (1) and the border (2) around the list, on each side.
constexpr int kFrame = 3;

}  // namespace

DropDownWindow* DropDownWindow::Open(DropDownWindow* open_before, const CellCapsule& requester,
                                     const SheetContext& context, const QRect& cell,
                                     const SystemPalette& palette) {
  // Close(false) ends the earlier list without passing on a choice.
  if (open_before != nullptr && open_before->IsOpen()) open_before->DropDown().Close(false);
  auto* window = new DropDownWindow(requester, context, palette);
  window->Place(cell);
  window->show();
  window->activateWindow();
  window->grid_->setFocus(Qt::PopupFocusReason);
  return window;
}

DropDownWindow::DropDownWindow(const CellCapsule& requester, const SheetContext& context,
                               const SystemPalette& palette)
    : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint), measure_(palette) {
  // Deletion goes only through DeleteWhenIdle in OnClosed, so a close must not free the window as
  // well.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QString::fromStdString(AppTitle(context.texts)));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  const PopupRequest& request = requester.popup;
  dropdown_ = std::make_unique<DropDownModel>(requester, request.list_label, request.value, context,
                                              request.list_name, &measure_);
  dropdown_->SetClosedHandler([this](bool) { OnClosed(); });
  auto* layout = new QHBoxLayout(this);
  // The 1-pixel raised edge plus these 2-pixel margins make the 3 pixels per side that Place adds
  // through 2 * kFrame to the list's width and height.
  layout->setContentsMargins(kFrame - 1, kFrame - 1, kFrame - 1, kFrame - 1);
  grid_ = new GridWidget(dropdown_->SheetModel(), palette, this);
  grid_->SetKeyFilter([this](int key) {
    if (key != kKeyEscape) return false;
    dropdown_->KeyDown(key, 0);
    return true;
  });
  // The window takes exactly the list's size, however small.
  grid_->setMinimumSize(1, 1);
  // With no constraint from the layout and a 1 x 1 minimum, setGeometry in Place decides the
  // window's size alone.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addWidget(grid_);
}

DropDownWindow::~DropDownWindow() {
  if (grid_ != nullptr) grid_->Detach();
}

void DropDownWindow::Place(const QRect& cell) {
  const ScreenRect placed = dropdown_->Place(
      {cell.left(), cell.top(), cell.left() + cell.width(), cell.top() + cell.height()}, WorkArea(),
      2 * kFrame, 2 * kFrame);
  // The grid is brought in step with the model after the model has placed the list and before the
  // window takes the placed rectangle.
  grid_->SyncFromModel();
  setGeometry(placed.left, placed.top, placed.Width(), placed.Height());
}

void DropDownWindow::OnClosed() {
  // Hiding here raises hideEvent, which may close the model and call back into this method; the
  // flag ends that nested call, so the window is queued for deletion once.
  if (closing_) return;
  closing_ = true;
  hide();
  DeleteWhenIdle(this);
}

void DropDownWindow::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  // A click outside closes the popup: the list closes without a choice.
  if (dropdown_->IsOpen()) dropdown_->Close(false);
}
