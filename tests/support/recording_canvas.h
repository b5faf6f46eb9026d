// A canvas that records every drawing call, for tests and benchmarks, with fixed metrics.
//
// Metrics: a font's line height is its height in pixels without the sign (at least 1), and
// every character (not byte) of a UTF-8 text is half that height wide, rounded up. So the
// default font (-11) gives lines 11 pixels high and characters 6 pixels wide, a font of -17
// lines of 17 and characters of 9.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

class RecordingCanvas : public Canvas {
 public:
  enum class Op { kFill, kLine, kPolygon, kText, kClip, kImage };

  struct Call {
    Op op = Op::kFill;
    CanvasRect rect;                  // kFill; kClip (when clip is set)
    std::vector<CanvasPoint> points;  // kLine (two), kPolygon; kText and kImage: one, the origin
    CanvasColour colour = 0;          // as the caller gave it: kFill, kLine, kText, the fill of
                                      // kPolygon
    CanvasColour resolved = 0;        // the same through the palette
    CanvasColour pen = 0;             // kPolygon
    int32_t width = 0;                // kLine, kPolygon: pen width
    std::string text;                 // kText
    CanvasFont font;                  // kText
    std::optional<CanvasRect> clip;   // the clip in force when the call was made
    int32_t image = -1;               // kImage
  };

  explicit RecordingCanvas(const SystemPalette& palette = SystemPalette(), int32_t ppi = 96)
      : Canvas(palette), ppi_(ppi) {}

  int32_t PixelsPerInch() const override { return ppi_; }
  void FillRect(const CanvasRect& rect, CanvasColour colour) override;
  void Line(CanvasPoint from, CanvasPoint to, CanvasColour colour, int32_t width) override;
  void Polygon(const std::vector<CanvasPoint>& points, CanvasColour fill, CanvasColour pen,
               int32_t pen_width) override;
  void Text(int32_t x, int32_t y, std::string_view text, const CanvasFont& font,
            CanvasColour colour) override;
  void SetClip(const std::optional<CanvasRect>& clip) override;
  CanvasSize TextExtent(std::string_view text, const CanvasFont& font) override;
  void DrawImage(const ImageList& images, int32_t index, int32_t x, int32_t y) override;

  // The metrics described above.
  static int32_t LineHeight(const CanvasFont& font);
  static int32_t CharWidth(const CanvasFont& font);

  const std::vector<Call>& Calls() const { return calls_; }
  // The recorded calls of one kind, in order.
  std::vector<Call> CallsOf(Op op) const;
  void Clear() { calls_.clear(); }

  // When false, calls are counted but not stored (for benchmarks).
  void SetKeepCalls(bool keep) { keep_ = keep; }
  size_t CallCount() const { return count_; }

 private:
  void Record(Call call);

  int32_t ppi_;
  std::optional<CanvasRect> clip_;
  std::vector<Call> calls_;
  bool keep_ = true;
  size_t count_ = 0;
};

// An image list of a fixed size for tests.
class FixedImageList : public ImageList {
 public:
  FixedImageList(int32_t width, int32_t height) : width_(width), height_(height) {}
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }

 private:
  int32_t width_;
  int32_t height_;
};
