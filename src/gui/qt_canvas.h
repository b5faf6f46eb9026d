// The core's Canvas on a QPainter, and the mapping of the overlay's font records and system
// colours to real fonts and the desktop's palette.
//
// Fonts: the system default face ("MS Sans Serif", or its Japanese counterpart) and faces
// the machine does not have become the desktop's sans-serif font; a fixed pitch asks for the
// desktop's fixed font. A negative height is the character height in pixels, a positive one
// the cell height (character plus internal leading); a height of 0 leaves the size in points.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <optional>
#include <vector>

#include "platform/canvas.h"

// The real font for a font record. Results are cached; the same record always gives the same
// font.
const QFont& ToQFont(const CanvasFont& font);
const QFontMetrics& MetricsOf(const CanvasFont& font);

// A rectangle with inclusive right and bottom edges as the toolkit's rectangle.
QRect ToQRect(const CanvasRect& rect);

// A plain 0x00BBGGRR colour as a QColor (system colours must be resolved first).
QColor ToQColor(CanvasColour colour);

// The system colours 0-24 of the desktop system's numbering taken from the toolkit's palette.
SystemPalette PaletteFromQt(const QPalette& palette);

// A list of equally sized images (tree nodes, toolbar buttons, cell marks).
class QtImageList : public ImageList {
 public:
  QtImageList(int32_t width, int32_t height) : width_(width), height_(height) {}
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  void Add(const QPixmap& pixmap) { images_.push_back(pixmap); }
  int Count() const { return static_cast<int>(images_.size()); }
  // The image, or a null pixmap for an index outside the list.
  QPixmap Image(int index) const;

 private:
  int32_t width_;
  int32_t height_;
  std::vector<QPixmap> images_;
};

class QtCanvas : public Canvas {
 public:
  // Draws with the painter (which must outlive the canvas). base_clip: the region drawing is
  // always restricted to (the paint event's); SetClip(nothing) returns to it.
  QtCanvas(QPainter& painter, const SystemPalette& palette,
           std::optional<QRegion> base_clip = std::nullopt);

  int32_t PixelsPerInch() const override;
  void FillRect(const CanvasRect& rect, CanvasColour colour) override;
  void Line(CanvasPoint from, CanvasPoint to, CanvasColour colour, int32_t width) override;
  void Polygon(const std::vector<CanvasPoint>& points, CanvasColour fill, CanvasColour pen,
               int32_t pen_width) override;
  void Text(int32_t x, int32_t y, std::string_view text, const CanvasFont& font,
            CanvasColour colour) override;
  void SetClip(const std::optional<CanvasRect>& clip) override;
  CanvasSize TextExtent(std::string_view text, const CanvasFont& font) override;
  void DrawImage(const ImageList& images, int32_t index, int32_t x, int32_t y) override;

 private:
  QColor Colour(CanvasColour colour) const { return ToQColor(Resolve(colour)); }

  QPainter& painter_;
  std::optional<QRegion> base_clip_;
};

// A canvas that only measures text (for sheets that are built before they are painted).
class MeasureCanvas : public Canvas {
 public:
  explicit MeasureCanvas(const SystemPalette& palette) : Canvas(palette) {}
  void FillRect(const CanvasRect&, CanvasColour) override {}
  void Line(CanvasPoint, CanvasPoint, CanvasColour, int32_t) override {}
  void Polygon(const std::vector<CanvasPoint>&, CanvasColour, CanvasColour, int32_t) override {}
  void Text(int32_t, int32_t, std::string_view, const CanvasFont&, CanvasColour) override {}
  void SetClip(const std::optional<CanvasRect>&) override {}
  CanvasSize TextExtent(std::string_view text, const CanvasFont& font) override;
  void DrawImage(const ImageList&, int32_t, int32_t, int32_t) override {}
};
