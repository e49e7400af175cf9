#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/ShapeLabel.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TemplateStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "scenes/ShapeTemplates.hpp"
#include "spawn/DeployShapes.hpp"

using game::ShapeLabel;
using platform::Color;

// Every fill a label can sit on: the five themes' colours and the power-ups'.
TEST(ShapeLabel, EveryThemeColourCarriesItsLabelAtFourPointFiveToOne) {
  int fills = 0;
  for (const char* theme : {"colorful", "white", "blue", "red", "wood"}) {
    SCOPED_TRACE(theme);
    const auto& colours = game::DeployShapes::themeColors(theme);
    ASSERT_FALSE(colours.empty());
    for (Color c : colours) {
      EXPECT_GE(ShapeLabel::contrastRatio(ShapeLabel::labelFor(c), c), 4.5f)
          << c.r * 255 << "," << c.g * 255 << "," << c.b * 255;
      ++fills;
    }
  }
  platform::TemplateStore store;
  scenes::ShapeTemplates::ensure(store);
  for (const char* key : {"powerBall", "freeze", "speed"}) {
    const Color c = store.find(key)->getComponent<platform::SpriteRenderer>()->color;
    EXPECT_GE(ShapeLabel::contrastRatio(ShapeLabel::labelFor(c), c), 4.5f) << key;
    ++fills;
  }
  EXPECT_GT(fills, 20);
  // The formula itself: black on white is 21:1, a colour on itself 1:1.
  EXPECT_NEAR(ShapeLabel::contrastRatio(Color{0, 0, 0, 1}, Color{1, 1, 1, 1}), 21.0f, 0.01f);
  EXPECT_NEAR(ShapeLabel::contrastRatio(Color{0.4f, 0.2f, 0.9f, 1}, Color{0.4f, 0.2f, 0.9f, 1}),
              1.0f, 1e-5f);
}

// The fitted label box stays inside its area for short and long texts, and
// is as large as the area allows (it touches the area's edge or the cap).
TEST(ShapeLabel, FittedLabelsFillTheirAreaWithoutLeavingIt) {
  struct Case {
    ShapeLabel::Area area;
    platform::Vec2 at, half, legs;
  };
  const Case cases[] = {
      {ShapeLabel::Area::Box, {0, 0}, {0.16f, 0.16f}, {1, 1}},
      {ShapeLabel::Area::Circle, {0, 0}, {0.16f, 0.16f}, {1, 1}},
      {ShapeLabel::Area::Diamond, {0, 0}, {0.17f, 0}, {1, 1}},
      {ShapeLabel::Area::Corner, {-0.16f, 0.16f}, {0.27f, 0}, {1, -1}},
  };
  for (const Case& c : cases) {
    for (std::size_t n : {1u, 2u, 4u}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.area)) + " chars " + std::to_string(n));
      ShapeLabel l;
      l.area = c.area;
      l.at = c.at;
      l.half = c.half;
      l.legs = c.legs;
      l.maxHeight = 1.0f;  // no cap: the area decides
      const ShapeLabel::Fit f = l.fit(n);
      const float w2 = f.width * 0.5f, h2 = f.height * 0.5f;
      EXPECT_NEAR(f.width, f.height * ShapeLabel::kGlyphAspect * n, 1e-5f);
      float slack = 0.0f;  // how far the box's tightest corner is from the edge
      switch (c.area) {
        case ShapeLabel::Area::Box:
          slack = std::min(c.half.x - w2, c.half.y - h2);
          break;
        case ShapeLabel::Area::Circle:
          slack = c.half.x - std::hypot(w2, h2);
          break;
        case ShapeLabel::Area::Diamond:
          slack = c.half.x - (w2 + h2);
          break;
        case ShapeLabel::Area::Corner: {
          // Inside the right angle: the box starts at the corner and its far
          // corner lies on or below the long side.
          const float dx = (f.centre.x - c.at.x) * c.legs.x, dy = (f.centre.y - c.at.y) * c.legs.y;
          EXPECT_NEAR(dx, w2, 1e-5f);
          EXPECT_NEAR(dy, h2, 1e-5f);
          slack = c.half.x - (f.width + f.height);
          break;
        }
      }
      EXPECT_GE(slack, -1e-5f) << "leaves its area";
      EXPECT_LE(slack, 1e-4f) << "smaller than the area allows";
    }
  }
}
