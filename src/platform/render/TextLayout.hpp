#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/FontMetrics.hpp"

namespace platform {

// The box a text is set in, in one unit throughout: canvas pixels for a
// label, the object's own units for world text.
struct TextBox {
  float width = 0.0f;    // widest a line may be; 0: no limit
  float height = 0.0f;   // tallest the lines may stand together; 0: no limit
  float size = 0.0f;     // the capital height wanted
  float minSize = 0.0f;  // the smallest capital height it may shrink to; 0: any
  int maxLines = 1;
  bool operator==(const TextBox&) const = default;
};

// How a text is set in its box: the one rule of every label, strip, card,
// row and field. Wrap at spaces (and at '\n') by measured width; when the
// lines do not fit (a word too wide, too many lines, too tall), draw smaller,
// down to the box's floor; at the floor, break a word wider than a line, and
// end the last line that fits with "…". Only the drawing follows it: no
// widget's box changes and nothing the rules read depends on it.
class TextLayout {
 public:
  // Baseline to baseline, in capital heights.
  static constexpr float kLinePitch = 1.5f;
  struct Line {
    std::string text;
    float width = 0.0f;  // box units
  };

  // Working space of set(), kept beside a layout that is set often.
  struct Scratch {
    struct Span {
      std::size_t begin, end;  // bytes of the text
    };
    std::vector<float> pen;  // before each byte, capital heights
    std::vector<Span> spans;
  };

  static TextLayout set(const FontMetrics& font, std::string_view text, const TextBox& box);
  // The same layout, set into out over what it held: its lines' storage and
  // scratch's buffers are reused, so a label whose number changes every
  // frame allocates nothing once its longest text has been set.
  static void set(const FontMetrics& font, std::string_view text, const TextBox& box,
                  TextLayout& out, Scratch& scratch);

  float size = 0.0f;  // the capital height used, box units
  std::vector<Line> lines;
  bool shortened = false;  // the text did not fit at the floor and ends in "…"

  // The widest line, box units.
  float width() const;
  // From the first line's capital top to the last line's baseline, box units.
  float height() const;
  // Line i's capital middle from the middle of the block, box units, positive
  // downward (reading order).
  float lineOffset(std::size_t i) const;
};

// The layout of one text component, set again only when its text or box
// change. Copying it copies the layout.
class TextLayoutCache {
 public:
  const TextLayout& get(const FontMetrics& font, std::string_view text, const TextBox& box);
  // Takes the buffers of a cache about to go for its own next layouts, when
  // it holds none yet (its layout is set afresh at the next get()).
  void reuseBuffers(TextLayoutCache&& old);
  // Room for a text of chars bytes in up to lines lines.
  void reserve(std::size_t chars, std::size_t lines);
  // Layouts set so far (for tests and benchmarks).
  long sets() const { return sets_; }

 private:
  bool valid_ = false;
  std::string text_;
  TextBox box_;
  TextLayout layout_;
  TextLayout::Scratch scratch_;
  long sets_ = 0;
};

}  // namespace platform
