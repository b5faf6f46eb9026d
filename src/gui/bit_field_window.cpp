/*
 * Shows a BitFieldDialog as a frameless popup next to a cell, with the dialog's sheet in a
 * GridWidget above OK and Cancel. OK, Enter and the focus loss when the popup hides apply the
 * dialog; Cancel and Escape cancel it. Once the model reports it closed, Closed hides the window
 * and hands it to DeleteWhenIdle. The destructor then unhooks the model and the grid before
 * freeing the model.
 */
#include "gui/bit_field_window.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/overlays.h"
#include "gui/deferred_delete.h"
#include "gui/grid_widget.h"
#include "gui/qt_screen.h"
#include "sheet/canvas_font.h"
#include "sheet/window_placement.h"

namespace {

constexpr int kPanelBorder = 5;
constexpr int kButtonGap = 8;

}  // namespace

BitFieldWindow* BitFieldWindow::Open(BitFieldWindow* open_before, Sheet& sheet,
                                     const CellCapsule& capsule, const QRect& cell,
                                     const SystemPalette& palette, CellHandler general) {
  // A window the caller opened earlier that is still open is applied, not cancelled, before the
  // new one is built.
  if (open_before != nullptr && open_before->IsOpen()) open_before->Model().Apply();
  auto* window = new BitFieldWindow(sheet, capsule, palette, std::move(general));
  ShowNextToCell(*window, cell);
  window->grid_->setFocus(Qt::PopupFocusReason);
  return window;
}

BitFieldWindow::BitFieldWindow(Sheet& sheet, const CellCapsule& capsule,
                               const SystemPalette& palette, CellHandler general)
    : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint), measure_(palette) {
  setObjectName(QStringLiteral("bitFieldWindow"));
  TextStore& texts = sheet.Context().texts;
  setWindowTitle(QString::fromStdString(AppTitle(texts)));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  FontRecord font;
  ParseFont(texts.GetText("CellModel_BasicDialog"), &font);
  setFont(ToQFont(ToCanvasFont(font)));

  model_ =
      std::make_unique<BitFieldDialog>(sheet, capsule, capsule.popup.value,
                                       BitFieldDialog::Options{}, std::move(general), &measure_);
  // The model calls back when it finishes, whether by apply, cancel or focus loss; this is the
  // only route to hiding and freeing the window.
  model_->SetClosedHandler([this] { Closed(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  auto* inner = new QVBoxLayout();
  inner->setContentsMargins(kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder);
  grid_ = new GridWidget(model_->SheetModel(), palette, this, model_->Handler());
  grid_->setFixedSize(grid_->FullSize());
  // Returning true marks the key as handled here; any other key returns false, so the filter
  // leaves it alone.
  grid_->SetKeyFilter([this](int key) {
    if (key == kKeyEscape) {
      model_->Cancel();
      return true;
    }
    if (key == kKeyEnter) {
      model_->Apply();
      return true;
    }
    return false;
  });
  inner->addWidget(grid_);
  layout->addLayout(inner);

  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder);
  buttons->setSpacing(kButtonGap);
  buttons->addStretch();
  ok_ =
      new QPushButton(QString::fromStdString(texts.GetLine("GI_AppInd_Button_OkCancel", 0)), this);
  cancel_ =
      new QPushButton(QString::fromStdString(texts.GetLine("GI_AppInd_Button_OkCancel", 1)), this);
  ok_->setDefault(true);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(ok_, &QPushButton::clicked, this, [this] { model_->Apply(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { model_->Cancel(); });
}

BitFieldWindow::~BitFieldWindow() {
  // Clearing the handler first keeps the model, while it is being freed, from calling Closed on a
  // window that is already half destroyed.
  model_->SetClosedHandler({});
  // The grid is a child widget and is destroyed only after this body runs, so it is detached
  // before the model whose sheet it shows is freed.
  if (grid_ != nullptr) grid_->Detach();
  model_.reset();
}

void BitFieldWindow::Closed() {
  // hide() below raises hideEvent, which can finish the model and call back here; the flag makes
  // that second call return early, so the window is queued for deletion only once.
  if (closing_) return;
  closing_ = true;
  hide();
  DeleteWhenIdle(this);
}

void BitFieldWindow::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  // Losing the focus (a click elsewhere closes the popup) applies.
  if (!model_->IsDone()) model_->FocusLost();
}
