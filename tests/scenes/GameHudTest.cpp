#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menus/SceneIndex.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Widget.hpp"
#include "scenes/ShapeTemplates.hpp"
#include "spawn/DeployShapes.hpp"
#include "support/GameHarness.hpp"

using platform::GameObject;
using platform::Vec2;
using testing_support::GameHarness;

namespace {

// A rectangle in window pixels, y down.
struct Box {
  float left, top, right, bottom;
  bool empty() const { return right <= left || bottom <= top; }
  Box meet(const Box& b) const {
    return {std::max(left, b.left), std::max(top, b.top), std::min(right, b.right),
            std::min(bottom, b.bottom)};
  }
  bool contains(const Box& b) const {
    return b.left >= left && b.right <= right && b.top >= top && b.bottom <= bottom;
  }
};

Box canvasBox(const platform::Widget& w, const platform::CanvasScaler& canvas) {
  const float s = canvas.scale();
  const Vec2 c = canvas.canvasToWindow(w.center);
  const float y = canvas.window().y - c.y;
  return {c.x - 0.5f * w.size.x * s, y - 0.5f * w.size.y * s, c.x + 0.5f * w.size.x * s,
          y + 0.5f * w.size.y * s};
}

}  // namespace

// The head-up strip reads whatever enters the field: a shape of the newest
// line, the big ones reaching above the ceiling too, is drawn only where the
// strip does not cover it; where they meet, an opaque part of the canvas
// (drawn over the world) hides the shape. At the phones' sizes, the desktop
// window and the reference canvas.
TEST(GameHud, ShapesEnterTheFieldFromUnderTheHeadUpStrip) {
  const Vec2 screens[] = {
      {1170.0f, 2532.0f}, {720.0f, 1280.0f}, {414.0f, 736.0f}, {540.0f, 960.0f}};
  for (const Vec2 screen : screens) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" +
                 std::to_string(static_cast<int>(screen.y)));
    GameHarness h;
    h.engine.setScreenSize(screen);
    h.load(game::menus::kGame);
    h.frames(40);
    const platform::Camera* camera = nullptr;
    h.engine.forEachObject([&](GameObject& o) {
      if (auto* c = o.getComponent<platform::Camera>(); c && c->enabled() && !camera) camera = c;
    });
    ASSERT_NE(camera, nullptr);
    GameObject* spawner = nullptr;
    h.engine.forEachObject([&](GameObject& o) {
      if (o.getComponent<game::DeployShapes>()) spawner = &o;
    });
    ASSERT_NE(spawner, nullptr);
    const float top = spawner->getComponent<game::DeployShapes>()->spawnHeight;
    struct Placed {
      const char* key;
      float y;
    };
    for (const Placed p : {Placed{"LargeSquare", top + game::DeployShapes::kBigShapeRaise},
                           Placed{"LargeCircle", top + game::DeployShapes::kBigShapeRaise},
                           Placed{"Square", top}, Placed{"Circle", top}}) {
      SCOPED_TRACE(p.key);
      GameObject& shape =
          h.engine.instantiate(*scenes::ShapeTemplates::get(h.engine.templates(), p.key));
      shape.setPosition({0.0f, p.y, 0.0f});
      h.frames(1);
      // The shape as drawn: its outline's bounds on screen.
      const auto* r = shape.getComponent<platform::SpriteRenderer>();
      ASSERT_NE(r, nullptr);
      const platform::Vec3 at = shape.position(), scale = shape.lossyScale();
      Box drawn{1e9f, 1e9f, -1e9f, -1e9f};
      for (const Vec2 q : r->sprite.outline()) {
        const Vec2 s = camera->worldToScreen({at.x + q.x * scale.x, at.y + q.y * scale.y, at.z});
        const float y = screen.y - s.y;
        drawn = {std::min(drawn.left, s.x), std::min(drawn.top, y), std::max(drawn.right, s.x),
                 std::max(drawn.bottom, y)};
      }
      // Where it meets a part of the strip, an opaque canvas image covers it.
      const platform::CanvasScaler canvas = h.engine.canvas();
      std::vector<Box> strip, opaque;
      h.engine.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        const auto* w = o.getComponent<platform::Widget>();
        const auto* image = o.getComponent<platform::Image>();
        if (!w || !image || !image->enabled()) return;
        const std::string path = o.parent() ? o.parent()->name() + "/" + o.name() : o.name();
        if (path == "Canvas/Game") strip.push_back(canvasBox(*w, canvas));
        if (image->color.a >= 0.95f && !image->hasSprite) opaque.push_back(canvasBox(*w, canvas));
      });
      ASSERT_EQ(strip.size(), 1u);
      const Box under = drawn.meet(strip[0]);
      if (!under.empty())
        EXPECT_TRUE(std::any_of(opaque.begin(), opaque.end(),
                                [&](const Box& b) { return b.contains(under); }))
            << "drawn over the strip from y " << under.top << " to " << under.bottom;
      h.engine.destroy(shape);
      h.frames(1);
    }
  }
}
