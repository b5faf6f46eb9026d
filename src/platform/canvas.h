// The drawing surface the core paints on: a grid widget, a printer page or a preview bitmap.
//
// The sheet engine decides what every cell looks like and draws it through this interface;
// the desktop program implements it on its toolkit's painter, tests on a recording canvas
// with fixed metrics. Colours are 32-bit values in the form 0x00BBGGRR, or 0x80000000 plus a
// system colour index (0x800000nn); the canvas resolves system colours through the palette
// it was given, so the core never needs to know the theme.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using CanvasColour = uint32_t;

// Marks a system colour: the low byte is the index into the palette.
inline constexpr CanvasColour kSystemColourFlag = 0x80000000u;

// A rectangle in canvas pixels; right and bottom are inclusive (a 1-pixel rectangle has
// left == right).
struct CanvasRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const CanvasRect&) const = default;
};

struct CanvasPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const CanvasPoint&) const = default;
};

struct CanvasSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const CanvasSize&) const = default;
};

// Style bits of CanvasFont::style.
inline constexpr uint8_t kCanvasBold = 0x01;
inline constexpr uint8_t kCanvasItalic = 0x02;
inline constexpr uint8_t kCanvasUnderline = 0x04;
inline constexpr uint8_t kCanvasStrikeOut = 0x08;

// A font as the overlay describes it. The implementation maps the record to a real font; the
// text colour is passed with every text call instead.
struct CanvasFont {
  int32_t charset = 1;
  std::string face;
  int32_t height = -11;  // pixels; negative: character height without internal leading
  int32_t size = 8;      // points
  uint8_t style = 0;     // kCanvas* bits
  int32_t pitch = 0;     // 0 default, 1 variable, 2 fixed
  bool operator==(const CanvasFont&) const = default;
};

// The concrete colours of the system colours 0 to 24 (window, window text, highlight...).
// Indexes beyond the table resolve to black.
class SystemPalette {
 public:
  static constexpr size_t kSize = 25;

  // The classic desktop theme: white windows, black text, dark blue highlight, grey buttons.
  SystemPalette();

  CanvasColour Get(uint32_t index) const { return index < kSize ? colours_[index] : 0; }
  void Set(uint32_t index, CanvasColour colour);

  // A plain colour unchanged; a system colour as the palette gives it.
  CanvasColour Resolve(CanvasColour colour) const;

 private:
  std::array<CanvasColour, kSize> colours_;
};

// A list of equally sized images (tree, toolbar and mark icons). The desktop program's
// implementation holds the pictures; the core only needs their size.
class ImageList {
 public:
  virtual ~ImageList() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
};

class Canvas {
 public:
  explicit Canvas(const SystemPalette& palette = SystemPalette()) : palette_(palette) {}
  virtual ~Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const SystemPalette& Palette() const { return palette_; }
  void SetPalette(const SystemPalette& palette) { palette_ = palette; }
  CanvasColour Resolve(CanvasColour colour) const { return palette_.Resolve(colour); }

  // Vertical resolution of the surface: 96 for the screen, the printer's for a page.
  virtual int32_t PixelsPerInch() const { return 96; }

  // Fills the rectangle, edges included.
  virtual void FillRect(const CanvasRect& rect, CanvasColour colour) = 0;

  // A straight line of the given width; both end points are painted.
  virtual void Line(CanvasPoint from, CanvasPoint to, CanvasColour colour, int32_t width) = 0;

  // A closed polygon filled with fill and outlined with pen (width pen_width).
  virtual void Polygon(const std::vector<CanvasPoint>& points, CanvasColour fill, CanvasColour pen,
                       int32_t pen_width) = 0;

  // One line of UTF-8 text whose top-left corner is (x, y), with a transparent background,
  // cut at the clip rectangle when one is set.
  virtual void Text(int32_t x, int32_t y, std::string_view text, const CanvasFont& font,
                    CanvasColour colour) = 0;

  // Restricts later drawing to the rectangle; nothing clears every restriction.
  virtual void SetClip(const std::optional<CanvasRect>& clip) = 0;

  // The width and height one line of text takes in the font; the height of an empty text is
  // the font's line height.
  virtual CanvasSize TextExtent(std::string_view text, const CanvasFont& font) = 0;

  // Image index of the list with its top-left corner at (x, y). An index outside the list
  // draws nothing.
  virtual void DrawImage(const ImageList& images, int32_t index, int32_t x, int32_t y) = 0;

 private:
  SystemPalette palette_;
};
