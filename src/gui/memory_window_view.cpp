/*
 * Builds the maker's memory window around a MemoryWindow model: the model's sheet in a GridWidget
 * inside a raised frame, with a plain-text value label and three buttons below it. Redraw and Set
 * Comp call the model, and Close closes the dialog, which then deletes itself. The model's changed
 * handler refreshes the label and syncs the grid. The destructor takes that handler away and
 * detaches the grid before the model is freed.
 */
#include "gui/memory_window_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "base/overlays.h"
#include "gui/grid_widget.h"
#include "gui/qt_screen.h"
#include "sheet/window_placement.h"

namespace {

// The panel's border and bevels around the grid, on each side.
constexpr int kPanelBorder = 8 + 2 + 2;
// Spacing between the panel and the button row, between buttons, and the margin below and beside
// the row.
constexpr int kGap = 5;

}  // namespace

MemoryWindowView::MemoryWindowView(QWidget* owner, const QString& caption,
                                   const SheetContext& context, const EepromImage& working,
                                   CellHandler handler, const SystemPalette& palette,
                                   const ImageList* images)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      measure_(palette) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("memoryWindow"));
  setWindowTitle(caption);
  setModal(false);
  model_ = std::make_unique<MemoryWindow>(context, working, handler, images, &measure_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, kGap);
  layout->setSpacing(kGap);
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  auto* panel_layout = new QVBoxLayout(panel);
  // The frame draws its own 2-pixel line, so only the rest of kPanelBorder is left as margin (12 -
  // 2 = 10 on each side).
  panel_layout->setContentsMargins(kPanelBorder - 2, kPanelBorder - 2, kPanelBorder - 2,
                                   kPanelBorder - 2);
  grid_ = new GridWidget(model_->SheetModel(), palette, panel, std::move(handler));
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QSize full = grid_->FullSize();
  // The horizontal bar is off, so the width is the full sheet plus the vertical bar. The height is
  // capped at half the work area: a 900-pixel sheet on a 1000-pixel work area gets 500 and
  // scrolls.
  const int half_screen = WorkArea().Height() / 2;
  grid_->setFixedSize(full.width() + grid_->verticalScrollBar()->sizeHint().width(),
                      std::min(full.height(), half_screen));
  panel_layout->addWidget(grid_);
  layout->addWidget(panel);

  // The value label at the left, the buttons right-aligned: Redraw, Set Comp, Close.
  auto* row = new QHBoxLayout();
  row->setContentsMargins(kGap, 0, kGap, 0);
  row->setSpacing(kGap);
  value_ = new QLabel(this);
  value_->setTextFormat(Qt::PlainText);
  value_->setFont(QFont(QStringLiteral("Monospace")));
  row->addWidget(value_, 1, Qt::AlignTop);
  close_ = new QPushButton(
      QString::fromStdString(context.texts.GetLine("GI_AppInd_Button_OkCancel", 0)), this);
  set_comp_ = new QPushButton(QStringLiteral("Set Comp"), this);
  redraw_ = new QPushButton(QStringLiteral("Redraw"), this);
  // All three buttons take the larger hint of Close and Set Comp, so Redraw matches them.
  const QSize button = close_->sizeHint().expandedTo(set_comp_->sizeHint());
  for (QPushButton* b : {redraw_, set_comp_, close_}) {
    b->setFixedSize(button);
    // No button becomes the dialog's default, so Enter is left to the grid.
    b->setAutoDefault(false);
    row->addWidget(b, 0, Qt::AlignTop);
  }
  layout->addLayout(row);
  // The dialog keeps the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(close_, &QPushButton::clicked, this, &QDialog::close);
  connect(set_comp_, &QPushButton::clicked, this, [this] { model_->SetCompareReference(); });
  connect(redraw_, &QPushButton::clicked, this, [this] { model_->Redraw(); });
  model_->SetChangedHandler([this] {
    ShowValue();
    if (grid_ != nullptr) grid_->SyncFromModel();
  });

  adjustSize();
  // Without an owner the window stays where the system puts it.
  if (owner != nullptr) {
    const QRect form = owner->frameGeometry();
    const ScreenRect placed = CentreOverForm(
        {form.left(), form.top(), form.left() + form.width(), form.top() + form.height()}, width(),
        height(), WorkArea());
    move(placed.left, placed.top);
  }
  ShowValue();
  show();
  grid_->setFocus();
}

// The handler goes first so no change reaches a view being torn down. The grid is detached before
// the model whose sheet it shows is freed.
MemoryWindowView::~MemoryWindowView() {
  model_->SetChangedHandler({});
  grid_->Detach();
  grid_ = nullptr;
  model_.reset();
}

void MemoryWindowView::ShowValue() {
  value_->setText(QString::fromStdString(model_->ValueLabel()));
}
