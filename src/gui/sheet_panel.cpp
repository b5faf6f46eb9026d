/*
 * Builds the panel that shows one sheet: an optional title bar with fixed height, above a sunken
 * frame holding the GridWidget. The colours and font of the bar come from the sheet's style,
 * resolved through the system palette. Retire detaches the grid, hides the panel and leaves its
 * deletion to the event loop.
 */
#include "gui/sheet_panel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "gui/deferred_delete.h"
#include "gui/grid_widget.h"
#include "sheet/canvas_font.h"

SheetPanel::SheetPanel(Sheet& sheet, CellHandler handler, const SystemPalette& palette,
                       QWidget* parent)
    : QFrame(parent), sheet_(sheet) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // A sheet without title text gets no bar, and title_ stays null.
  if (const std::optional<std::string> title = sheet_.TitleText()) {
    // The title bar: a lowered panel holding the title, left-justified and centred vertically.
    auto* bar = new QFrame(this);
    bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->setLineWidth(2);
    bar->setFixedHeight(sheet_.TitleHeight());
    bar->setAutoFillBackground(true);
    QPalette colours = bar->palette();
    // The style's colours may be palette references; Resolve turns them into concrete colours
    // before they reach Qt.
    colours.setColor(QPalette::Window, ToQColor(palette.Resolve(sheet_.Style().title_colour)));
    colours.setColor(QPalette::WindowText,
                     ToQColor(palette.Resolve(sheet_.Style().title_font.colour)));
    bar->setPalette(colours);
    auto* bar_layout = new QVBoxLayout(bar);
    bar_layout->setContentsMargins(4, 0, 4, 0);
    title_ = new QLabel(QString::fromStdString(*title), bar);
    // The title is shown as plain text, so markup in a sheet's title is displayed rather than
    // interpreted.
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(ToQFont(ToCanvasFont(sheet_.Style().title_font)));
    title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar_layout->addWidget(title_);
    layout->addWidget(bar);
  }
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setLineWidth(2);
  auto* frame_layout = new QVBoxLayout(frame);
  frame_layout->setContentsMargins(2, 2, 2, 2);
  grid_ = new GridWidget(sheet_, palette, frame, std::move(handler));
  frame_layout->addWidget(grid_);
  // The stretch factor of 1 gives all the extra height to the grid's frame; the title bar keeps
  // its fixed height.
  layout->addWidget(frame, 1);
}

SheetPanel::~SheetPanel() {
  if (grid_ != nullptr) grid_->Detach();
}

// Detaching comes first so the grid stops working with the sheet at once. Clearing the parent
// takes the panel out of its parent's children, so deleting the parent cannot free it before
// DeleteWhenIdle does.
void SheetPanel::Retire() {
  grid_->Detach();
  hide();
  setParent(nullptr);
  DeleteWhenIdle(this);
}
