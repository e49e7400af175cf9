#pragma once

#include <cstddef>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"

namespace platform {
class SpriteRenderer;
class TextMesh;
}  // namespace platform

namespace game {

// Keeps a shape's hit-point label (its child "ShapeText") readable: black or
// white, whichever stands out more from the shape's fill, and as large as
// the shape's inner area allows for the text it shows now, centred there.
// Sizes are in the shape's local units (world units at scale 1).
class ShapeLabel : public platform::ComponentBase<ShapeLabel> {
 public:
  enum class Area {
    Box,      // centre `at`, half extents `half`
    Circle,   // centre `at`, radius `half.x`
    Diamond,  // centre `at`, half diagonal `half.x` (|x| + |y| <= d)
    Corner,   // right-angle corner `at`, legs of length `half.x` along `legs`
  };
  static constexpr platform::Color kDark = platform::Color::rgb255(0, 0, 0);
  static constexpr platform::Color kLight = platform::Color::rgb255(255, 255, 255);
  // Width of one character of the label font over its capital height (bold
  // digits).
  static constexpr float kGlyphAspect = 0.95f;

  Area area = Area::Box;
  platform::Vec2 at{0.0f, 0.0f};
  platform::Vec2 half{0.15f, 0.15f};
  platform::Vec2 legs{1.0f, 1.0f};  // Corner: +1/-1 per axis, toward the inside
  float maxHeight = 0.2f;           // the label never grows past this capital height

  void start() override;
  void update() override;

  // WCAG contrast ratio of two colours (1..21), alpha ignored.
  static float contrastRatio(platform::Color a, platform::Color b);
  // kDark or kLight, whichever contrasts more with the fill.
  static platform::Color labelFor(platform::Color fill);

  // Capital height and centre of a label of `characters` glyphs fitted in the area.
  struct Fit {
    float height;
    float width;
    platform::Vec2 centre;
  };
  Fit fit(std::size_t characters) const;

 private:
  void place();

  platform::TextMesh* text_ = nullptr;  // the child's label; lives with this object
  const platform::SpriteRenderer* fill_ = nullptr;
  std::size_t fittedLength_ = 0;
};

}  // namespace game
