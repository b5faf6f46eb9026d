/*
 * Turns the core's font records and 0x00BBGGRR colours into Qt fonts and colours and draws with
 * them through a QPainter. Every font lookup, for drawing or for measuring, goes through one
 * process-wide cache keyed by the whole record, so QtCanvas and MeasureCanvas measure text with
 * the same metrics used to paint it. QtCanvas keeps an optional base clip from the paint event and
 * narrows every later clip to it.
 */
#include "gui/qt_canvas.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPolygon>
#include <QString>
#include <map>
#include <memory>
#include <tuple>

#include "sheet/font_record.h"

namespace {

// A font and its metrics, built together once so that drawing and measuring share them.
struct CachedFont {
  QFont font;
  QFontMetrics metrics;
};

using FontKey = std::tuple<int32_t, std::string, int32_t, int32_t, uint8_t, int32_t>;

bool IsSystemDefaultFace(const std::string& face) {
  return face.empty() || face == kDefaultFaceWestern || face == kDefaultFaceJapanese;
}

// Starts from the desktop's general or fixed font, so a record whose face is a default or not
// installed keeps the desktop's family and takes only size and style from the record.
QFont MakeFont(const CanvasFont& record) {
  const bool fixed = record.pitch == kPitchFixed;
  QFont font =
      QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
  if (!IsSystemDefaultFace(record.face)) {
    const QString family = QString::fromStdString(record.face);
    // A face the machine does not have keeps the desktop's font instead of whatever the
    // font matcher would substitute.
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) font.setFamily(family);
  }
  // Height 14 asks for a 12-pixel font (14 * 86 / 100), height -14 for exactly 14 pixels; a height
  // of 0 with no positive size keeps the desktop font's size.
  if (record.height < 0) {
    font.setPixelSize(-record.height);
  } else if (record.height > 0) {
    // The cell height holds the internal leading too: about a sixth of it.
    font.setPixelSize(std::max(1, record.height * 86 / 100));
  } else if (record.size > 0) {
    font.setPointSize(record.size);
  }
  font.setBold((record.style & kCanvasBold) != 0);
  font.setItalic((record.style & kCanvasItalic) != 0);
  font.setUnderline((record.style & kCanvasUnderline) != 0);
  font.setStrikeOut((record.style & kCanvasStrikeOut) != 0);
  if (fixed) font.setStyleHint(QFont::Monospace);
  font.setKerning(false);
  return font;
}

CachedFont& Cached(const CanvasFont& record) {
  // Entries are never erased, so the references handed out by ToQFont and MetricsOf stay valid for
  // the rest of the process.
  static std::map<FontKey, std::unique_ptr<CachedFont>> cache;
  // Charset is part of the key although MakeFont does not read it, so records that differ only in
  // charset get separate but equal fonts.
  const FontKey key{record.charset, record.face,  record.height,
                    record.size,    record.style, record.pitch};
  auto it = cache.find(key);
  if (it == cache.end()) {
    QFont font = MakeFont(record);
    auto entry = std::make_unique<CachedFont>(CachedFont{font, QFontMetrics(font)});
    it = cache.emplace(key, std::move(entry)).first;
  }
  return *it->second;
}

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Red goes into the low byte: QColor(255, 128, 0) becomes 0x0080FF, and alpha is dropped.
CanvasColour FromQColor(const QColor& colour) {
  return static_cast<CanvasColour>(colour.red()) |
         (static_cast<CanvasColour>(colour.green()) << 8) |
         (static_cast<CanvasColour>(colour.blue()) << 16);
}

}  // namespace

// QRect built from two points treats both corners as inside, so {0, 0, 9, 9} is 10 pixels wide.
QRect ToQRect(const CanvasRect& rect) {
  return QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom));
}

const QFont& ToQFont(const CanvasFont& font) {
  return Cached(font).font;
}

const QFontMetrics& MetricsOf(const CanvasFont& font) {
  return Cached(font).metrics;
}

QColor ToQColor(CanvasColour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// Each of the 25 system colour indices takes one role from one colour group; several indices share
// a role, e.g. 0, 10 and 15 all take the active button colour.
SystemPalette PaletteFromQt(const QPalette& palette) {
  SystemPalette out;
  const auto set = [&](uint32_t index, QPalette::ColorGroup group, QPalette::ColorRole role) {
    out.Set(index, FromQColor(palette.color(group, role)));
  };
  using G = QPalette;
  set(0, G::Active, G::Button);            // scroll bar
  set(1, G::Active, G::Dark);              // desktop
  set(2, G::Active, G::Highlight);         // active caption
  set(3, G::Inactive, G::Button);          // inactive caption
  set(4, G::Active, G::Window);            // menu
  set(5, G::Active, G::Base);              // window
  set(6, G::Active, G::Shadow);            // window frame
  set(7, G::Active, G::WindowText);        // menu text
  set(8, G::Active, G::Text);              // window text
  set(9, G::Active, G::HighlightedText);   // caption text
  set(10, G::Active, G::Button);           // active border
  set(11, G::Inactive, G::Button);         // inactive border
  set(12, G::Active, G::Mid);              // application workspace
  set(13, G::Active, G::Highlight);        // highlight
  set(14, G::Active, G::HighlightedText);  // highlight text
  set(15, G::Active, G::Button);           // button face
  set(16, G::Active, G::Mid);              // button shadow
  set(17, G::Disabled, G::Text);           // grey text
  set(18, G::Active, G::ButtonText);       // button text
  set(19, G::Inactive, G::WindowText);     // inactive caption text
  set(20, G::Active, G::Light);            // button highlight
  set(21, G::Active, G::Shadow);           // 3-D dark shadow
  set(22, G::Active, G::Midlight);         // 3-D light
  set(23, G::Active, G::ToolTipText);      // info text
  set(24, G::Active, G::ToolTipBase);      // info background
  return out;
}

QPixmap QtImageList::Image(int index) const {
  if (index < 0 || index >= Count()) return {};
  return images_[static_cast<size_t>(index)];
}

QtCanvas::QtCanvas(QPainter& painter, const SystemPalette& palette,
                   std::optional<QRegion> base_clip)
    : Canvas(palette), painter_(painter), base_clip_(std::move(base_clip)) {
  // The base clip is applied at once, so drawing before any SetClip is already limited to it.
  if (base_clip_) painter_.setClipRegion(*base_clip_);
}

int32_t QtCanvas::PixelsPerInch() const {
  const QPaintDevice* device = painter_.device();
  return device != nullptr ? device->logicalDpiY() : 96;
}

void QtCanvas::FillRect(const CanvasRect& rect, CanvasColour colour) {
  // A rectangle with right left of left, or bottom above top, is empty and draws nothing; right
  // equal to left is one pixel wide.
  if (rect.right < rect.left || rect.bottom < rect.top) return;
  painter_.fillRect(ToQRect(rect), Colour(colour));
}

void QtCanvas::Line(CanvasPoint from, CanvasPoint to, CanvasColour colour, int32_t width) {
  QPen pen(Colour(colour));
  pen.setWidth(std::max(1, width));
  pen.setCapStyle(Qt::SquareCap);
  painter_.setPen(pen);
  painter_.drawLine(from.x, from.y, to.x, to.y);
}

void QtCanvas::Polygon(const std::vector<CanvasPoint>& points, CanvasColour fill,
                       CanvasColour pen_colour, int32_t pen_width) {
  QPolygon polygon;
  for (const CanvasPoint& point : points) polygon << QPoint(point.x, point.y);
  QPen pen(Colour(pen_colour));
  pen.setWidth(std::max(1, pen_width));
  painter_.setPen(pen);
  painter_.setBrush(Colour(fill));
  painter_.drawPolygon(polygon);
  // The brush is reset so that later shapes drawn with this painter are not filled with this
  // colour.
  painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::Text(int32_t x, int32_t y, std::string_view text, const CanvasFont& font,
                    CanvasColour colour) {
  const CachedFont& cached = Cached(font);
  painter_.setFont(cached.font);
  painter_.setPen(Colour(colour));
  // y is the top of the text, while drawText takes the baseline: with y = 10 and an ascent of 11,
  // the baseline is at 21.
  painter_.drawText(x, y + cached.metrics.ascent(), ToQString(text));
}

void QtCanvas::SetClip(const std::optional<CanvasRect>& clip) {
  if (clip) {
    QRegion region(ToQRect(*clip));
    // Intersecting with the base clip keeps a requested clip from ever widening the paint event's
    // region.
    if (base_clip_) region &= *base_clip_;
    painter_.setClipRegion(region);
  } else if (base_clip_) {
    painter_.setClipRegion(*base_clip_);
  } else {
    painter_.setClipping(false);
  }
}

CanvasSize QtCanvas::TextExtent(std::string_view text, const CanvasFont& font) {
  const QFontMetrics& metrics = MetricsOf(font);
  return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

void QtCanvas::DrawImage(const ImageList& images, int32_t index, int32_t x, int32_t y) {
  // Only this toolkit's image lists can be drawn; any other list draws nothing, and so does an
  // index outside the list, which yields a null pixmap.
  const auto* list = dynamic_cast<const QtImageList*>(&images);
  if (list == nullptr) return;
  const QPixmap image = list->Image(index);
  if (!image.isNull()) painter_.drawPixmap(x, y, image);
}

// Uses the same metrics as QtCanvas::TextExtent, so a sheet laid out here fits when it is painted.
CanvasSize MeasureCanvas::TextExtent(std::string_view text, const CanvasFont& font) {
  const QFontMetrics& metrics = MetricsOf(font);
  return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}
