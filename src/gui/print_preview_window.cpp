/*
 * Shows a PrintPreviewModel's current page in a modal window and turns the user's actions into
 * model calls. Refresh draws the page into bitmap_ and updates the navigation controls and texts
 * from the model. ShowBitmap then places that bitmap, either scaled into the page area or at full
 * size with scroll bars. Run shows the window and blocks in its own event loop until closeEvent or
 * the destructor quits it, then returns the model's print request. Every key passes the window's
 * event filter before any control: navigation keys go to the model, and typed characters are
 * limited to what the model accepts.
 */
#include "gui/print_preview_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "base/overlays.h"
#include "gui/icons.h"
#include "gui/qt_canvas.h"
#include "gui/qt_screen.h"
#include "sheet/canvas_font.h"
#include "sheet/font_record.h"
#include "sheet/sheet.h"
#include "sheet/window_placement.h"

namespace {

// These are fixed pixel sizes that don't follow the font.
constexpr int kButtonWidth = 70;
constexpr int kPageFieldWidth = 30;
constexpr int kPageFieldChars = 3;
constexpr int kStatusPanelWidth = 80;
// The toolbar's height is also added by Run when it sizes the window to the page.
constexpr int kTopPanelHeight = 25;
// Room around the page when the window is sized to it.
constexpr int kWindowRoom = 50;
const QColor kPageAreaColour(0x55, 0x55, 0x55);

// Parses the text store's dialog font entry into a FontRecord and converts it through the canvas
// font to a QFont.
QFont DialogFont(TextStore& texts) {
  FontRecord font;
  ParseFont(texts.GetText("CellModel_BasicDialog"), &font);
  return ToQFont(ToCanvasFont(font));
}

// The text is plain so that markup-like characters are shown as typed.
QLabel* LoweredPanel(const QString& text, QWidget* parent) {
  auto* panel = new QLabel(text, parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setTextFormat(Qt::PlainText);
  return panel;
}

// Places a window centred over another, kept inside the work area.
void CentreOver(QWidget& window, const QWidget& owner) {
  // frameGeometry includes the owner's title bar and borders. It is turned into edges, so a left
  // of 100 and a width of 800 give a right of 900.
  const QRect form = owner.frameGeometry();
  const ScreenRect placed = CentreOverForm(
      {form.left(), form.top(), form.left() + form.width(), form.top() + form.height()},
      window.width(), window.height(), WorkArea());
  window.move(placed.left, placed.top);
}

// The Setting dialog: "Font Size: " and a drop-down of the items "1" to "5", OK and Cancel.
class FontSizeDialog : public QDialog {
 public:
  // The dialog is laid out by hand with 10-pixel gaps: label and drop-down on one row, the two
  // buttons below. The dialog is then fixed to what they cover plus 10.
  FontSizeDialog(TextStore& store, int item, QWidget* owner)
      : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("fontSizeDialog"));
    setWindowTitle(QStringLiteral("Setting"));
    setFont(DialogFont(store));
    const QFontMetrics metrics(font());

    choice_ = new QComboBox(this);
    for (int i = 1; i <= PrintPreviewModel::kFontSizeItems; ++i)
      choice_->addItem(QString::number(i));
    // item is a zero-based index, so item 0 selects the text "1".
    choice_->setCurrentIndex(item);
    const int choice_height = choice_->sizeHint().height();
    auto* label = new QLabel(QStringLiteral("Font Size: "), this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(10, 10, metrics.horizontalAdvance(label->text()), choice_height);
    const int choice_width = std::max(2 * metrics.horizontalAdvance(QStringLiteral("WWW")),
                                      choice_->minimumSizeHint().width());
    choice_->setGeometry(label->x() + label->width() + 10, label->y(), choice_width, choice_height);

    const QString button_text =
        QString::fromStdString(store.GetLine("GI_AppInd_Opt_ComSel_SizeOfButtons", 0));
    // Both buttons take the width of one sample text from the store, not of their own captions, so
    // they are equally wide.
    const int button_width = metrics.horizontalAdvance(button_text);
    auto* ok = new QPushButton(
        QString::fromStdString(store.GetLine("GI_AppInd_Button_OkCancel", 0)), this);
    auto* cancel = new QPushButton(
        QString::fromStdString(store.GetLine("GI_AppInd_Button_OkCancel", 1)), this);
    // The height is twice the caption's text height, or the button's size hint if that is taller.
    // For example, text 15 and hint 23 give 30.
    const int button_height =
        std::max(2 * metrics.boundingRect(ok->text()).height(), ok->sizeHint().height());
    ok->setGeometry(10, label->y() + label->height() + 10, button_width, button_height);
    cancel->setGeometry(ok->x() + ok->width() + 10, ok->y(), button_width, button_height);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(std::max(cancel->x() + cancel->width(), choice_->x() + choice_->width()) + 10,
                 cancel->y() + cancel->height() + 10);
    // owner is dereferenced here, so this dialog needs a non-null owner; ShowFontSizeDialog passes
    // the preview window.
    CentreOver(*this, *owner);
  }

  // Returns the zero-based index, the same numbering the constructor's item uses.
  int Item() const { return choice_->currentIndex(); }

 private:
  QComboBox* choice_ = nullptr;
};

}  // namespace

PrintPreviewWindow::PrintPreviewWindow(PrintPreviewModel& model, TextStore& texts, QWidget* owner)
    : QMainWindow(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      model_(model),
      texts_(texts),
      owner_(owner) {
  setObjectName(QStringLiteral("printPreview"));
  setWindowTitle(QString::fromStdString(AppTitle(texts_)));
  setFont(DialogFont(texts_));
  // While shown, input to the application's other windows is blocked. The event loop in Run also
  // makes that call wait until the window closes.
  setWindowModality(Qt::ApplicationModal);

  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("previewToolBar"));
  bar->setIconSize(QSize(16, 16));
  bar->setFixedHeight(kTopPanelHeight);
  addToolBar(Qt::TopToolBarArea, bar);
  print_ = new QPushButton(QStringLiteral("&Print"), bar);
  print_->setFixedWidth(kButtonWidth);
  setting_ = new QPushButton(QStringLiteral("&Setting"), bar);
  setting_->setFixedWidth(kButtonWidth);
  // Each tool button gets a 16-pixel bar image and a tooltip, and stays flat until hovered.
  const auto tool = [&](int image, const char* hint) {
    auto* button = new QToolButton(bar);
    button->setIcon(QIcon(BarImage(image, 16)));
    button->setToolTip(QString::fromLatin1(hint));
    button->setAutoRaise(true);
    return button;
  };
  top_ = tool(kImgPageTop, "Top Page");
  previous_ = tool(kImgPagePrevious, "Previous Page");
  next_ = tool(kImgPageNext, "Next Page");
  last_ = tool(kImgPageLast, "Last Page");
  zoom_ = tool(kImgPageZoom, "Zoom");
  // Being checkable, the button drives the zoom state through its toggled signal, not clicked.
  zoom_->setCheckable(true);
  page_field_ = new QLineEdit(QStringLiteral("1"), bar);
  page_field_->setFixedWidth(kPageFieldWidth);
  // Input methods are off so typing goes straight through the key filter, up to three characters.
  page_field_->setMaxLength(kPageFieldChars);
  page_field_->setAttribute(Qt::WA_InputMethodEnabled, false);
  total_ = new QLabel(QStringLiteral(" / 1"), bar);
  total_->setTextFormat(Qt::PlainText);
  total_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  bar->addWidget(print_);
  bar->addSeparator();
  bar->addWidget(setting_);
  bar->addSeparator();
  bar->addWidget(top_);
  bar->addWidget(previous_);
  bar->addWidget(page_field_);
  bar->addWidget(total_);
  bar->addWidget(next_);
  bar->addWidget(last_);
  bar->addSeparator();
  bar->addWidget(zoom_);
  setTabOrder(page_field_, print_);
  setTabOrder(print_, setting_);

  area_ = new QScrollArea(this);
  area_->setFrameStyle(QFrame::Box | QFrame::Plain);
  area_->setLineWidth(1);
  area_->setAlignment(Qt::AlignCenter);
  // The area and the page label share this palette, so the margins around a fitted page are dark
  // grey as well.
  QPalette colours = area_->palette();
  colours.setColor(QPalette::Window, kPageAreaColour);
  area_->setPalette(colours);
  area_->setBackgroundRole(QPalette::Window);
  area_->setAutoFillBackground(true);
  image_ = new QLabel(area_);
  image_->setObjectName(QStringLiteral("previewPage"));
  image_->setAlignment(Qt::AlignCenter);
  image_->setPalette(colours);
  area_->setWidget(image_);
  setCentralWidget(area_);

  status_ = LoweredPanel(QStringLiteral(" 1 / 1"), statusBar());
  status_->setFixedWidth(kStatusPanelWidth);
  statusBar()->addWidget(status_);
  // This empty panel stretches to fill the rest of the status bar.
  statusBar()->addWidget(LoweredPanel(QString(), statusBar()), 1);
  statusBar()->setSizeGripEnabled(true);

  connect(print_, &QPushButton::clicked, this, [this] { Print(); });
  connect(setting_, &QPushButton::clicked, this, [this] { ShowFontSizeDialog(); });
  // Each navigation button lets the model move first, then Refresh draws the new page.
  connect(top_, &QToolButton::clicked, this, [this] {
    model_.TopPage();
    Refresh();
  });
  connect(previous_, &QToolButton::clicked, this, [this] {
    model_.PreviousPage();
    Refresh();
  });
  connect(next_, &QToolButton::clicked, this, [this] {
    model_.NextPage();
    Refresh();
  });
  connect(last_, &QToolButton::clicked, this, [this] {
    model_.LastPage();
    Refresh();
  });
  // Zoom changes no page, so the bitmap is only placed again, not redrawn.
  connect(zoom_, &QToolButton::toggled, this, [this](bool down) {
    model_.SetZoomed(down);
    ShowBitmap();
  });

  // The window sees every key before the control that has the focus.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  // The page area's viewport is among the children filtered above; that is how its resizes reach
  // eventFilter.
  installEventFilter(this);
}

PrintPreviewWindow::~PrintPreviewWindow() {
  // Quits the loop in Run if it is still running.
  if (loop_ != nullptr) loop_->quit();
}

bool PrintPreviewWindow::Run() {
  Refresh();
  // Sized to the page and some room, within the screen; centred on the work area.
  const ScreenRect work = WorkArea();
  const int work_width = work.right - work.left;
  const int work_height = work.bottom - work.top;
  // For example, a bitmap of 800×1100, a work area of 1920×1040 and a 22-pixel status bar give
  // width min(850, 1920) = 850 and height min(1100 + 25 + 22 + 50, 1040) = 1040.
  const int width = std::min(bitmap_.width() + kWindowRoom, work_width);
  const int height =
      std::min(bitmap_.height() + kTopPanelHeight + statusBar()->sizeHint().height() + kWindowRoom,
               work_height);
  resize(width, height);
  move(work.left + std::max((work_width - width) / 2, 0),
       work.top + std::max((work_height - height) / 2, 0));
  show();
  page_field_->setFocus();
  // The loop is local. loop_ lets closeEvent and the destructor quit it, and loop_ is cleared
  // before the loop goes out of scope.
  QEventLoop loop;
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
  // The answer comes from the model, where Print records the request before closing the window.
  return model_.PrintRequested();
}

void PrintPreviewWindow::Print() {
  // The request must be recorded before close() ends the loop in Run, which reads it next.
  model_.RequestPrint();
  close();
}

// Closing by Print or by the close box ends the loop in Run.
void PrintPreviewWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (loop_ != nullptr) loop_->quit();
}

void PrintPreviewWindow::Refresh() {
  const CanvasSize size = model_.BitmapSize();
  // Each page starts on a new white image of the size the model gives, so nothing of the previous
  // page remains.
  bitmap_ = QImage(size.width, size.height, QImage::Format_RGB32);
  bitmap_.fill(Qt::white);
  {
    // The painter's scope ends before ShowBitmap, so drawing is finished when the image is copied
    // into a pixmap.
    QPainter painter(&bitmap_);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QtCanvas canvas(painter, SystemPalette());
    model_.DrawCurrentPage(canvas);
  }
  ShowBitmap();
  top_->setEnabled(model_.CanGoBack());
  previous_->setEnabled(model_.CanGoBack());
  next_->setEnabled(model_.CanGoForward());
  last_->setEnabled(model_.CanGoForward());
  page_field_->setText(QString::fromStdString(model_.PageFieldText()));
  // Puts the cursor after the last character of the page number.
  page_field_->setCursorPosition(static_cast<int>(page_field_->text().size()));
  total_->setText(QString::fromStdString(model_.PageTotalText()));
  status_->setText(QString::fromStdString(model_.StatusText()));
  update();
}

void PrintPreviewWindow::ShowBitmap() {
  // Returns early when no page has been drawn yet, for example if the viewport resizes before the
  // first Refresh.
  if (bitmap_.isNull()) return;
  const QPixmap page = QPixmap::fromImage(bitmap_);
  if (model_.Zoomed()) {
    // The page at its own size from its top-left corner, with scroll bars as needed.
    area_->setWidgetResizable(false);
    area_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    image_->setPixmap(page);
    image_->resize(page.size());
    return;
  }
  // The whole page in the window, centred, its proportions kept.
  // The label takes the area's size instead of asking for the page's, so no scroll bars.
  image_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  area_->setWidgetResizable(true);
  area_->setAlignment(Qt::AlignCenter);
  // expandedTo(1,1) keeps the scale target non-empty for a 0×0 viewport. For example, an 800×1100
  // page in a 400×400 viewport becomes about 291×400.
  const QSize room = area_->viewport()->size();
  image_->setPixmap(
      page.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PrintPreviewWindow::ShowFontSizeDialog() {
  FontSizeDialog dialog(texts_, model_.FontSizeItem(), this);
  // The dialog opens on the model's current item. Only an accepted dialog whose choice the model
  // takes leads to a redraw, and the page field gets the focus back either way.
  if (dialog.exec() == QDialog::Accepted && model_.ChooseFontSizeItem(dialog.Item())) Refresh();
  page_field_->setFocus();
}

bool PrintPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  // The fitted page follows the page area's size.
  if (event->type() == QEvent::Resize && watched == area_->viewport() && !model_.Zoomed()) {
    ShowBitmap();
  }
  // Keys are handled only while the window is shown. Returning true stops a key before the focused
  // control sees it.
  if (event->type() == QEvent::KeyPress && isVisible()) {
    if (HandleKey(static_cast<QKeyEvent*>(event))) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool PrintPreviewWindow::HandleKey(QKeyEvent* event) {
  // Qt keys are mapped to the model's key codes; zero means the key is not a navigation key.
  int key = 0;
  switch (event->key()) {
    case Qt::Key_PageUp:
      key = kKeyPageUp;
      break;
    case Qt::Key_PageDown:
      key = kKeyPageDown;
      break;
    case Qt::Key_Up:
      key = kKeyUp;
      break;
    case Qt::Key_Down:
      key = kKeyDown;
      break;
    case Qt::Key_Left:
      key = kKeyLeft;
      break;
    case Qt::Key_Right:
      key = kKeyRight;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Return and Enter go to whatever page the field's text gives the model, and are always
      // consumed.
      model_.GoToTypedPage(page_field_->text().toStdString());
      Refresh();
      return true;
    default:
      break;
  }
  if (key != 0) {
    QScrollBar* vertical = area_->verticalScrollBar();
    QScrollBar* horizontal = area_->horizontalScrollBar();
    // The model decides each navigation key: pass it on to the control, act on it and then redraw,
    // or scroll one step in a direction.
    switch (model_.KeyDown(key)) {
      case PrintPreviewModel::KeyResult::kPassOn:
        return false;
      case PrintPreviewModel::KeyResult::kConsumed:
        Refresh();
        return true;
      case PrintPreviewModel::KeyResult::kScrollUp:
        // A step is the scroll bar's singleStep. setValue clamps to the bar's range, so scrolling
        // past an end stops there.
        vertical->setValue(vertical->value() - vertical->singleStep());
        return true;
      case PrintPreviewModel::KeyResult::kScrollDown:
        vertical->setValue(vertical->value() + vertical->singleStep());
        return true;
      case PrintPreviewModel::KeyResult::kScrollLeft:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        return true;
      case PrintPreviewModel::KeyResult::kScrollRight:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        return true;
    }
  }
  // Typed characters: only what a page number needs reaches the field.
  if (event->key() == Qt::Key_Backspace) return false;
  const QString text = event->text();
  // Ctrl and Alt combinations pass on untouched.
  if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    return false;
  }
  // Takes the first code point of the key's text.
  const char32_t character = text.toUcs4().value(0);
  if (character < 0x20) return false;  // Tab, Escape and the other control keys
  // A character the model rejects is swallowed; an accepted one passes on to the focused control.
  return !PrintPreviewModel::AcceptsTypedCharacter(character);
}
