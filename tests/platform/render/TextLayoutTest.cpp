/*
 * Checks how glyphs are measured, how text is fitted into a box and when a cached layout is set
 * again. Widths from the font are in capital heights, so a width times a text size is a width in
 * box units. The tests build their box widths this way from the font's own metrics, and one loop
 * runs the table of fitting cases against both exact results and general limits.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/FontMetrics.hpp"
#include "platform/render/TextLayout.hpp"

using platform::FontMetrics;
using platform::TextBox;
using platform::TextLayout;

namespace {

const FontMetrics& font() { return FontMetrics::shipped(); }

// Puts one space between lines, standing for the space at which the text was wrapped. A word
// broken in the middle therefore comes back with a space it never had.
std::string joined(const TextLayout& l) {
  std::string s;
  for (const auto& line : l.lines) s += (s.empty() ? "" : " ") + line.text;
  return s;
}

}  // namespace

TEST(FontMetrics, AdvancesAreTheFontsOwnInCapitalHeights) {
  // The bold face: a capital W is wider than its height, an i far narrower.
  EXPECT_GT(font().advance('W'), 1.3f);
  EXPECT_LT(font().advance('i'), 0.6f);
  // Exact equality holds only if no kerning is added between the two letters.
  EXPECT_EQ(font().width("WW"), 2.0f * font().advance('W'));
  // UTF-8 is measured by code point: "é" (two bytes) is one glyph.
  EXPECT_FLOAT_EQ(font().width("\xC3\xA9"), font().advance(0xe9));
  // A character the font lacks measures as the box drawn for it.
  EXPECT_GT(font().advance(0xe000), 0.0f);
  EXPECT_GT(font().descent(), 0.0f);
}

// The rule, case by case: wrap at the wanted size, shrink to the floor, then
// shorten with "…".
TEST(TextLayout, WrapsThenShrinksToTheFloorThenShortens) {
  const std::string words = "one two three four five six seven eight nine ten";
  const float wide = font().width(words);  // capital heights
  struct Case {
    const char* name;
    std::string text;
    TextBox box;
    std::size_t lines;
    float size;  // 0: only checked to be at the floor
    bool shortened;
  };
  // A width of wide * 14 * 0.5 would need size 7 for one line, under the floor of 14, so the text
  // is cut. At wide * 20 * 0.55 one line would fit at size 11, above the floor of 2, yet two lines
  // are expected. Thirty W's at 12.5 to a line break as 12, 12 and 6.
  const Case cases[] = {
      {"fits as it is",
       "SCORE",
       {.width = 200, .height = 30, .size = 20, .minSize = 14},
       1,
       20,
       false},
      {"no width limit", words, {.size = 20, .minSize = 14}, 1, 20, false},
      {"wraps at the wanted size",
       words,
       {.width = wide * 20 * 0.4f, .height = 200, .size = 20, .minSize = 14, .maxLines = 3},
       3,
       20,
       false},
      {"one line shrinks to fit exactly",
       words,
       {.width = wide * 16, .height = 40, .size = 20, .minSize = 14},
       1,
       16,
       false},
      {"too tall for two lines shrinks",
       words,
       {.width = wide * 20 * 0.55f, .height = 20 + 30 - 1, .size = 20, .minSize = 2, .maxLines = 3},
       2,
       0,
       false},
      {"shortened at the floor",
       words,
       {.width = wide * 14 * 0.5f, .height = 30, .size = 20, .minSize = 14},
       1,
       14,
       true},
      {"the last of three lines shortened",
       words + " " + words,
       {.width = wide * 14 * 0.5f, .height = 100, .size = 20, .minSize = 14, .maxLines = 3},
       3,
       14,
       true},
      {"a long word broken at the floor",
       std::string(30, 'W'),
       {.width = 14 * font().advance('W') * 12.5f,
        .height = 100,
        .size = 14,
        .minSize = 14,
        .maxLines = 3},
       3,
       14,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout l = TextLayout::set(font(), c.text, c.box);
    ASSERT_EQ(l.lines.size(), c.lines);
    EXPECT_EQ(l.shortened, c.shortened);
    if (c.size > 0.0f) {
      EXPECT_NEAR(l.size, c.size, 0.01f);
    }
    EXPECT_GE(l.size, c.box.minSize - 1e-4f);
    for (const auto& line : l.lines) {
      // A width left at zero means no limit, so there is nothing to compare with.
      if (c.box.width > 0.0f) {
        EXPECT_LE(line.width, c.box.width * 1.0001f) << line.text;
      }
      const float measured = font().width(line.text) * l.size;
      EXPECT_NEAR(line.width, measured, measured * 1e-5f) << line.text;
    }
    if (c.box.height > 0.0f) {
      EXPECT_LE(l.height(), c.box.height * 1.0001f);
    }
    const std::string shown = joined(l);
    if (c.shortened) {
      const std::string ellipsis = "\xE2\x80\xA6";
      ASSERT_GE(shown.size(), ellipsis.size());
      EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
      EXPECT_EQ(c.text.rfind(shown.substr(0, shown.size() - ellipsis.size()), 0), 0u)
          << "a beginning of the text: " << shown;
    } else if (c.text.find(' ') != std::string::npos) {
      // Text without spaces is left out because joined would add spaces inside a broken word.
      EXPECT_EQ(shown, c.text) << "every word kept";
    }
  }
}

TEST(TextLayout, LinesStandAPitchApartAboutTheBoxMiddle) {
  // The box is exactly as wide as the first two words at size 10, so "gamma" goes to the second
  // line.
  const TextLayout l = TextLayout::set(
      font(), "alpha beta gamma",
      {.width = font().width("alpha beta") * 10.0f, .height = 100, .size = 10, .maxLines = 3});
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_FLOAT_EQ(l.height(), 10.0f + TextLayout::kLinePitch * 10.0f);
  // Offsets are measured from the middle of the block, so two lines stand half a pitch to either
  // side of zero.
  EXPECT_FLOAT_EQ(l.lineOffset(0), -0.5f * TextLayout::kLinePitch * 10.0f);
  EXPECT_FLOAT_EQ(l.lineOffset(1), 0.5f * TextLayout::kLinePitch * 10.0f);
}

// A text component keeps its layout until its text or box change.
TEST(TextLayoutCache, SetsAgainOnlyWhenTheTextOrTheBoxChange) {
  platform::TextLayoutCache cache;
  const TextBox box{.width = 100, .height = 20, .size = 14, .minSize = 14};
  cache.get(font(), "12345", box);
  for (int frame = 0; frame < 10; ++frame) cache.get(font(), "12345", box);
  EXPECT_EQ(cache.sets(), 1);
  cache.get(font(), "123456", box);
  EXPECT_EQ(cache.sets(), 2);
  TextBox narrower = box;
  // The text stays the same here, so the third set can come only from the box.
  narrower.width = 50;
  EXPECT_LE(cache.get(font(), "123456", narrower).width(), 50.0f);
  EXPECT_EQ(cache.sets(), 3);
}
