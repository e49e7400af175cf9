#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// The advance widths of the game's font, from a table the build generates
// from the font file (scripts/font-metrics.py). Every text is measured with
// these numbers and the renderer places its glyphs by them, so a layout is
// the same in the window, the page and a headless run, at any window size.
// All measures are in capital heights: a text drawn with capitals c pixels
// tall is width() * c pixels wide.
class FontMetrics {
 public:
  struct Table {
    int unitsPerEm;
    int capHeight;                  // font units, the top of 'H'
    int ascent;                     // font units above the baseline
    int descent;                    // font units below the baseline (positive)
    int missingAdvance;             // font units: the box drawn for a character the font lacks
    const std::uint16_t* codes;     // sorted code points
    const std::uint16_t* advances;  // font units, one per code point
    std::size_t count;
  };
  constexpr explicit FontMetrics(Table t) : t_(t) {}

  // The metrics of the font the game ships (the window's default, the
  // page's packed subset).
  static const FontMetrics& shipped();

  // Advance of one code point, in capital heights.
  float advance(std::uint32_t codePoint) const;
  // Advance of UTF-8 text, in capital heights (no kerning).
  float width(std::string_view text) const;
  // From the baseline down to the lowest descender, in capital heights.
  float descent() const { return static_cast<float>(t_.descent) / t_.capHeight; }
  // From the baseline up to the top of the tallest glyph, in capital heights.
  float ascent() const { return static_cast<float>(t_.ascent) / t_.capHeight; }

 private:
  Table t_;
};

}  // namespace platform
