/*
 * Draws the toolbar and tree images in code. Each image index maps to a drawing on a 16-unit
 * square, and Render scales that drawing to the requested size on a transparent pixmap, so one
 * drawing serves every size. The helpers set the painter's pen and brush themselves and leave them
 * changed, so each drawing sets what it needs before each shape. MakeTreeImages and
 * MakeToolbarImages fill 16-pixel image lists in index order, and AppIcon bundles several sizes of
 * the kImgRig drawing.
 */
#include "gui/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kOutline(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(30, 90, 180);
const QColor kDarkBlue(20, 50, 120);
const QColor kGreen(30, 140, 60);
const QColor kRed(200, 30, 30);
const QColor kYellow(250, 200, 30);
const QColor kFolder(230, 180, 70);
const QColor kGrey(120, 120, 120);

QPixmap Render(int size, const Draw& draw) {
  QPixmap pixmap(size, size);
  // Filled first because a new QPixmap holds undefined pixels.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // One drawing unit becomes size/16 pixels, e.g. 2 pixels at size 32.
  painter.scale(size / 16.0, size / 16.0);
  draw(painter);
  return pixmap;
}

// Later shapes keep this pen until a helper or drawing sets another.
void Outline(QPainter& p, qreal width = 1.0) {
  QPen pen(kOutline);
  pen.setWidthF(width);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
}

// A sheet with its top-right corner cut; the two lines draw the fold, meeting at (10, 4).
void Page(QPainter& p, const QColor& fill = kPaper) {
  Outline(p);
  p.setBrush(fill);
  QPainterPath path;
  path.moveTo(3.5, 1.5);
  path.lineTo(10.0, 1.5);
  path.lineTo(12.5, 4.0);
  path.lineTo(12.5, 14.5);
  path.lineTo(3.5, 14.5);
  path.closeSubpath();
  p.drawPath(path);
  p.drawLine(QPointF(10.0, 1.5), QPointF(10.0, 4.0));
  p.drawLine(QPointF(10.0, 4.0), QPointF(12.5, 4.0));
}

void Lines(QPainter& p, qreal top, int count) {
  QPen pen(kGrey);
  pen.setWidthF(1.0);
  p.setPen(pen);
  // Draws `count` grey rules two units apart, e.g. top 5.5 and count 4 give y 5.5, 7.5, 9.5 and
  // 11.5.
  for (int i = 0; i < count; ++i) p.drawLine(QPointF(5.5, top + 2 * i), QPointF(10.5, top + 2 * i));
}

void Radio(QPainter& p) {
  // A handheld set: antenna, body, display and keypad.
  Outline(p);
  p.setBrush(kOutline);
  p.drawRect(QRectF(9.0, 0.5, 1.5, 4.0));
  p.setBrush(QColor(70, 75, 85));
  p.drawRoundedRect(QRectF(4.5, 3.5, 7.0, 12.0), 1.5, 1.5);
  // The display and keys have no outline.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(150, 210, 150));
  p.drawRect(QRectF(5.8, 5.0, 4.4, 3.0));
  p.setBrush(QColor(220, 220, 220));
  // Keypad of three rows by two columns, 2.4 units across and 1.9 down.
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 2; ++col)
      p.drawRect(QRectF(6.0 + col * 2.4, 9.2 + row * 1.9, 1.6, 1.2));
  }
}

void Folder(QPainter& p, bool open) {
  Outline(p);
  // The back panel is a shade darker so the front stands out; an open folder slants its front to
  // the right, a closed one draws it as a rectangle.
  p.setBrush(kFolder.darker(115));
  QPainterPath back;
  back.moveTo(1.5, 3.5);
  back.lineTo(6.0, 3.5);
  back.lineTo(7.5, 5.0);
  back.lineTo(14.5, 5.0);
  back.lineTo(14.5, 13.5);
  back.lineTo(1.5, 13.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(kFolder);
  if (open) {
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(4.0, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13.5, 13.5);
    front.closeSubpath();
    p.drawPath(front);
  } else {
    p.drawRect(QRectF(1.5, 6.5, 13.0, 7.0));
  }
}

void Warning(QPainter& p) {
  Outline(p);
  p.setBrush(kYellow);
  QPainterPath path;
  path.moveTo(8.0, 1.0);
  path.lineTo(15.2, 14.5);
  path.lineTo(0.8, 14.5);
  path.closeSubpath();
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(kOutline);
  // A bar and a square dot under it, with no outline.
  p.drawRect(QRectF(7.1, 5.0, 1.8, 5.5));
  p.drawRect(QRectF(7.1, 11.5, 1.8, 1.8));
}

void Error(QPainter& p) {
  Outline(p);
  p.setBrush(kRed);
  p.drawEllipse(QRectF(1.0, 1.0, 14.0, 14.0));
  // A white cross, thick and round-ended, over the red disc.
  QPen pen(Qt::white);
  pen.setWidthF(2.2);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
  p.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
}

void Floppy(QPainter& p) {
  Outline(p);
  p.setBrush(kBlue);
  QPainterPath body;
  body.moveTo(1.5, 1.5);
  body.lineTo(12.5, 1.5);
  body.lineTo(14.5, 3.5);
  body.lineTo(14.5, 14.5);
  body.lineTo(1.5, 14.5);
  body.closeSubpath();
  p.drawPath(body);
  p.setBrush(kPaper);
  p.drawRect(QRectF(3.5, 1.5, 8.0, 5.0));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(4.0, 9.5, 8.0, 5.0));
  // The dark slot inside the top rectangle is drawn without outline.
  p.setPen(Qt::NoPen);
  p.setBrush(kDarkBlue);
  p.drawRect(QRectF(9.0, 2.5, 1.6, 3.0));
}

void Port(QPainter& p, int number) {
  // A serial connector with the port's number below it.
  Outline(p);
  p.setBrush(QColor(190, 195, 205));
  QPainterPath shell;
  shell.moveTo(1.0, 1.5);
  shell.lineTo(15.0, 1.5);
  shell.lineTo(13.0, 7.5);
  shell.lineTo(3.0, 7.5);
  shell.closeSubpath();
  p.drawPath(shell);
  p.setPen(Qt::NoPen);
  p.setBrush(kOutline);
  // Five pins above four, the lower row offset by half a pitch (1.05).
  for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(3.8 + i * 2.1, 3.6), 0.65, 0.65);
  for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(4.9 + i * 2.1, 5.6), 0.65, 0.65);
  QFont font;
  // Pixel size 8 is in drawing units, and the painter's scale applies to text too, so the number
  // fills the lower half at any size.
  font.setPixelSize(8);
  font.setBold(true);
  p.setFont(font);
  p.setPen(kDarkBlue);
  p.drawText(QRectF(0.0, 8.0, 16.0, 8.0), Qt::AlignCenter, QString::number(number));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  QPen pen(colour);
  pen.setWidthF(2.0);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.drawLine(from, to);
  const QPointF d = to - from;
  // Kept above zero so that coinciding points do not divide by zero.
  const qreal length = std::max<qreal>(0.001, std::hypot(d.x(), d.y()));
  const QPointF u(d.x() / length, d.y() / length);
  // u is the unit direction and n its normal; from (7, 9.5) to (13, 9.5) they are (1, 0) and (0,
  // 1).
  const QPointF n(-u.y(), u.x());
  QPainterPath head;
  // The tip lies 1.5 beyond `to`, covering the round cap, and the base lies 2.5 behind it, 6 units
  // wide; for `to` at (13, 9.5) this gives (14.5, 9.5), (10.5, 12.5) and (10.5, 6.5).
  head.moveTo(to + u * 1.5);
  head.lineTo(to - u * 2.5 + n * 3.0);
  head.lineTo(to - u * 2.5 - n * 3.0);
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(head);
}

// A narrower set for the clone images; x is its left edge, so it can sit at either side of the
// arrow.
void SmallRadio(QPainter& p, qreal x) {
  Outline(p, 0.8);
  p.setBrush(QColor(70, 75, 85));
  p.drawRoundedRect(QRectF(x, 4.5, 5.0, 10.0), 1.0, 1.0);
  p.setBrush(kOutline);
  p.drawRect(QRectF(x + 3.2, 1.0, 1.0, 3.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(150, 210, 150));
  p.drawRect(QRectF(x + 1.0, 6.0, 3.0, 2.0));
}

void Info(QPainter& p) {
  Outline(p);
  p.setBrush(kBlue);
  p.drawEllipse(QRectF(1.0, 1.0, 14.0, 14.0));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(8.0, 4.6), 1.3, 1.3);
  p.drawRoundedRect(QRectF(6.9, 7.0, 2.2, 6.0), 0.6, 0.6);
}

void Pen(QPainter& p) {
  Outline(p);
  p.setBrush(kYellow);
  QPainterPath body;
  body.moveTo(3.0, 13.0);
  body.lineTo(4.0, 10.0);
  body.lineTo(12.0, 2.0);
  body.lineTo(14.0, 4.0);
  body.lineTo(6.0, 12.0);
  body.closeSubpath();
  p.drawPath(body);
  p.setBrush(kOutline);
  p.drawEllipse(QPointF(3.4, 12.6), 0.7, 0.7);
}

void Fill(QPainter& p) {
  Outline(p);
  p.setBrush(QColor(210, 210, 210));
  QPainterPath bucket;
  bucket.moveTo(2.0, 7.0);
  bucket.lineTo(8.0, 1.5);
  bucket.lineTo(13.5, 7.0);
  bucket.lineTo(8.0, 12.5);
  bucket.closeSubpath();
  p.drawPath(bucket);
  p.setBrush(kBlue);
  p.drawEllipse(QRectF(11.5, 9.5, 3.5, 5.0));
}

void Slider(QPainter& p) {
  Outline(p);
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(1.5, 7.0, 13.0, 2.0));
  p.setBrush(kBlue);
  p.drawRect(QRectF(8.5, 3.5, 3.0, 9.0));
}

void PageArrow(QPainter& p, int kind) {
  // 0 first page, 1 previous, 2 next, 3 last.
  p.setPen(Qt::NoPen);
  p.setBrush(kDarkBlue);
  // Kinds 0 and 1 point left, 2 and 3 right; kind 0 adds a bar at the left edge and kind 3 one at
  // the right.
  const bool left = kind < 2;
  QPainterPath head;
  if (left) {
    head.moveTo(4.0, 8.0);
    head.lineTo(11.0, 3.0);
    head.lineTo(11.0, 13.0);
  } else {
    head.moveTo(12.0, 8.0);
    head.lineTo(5.0, 3.0);
    head.lineTo(5.0, 13.0);
  }
  head.closeSubpath();
  p.drawPath(head);
  if (kind == 0) p.drawRect(QRectF(2.0, 3.0, 1.6, 10.0));
  if (kind == 3) p.drawRect(QRectF(12.4, 3.0, 1.6, 10.0));
}

void Zoom(QPainter& p) {
  QPen pen(kOutline);
  pen.setWidthF(1.6);
  p.setPen(pen);
  p.setBrush(QColor(210, 230, 250));
  p.drawEllipse(QRectF(1.5, 1.5, 9.0, 9.0));
  pen.setWidthF(2.6);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.drawLine(QPointF(9.5, 9.5), QPointF(14.0, 14.0));
}

// A channel list of six rows, the two rows not in use grey: every position shown.
void AllPositions(QPainter& p) {
  p.setPen(Qt::NoPen);
  for (int row = 0; row < 6; ++row) {
    // Rows 1 and 4 are the unused ones.
    const bool unused = row == 1 || row == 4;
    p.setBrush(unused ? QColor(190, 190, 190) : kBlue);
    // Rows are 2.3 units apart, so the sixth runs from 13.0 to 14.6.
    p.drawRect(QRectF(1.5, 1.5 + row * 2.3, 3.0, 1.6));
    p.setBrush(unused ? QColor(210, 210, 210) : kOutline);
    p.drawRect(QRectF(6.0, 1.5 + row * 2.3, 8.5, 1.6));
  }
}

// An index with no case gets an empty drawing, which leaves a fully transparent image.
Draw TreeDraw(int index) {
  switch (index) {
    case kImgRig:
      return Radio;
    case kImgFolder:
      return [](QPainter& p) { Folder(p, false); };
    case kImgNote:
      return [](QPainter& p) {
        Page(p);
        Lines(p, 5.5, 4);
      };
    case kImgSettingsNote:
      return [](QPainter& p) {
        Page(p, QColor(235, 242, 255));
        QPen pen(kBlue);
        pen.setWidthF(1.0);
        p.setPen(pen);
        for (int i = 0; i < 3; ++i) {
          const qreal y = 6.0 + 2.6 * i;
          p.drawLine(QPointF(5.0, y), QPointF(11.0, y));
          p.setBrush(kBlue);
          // Each rule has a knob, the middle one further right.
          p.drawRect(QRectF(i == 1 ? 8.5 : 6.0, y - 1.0, 1.6, 2.0));
        }
      };
    case kImgWarning:
      return Warning;
    case kImgError:
      return Error;
    default:
      return [](QPainter&) {};
  }
}

Draw BarDraw(int index) {
  switch (index) {
    case kImgNew:
      return [](QPainter& p) { Page(p); };
    case kImgOpen:
      return [](QPainter& p) { Folder(p, true); };
    case kImgSave:
      return Floppy;
    case kImgCom1:
    case kImgCom2:
    case kImgCom3:
    case kImgCom4:
      // The number is counted from kImgCom1, e.g. kImgCom3 draws 3, which holds while the four
      // indices are consecutive.
      return [index](QPainter& p) { Port(p, index - kImgCom1 + 1); };
    case kImgCloneRead:
      // From the radio into the program.
      return [](QPainter& p) {
        SmallRadio(p, 0.5);
        Arrow(p, QPointF(7.0, 9.5), QPointF(13.0, 9.5), kGreen);
      };
    case kImgCloneWrite:
      // From the program into the radio.
      return [](QPainter& p) {
        SmallRadio(p, 10.5);
        Arrow(p, QPointF(1.5, 9.5), QPointF(7.5, 9.5), kRed);
      };
    case kImgCloneInfo:
      return Info;
    case kImgPen:
      return Pen;
    case kImgFill:
      return Fill;
    case kImgSlider:
      return Slider;
    case kImgPageTop:
    case kImgPagePrevious:
    case kImgPageNext:
    case kImgPageLast:
      // The offset from kImgPageTop is the kind PageArrow reads, 0 to 3 in this order.
      return [index](QPainter& p) { PageArrow(p, index - kImgPageTop); };
    case kImgPageZoom:
      return Zoom;
    case kImgAllPositions:
      return AllPositions;
    default:
      return [](QPainter&) {};
  }
}

}  // namespace

QPixmap TreeImage(int index, int size) {
  return Render(size, TreeDraw(index));
}

QPixmap BarImage(int index, int size) {
  return Render(size, BarDraw(index));
}

std::unique_ptr<QtImageList> MakeTreeImages() {
  auto list = std::make_unique<QtImageList>(16, 16);
  // Every index from kImgRig to kImgError is added in order, so a list position is the index minus
  // kImgRig.
  for (int i = kImgRig; i <= kImgError; ++i) list->Add(TreeImage(i, 16));
  return list;
}

std::unique_ptr<QtImageList> MakeToolbarImages() {
  auto list = std::make_unique<QtImageList>(16, 16);
  // List positions equal the image indices, 0 to kBarImageCount - 1.
  for (int i = 0; i < kBarImageCount; ++i) list->Add(BarImage(i, 16));
  return list;
}

QIcon AppIcon() {
  QIcon icon;
  // Each size is drawn from the same shapes, so the platform can pick one without scaling a
  // bitmap.
  for (const int size : {16, 32, 48, 64}) icon.addPixmap(TreeImage(kImgRig, size));
  return icon;
}
