#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/TextPlacement.hpp"
#include "scenes/ShapeTemplates.hpp"
#include "support/GameHarness.hpp"

using testing_support::GameHarness;

// Every shape is solid to the balls, the round ones (outlines of many points)
// too: the point under its label, well inside it, is inside one of its
// fixtures, so a ball found there is pushed out rather than left bouncing
// inside a hollow outline.
TEST(ShapeTemplates, EveryShapeIsSolid) {
  GameHarness h;
  for (const char* key : {"Square", "SquareMoney", "Circle", "normalCircle", "Diamond", "Pentagon",
                          "Hexagon", "Triangle1", "Triangle2", "Triangle3", "Triangle4",
                          "LargeSquare", "LargeCircle", "powerBall", "freeze", "speed"}) {
    SCOPED_TRACE(key);
    platform::GameObject* t = scenes::ShapeTemplates::get(h.engine.templates(), key);
    ASSERT_NE(t, nullptr);
    platform::GameObject& shape = h.engine.instantiate(*t);
    shape.setPosition({0.5f, 1.0f, 0.0f});
    h.frames(2);
    const platform::Vec3 at = shape.find("ShapeText")->position();
    int fixtures = 0;
    bool inside = false;
    for (b2Body* b = h.engine.physics().world().GetBodyList(); b; b = b->GetNext())
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        ++fixtures;
        inside = inside || f->TestPoint({at.x, at.y});
      }
    EXPECT_GT(fixtures, 0);
    EXPECT_TRUE(inside);
    h.engine.destroy(shape);
    h.frames(1);
  }
}

// A shape's picture (the money square's coin, the circle's ball, a power-up's
// icon) stays clear of its number as the renderer draws it, with a gap of a
// sixth of the number's height at least (a digit's curves overshoot its
// capital height), for the shortest and the widest numbers a shape shows.
TEST(ShapeTemplates, NoPictureCoversItsShapesNumber) {
  GameHarness h;
  struct Box {
    float left, top, right, bottom;  // pixels, y down
  };
  constexpr float kPixelsPerUnit = 1000.0f;
  const auto pixel = [](platform::Vec3 at, platform::Vec2 p, platform::Vec3 scale) {
    return platform::Vec2{(at.x + p.x * scale.x) * kPixelsPerUnit,
                          -(at.y + p.y * scale.y) * kPixelsPerUnit};
  };
  for (const char* key : {"SquareMoney", "Circle", "powerBall", "freeze", "speed"}) {
    platform::GameObject* t = scenes::ShapeTemplates::get(h.engine.templates(), key);
    ASSERT_NE(t, nullptr) << key;
    for (const char* number : {"1", "7", "88", "888", "15K", "999K"}) {
      SCOPED_TRACE(std::string(key) + " \"" + number + "\"");
      platform::GameObject& shape = h.engine.instantiate(*t);
      shape.setPosition({0.5f, 1.0f, 0.0f});
      platform::GameObject* text = shape.find("ShapeText");
      ASSERT_NE(text, nullptr);
      auto* mesh = text->getComponent<platform::TextMesh>();
      mesh->text = number;
      h.frames(2);
      const float sy = std::fabs(text->lossyScale().y);
      const float boxWidth = mesh->maxWidth * std::fabs(text->lossyScale().x) / sy;
      const platform::Vec2 anchor = pixel(text->position(), {0.0f, 0.0f}, {1, 1, 1});
      std::vector<platform::TextPlacement::Line> lines;
      platform::TextPlacement::block(mesh->layout(boxWidth), anchor, sy * kPixelsPerUnit, boxWidth,
                                     platform::Label::Align::Center, 0.0f, lines);
      ASSERT_FALSE(lines.empty());
      int pictures = 0;
      for (const auto& owned : shape.children()) {
        const platform::GameObject* child = owned.get();
        const std::string& name = child->name();
        if (name == "ShapeText" || name == "onHitAnimation" || name == "ring") continue;
        const auto* r = child->getComponent<platform::SpriteRenderer>();
        if (!r) continue;
        ++pictures;
        Box pic{1e9f, 1e9f, -1e9f, -1e9f};
        for (platform::Vec2 p : r->sprite.outline()) {
          const platform::Vec2 q = pixel(child->position(), p, child->lossyScale());
          pic = {std::min(pic.left, q.x), std::min(pic.top, q.y), std::max(pic.right, q.x),
                 std::max(pic.bottom, q.y)};
        }
        for (const auto& l : lines) {
          const float gap = l.cap / 6.0f;
          const Box digits{l.start.x - gap, l.start.y - 0.5f * l.cap - gap,
                           l.start.x + l.width + gap, l.start.y + 0.5f * l.cap + gap};
          const bool apart = digits.right <= pic.left || pic.right <= digits.left ||
                             digits.bottom <= pic.top || pic.bottom <= digits.top;
          EXPECT_TRUE(apart) << name << " at y " << pic.top << ".." << pic.bottom
                             << ", the number with its gap at y " << digits.top << ".."
                             << digits.bottom;
        }
      }
      EXPECT_GT(pictures, 0);
      h.engine.destroy(shape);
      h.frames(1);
    }
  }
}
