/*
 * Each drawing call becomes a Call, which Record stamps with the clip in force and counts even
 * when it is not kept. Text is measured by character count with fixed metrics, so tests can
 * predict layout exactly.
 */
#include "support/recording_canvas.h"

#include <cstdlib>
#include <utility>

namespace {

// Characters of a UTF-8 text: every byte that does not continue a sequence.
int32_t CountCharacters(std::string_view text) {
  int32_t n = 0;
  for (const char c : text) {
    // Counts the bytes that are not of the form 10xxxxxx: "é" is two bytes but one character.
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
  }
  return n;
}

}  // namespace

int32_t RecordingCanvas::LineHeight(const CanvasFont& font) {
  const int32_t h = std::abs(font.height);
  return h < 1 ? 1 : h;
}

int32_t RecordingCanvas::CharWidth(const CanvasFont& font) {
  return (LineHeight(font) + 1) / 2;
}

void RecordingCanvas::Record(Call call) {
  // The count keeps running through Clear and through SetKeepCalls(false).
  ++count_;
  if (!keep_) return;
  call.clip = clip_;
  calls_.push_back(std::move(call));
}

void RecordingCanvas::FillRect(const CanvasRect& rect, CanvasColour colour) {
  Call call;
  call.op = Op::kFill;
  call.rect = rect;
  call.colour = colour;
  call.resolved = Resolve(colour);
  Record(std::move(call));
}

void RecordingCanvas::Line(CanvasPoint from, CanvasPoint to, CanvasColour colour, int32_t width) {
  Call call;
  call.op = Op::kLine;
  call.points = {from, to};
  call.colour = colour;
  call.resolved = Resolve(colour);
  call.width = width;
  Record(std::move(call));
}

void RecordingCanvas::Polygon(const std::vector<CanvasPoint>& points, CanvasColour fill,
                              CanvasColour pen, int32_t pen_width) {
  Call call;
  call.op = Op::kPolygon;
  call.points = points;
  call.colour = fill;
  call.resolved = Resolve(fill);
  call.pen = pen;
  call.width = pen_width;
  Record(std::move(call));
}

void RecordingCanvas::Text(int32_t x, int32_t y, std::string_view text, const CanvasFont& font,
                           CanvasColour colour) {
  Call call;
  call.op = Op::kText;
  call.points = {{x, y}};
  call.text = std::string(text);
  call.font = font;
  call.colour = colour;
  call.resolved = Resolve(colour);
  Record(std::move(call));
}

void RecordingCanvas::SetClip(const std::optional<CanvasRect>& clip) {
  // clip_ is set first, so the kClip record carries the new clip; clearing the clip records a
  // default rect and no clip.
  clip_ = clip;
  Call call;
  call.op = Op::kClip;
  if (clip) call.rect = *clip;
  Record(std::move(call));
}

CanvasSize RecordingCanvas::TextExtent(std::string_view text, const CanvasFont& font) {
  // With the -11 font, "abc" measures 18 by 11.
  return {CountCharacters(text) * CharWidth(font), LineHeight(font)};
}

void RecordingCanvas::DrawImage(const ImageList& images, int32_t index, int32_t x, int32_t y) {
  (void)images;
  Call call;
  call.op = Op::kImage;
  call.points = {{x, y}};
  call.image = index;
  Record(std::move(call));
}

// Returns copies of the matching calls, so later recording does not change the result.
std::vector<RecordingCanvas::Call> RecordingCanvas::CallsOf(Op op) const {
  std::vector<Call> out;
  for (const Call& call : calls_) {
    if (call.op == op) out.push_back(call);
  }
  return out;
}
