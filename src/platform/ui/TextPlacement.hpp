#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Vec2.hpp"
#include "platform/render/TextLayout.hpp"
#include "platform/ui/Label.hpp"

namespace platform {

class CanvasScaler;
class Widget;

// Where the lines of a laid-out text go on screen: what the renderer draws
// and what the layout tests check, from one computation. Renderer pixels:
// origin top left, y down.
class TextPlacement {
 public:
  struct Line {
    std::string_view text;      // points into the layout
    Vec2 start;                 // the pen's start: the line's left end, at the capitals' middle
    float width = 0.0f;         // pixels, by the font's advances
    float cap = 0.0f;           // capital height, pixels
    Vec2 pivot;                 // the text turns about it...
    float angleDegrees = 0.0f;  // ...clockwise on screen for a positive angle
  };

  // A label's lines in its widget; canvas maps the canvas to the window.
  static void label(const Widget& w, const Label& label, const CanvasScaler& canvas,
                    std::vector<Line>& out);
  // A laid-out block centred on anchor (pixels), pixelsPerUnit pixels to one
  // unit of the layout, each line placed by align within boxWidth units.
  static void block(const TextLayout& layout, Vec2 anchor, float pixelsPerUnit, float boxWidth,
                    Label::Align align, float angleDegrees, std::vector<Line>& out);
  // The corners of a line's rectangle (capital top to baseline, pen start
  // to end), turned as drawn: top left, top right, bottom right, bottom left.
  static void corners(const Line& line, Vec2 out[4]);
};

}  // namespace platform
