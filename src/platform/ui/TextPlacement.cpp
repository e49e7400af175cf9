/*
 * Turns laid-out text into window-pixel lines: label() derives anchor and scale from a widget,
 * then block() places each line around that anchor. The angle is only recorded there and corners()
 * applies it, so a line's start is its unturned position.
 */
#include "platform/ui/TextPlacement.hpp"

#include <cmath>
#include <numbers>

#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Widget.hpp"

namespace platform {

void TextPlacement::label(const Widget& w, const Label& label, const CanvasScaler& canvas,
                          std::vector<Line>& out) {
  // Needed before the empty-text return, which skips block() and would leave old lines in out.
  out.clear();
  if (label.text.empty()) return;
  const TextLayout& layout = label.layout(w.size);
  const Vec2 c = canvas.canvasToWindow(w.center);
  block(layout, {c.x, canvas.window().y - c.y}, canvas.scale(), w.size.x, label.align, 0.0f, out);
}

void TextPlacement::block(const TextLayout& layout, Vec2 anchor, float pixelsPerUnit,
                          float boxWidth, Label::Align align, float angleDegrees,
                          std::vector<Line>& out) {
  out.clear();
  const float k = pixelsPerUnit;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLayout::Line& l = layout.lines[i];
    // A skipped line keeps its vertical gap because lineOffset() takes i.
    if (l.text.empty()) continue;
    // Left end relative to the anchor, in layout units: Right with boxWidth 200 and width 50 gives
    // 50, which is 100 pixels at k = 2.
    const float x = align == Label::Align::Left    ? -0.5f * boxWidth
                    : align == Label::Align::Right ? 0.5f * boxWidth - l.width
                                                   : -0.5f * l.width;
    out.push_back({l.text,
                   {anchor.x + x * k, anchor.y + layout.lineOffset(i) * k},
                   l.width * k,
                   layout.size * k,
                   anchor,
                   angleDegrees});
  }
}

void TextPlacement::corners(const Line& line, Vec2 out[4]) {
  const float half = 0.5f * line.cap;
  const Vec2 local[4] = {{line.start.x, line.start.y - half},
                         {line.start.x + line.width, line.start.y - half},
                         {line.start.x + line.width, line.start.y + half},
                         {line.start.x, line.start.y + half}};
  const float a = line.angleDegrees * std::numbers::pi_v<float> / 180.0f;
  const float cosA = std::cos(a), sinA = std::sin(a);
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = local[i] - line.pivot;
    // With y down, 90 degrees takes (10, 0) to (0, 10), directly below the pivot.
    out[i] = line.pivot + Vec2{p.x * cosA - p.y * sinA, p.x * sinA + p.y * cosA};
  }
}

}  // namespace platform
